// The package tool's dialog: opening, the enabling pass, the packaging list, the status line, the
// buttons and closing.
#include "schematic/libdialogs/packagetool.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "core/windows/registry.h"
#include "platform/drelm/allowedchars.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/drelm/nameforms.h"
#include "platform/hulvane/pinout.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"
#include "schematic/libdialogs/packagepreview.h"
#include "schematic/libdialogs/packagetoolform.h"
#include "schematic/libdialogs/packagetoolmessages.h"
#include "schematic/libtools/packagemessages.h"
#include "schematic/libtools/packagingtable.h"
#include "schematic/libtools/pintableedit.h"

namespace {

constexpr const char* PADCHARACTERS = "aA0\\_+-,";
// Milliseconds the dialog must have been open before Cancel asks whether to lose the changes.
constexpr long long CANCELASKSAFTER = 60000;
// Lines of a long text shown in one box; the rest are counted.
constexpr int MOSTBOXLINES = 40;
// Sent with PACKAGETOOLHELP to the dialog's parent window when Help is pressed.
constexpr UINT HELPREQUEST = 0x530;
constexpr WPARAM PACKAGETOOLHELP = 0x200001D4;

// Null means the steady clock; setpackagetoolclock swaps in another, and every timing here reads
// through now().
PACKAGETOOLCLOCK clockfunction = nullptr;

// Milliseconds from the set clock, or from std::chrono::steady_clock when none is set, so the
// values never go back.
long long now()
{
    if (clockfunction)
        return clockfunction();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Splits a Windows COLORREF into its red, green and blue bytes for Qt.
QColor qcolour(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QString qtext(const char* text)
{
    return QString::fromUtf8(text);
}

// The buttons whose names the form gives; each is handled by name.
const char* const ENABLEDWITHPACKAGINGS[] = { "PKGSTEXT", "PKGS", "DEFAULTPKG", "DELPKG", "RENPKG",
    "NCPINSTEXT", "NCPINS", "ADDPIN", "SWAPTEXT", "PINSWAPS" };

} // namespace

// Returns the clock that was in force, so a caller can put it back later.
PACKAGETOOLCLOCK setpackagetoolclock(PACKAGETOOLCLOCK clock)
{
    return std::exchange(clockfunction, clock);
}

PACKAGETOOL::PACKAGETOOL(PACKAGETOOLARGS& args)
    : args(args)
    , session(*args.packagings, *args.entries, *args.defaultname, *this)
{
    // Copies the caller's settings into the session. The element count is clamped to
    // 1..MAXELEMENTS, so 0 becomes 1.
    session.preview = args.preview;
    session.elementsfixed = args.elementsfixed;
    session.table.elements = std::clamp(args.elements, 1, MAXELEMENTS);
    errortimer.setSingleShot(true);
    // The error timer is single-shot; errorexpired decides whether to start it again.
    QObject::connect(&errortimer, &QTimer::timeout, &errortimer, [this] { errorexpired(); });
}

// Every form message comes through here. The form pointer is refreshed on each call and cleared on
// destroy.
DLGCODES PACKAGETOOL::callback(FORM& current, unsigned msg, unsigned wparam, long lparam)
{
    form = &current;
    DLGCODES answer = DLG_DEFAULT;
    // Key messages carry the control id in the low 16 bits of wparam and the key in the high bits;
    // command and update messages carry the id itself.
    const CONTROL* control = msg == DLGM_COMMAND || msg == DLGM_UPDATE || msg == DLGM_KEY
        ? current.getctrl(static_cast<int>(msg == DLGM_KEY ? (wparam & 0xFFFF) : wparam))
        : nullptr;
    const std::string name = control ? control->getname() : "";
    switch (msg) {
    case DLGM_START:
        start();
        break;
    case DLGM_COMMAND:
        // ASSIGNBTN is left to the form; its check runs in the DLGM_VALIDATE case, through
        // assign().
        if (name != "ASSIGNBTN")
            commandbutton(name);
        // DLG_HANDLED keeps the form from closing by itself: cancel() decides, and calls form->end
        // only when the user agrees.
        if (name == "CANCELBTN")
            answer = DLG_HANDLED;
        break;
    case DLGM_UPDATE:
        if (name == "PKGS")
            selectpackaging(static_cast<int>(lparam));
        else if (name == "NCPINS") {
            session.table.ncpins = current.ctrltext("NCPINS");
            refreshpreview();
        } else if (name == "PINSWAPS")
            swapselected();
        break;
    case DLGM_KEY:
        // Key 13 (Return) in the element count field applies the count; 27 (Escape) ends the
        // dialog as a cancel.
        if (name == "NUMGATES" && (wparam >> 16) == 13)
            setgatecount();
        else if (name == "NUMGATES" && (wparam >> 16) == 27)
            current.end(IDCANCEL);
        // Return in a field is the field's: it never closes the dialog.
        if (name == "NUMGATES" || name == "NCPINS")
            answer = DLG_HANDLED;
        break;
    case DLGM_VALIDATE:
        // An open cell edit is finished first, so its text is part of what assign() checks.
        if (view)
            view->finishedit(-1);
        // When assign() fails, DLG_HANDLED keeps the dialog open on the packaging that failed.
        answer = assign() ? DLG_DEFAULT : DLG_HANDLED;
        break;
    case DLGM_DESTROY:
        // The window's widgets go later than this object; those that call it go now.
        errortimer.stop();
        delete view;
        delete previewwidget;
        form = nullptr;
        view = nullptr;
        previewwidget = nullptr;
        status = nullptr;
        return DLG_DEFAULT;
    default:
        break;
    }
    // Controls are re-enabled after every message, but not while busy marks a refill in progress
    // or once the form has stopped running.
    if (!busy && form && form->getstate() == FS_RUNNING)
        enablecontrols();
    return answer;
}

void PACKAGETOOL::start()
{
    // The Cancel prompt counts from this moment.
    opened = now();
    look.errortext = qcolour(reg_getrgb(nullptr, "Error Text Colour", 0));
    look.errorbackground = qcolour(reg_getrgb(nullptr, "Error Background Colour", 0xFFFF));
    // Registry delay in seconds, clamped to 1..60 and turned into milliseconds: the default 4
    // gives 4000 ms, and a stored 0 gives 1000 ms.
    errordelay
        = static_cast<int>(std::clamp<DWORD>(reg_getdw(nullptr, "Error Message Delay", 4), 1, 60)) * 1000;
    // Without the layout module there is no picker to use, whatever the setting says.
    session.uselibraries = args.preview && reg_getbool("Package Tool", "Use BRIX Libraries", 1);
    form->getctrl("USEBRIX")->check(session.uselibraries);
    form->getctrl("USEBRIX")->enable(args.preview != nullptr);
    auto* ncpins = qobject_cast<QLineEdit*>(form->getctrl("NCPINS")->getwidget());
    // The NC pins field accepts only what the validator built from PADCHARACTERS allows.
    ncpins->setValidator(allowedcharsvalidator(PADCHARACTERS, ncpins));

    QWidget* root = form->getroot();
    root->setMinimumSize(720, 440);
    view = new PINTABLEVIEW(session.table, look, *this);
    root->findChild<QWidget*>("pintablearea")->layout()->addWidget(view);
    // A change of table selection re-enables controls, because the pin and swap buttons depend on
    // which rows are selected.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] {
        if (!busy)
            enablecontrols();
    });
    previewwidget = new PACKAGEPREVIEWWIDGET(root);
    root->findChild<QWidget*>("previewarea")->layout()->addWidget(previewwidget);
    // The preview reports positions in its own coordinates; previewhover and previewclick turn
    // them into pads.
    previewwidget->moved = [this](const QPoint& at) { previewhover(at); };
    previewwidget->clicked = [this](const QPoint& at) { previewclick(at); };
    status = qobject_cast<QLabel*>(form->getctrl("STATUSTEXT")->getwidget());
    status->setAutoFillBackground(true);

