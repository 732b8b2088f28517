/*
 * Runs the generator edit dialog on a copy of a GENERATOREDIT. The constructor takes the dialog's
 * own MANUALEDITS and HIDDENPROPS keys out of the property text and picks the starting row. start
 * and showpage then fill the dialog and load the chosen row's page as a modeless child form, and
 * callback handles the type, manual, hide and current-source commands. The working text is the
 * shared state: closepage folds the open page's values into it before any switch, and choose saves
 * it per row so each type resumes from what its own page left. On validate, the working text plus
 * the two keys become the values' properties.
 */
#include "schematic/simdialogs/generator/genedit.h"

#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <strings.h>

#include "core/containers/proplist.h"
#include "core/text/proptext.h"
#include "core/text/values.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/window.h"
#include "schematic/sim/generator.h"
#include "schematic/simdialogs/generator/genpage.h"

using namespace tavi;

namespace {

// Command ids as they arrive in wparam of DLGM_COMMAND; the control's new value comes in lparam.
constexpr int ID_TYPE = 101;
constexpr int ID_CSOURCE = 102;
constexpr int ID_MANUAL = 104;
constexpr int ID_HIDEALL = 105;

// Attribute passed to setprops and add for properties written hidden, and always given to the
// dialog's own two keys.
constexpr uint16_t HIDDEN = 3;

// Page form names indexed by generator row, so the order must follow generatorrows; makegenpage
// picks the page class from the name.
const char* const pageforms[GENERATORROWS] = { "cfg_dc", "cfg_sine", "cfg_pulse", "cfg_pwlin", "cfg_file",
    "cfg_audio", "cfg_exponent", "cfg_sffm", "cfg_scriptgen", "cfg_digitalstate", "cfg_digitaledge",
    "cfg_digitalpulse", "cfg_digitalclock", "cfg_digitalpattern", "cfg_scriptgen" };

// Linear search of generatorrows for the row with this code; -1 when none matches.
int rowofcode(int code)
{
    for (int row = 0; row < GENERATORROWS; ++row)
        if (generatorrows[row].code == code)
            return row;
    return -1;
}

// The properties as text, edited in manual mode.
class TEXTPAGE final : public GENPAGE {
public:
    // Holds a reference to the dialog's working text, so store writes the edited text straight
    // into it and closepage does not rewrite it in manual mode.
    explicit TEXTPAGE(std::string& edited)
        : text(edited)
    {
    }
    // The property lists are ignored: the whole working text is shown, and shown keeps the
    // control's own rendering so edited compares like with like.
    int init(FORM& form, const PROPLIST&, const PROPLIST&) override
    {
        form.getctrl("TEXT")->settext(text.c_str());
        shown = form.getctrl("TEXT")->text();
        return PAGE_READ;
    }
    void store(FORM& form, PROPLIST&) override { text = form.getctrl("TEXT")->text(); }
    bool edited(FORM& form) const override { return form.getctrl("TEXT")->text() != shown; }

private:
    std::string& text;
    std::string shown;
};

// Owns the open page and its form, which showpage creates together and droppage destroys together;
// at most one page is open at a time.
class GENEDITFORM final : public IFORMHANDLER {
public:
    explicit GENEDITFORM(GENERATOREDIT& edited);
    int run();
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override;

private:
    void start(FORM& form);
    void showpage(FORM& form);
    // Another type chosen; false when the page shown refuses to close.
    bool choose(FORM& form, int chosen);
    void shownote(FORM& form);
    bool closepage();
    void droppage();
    // Decides whether the current-source box is enabled and kept; rows whose code is below 184
    // count as analogue.
    bool analog() const { return generatorrows[row].code < 184; }

