// The Make Device dialog's "Component Properties & Definitions" page ("edit_props"): the device's
// property definitions listed, each shown in the fields of its type and applied back when the
// user moves on, new ones from the default definitions, deletion and ordering.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/text/proptext.h"
#include "framework/appln/applnprocess.h"
#include "framework/context/interfaces.h"
#include "platform/drelm/control.h"
#include "platform/win/menu.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libdialogs/mdfpage.h"
#include "schematic/libtools/packagepreview.h"
#include "schematic/libtools/propdefedit.h"

namespace {

// Command ids compared with DLGM_COMMAND's wparam, and enabled or disabled through form.enable.
constexpr int ID_DELETE = 129;
constexpr int ID_BROWSE = 155;
constexpr int ID_NEW = 171;
constexpr int ID_TOP = 208;
constexpr int ID_UP = 209;
constexpr int ID_DOWN = 210;
constexpr int ID_BOTTOM = 211;
// Menu id of "Blank Item" in newdefinition's pop-up; offered default i gets ID_BLANKITEM + 1 + i.
// TrackPopupMenu returns 0 when the menu is dismissed, which matches neither.
constexpr UINT ID_BLANKITEM = 0x7000;
// Placeholder shown in the empty default-value entries.
constexpr const char* NONETEXT = "(None)";

struct PROPSPAGE {
    PROPTEXT* text = nullptr; // borrowed from the form's caller
    // Passed on to propdefenables and applypropdef, which decide what may be edited.
    bool editdefaults = false;
    // Default definitions loaded once in start. They are offered by newdefinition and passed to
    // applypropdef.
    std::vector<PROPDEF> defaults;
    // Working copy parsed from the text on enter and written back on leave.
    std::vector<PROPDEF> defs;
    int shown = -1; // the definition shown; -1: a new one being typed
    std::string lastname; // of the definition shown when the page was left
    // Set while fillnames rebuilds PROPS, so select ignores any selection update that the rebuild
    // causes.
    bool filling = false; // the page itself changes the list's selection
    // Type whose fields are on screen, so that retype knows which type the user switched from.
    int showntype = PROPDEF::STRING; // of the fields shown, before a change of the type list
};

// The label of the default's field by type.
const char* defaultlabel(int type)
{
    switch (type) {
    case PROPDEF::KEYWORD:
    case PROPDEF::KEYEDIT:
        return "Default Key&word:";
    case PROPDEF::FILENAME:
        return "Default &Filename:";
    case PROPDEF::STATE:
        return "Default &State:";
    case PROPDEF::PACKAGE:
        return "Default &Package:";
    case PROPDEF::TRACE:
        return "Default &Action:";
    default:
        return "Default &Value:";
    }
}

// Types whose KWDS field applies; for all other types KWDS is blanked and disabled.
bool haskeywords(int type)
{
    return type == PROPDEF::KEYWORD || type == PROPDEF::KEYEDIT || type == PROPDEF::PACKAGE;
}

// Unselected lists read as 0, except KVALUELIST's choice. That keeps -1, with an empty choicetext.
PROPDEFFIELDS shownfields(FORM& form)
{
    PROPDEFFIELDS fields;
    fields.name = form.ctrltext("NAME");
    fields.description = form.ctrltext("DESC");
    fields.visibility = std::max(0, int(form.getctrl("VISIBILITY")->getvalue()));
    fields.editmode = std::max(0, int(form.getctrl("EMODE")->getvalue()));
    fields.type = std::max(0, int(form.getctrl("ETYPE")->getvalue()));
    fields.keywords = form.ctrltext("KWDS");
    fields.limit = std::max(0, int(form.getctrl("LIMITS")->getvalue()));
    fields.lower = form.ctrltext("LLIMIT");
    fields.upper = form.ctrltext("ULIMIT");
    fields.value = form.ctrltext("TVALUE");
    fields.choice = int(form.getctrl("KVALUELIST")->getvalue());
    fields.choicetext = fields.choice < 0 ? std::string() : form.ctrltext("KVALUELIST");
    fields.editvalue = form.ctrltext("KVALUEEDIT");
    fields.file = form.ctrltext("FVALUE");
    fields.folder = form.ctrltext("FNDIR");
    fields.filedescription = form.ctrltext("FNDESC");
    fields.extension = form.ctrltext("FNEXTN");
    return fields;
}

// The fields shown; an index property's mode is no choice of the mode list, so the page keeps it.
PROPDEFFIELDS currentfields(FORM& form, const PROPSPAGE& page)
{
    PROPDEFFIELDS fields = shownfields(form);
    // showfields gives EMODE -1 for an index property, so shownfields reads 0. The shown
    // definition's own mode is restored instead.
    if (page.shown >= 0 && page.defs[size_t(page.shown)].editmode == PROPDEF::INDEXMODE)
        fields.editmode = PROPDEF::INDEXMODE;
    return fields;
}

// The choices of the default's list for the type, the choice kept by its text when it is there.
void fillchoices(FORM& form, const PROPDEFFIELDS& fields)
{
    // Only the entry of the type's kind is filled: the editable combo for DE_EDITLIST, the plain
    // list otherwise.
    const std::vector<std::string> choices = defaultchoices(fields.type, fields.keywords);
    const bool editable = defaultentry(fields.type) == DE_EDITLIST;
    CONTROL* list = form.getctrl(editable ? "KVALUEEDIT" : "KVALUELIST");
    list->clearitems();
    for (const std::string& choice : choices)
        list->additem(choice.c_str(), 0);
    if (editable) {
        list->settext(fields.editvalue.c_str());
        return;
    }
    // An index past the new choices becomes -1. A case-insensitive text match then overrides the
    // index. For example, choice 4 of 3 choices, with text "high" matching item 1, selects 1.
    int choice = fields.choice < int(choices.size()) ? fields.choice : -1;
    for (size_t i = 0; !fields.choicetext.empty() && i < choices.size(); ++i)
        if (strcasecmp(choices[i].c_str(), fields.choicetext.c_str()) == 0)
            choice = int(i);
    list->setvalue(choice);
}

// The fields of the type shown, the others hidden, and what the definition allows enabled.
void showtype(FORM& form, PROPSPAGE& page)
{
    // Reads the fields back from the widgets, so callers must have set them first.
    const PROPDEFFIELDS fields = currentfields(form, page);
    page.showntype = fields.type;
    const PROPDEFENABLES enables
        = propdefenables(fields, page.shown, int(page.defs.size()), page.editdefaults);
    const DEFAULTENTRY entry = defaultentry(fields.type);
    // Exactly one of the four default entries is shown, chosen by the type's entry kind; the other
    // three are hidden.
    const char* entryname = entry == DE_LIST ? "KVALUELIST"
        : entry == DE_EDITLIST               ? "KVALUEEDIT"
        : entry == DE_FILE                   ? "FVALUE"
                                             : "TVALUE";
    for (const char* name : { "TVALUE", "KVALUELIST", "KVALUEEDIT", "FVALUE" }) {
        form.getctrl(name)->show(std::strcmp(name, entryname) == 0);
        form.getctrl(name)->enable(enables.defaultentry);
    }
    auto* label = qobject_cast<QLabel*>(form.getctrl("DEFAULTTEXT")->getwidget());
    label->setText(defaultlabel(fields.type));
    // Points the label's mnemonic at whichever default entry is visible.
    label->setBuddy(form.getctrl(entryname)->getwidget());
    for (const char* name : { "LIMITSTEXT", "LIMITS", "LLIMITTEXT", "LLIMIT", "ULIMITTEXT", "ULIMIT" })
        form.getctrl(name)->show(enables.limitsshown);
    form.getctrl("LLIMIT")->enable(enables.specific);
    form.getctrl("ULIMIT")->enable(enables.specific);
    for (const char* name : { "FNDIRTEXT", "FNDIR", "FNDESCTEXT", "FNDESC", "FNEXTNTEXT", "FNEXTN" })
        form.getctrl(name)->show(fields.type == PROPDEF::FILENAME);
    form.getctrl("KWDS")->enable(haskeywords(fields.type) && enables.identity);
    for (const char* name : { "NAME", "DESC", "ETYPE", "EMODE" })
        form.getctrl(name)->enable(enables.identity);
    form.getctrl("VISIBILITY")->enable(enables.defaultentry);
    form.enable(ID_DELETE, enables.remove);
    form.enable(ID_TOP, enables.upwards);
    form.enable(ID_UP, enables.upwards);
    form.enable(ID_DOWN, enables.downwards);
    form.enable(ID_BOTTOM, enables.downwards);
}

void showfields(FORM& form, PROPSPAGE& page, const PROPDEFFIELDS& fields)
{
    form.setctrltext("NAME", fields.name);
    form.setctrltext("DESC", fields.description);
    form.getctrl("VISIBILITY")->setvalue(fields.visibility);
    form.getctrl("EMODE")->setvalue(fields.editmode == PROPDEF::INDEXMODE ? -1 : fields.editmode);
    form.getctrl("ETYPE")->setvalue(fields.type);
    form.setctrltext("KWDS", haskeywords(fields.type) ? fields.keywords : std::string());
    form.getctrl("LIMITS")->setvalue(fields.limit);
    form.setctrltext("LLIMIT", fields.lower);
    form.setctrltext("ULIMIT", fields.upper);
    form.setctrltext("TVALUE", fields.value);
    form.setctrltext("FVALUE", fields.file);
    form.setctrltext("FNDIR", fields.folder);
    form.setctrltext("FNDESC", fields.filedescription);
    form.setctrltext("FNEXTN", fields.extension);
    // Both choice lists are cleared, but fillchoices refills only one. The hidden list therefore
    // never keeps choices from another type.
    form.getctrl("KVALUELIST")->clearitems();
    form.getctrl("KVALUEEDIT")->clearitems();
    fillchoices(form, fields);
    // Called last, because it reads the fields just set to decide what is shown and enabled.
    showtype(form, page);
}

void fillnames(FORM& form, PROPSPAGE& page)
{
    page.filling = true;
    CONTROL* list = form.getctrl("PROPS");
    list->clearitems();
    for (const PROPDEF& def : page.defs)
        list->additem(def.name.c_str(), 0);
    // A shown value of -1 leaves nothing selected while a new definition is typed.
    list->setvalue(page.shown);
    page.filling = false;
}

void show(FORM& form, PROPSPAGE& page, int index)
{
    // An out-of-range index, including -1, shows blank fields for a new definition.
    page.shown = index >= 0 && index < int(page.defs.size()) ? index : -1;
    fillnames(form, page);
    showfields(form, page, page.shown >= 0 ? showpropdef(page.defs[size_t(page.shown)]) : PROPDEFFIELDS());
}

// Applies the fields shown; a fault is told, the focus put on its field, and the page stays.
bool applyshown(FORM& form, PROPSPAGE& page)
{
    const PROPDEFFIELDS fields = currentfields(form, page);
    const PROPDEFAPPLY result
        = applypropdef(fields, page.defs, page.shown, page.defaults, page.editdefaults, mdfmessage);
    if (result.message) {
        mdferror(form, result.text, result.control.c_str());
        return false;
    }
    // PROPS is refilled only when storepropdef reports a change to the list.
    if (result.applied && storepropdef(page.defs, page.shown, result.definition))
        fillnames(form, page);
    return true;
}

void enter(FORM& form, PROPSPAGE& page)
{
    page.defs.clear();
    parse_propdefs(page.text->text ? page.text->text : "", "STRING", page.defs, nullptr);
    int index = page.defs.empty() ? -1 : 0;
    // Reselects the definition shown when the page was last left, matching names without regard to
    // case. Otherwise it shows the first definition, or -1 when there are none.
    for (size_t i = 0; i < page.defs.size(); ++i)
        if (strcasecmp(page.defs[i].name.c_str(), page.lastname.c_str()) == 0)
            index = int(i);
    show(form, page, index);
}

// The definitions written back over the text's own blocks.
bool leave(FORM& form, PROPSPAGE& page)
{
    // A fault keeps the page open, because the handler turns false into DLG_HANDLED.
    if (!applyshown(form, page))
        return false;
    page.lastname = page.shown >= 0 ? page.defs[size_t(page.shown)].name : std::string();
    // Both blocks are removed before format_propdefs' output is appended, so repeated leaves do
    // not duplicate the definitions.
    page.text->removeblock("PROPDEFS");
    page.text->removeblock("COMPONENT");
    const std::string text = std::string(page.text->text ? page.text->text : "") + format_propdefs(page.defs);
    page.text->settext(text.c_str());
    return true;
}

// A blank definition, or one of the defaults the device lacks, by the pop-up menu.
void newdefinition(FORM& form, PROPSPAGE& page)
{
    if (!applyshown(form, page))
        return;
    // Read after applyshown. A default with the name just typed is not offered.
    const std::string typed = form.ctrltext("NAME");
    std::vector<const PROPDEF*> offered;
    for (const PROPDEF& def : page.defaults) {
        auto same
            = [&](const PROPDEF& other) { return strcasecmp(other.name.c_str(), def.name.c_str()) == 0; };
        // Offers only defaults that are not index properties, are not already defined (ignoring
        // case) and are not the name just typed.
        if (def.editmode != PROPDEF::INDEXMODE && std::none_of(page.defs.begin(), page.defs.end(), same)
            && strcasecmp(def.name.c_str(), typed.c_str()) != 0)
            offered.push_back(&def);
    }
    UINT chosen = ID_BLANKITEM;
    // With nothing to offer no menu appears, and the blank item is taken at once.
    if (!offered.empty()) {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, ID_BLANKITEM, "Blank Item");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        for (size_t i = 0; i < offered.size(); ++i)
            AppendMenuA(menu, MF_STRING, ID_BLANKITEM + 1 + i, offered[i]->name.c_str());
        QWidget* button = form.getctrl(ID_NEW)->getwidget();
        // The menu opens at the New button's lower-left corner.
        const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
        chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD, at.x(), at.y(), 0, form.gethwnd(), nullptr));
        DestroyMenu(menu);
    }
    if (chosen == ID_BLANKITEM) {
        show(form, page, -1);
        form.getctrl("NAME")->setfocus();
    } else if (chosen > ID_BLANKITEM && chosen <= ID_BLANKITEM + offered.size()) {
        // Copies the chosen default from page.defaults, which nothing changes while offered is in
        // use.
        page.defs.push_back(*offered[chosen - ID_BLANKITEM - 1]);
        show(form, page, int(page.defs.size()) - 1);
    }
}