    // The list is filled before anything is shown, so show() can select an entry in it.
    fillpackaginglist();
    setelementcount(session.table, session.entries, session.table.elements, !args.elementsfixed, nullptr);
    if (!session.packagings.empty()) {
        int index = args.index;
        // An index outside the list falls back to the default packaging, or to the first when
        // findpackaging finds none. Three packagings and index 7 give the default one's index.
        if (index < 0 || index >= static_cast<int>(session.packagings.size()))
            index = std::max(findpackaging(session.packagings, session.defaultname.c_str()), 0);
        show(index, 1);
    } else {
        // With no packagings, the table is built from the device's own pinout.
        fillpintable(session.table, session.entries, args.devicepinout, session.table.elements);
    }
    // Swap groups from the device's text are used only when the packaging shown brought none.
    if (session.table.swaps.empty() && !args.swaptext.empty())
        session.table.swaps = swapgroups(args.swaptext);
    // Table, widths and preview follow the content, so they come last.
    refreshtable();
    resizecolumns();
    refreshpreview();
}

// Each column is as wide as its widest expected text plus padding. The pin column measures a
// sample text, the heading and every pin id, then adds 12.
void PACKAGETOOL::resizecolumns()
{
    const QFontMetrics metrics = view->fontMetrics();
    int pin = std::max(metrics.horizontalAdvance("NEW_12"), metrics.horizontalAdvance("Pin"));
    for (int i = 0; i < session.entries.size(); ++i)
        pin = std::max(pin, metrics.horizontalAdvance(QString::fromStdString(session.entries[i].pinid)));
    view->setColumnWidth(COLUMN_PIN, pin + 12);
    view->setColumnWidth(COLUMN_HIDDEN, metrics.horizontalAdvance("Common") + 14);
    view->setColumnWidth(COLUMN_COMMON, metrics.horizontalAdvance("Common") + 14);
    int type = metrics.horizontalAdvance("Type");
    // The type column fits the widest name among codes 0..7 and PINTYPE_NC.
    for (const int code : { 0, 1, 2, 3, 4, 5, 6, 7, PINTYPE_NC })
        type = std::max(type, metrics.horizontalAdvance(PINTABLE::typetext(code)));
    view->setColumnWidth(COLUMN_TYPE, type + 12);
    for (int e = 0; e < session.table.elements; ++e)
        view->setColumnWidth(COLUMN_FIRSTELEMENT + e, metrics.horizontalAdvance("0000") + 8);
}

