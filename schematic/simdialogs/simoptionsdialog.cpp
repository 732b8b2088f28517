/*
 * Builds a tabbed editor for a SIMOPTIONS record. A static table drives five analogue pages: each
 * row gives a page, an editor kind, a caption, a property name and a member pointer into
 * SIMOPTIONS. A separately built digital page adds seed, scale and limit controls. Every editor is
 * recorded in `widgets` with its property name and caption, so showoptions, values and
 * updateenabling reach controls only by property name. showoptions pushes a record into the
 * editors and values reads it back over the same table; Load and OK both run values first and stop
 * at the first unreadable field.
 */
#include "schematic/simdialogs/simoptionsdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>
#include <string>

#include "core/containers/proplist.h"
#include "core/text/values.h"

namespace {

// Picks the editor: REAL gets a QLineEdit read back as text, COUNT a range-limited QSpinBox, FLAG
// a checkbox stored as 0 or 1, and METHOD a two-item combo mapped to METHOD_TRAPEZOIDAL or
// METHOD_GEAR.
enum FIELDKIND { REAL, COUNT, FLAG, METHOD };

// One table row. page indexes pagetitles; real is set for REAL rows and integer for the other
// kinds; least and most are used only for COUNT spin boxes.
struct FIELD {
    int page;
    FIELDKIND kind;
    const char* caption;
    const char* property;
    double SIMOPTIONS::*real;
    int SIMOPTIONS::*integer;
    int least;
    int most;
};

// This order fixes the tab order and the page numbers used in fields; the digital page is appended
// after these five as the sixth tab.
const char* const pagetitles[] = { "Tolerances", "MOSFET", "Iteration", "Temperature", "Transient" };

// Upper bound for counts with no natural limit, so those spin boxes run from 0 or 1 up to a
// million.
constexpr int MANY = 1000000;

// Rows are added to their page's form in table order, so within a page this is the on-screen
// order; property strings need to be unique, since find returns the first match.
const FIELD fields[] = {
    { 0, REAL, "Absolute current tolerance", "ABSTOL", &SIMOPTIONS::abstol, nullptr, 0, 0 },
    { 0, REAL, "Absolute voltage tolerance", "VNTOL", &SIMOPTIONS::vntol, nullptr, 0, 0 },
    { 0, REAL, "Charge tolerance", "CHGTOL", &SIMOPTIONS::chgtol, nullptr, 0, 0 },
    { 0, REAL, "Relative tolerance", "RELTOL", &SIMOPTIONS::reltol, nullptr, 0, 0 },
    { 0, REAL, "Pivot tolerance", "PIVTOL", &SIMOPTIONS::pivtol, nullptr, 0, 0 },
    { 0, REAL, "Relative pivot ratio", "PIVREL", &SIMOPTIONS::pivrel, nullptr, 0, 0 },
    { 0, REAL, "Minimum conductance", "GMIN", &SIMOPTIONS::gmin, nullptr, 0, 0 },
    { 0, REAL, "Minimum transient conductance", "TRANGMIN", &SIMOPTIONS::trangmin, nullptr, 0, 0 },
    { 0, REAL, "Shunt resistance", "RSHUNT", &SIMOPTIONS::rshunt, nullptr, 0, 0 },
    { 1, REAL, "MOS drain diffusion area", "DEFAD", &SIMOPTIONS::defad, nullptr, 0, 0 },
    { 1, REAL, "MOS source diffusion area", "DEFAS", &SIMOPTIONS::defas, nullptr, 0, 0 },
    { 1, REAL, "MOS channel length", "DEFL", &SIMOPTIONS::defl, nullptr, 0, 0 },
    { 1, REAL, "MOS channel width", "DEFW", &SIMOPTIONS::defw, nullptr, 0, 0 },
    { 1, FLAG, "Older MOS3 model", "BADMOS3", nullptr, &SIMOPTIONS::badmos3, 0, 1 },
    { 1, FLAG, "SPICE2 MOSFET limiting", "OLDLIMIT", nullptr, &SIMOPTIONS::oldlimit, 0, 1 },
    { 2, METHOD, "Integration method", "METHOD", nullptr, &SIMOPTIONS::method, 0, 1 },
    { 2, COUNT, "Maximum integration order", "MAXORD", nullptr, &SIMOPTIONS::maxord, 1, 6 },
    { 2, COUNT, "Source steps", "SRCSTEPS", nullptr, &SIMOPTIONS::srcsteps, 0, MANY },
    { 2, COUNT, "GMIN steps", "GMINSTEPS", nullptr, &SIMOPTIONS::gminsteps, 0, MANY },
    { 2, COUNT, "DC iteration limit", "ITL1", nullptr, &SIMOPTIONS::itl1, 1, MANY },
    { 2, COUNT, "DC transfer curve iteration limit", "ITL2", nullptr, &SIMOPTIONS::itl2, 1, MANY },
    { 2, COUNT, "Upper transient iteration limit", "ITL4", nullptr, &SIMOPTIONS::itl4, 1, MANY },
    { 2, FLAG, "Go directly to GMIN stepping", "NOOPITER", nullptr, &SIMOPTIONS::noopiter, 0, 1 },
    { 2, FLAG, "Try compaction for LTRA lines", "TRYTOCOMPACT", nullptr, &SIMOPTIONS::trytocompact, 0, 1 },
    { 2, FLAG, "Bypass unchanging elements", "BYPASS", nullptr, &SIMOPTIONS::bypass, 0, 1 },
    { 3, REAL, "Operating temperature (\u00b0C)", "TEMP", &SIMOPTIONS::temp, nullptr, 0, 0 },
    { 3, REAL, "Parameter measurement temperature (\u00b0C)", "TNOM", &SIMOPTIONS::tnom, nullptr, 0, 0 },
    { 4, COUNT, "Number of steps", "NUMSTEPS", nullptr, &SIMOPTIONS::numsteps, 1, 100000 },
    { 4, REAL, "Truncation error over-estimation factor", "TRTOL", &SIMOPTIONS::trtol, nullptr, 0, 0 },
    { 4, REAL, "Mixed-mode timing tolerance", "TTOL", &SIMOPTIONS::ttol, nullptr, 0, 0 },
    { 4, REAL, "Minimum analogue timestep", "TMIN", &SIMOPTIONS::tmin, nullptr, 0, 0 },
};

// Largest value the seed spin boxes accept; seeds range from 1 to this.
constexpr int SEEDMAX = 32767;

// E.g. ("Relative tolerance", "RELTOL") gives "Relative tolerance [RELTOL]:".
QString captioned(const char* caption, const char* property)
{
    return QString::fromUtf8(caption) + " [" + property + "]:";
}

QString realtext(double value)
{
    // Up to ten significant digits with no trailing zeros, so 1e-3 shows as "0.001" and 1e12 as
    // "1e+12", the forms the tests expect.
    return QString::asprintf("%.10lg", value);
}

// A number with an optional engineering letter and unit, nothing else.
bool readreal(const QString& text, double& value)
{
    // A mutable copy, because getval moves a char pointer through the text and the code then
    // inspects what is left after it.
    std::string s = text.toStdString();
    char* p = s.data();
    if (!getval(&p, &value))
        return false;
    // Trailing blanks are allowed; anything else left over, such as " ohms" in "1e-12 ohms", makes
    // the text invalid, while "2p" is consumed fully.
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == 0;
}

// setRange also bounds later setValue calls, so a stored count outside the range is shown clamped.
QSpinBox* spinbox(int least, int most)
{
    auto* box = new QSpinBox;
    box->setRange(least, most);
    return box;
}

// Editor for the delay scaling limits: 0 to 2 in steps of 0.05 with two decimals, so a stored
// limit with more decimals is shown rounded.
QDoubleSpinBox* limitbox()
{
    auto* box = new QDoubleSpinBox;
    box->setRange(0, 2);
    box->setSingleStep(0.05);
    box->setDecimals(2);
    return box;
}

} // namespace