    GENERATOREDIT& values;
    std::string working; // the properties but the dialog's own two keys, as the page shown left them
    std::string original; // the same as the dialog opened
    std::map<int, std::string> visited; // row: the working text its page left
    std::set<int> typedin; // rows whose page the user typed in
    // 1 while the properties are edited as text; forced on when a row has no page class, its form
    // fails to load, or its page cannot show a value.
    int manual = 0;
    // 1 to write page values hidden; starts at 1 unless HIDDENPROPS is present and FALSE.
    int hideall = 1;
    int row = 0;
    std::unique_ptr<GENPAGE> page;
    std::unique_ptr<FORM> pageform;
    // The working text parsed for the page shown; closepage copies it so keys the page does not
    // store survive.
    PROPLIST current { 0, 1 };
};

GENEDITFORM::GENEDITFORM(GENERATOREDIT& edited)
    : values(edited)
{
    PROPTEXT text(values.properties.c_str());
    // MANUALEDITS counts only when TRUE, while a missing HIDDENPROPS hides everything.
    manual = text.test("MANUALEDITS", "TRUE", 0);
    const char* hidden = text["HIDDENPROPS"];
    hideall = !hidden || strcasecmp(hidden, "FALSE") != 0;
    // The two keys are stripped so pages and the manual text never see them; DLGM_VALIDATE adds
    // them back.
    text.remove(nullptr, "MANUALEDITS");
    text.remove(nullptr, "HIDDENPROPS");
    working = text.text ? text.text : "";
    original = working;
    // The starting row is chosen from the properties with the two keys already gone.
    PROPLIST list(0, 1);
    text.getprops(nullptr, list, 0, 1);
    row = generatorrowfor(values.kind, list);
}

int GENEDITFORM::run()
{
    FORM form(nullptr, "gen_edit", this);
    const int result = form.open(DLG_MODAL, LT_NONE);
    // The page is dropped only after the modal loop returns; the result is 1 for OK and 0
    // otherwise.
    droppage();
    return result == IDOK ? 1 : 0;
}

void GENEDITFORM::start(FORM& form)
{
    form.getctrl("NAME")->settext(values.name.c_str());
    form.getctrl("TYPE")->setvalue(row);
    form.getctrl("MANUAL")->check(manual);
    form.getctrl("CSOURCE")->check(values.currentsource);
    form.getctrl("ISOLATE")->check(values.isolate);
    form.getctrl("HIDEALL")->check(hideall);
    form.getctrl("HIDEALL")->enable(!manual);
    showpage(form);
}

void GENEDITFORM::showpage(FORM& form)
{
    const GENERATORROW& shown = generatorrows[row];
    PROPTEXT text(working.c_str());
    // current is rebuilt from the working text each time, so a page starts from what the previous
    // page or visit left.
    current.zap();
    text.getprops(nullptr, current, 0, 1);
    PROPLIST defaults(0, 1);
    defaults.addkwdlist(shown.defaults ? shown.defaults : "", -1);

    std::string failed;
    // Falls back to manual mode until something loads: a row with no page class, a page form that
    // fails to load, or a page reporting PAGE_MANUAL each switch to the text page and retry; if
    // even the text form fails to load, the loop stops with no page.
    for (;;) {
        page = manual ? std::make_unique<TEXTPAGE>(working) : makegenpage(pageforms[row], &values.script);
        // A row without a page of its own is edited as text.
        if (!page) {
            manual = 1;
            continue;
        }
        pageform
            = std::make_unique<FORM>(form.gethwnd(), manual ? "cfg_genprops" : pageforms[row], page.get());
        if (!pageform->load(form.gethwnd(), 1)) {
            droppage();
            if (manual)
                break;
            manual = 1;
            continue;
        }
        // The page stands where the dialog keeps room for it.
        if (QWidget* area = form.getroot()->findChild<QWidget*>("PAGEAREA")) {
            const QPoint at = area->mapTo(form.getroot(), QPoint(0, 0));
            pageform->locate(at.x(), at.y(), area->width(), area->height(), 0);
        }
        pageform->open(DLG_MODELESS, LT_NONE);
        page->setcurrentsource(*pageform, values.currentsource);
        // A manual page ends the loop whatever init returns, so the fallback runs at most once.
        if (page->init(*pageform, current, defaults) != PAGE_MANUAL || manual)
            break;
        // badproperty names the property the page could not show; it is reported after the text
        // page is up.
        failed = page->badproperty;
        droppage();
        manual = 1;
    }
    form.getctrl("MANUAL")->check(manual);
    form.getctrl("HIDEALL")->enable(!manual);
    form.getctrl("CSOURCE")->enable(analog());
    char title[128];
    // snprintf truncates a long type name to fit the 128-byte title.
    std::snprintf(title, sizeof title, "%s Generator Properties", shown.name);
    SetWindowTextA(form.gethwnd(), title);
    // Shown only when a page handed over, not when the user chose manual editing.
    if (!failed.empty()) {
        char message[512];
        std::snprintf(message, sizeof message, MSG_GENMANUAL, shown.name, failed.c_str());
        errbox(message);
    }
}

// Each type's page reads the generator's properties, or what it left when it was shown before:
// another type's values never change how a page reads its own (the pulse's start would turn the
// sine's phase into a delay). What was typed on a page stays with its type, and the dialog says
// that it is not written unless that type is chosen.
bool GENEDITFORM::choose(FORM& form, int chosen)
{
    // edited must be read before closepage, which destroys the page form.
    const bool typed = page && pageform && page->edited(*pageform);
    if (!closepage())
        return false;
    if (typed)
        typedin.insert(row);
    // Example: with the sine page typed in and pulse chosen, visited[sine] keeps the text with the
    // sine's values. Pulse starts from original unless it was visited before, and choosing sine
    // again restores the sine text.
    visited[row] = working;
    row = chosen;
    const auto found = visited.find(row);
    working = found != visited.end() ? found->second : original;
    shownote(form);
    showpage(form);
    return true;
}

void GENEDITFORM::shownote(FORM& form)
{
    std::string names;
    // Lists each typed-in row except the one now shown, whose values will be written if OK is
    // pressed.
    for (const int typed : typedin)
        if (typed != row)
            names += (names.empty() ? "" : ", ") + std::string(generatorrows[typed].name);
    const std::string text = names.empty()
        ? std::string()
        : "Values typed for " + names + " are not written unless that type is chosen.";
    // A form without a NOTE control shows nothing.
    if (CONTROL* note = form.getctrl("NOTE"))
        note->settext(text.c_str());
}

// The open page's values into the working text; false when the page refuses to close.
bool GENEDITFORM::closepage()
{
    // With no page open, closing succeeds, so commands still work after a failed load.
    if (!page || !pageform)
        return true;
    if (page->validate(*pageform) == PAGE_REFUSE)
        return false;
    // The page stores into a copy of current so keys it does not handle remain; in manual mode the
    // text page has already written working itself and the list is ignored.
    PROPLIST list(current);
    page->store(*pageform, list);
    if (!manual) {
        PROPTEXT text(working.c_str());
        text.setprops(nullptr, list, hideall ? HIDDEN : 0, 0);
        working = text.text ? text.text : "";
    }
    droppage();
    return true;
}

void GENEDITFORM::droppage()
{
    // The page form goes first because its handler is the page object.
    pageform.reset();
    page.reset();
}

DLGCODES GENEDITFORM::callback(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    switch (msg) {
    case DLGM_START:
        start(form);
        return DLG_DEFAULT;
    case DLGM_COMMAND:
        switch (int(wparam)) {
        case ID_TYPE:
            // lparam carries the chosen row; if the open page refuses to close, the list snaps
            // back to the current row.
            if (int(lparam) != row && !choose(form, int(lparam)))
                form.getctrl("TYPE")->setvalue(row);
            return DLG_HANDLED;
        case ID_MANUAL:
            // The page is closed first so its values reach working before the other mode reads
            // them; on refusal the check box is restored.
            if (!closepage()) {
                form.getctrl("MANUAL")->check(manual);
                return DLG_HANDLED;
            }
            manual = int(lparam) != 0;
            showpage(form);
            return DLG_HANDLED;
        case ID_HIDEALL:
            // Takes effect at the next closepage, which writes the page values with or without the
            // hidden attribute.
            hideall = int(lparam) != 0;
            return DLG_HANDLED;
        case ID_CSOURCE:
            // Relabels the open page at once; the stored value is recomputed on validate.
            values.currentsource = int(lparam) != 0;
            if (page && pageform)
                page->setcurrentsource(*pageform, values.currentsource);
            return DLG_HANDLED;
        default:
            return DLG_DEFAULT;
        }
    case DLGM_VALIDATE: {
        // Returning DLG_HANDLED when the page refuses keeps the dialog open.
        if (!closepage())
            return DLG_HANDLED;
        PROPTEXT text(working.c_str());
        if (manual)
            text.add(nullptr, "MANUALEDITS", "TRUE", HIDDEN);
        if (!hideall)
            text.add(nullptr, "HIDDENPROPS", "FALSE", HIDDEN);
        values.properties = text.text ? text.text : "";
        values.name = form.getctrl("NAME")->text();
        values.kind = generatorrows[row].code;
        // A current source is kept only for analogue rows, whatever the box showed.
        values.currentsource = form.getctrl("CSOURCE")->ischecked() && analog();
        values.isolate = form.getctrl("ISOLATE")->ischecked();
        return DLG_DEFAULT;
    }
    default:
        return DLG_DEFAULT;
    }
}

GENERATORSCRIPTS& scriptsource()
{
    // Function-local static shared by setgeneratorscripts and generatorscripts.
    static GENERATORSCRIPTS source;
    return source;
}

class GENERATORDIALOG final : public IGENERATORDIALOG {
public:
    int editgenerator(GENERATOREDIT& values) override { return editgeneratorform(values); }
};

} // namespace