// Derives each control's state from the session and the table selection; it needs form, view and
// previewwidget set, so it runs only after start().
void PACKAGETOOL::enablecontrols()
{
    const bool any = !session.packagings.empty();
    for (const char* name : ENABLEDWITHPACKAGINGS)
        form->getctrl(name)->enable(any);
    view->setEnabled(any);
    form->getctrl("ORDPKG")->enable(session.packagings.size() > 1);
    form->getctrl("NUMGATESTEXT")->enable(any && !args.elementsfixed);
    form->getctrl("NUMGATES")->enable(any && !args.elementsfixed);
    form->getctrl("GATESWAP")->enable(any && session.table.elements > 1);
    const std::vector<int> rows = view->selectedrows();
    // Delete Pin needs at least one selected row that is an added pin, not a physical one.
    const bool added = std::any_of(rows.begin(), rows.end(),
        [this](int row) { return !session.table.rows[static_cast<size_t>(row)].entry->physical; });
    const bool group = form->getctrl("PINSWAPS")->getvalue() >= 0;
    form->getctrl("DELPIN")->enable(any && added);
    // A swap group needs two or more rows, so Add and Replace need at least two selected; Delete
    // and Replace also need a group picked in the list.
    form->getctrl("ADDSWAP")->enable(any && rows.size() > 1);
    form->getctrl("DELSWAP")->enable(any && group);
    form->getctrl("RPLSWAP")->enable(any && rows.size() > 1 && group);
    previewwidget->setEnabled(any && session.uselibraries);
}