void deleteshown(FORM& form, PROPSPAGE& page)
{
    // Index-mode definitions cannot be deleted.
    if (page.shown < 0 || page.defs[size_t(page.shown)].editmode == PROPDEF::INDEXMODE)
        return;
    page.defs.erase(page.defs.begin() + page.shown);
    // Shows the definition that moved into the deleted one's place, or the new last one. For
    // example, deleting index 2 of 3 shows index 1, and deleting the only definition shows blank
    // fields.
    show(form, page, std::min(page.shown, int(page.defs.size()) - 1));
}

void move(FORM& form, PROPSPAGE& page, unsigned button)
{
    // Applies first, so edits to the shown definition are stored before it moves.
    if (!applyshown(form, page) || page.shown < 0)
        return;
    const int last = int(page.defs.size()) - 1;
    // For example, ID_UP on index 0 gives -1, which the next check rejects.
    const int to = button == ID_TOP ? 0
        : button == ID_UP           ? page.shown - 1
        : button == ID_DOWN         ? page.shown + 1
                                    : last;
    if (to < 0 || to > last || to == page.shown)
        return;
    PROPDEF moved = page.defs[size_t(page.shown)];
    page.defs.erase(page.defs.begin() + page.shown);
    page.defs.insert(page.defs.begin() + to, moved);
    page.shown = to;
    fillnames(form, page);
    // The fields are unchanged, but the up and down buttons must be re-enabled for the new
    // position.
    showtype(form, page);
}