// Build order matters: widgets fills while the pages are built, and initmodes and delays are
// created in builddigitalpage, before the connects below and before showoptions, which reads all
// of them.
SimOptionsDialog::SimOptionsDialog(QWidget* parent, const QString& title, const SIMOPTIONS& options)
    : APPLNDIALOG(parent, 0, QByteArray())
{
    setObjectName("tabbed_sodlg");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // Names are added in order, so a combo index is the preset index that goes to applysimpreset
    // and into options.preset.
    presets = new QComboBox;
    for (const char* name : simpresetnames)
        presets->addItem(name);
    load = new QPushButton("&Load");
    top->addWidget(presets, 1);
    top->addWidget(load);
    layout->addLayout(top);
    pages = new QTabWidget;
    pages->setUsesScrollButtons(false); // every page's tab in sight
    layout->addWidget(pages);

    // forms is indexed by FIELD::page, which works because the pages are created in pagetitles
    // order.
    std::vector<QFormLayout*> forms;
    for (const char* page : pagetitles) {
        auto* form = new QFormLayout(addpage(page));
        forms.push_back(form);
    }
    for (const FIELD& f : fields) {
        QWidget* editor = nullptr;
        switch (f.kind) {
        case REAL:
            editor = new QLineEdit;
            break;
        case COUNT:
            editor = spinbox(f.least, f.most);
            break;
        case FLAG:
            editor = new QCheckBox;
            break;
        case METHOD: {
            auto* box = new QComboBox;
            box->addItems({ "TRAPEZOIDAL", "GEAR" });
            editor = box;
            break;
        }
        }
        auto* caption = new QLabel(captioned(f.caption, f.property));
        // The caption is also kept in widgets so that updateenabling can grey it together with its
        // editor.
        caption->setBuddy(editor);
        forms[size_t(f.page)]->addRow(caption, editor);
        widgets.push_back({ f.property, editor, caption });
    }
    // Built after the table loop, so the digital page is the last tab.
    builddigitalpage();

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    // Default button, so Enter in a line edit goes to accept and its validation.
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SimOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SimOptionsDialog::reject);
    connect(load, &QPushButton::clicked, this, &SimOptionsDialog::loadpreset);
    // Only clicks emit idClicked; the setChecked calls in showoptions do not, which is why
    // showoptions calls updateenabling itself.
    connect(initmodes, &QButtonGroup::idClicked, this, &SimOptionsDialog::updateenabling);
    connect(delays, &QButtonGroup::idClicked, this, &SimOptionsDialog::updateenabling);

    // Runs last, once every editor and both button groups exist.
    showoptions(options);
}