// busy is raised so the list's own update messages, sent while it is refilled, are ignored by
// selectpackaging.
void PACKAGETOOL::fillpackaginglist()
{
    ++busy;
    CONTROL* list = form->getctrl("PKGS");
    list->clearitems();
    for (const auto& packaging : session.packagings)
        list->additem(packaging->name.c_str(), 0);
    list->setvalue(session.selected);
    --busy;
}

// showpackaging loads packaging index into the session; refill is passed through as given. The
// list and default box then follow the session's choice.
void PACKAGETOOL::show(int index, int refill)
{
    ++busy;
    showpackaging(session, index, !args.elementsfixed, refill);
    form->getctrl("PKGS")->setvalue(session.selected);
    form->getctrl("DEFAULTPKG")->check(session.isdefault);
    --busy;
    refreshtable();
    refreshpreview();
}

void PACKAGETOOL::refreshtable()
{
    ++busy;
    view->refill();
    form->getctrl("NCPINS")->settext(session.table.ncpins.c_str());
    CONTROL* swaps = form->getctrl("PINSWAPS");
    swaps->clearitems();
    for (const std::string& group : session.table.swaps)
        swaps->additem(group.c_str(), 0);
    form->getctrl("GATESWAP")->check(session.table.gateswap);
    form->getctrl("NUMGATES")->settext(std::to_string(session.table.elements).c_str());
    --busy;
}

// The note, checked in order: libraries off, no packagings, package not found. An empty note
// leaves the pane to the layout module. The used pads are passed on in every case.
void PACKAGETOOL::refreshpreview()
{
    if (!previewwidget)
        return;
    if (!session.uselibraries)
        previewwidget->setnote(qtext(MSG_PREVIEWDISABLED.text));
    else if (session.packagings.empty())
        previewwidget->setnote(qtext(MSG_NOPACKAGES.text));
    else if (!session.foundpackage)
        previewwidget->setnote(qtext(MSG_PACKAGENOTFOUND.text));
    else
        previewwidget->setnote(QString());
    showusedpads(session);
}

void PACKAGETOOL::showhint(const MODELMESSAGE& message)
{
    showhinttext(qtext(message.text));
}

// The hint is stored even while an error shows, so errorexpired can put it back. The default
// palette removes the error colours.
void PACKAGETOOL::showhinttext(const QString& text)
{
    hint = text;
    if (errorshown || !status)
        return;
    status->setPalette(QPalette());
    status->setText(hint);
}

// Beeps and shows the message in the error colours until errordelay has passed. A hint that
// arrives meanwhile is stored but not shown.
void PACKAGETOOL::showerror(const MODELMESSAGE& message)
{
    MessageBeep(0);
    errorshown = true;
    errorends = now() + errordelay;
    errortimer.start(errordelay);
    if (!status)
        return;
    QPalette colours = status->palette();
    colours.setColor(QPalette::Window, look.errorbackground);
    colours.setColor(QPalette::WindowText, look.errortext);
    status->setPalette(colours);
    status->setText(qtext(message.text));
}

void PACKAGETOOL::errorexpired()
{
    // The deadline is read again from the clock. With errorends at 10000 and now() at 9000, the
    // timer restarts for 1000 ms and the error stays.
    const long long left = errorends - now();
    if (left > 0) {
        errortimer.start(static_cast<int>(left));
        return;
    }
    errorshown = false;
    showhinttext(hint);
}

QString PACKAGETOOL::statustext() const
{
    return status ? status->text() : QString();
}