int generatorrowfor(int kind, const PROPLIST& properties)
{
    // Kinds other than 60 map straight to their row, falling back to row 0. Kind 60 is resolved
    // from its properties in priority order: edge keys, then pulse keys, then SCRIPT, then COUNT
    // and the pattern keys.
    if (kind != 60)
        return std::max(rowofcode(kind), 0);
    int code;
    if (properties["PEDGE"] || properties["NEDGE"]) {
        code = 185;
    } else if (properties["PPULSE"] || properties["NPULSE"]) {
        code = 186;
    } else if (properties["SCRIPT"]) {
        code = 189;
    } else {
        const char* count = properties["COUNT"];
        // COUNT is read as an integer with -1 as the fallback. Example: COUNT=2 gives code 186; no
        // COUNT and no pattern keys gives 187; COUNT=5, or no COUNT with PATTERN present, gives
        // 188.
        const int edges = getdefradixint(count, -1);
        const bool pattern = properties["PATTERN"] || properties["MARK"] || properties["SPACE"];
        code = edges == 0 ? 184 : edges == 1 ? 185 : edges == 2 ? 186 : edges == -1 && !pattern ? 187 : 188;
    }
    return rowofcode(code);
}

void setgeneratorscripts(GENERATORSCRIPTS scripts)
{
    scriptsource() = std::move(scripts);
}

std::vector<std::string> generatorscripts()
{
    // An empty list when no provider has been set.
    return scriptsource() ? scriptsource()() : std::vector<std::string>();
}

int editgeneratorform(GENERATOREDIT& values)
{
    // Works on a copy so a cancelled dialog leaves the caller's values untouched.
    GENERATOREDIT edited = values;
    if (!GENEDITFORM(edited).run())
        return 0;
    values = edited;
    return 1;
}

IGENERATORDIALOG* generatordialogform()
{
    static GENERATORDIALOG dialog;
    return &dialog;
}