QWidget* SimOptionsDialog::addpage(const char* title)
{
    auto* page = new QWidget;
    pages->addTab(page, title);
    return page;
}

// In each grid the radio buttons take the top rows (0–1 for initial values, 0–2 for delays) across
// both columns, and the captioned fields follow below them.
void SimOptionsDialog::builddigitalpage()
{
    auto* page = addpage("pallex");
    auto* layout = new QVBoxLayout(page);

    auto* initial = new QGroupBox("Initial values");
    auto* initiallayout = new QGridLayout(initial);
    // Button ids are the INITVALUES_ and DELAYS_ constants, so checkedId() yields the mode value
    // that SIMOPTIONS stores, with no mapping.
    initmodes = new QButtonGroup(this);
    initmodes->addButton(new QRadioButton("Fully random"), INITVALUES_RANDOM);
    initmodes->addButton(new QRadioButton("Pseudo-random"), INITVALUES_SEEDED);
    initiallayout->addWidget(initmodes->button(INITVALUES_RANDOM), 0, 0, 1, 2);
    initiallayout->addWidget(initmodes->button(INITVALUES_SEEDED), 1, 0, 1, 2);
    // Registers the editor in widgets the same way the table rows are, so digital fields are
    // reachable by property name through field and find.
    auto addrow = [this](QGridLayout* grid, int row, const char* caption, const char* property, QWidget* editor) {
        auto* label = new QLabel(captioned(caption, property));
        label->setBuddy(editor);
        grid->addWidget(label, row, 0);
        grid->addWidget(editor, row, 1);
        widgets.push_back({ property, editor, label });
    };
    addrow(initiallayout, 2, "Seed", "INITSEED", spinbox(1, SEEDMAX));
    layout->addWidget(initial);

    auto* delay = new QGroupBox("Delay scaling");
    auto* delaylayout = new QGridLayout(delay);
    delays = new QButtonGroup(this);
    delays->addButton(new QRadioButton("Constant"), DELAYS_CONSTANT);
    delays->addButton(new QRadioButton("Pseudo-random with seed"), DELAYS_SEEDED);
    delays->addButton(new QRadioButton("Fully random"), DELAYS_RANDOM);
    for (int mode = 0; mode < 3; ++mode)
        delaylayout->addWidget(delays->button(mode), mode, 0, 1, 2);
    // Free text like the REAL fields, but values reads it only in constant mode.
    addrow(delaylayout, 3, "Scale", "TDSCALE", new QLineEdit);
    addrow(delaylayout, 4, "Seed", "TDSEED", spinbox(1, SEEDMAX));
    addrow(delaylayout, 5, "Lower scaling limit", "TDLOWER", limitbox());
    addrow(delaylayout, 6, "Upper scaling limit", "TDUPPER", limitbox());
    layout->addWidget(delay);
    layout->addStretch(1);
}