void PACKAGETOOL::errorbox(const std::string& text)
{
    errbox(text.c_str());
}

int PACKAGETOOL::askyesno(const std::string& text)
{
    return yesno(text.c_str()) ? 1 : 0;
}

// The box gets the head, a blank line, and at most MOSTBOXLINES lines of details. With 45 lines,
// 40 are shown and then "... and 5 more lines".
void PACKAGETOOL::extendedbox(const std::string& head, const std::string& details)
{
    std::string shown = head + "\n\n";
    int lines = 0;
    size_t from = 0;
    while (from < details.size()) {
        // A last line with no newline ends at the string's end; a trailing newline adds no empty
        // line.
        const size_t end = std::min(details.find('\n', from), details.size());
        if (++lines <= MOSTBOXLINES)
            shown += details.substr(from, end - from) + "\n";
        from = end + 1;
    }
    if (lines > MOSTBOXLINES)
        shown += "... and " + std::to_string(lines - MOSTBOXLINES) + " more lines\n";
    infbox(("«L»" + shown).c_str());
}

void PACKAGETOOL::commandbutton(const std::string& name)
{
    // Any open cell edit ends before a button acts, so the button works on the edited text.
    if (view)
        view->finishedit(-1);
    if (name == "ADDPKG")
        addorrename(false);
    else if (name == "RENPKG")
        addorrename(true);
    else if (name == "DELPKG")
        deletepackaging();
    else if (name == "ORDPKG")
        orderpackagings();
    else if (name == "DEFAULTPKG")
        defaultchanged(form->getctrl("DEFAULTPKG")->ischecked());
    else if (name == "GATESWAP")
        session.table.gateswap = form->getctrl("GATESWAP")->ischecked();
    else if (name == "ADDPIN") {
        const int row = addpin(session.table, session.entries);
        view->refill();
        view->editcell(row, COLUMN_PIN);
        showhint(HINT_EDITNAME);
    } else if (name == "DELPIN") {
        removepins(session.table, session.entries, view->selectedrows());
        view->refill();
        refreshpreview();
    } else if (name == "ADDSWAP" || name == "RPLSWAP")
        addswapgroup(name == "RPLSWAP");
    else if (name == "DELSWAP")
        deleteswapgroup();
    else if (name == "USEBRIX") {
        // The box counts only when a preview exists. Whether the package is found is asked again,
        // and the answer decides which note shows.
        session.uselibraries = args.preview && form->getctrl("USEBRIX")->ischecked();
        if (session.current() && args.preview)
            session.foundpackage = args.preview->showpackage(session.current()->name.c_str());
        refreshpreview();
    } else if (name == "HELPBTN")
        SendMessageA(GetParent(form->gethwnd()), HELPREQUEST, PACKAGETOOLHELP, 0);
    else if (name == "CANCELBTN")
        cancel();
}

void PACKAGETOOL::selectpackaging(int index)
{
    // Updates raised while busy, a re-selection of the same entry, and a cleared selection
    // (negative index) are ignored.
    if (busy || index == session.selected || index < 0)
        return;
    // A packaging that fails its commit cannot be left: the list goes back to it, and the table is
    // refilled to show its state.
    if (session.current() && !commitpackaging(session, session.selected, 1)) {
        ++busy;
        form->getctrl("PKGS")->setvalue(session.selected);
        --busy;
        view->refill();
        return;
    }
    show(index, 0);
    form->getctrl("PKGS")->setfocus();
}