void select(FORM& form, PROPSPAGE& page, int row)
{
    if (page.filling || row == page.shown)
        return;
    // On a fault PROPS is refilled, which puts the selection back on the definition still shown.
    if (!applyshown(form, page)) {
        fillnames(form, page);
        return;
    }
    show(form, page, row);
}

// Another type: the keyword default carried between the two keyword lists, the type's fields shown.
void retype(FORM& form, PROPSPAGE& page)
{
    const int from = page.showntype;
    PROPDEFFIELDS fields = shownfields(form);
    // Between KEYWORD and KEYEDIT the chosen keyword is carried over as text. Any other change of
    // type drops the choice index.
    if (from == PROPDEF::KEYWORD && fields.type == PROPDEF::KEYEDIT)
        fields.editvalue = fields.choicetext;
    else if (from == PROPDEF::KEYEDIT && fields.type == PROPDEF::KEYWORD)
        fields.choicetext = fields.editvalue;
    else if (from != fields.type)
        fields.choice = -1;
    fillchoices(form, fields);
    showtype(form, page);
}

void start(FORM& form, PROPSPAGE& page)
{
    page.text = static_cast<PROPTEXT*>(form.nextarg());
    // The form's arguments are read in a fixed order: device text, a pointer to the edit-defaults
    // flag, then a pointer to the use-defaults flag, which may be null.
    const auto* editdefaults = static_cast<const int*>(form.nextarg());
    auto* usedefaults = static_cast<int*>(form.nextarg());
    page.editdefaults = editdefaults && *editdefaults;
    std::string error;
    load_defaultdefs(page.defaults, error);
    CONTROL* autoupdate = form.getctrl("AUTOUPDATE");
    autoupdate->check(usedefaults && *usedefaults);
    // A null use-defaults pointer leaves AUTOUPDATE disabled, and nothing is written through it.
    autoupdate->enable(usedefaults != nullptr);
    if (usedefaults)
        QObject::connect(qobject_cast<QAbstractButton*>(autoupdate->getwidget()), &QAbstractButton::toggled,
            form.getroot(), [usedefaults](bool on) { *usedefaults = on; });
    qobject_cast<QLineEdit*>(form.getctrl("TVALUE")->getwidget())->setPlaceholderText(NONETEXT);
    qobject_cast<QComboBox*>(form.getctrl("KVALUELIST")->getwidget())->setPlaceholderText(NONETEXT);
    qobject_cast<QComboBox*>(form.getctrl("KVALUEEDIT")->getwidget())
        ->lineEdit()
        ->setPlaceholderText(NONETEXT);
    // Browse is enabled only when the layout module provides the package browser.
    form.enable(ID_BROWSE, getmoduleinterface(LAYOUTMODULE, IID_PACKAGEBROWSER) != nullptr);
    if (page.text && isshownpage(form))
        enter(form, page);
}