// Compares string contents, not pointers, and returns null when no field has that property.
SimOptionsDialog::FIELDWIDGET* SimOptionsDialog::find(const char* property)
{
    for (FIELDWIDGET& w : widgets)
        if (std::strcmp(w.property, property) == 0)
            return &w;
    return nullptr;
}

const SimOptionsDialog::FIELDWIDGET* SimOptionsDialog::find(const char* property) const
{
    // The const overload reuses the non-const search, which modifies nothing.
    return const_cast<SimOptionsDialog*>(this)->find(property);
}

QWidget* SimOptionsDialog::field(const char* property) const
{
    const FIELDWIDGET* w = find(property);
    return w ? w->editor : nullptr;
}

// Named accessors for the digital page's editors, each looked up by property on every call.
QWidget* SimOptionsDialog::initialseed() const { return field("INITSEED"); }
QWidget* SimOptionsDialog::delayscale() const { return field("TDSCALE"); }
QWidget* SimOptionsDialog::delayseed() const { return field("TDSEED"); }
QWidget* SimOptionsDialog::lowerlimit() const { return field("TDLOWER"); }
QWidget* SimOptionsDialog::upperlimit() const { return field("TDUPPER"); }

void SimOptionsDialog::showoptions(const SIMOPTIONS& options)
{
    // Only selects the preset; nothing is applied until Load.
    presets->setCurrentIndex(options.preset);
    for (const FIELD& f : fields) {
        // Each editor was created for the same row's kind, so the casts below match the widget
        // types.
        QWidget* editor = field(f.property);
        switch (f.kind) {
        case REAL:
            static_cast<QLineEdit*>(editor)->setText(realtext(options.*f.real));
            break;
        case COUNT:
            static_cast<QSpinBox*>(editor)->setValue(options.*f.integer);
            break;
        case FLAG:
            static_cast<QCheckBox*>(editor)->setChecked(options.*f.integer != 0);
            break;
        case METHOD:
            // Any method other than METHOD_TRAPEZOIDAL shows as GEAR, at index 1.
            static_cast<QComboBox*>(editor)->setCurrentIndex(options.*f.integer == METHOD_TRAPEZOIDAL ? 0 : 1);
            break;
        }
    }
    // Any initial mode other than seeded shows as Fully random.
    initmodes->button(options.initmode == INITVALUES_SEEDED ? INITVALUES_SEEDED : INITVALUES_RANDOM)->setChecked(true);
    static_cast<QSpinBox*>(initialseed())->setValue(options.initseed);
    // A delay mode outside Constant..Random falls back to Constant, so one delay button is always
    // checked.
    const int delaymode = options.delaymode >= DELAYS_CONSTANT && options.delaymode <= DELAYS_RANDOM ? options.delaymode
                                                                                                    : DELAYS_CONSTANT;
    delays->button(delaymode)->setChecked(true);
    // The scale is filled in even in the modes where it is disabled.
    static_cast<QLineEdit*>(delayscale())->setText(realtext(options.delayscale));
    static_cast<QSpinBox*>(delayseed())->setValue(options.delayseed);
    static_cast<QDoubleSpinBox*>(lowerlimit())->setValue(options.delaylower);
    static_cast<QDoubleSpinBox*>(upperlimit())->setValue(options.delayupper);
    // Brings the enabled states in line with the modes just checked.
    updateenabling();
}