void PACKAGETOOL::addorrename(bool rename)
{
    PACKAGING* current = session.current();
    if (rename && !current)
        return;
    // Adding commits the current packaging first; a failed commit aborts the add.
    if (!rename && current && !commitpackaging(session, session.selected, 1))
        return;
    std::string name = rename ? current->name : std::string();
    const std::string prompt
        = rename ? messagetext(MSG_RENAMEPROMPT.text, current->name.c_str()) : MSG_ADDPROMPT.text;
    if (!df_getname(name, rename ? MSG_RENAMETITLE.text : MSG_ADDTITLE.text,
            rename ? MSG_RENAMELABEL.text : MSG_ADDLABEL.text, prompt.c_str(), nullptr,
            static_cast<int>(MAXPACKAGINGNAMELENGTH)))
        return;
    takename(name, rename);
}

void PACKAGETOOL::takename(const std::string& name, bool rename)
{
    // Names are matched through findpackaging. Adding an existing name shows that packaging and
    // does not add a second one.
    const int existing = findpackaging(session.packagings, name.c_str());
    if (!rename) {
        if (existing < 0)
            session.packagings.push_back(std::make_unique<PACKAGING>(name.c_str()));
        fillpackaginglist();
        show(existing >= 0 ? existing : static_cast<int>(session.packagings.size()) - 1, 0);
        return;
    }
    PACKAGING* current = session.current();
    // Renaming to another packaging's name is refused; renaming to its own name (existing equals
    // selected) goes through.
    if (existing >= 0 && existing != session.selected) {
        errbox(messagetext(MSG_RENAMEEXISTS.text, name.c_str()).c_str());
        return;
    }
    // The default name is compared without case and before the rename, so the default moves with
    // the renamed packaging.
    if (strcasecmp(session.defaultname.c_str(), current->name.c_str()) == 0)
        session.defaultname = name;
    current->setname(name.c_str());
    // A compiled pinout carries its name in its script: compiled again under the new one.
    if (current->pinout)
        commitpackaging(session, session.selected, 0);
    fillpackaginglist();
    show(session.selected, 0);
}

void PACKAGETOOL::deletepackaging()
{
    const PACKAGING* current = session.current();
    if (!current || !askyesno(messagetext(MSG_DELETEPACKAGING.text, current->name.c_str())))
        return;
    // The selection is reset before the list is refilled, so no stale index is used. The first
    // remaining packaging is then shown.
    session.packagings.erase(session.packagings.begin() + session.selected);
    session.selected = -1;
    fillpackaginglist();
    if (!session.packagings.empty()) {
        show(0, 1);
        return;
    }
    // With the last packaging gone, the table goes back to the device's own pins.
    fillpintable(session.table, session.entries, args.devicepinout, session.table.elements);
    refreshtable();
    refreshpreview();
}

void PACKAGETOOL::orderpackagings()
{
    // The current packaging must commit before the order can change.
    if (session.current() && !commitpackaging(session, session.selected, 1))
        return;
    std::vector<std::string> names;
    for (const auto& packaging : session.packagings)
        names.push_back(packaging->name);
    if (!order_names(names, "Set Packagings Order"))
        return;
    const std::string shown = session.current() ? session.current()->name : std::string();
    PACKAGINGS ordered;
    // Packagings are moved in the chosen order. Each move leaves a null, which is erased at once,
    // so the next findpackaging sees only live entries. Names not found are skipped, and
    // packagings left unnamed keep their order at the end: [A,B,C] with names [C,A] gives [C,A,B].
    for (const std::string& name : names) {
        const int at = findpackaging(session.packagings, name.c_str());
        if (at >= 0)
            ordered.push_back(std::move(session.packagings[static_cast<size_t>(at)]));
        std::erase(session.packagings, nullptr);
    }
    for (auto& rest : session.packagings)
        ordered.push_back(std::move(rest));
    session.packagings = std::move(ordered);
    // The selection follows the packaging shown before, found again by its name.
    session.selected = findpackaging(session.packagings, shown.c_str());
    fillpackaginglist();
}