DLGCODES command(FORM& form, PROPSPAGE& page, unsigned id)
{
    switch (id) {
    case ID_NEW:
        newdefinition(form, page);
        break;
    case ID_DELETE:
        deleteshown(form, page);
        break;
    case ID_TOP:
    case ID_UP:
    case ID_DOWN:
    case ID_BOTTOM:
        move(form, page, id);
        break;
    case ID_BROWSE:
        // The interface is looked up again on each click.
        if (auto* browser
            = dynamic_cast<IPACKAGEBROWSER*>(getmoduleinterface(LAYOUTMODULE, IID_PACKAGEBROWSER)))
            browser->pickpackage(form.gethwnd(), 0);
        break;
    default:
        break;
    }
    return DLG_DEFAULT;
}

} // namespace

// MDFM_LEAVE and DLGM_VALIDATE return DLG_HANDLED when applying the shown fields fails. Validating
// a page that is not shown always passes.
DLGCODES edit_props_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    PROPSPAGE* page = pagefor<PROPSPAGE>(form, msg, start);
    if (!page)
        return DLG_DEFAULT;
    switch (msg) {
    case MDFM_ENTER:
        enter(form, *page);
        return DLG_DEFAULT;
    case MDFM_LEAVE:
        return leave(form, *page) ? DLG_DEFAULT : DLG_HANDLED;
    case DLGM_VALIDATE:
        return !isshownpage(form) || leave(form, *page) ? DLG_DEFAULT : DLG_HANDLED;
    case DLGM_COMMAND:
        return command(form, *page, wparam);
    case DLGM_UPDATE:
        if (int(wparam) == form.getctrlid("PROPS"))
            select(form, *page, int(lparam));
        else if (int(wparam) == form.getctrlid("ETYPE"))
            retype(form, *page);
        else if (int(wparam) == form.getctrlid("LIMITS"))
            showtype(form, *page);
        else if (int(wparam) == form.getctrlid("KWDS"))
            fillchoices(form, shownfields(form));
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}