// Reads the fields in table order and returns at the first REAL field that does not parse, leaving
// later members of options as they were. Counts, flags and the method cannot fail, since their
// editors hold only valid values.
bool SimOptionsDialog::values(SIMOPTIONS& options, QString* bad) const
{
    options.preset = presets->currentIndex();
    // Parses one line edit into value; on failure it names the property in *bad when bad was
    // given.
    auto realof = [&](const char* property, double& value) {
        if (readreal(static_cast<QLineEdit*>(field(property))->text(), value))
            return true;
        if (bad)
            *bad = property;
        return false;
    };
    for (const FIELD& f : fields) {
        QWidget* editor = field(f.property);
        switch (f.kind) {
        case REAL:
            if (!realof(f.property, options.*f.real))
                return false;
            break;
        case COUNT:
            options.*f.integer = static_cast<QSpinBox*>(editor)->value();
            break;
        case FLAG:
            options.*f.integer = static_cast<QCheckBox*>(editor)->isChecked() ? 1 : 0;
            break;
        case METHOD:
            options.*f.integer = static_cast<QComboBox*>(editor)->currentIndex() == 0 ? METHOD_TRAPEZOIDAL : METHOD_GEAR;
            break;
        }
    }
    // The checked button's id is the mode constant, because the buttons were added with those ids.
    options.initmode = initmodes->checkedId();
    options.initseed = static_cast<QSpinBox*>(initialseed())->value();
    options.delaymode = delays->checkedId();
    options.delayseed = static_cast<QSpinBox*>(delayseed())->value();
    options.delaylower = static_cast<QDoubleSpinBox*>(lowerlimit())->value();
    options.delayupper = static_cast<QDoubleSpinBox*>(upperlimit())->value();
    // TDSCALE is read only in constant mode. In the other modes delayscale keeps what options
    // held, and scale text such as "abc" does not make the call fail.
    return options.delaymode != DELAYS_CONSTANT || realof("TDSCALE", options.delayscale);
}

// Seeded initial values enables INITSEED; Constant enables only TDSCALE; Pseudo-random enables
// TDSEED; both non-constant modes enable the two limits. Captions follow their editors.
void SimOptionsDialog::updateenabling()
{
    const int delaymode = delays->checkedId();
    const bool limits = delaymode == DELAYS_SEEDED || delaymode == DELAYS_RANDOM;
    const struct {
        const char* property;
        bool on;
    } states[] = { { "INITSEED", initmodes->checkedId() == INITVALUES_SEEDED },
        { "TDSCALE", delaymode == DELAYS_CONSTANT }, { "TDSEED", delaymode == DELAYS_SEEDED },
        { "TDLOWER", limits }, { "TDUPPER", limits } };
    for (const auto& s : states) {
        // Each of these names was registered by builddigitalpage.
        FIELDWIDGET* w = find(s.property);
        w->editor->setEnabled(s.on);
        w->caption->setEnabled(s.on);
    }
}

// Passes the shown values through a scratch PROPLIST so that applysimpreset, which works on
// property lists, can overlay the preset. Properties it does not touch keep the pages' values, as
// the Load test shows with TEMP. Invalid text stops everything before any field changes.
void SimOptionsDialog::loadpreset()
{
    SIMOPTIONS options;
    QString bad;
    if (!values(options, &bad)) {
        QMessageBox::warning(this, windowTitle(), "Invalid value for [" + bad + "].");
        field(bad.toUtf8().constData())->setFocus();
        return;
    }
    PROPLIST scratch(0, 1);
    options.store(scratch);
    applysimpreset(scratch, presets->currentIndex());
    // Reads the merged list back and redisplays it on the pages.
    options.load(scratch);
    showoptions(options);
}

// Unlike Load, on invalid input this also switches to the tab holding the bad editor, which may be
// hidden. The dialog stays open because APPLNDIALOG::accept is not reached.
void SimOptionsDialog::accept()
{
    SIMOPTIONS options;
    QString bad;
    if (!values(options, &bad)) {
        QMessageBox::warning(this, windowTitle(), "Invalid value for [" + bad + "].");
        QWidget* editor = field(bad.toUtf8().constData());
        // The tab is found by widget ancestry, not by the table's page number, so digital-page
        // fields such as TDSCALE are covered as well.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(editor))
                pages->setCurrentIndex(i);
        editor->setFocus();
        return;
    }
    APPLNDIALOG::accept();
}

// options.load fills in the options the list lacks. The untitled path only stores the normalised
// record back, so two entries can come back as every option. With a title the list is rewritten
// only after OK and a successful read; Cancel leaves it as it was.
int editsimoptions(QWidget* parent, const char* title, PROPLIST& list)
{
    SIMOPTIONS options;
    options.load(list);
    if (!title) {
        options.store(list);
        return 0;
    }
    SimOptionsDialog dialog(parent, QString::fromUtf8(title), options);
    // values runs again after exec because accept only validated and kept no record.
    if (dialog.exec() != QDialog::Accepted || !dialog.values(options))
        return 0;
    options.store(list);
    return 1;
}