void PACKAGETOOL::setgatecount()
{
    const std::string text = form->ctrltext("NUMGATES");
    char* end = nullptr;
    // The whole text must be a number from 1 to MAXELEMENTS: "3x" fails because end stops at 'x'.
    // On failure the field shows the current count again.
    const long count = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || count < 1 || count > MAXELEMENTS) {
        showerror(MSG_GATECOUNT);
        form->getctrl("NUMGATES")->settext(std::to_string(session.table.elements).c_str());
        return;
    }
    // New element columns are filled from the current packaging's compiled pinout, or else from
    // the device's pinout.
    const PINOUT* pinout
        = session.current() && session.current()->pinout ? session.current()->pinout : args.devicepinout;
    setelementcount(session.table, session.entries, static_cast<int>(count), 1, pinout);
    refreshtable();
    resizecolumns();
    refreshpreview();
}

void PACKAGETOOL::defaultchanged(int checked)
{
    // The box cannot be unchecked: it is checked again under busy and an error explains why. The
    // default moves only by checking it on another packaging.
    if (!checked) {
        ++busy;
        form->getctrl("DEFAULTPKG")->check(1);
        --busy;
        showerror(MSG_KEEPDEFAULT);
        return;
    }
    if (session.current())
        session.defaultname = session.current()->name;
    session.isdefault = 1;
}

void PACKAGETOOL::cancel()
{
    // Work under CANCELASKSAFTER ms is dropped without a question; longer work needs a yes first.
    if (now() - opened >= CANCELASKSAFTER && !askyesno(MSG_LOSECHANGES.text))
        return;
    form->end(IDCANCEL);
}

bool PACKAGETOOL::assign()
{
    // With no packagings, closing depends only on the user's answer.
    if (session.packagings.empty())
        return askyesno(MSG_NOPACKAGINGS.text) != 0;
    if (!commitpackaging(session, session.selected, 1))
        return false;
    const int kept = session.selected;
    // Each packaging other than the committed one is shown and checked in turn. The first that
    // fails stays on screen and keeps the dialog open; any that passes but has no pinout yet is
    // compiled.
    for (int i = 0; i < static_cast<int>(session.packagings.size()); ++i) {
        if (i == kept)
            continue;
        show(i, 0);
        if (!checkpackaging(session, i)) {
            view->refill();
            return false;
        }
        if (!session.packagings[static_cast<size_t>(i)]->pinout)
            commitpackaging(session, i, 0);
    }
    return true;
}

// The tool must outlive the form, because the form calls back into it until DLGM_DESTROY.
int packagetool(HWND parent, PACKAGETOOLARGS& args)
{
    PACKAGETOOL tool(args);
    FORM form(parent, "edit_makepackage", &tool);
    return form.open(DLG_MODAL, LT_NONE) == IDOK ? IDOK : IDCANCEL;
}

int editpackagings(HWND parent, PACKAGINGS& packagings, const std::vector<const PIN*>& pins,
    std::string& propertytext, const PINOUT* devicepinout, const ELEMENTRANGES* ranges, int elements,
    int index)
{
    PINENTRIES entries;
    // A pin that cannot be listed stops here, before any dialog opens.
    if (!buildpinentries(pins, ranges, entries))
        return 0;
    std::string defaultname = defaultpackaging(propertytext.c_str());
    PACKAGETOOLARGS args;
    args.devicepinout = devicepinout;
    args.swaptext = pinswaptext(propertytext.c_str());
    args.packagings = &packagings;
    args.entries = &entries;
    args.defaultname = &defaultname;
    // Without element ranges the device has one element. More than one fixes the count, so the
    // dialog cannot change it.
    args.elements = ranges ? std::max(elements, 1) : 1;
    args.elementsfixed = args.elements > 1;
    args.index = index;
    // The property text is rewritten only when the dialog assigns; Cancel leaves it as it was, and
    // 1 is returned in both cases.
    if (packagetool(parent, args) == IDOK)
        propertytext = builddevicepackagings(propertytext.c_str(), packagings, defaultname, 0);
    return 1;
}
