// The Make Device dialog's "Indexing and Library Selection" page ("edit_mdf_library"): the
// device's category, sub-category and manufacturer chosen from the libraries' lists or typed in
// advanced mode, its order code, description and notes, and the writable library to store into.
#include <QLineEdit>

#include <string>
#include <strings.h>
#include <vector>

#include "core/text/proptext.h"
#include "core/windows/registry.h"
#include "framework/libraries/picksearch.h"
#include "platform/drelm/control.h"
#include "platform/drelm/nameforms.h"
#include "platform/lunder/mlib.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libdialogs/mdfpage.h"
#include "schematic/libtools/makedevicefields.h"

namespace {

// Registry section that start reads the ADVANCEDMAKEDEVICE setting from. No other code on this
// page reads it.
constexpr const char* SETTINGSKEY = "Settings";
// Error text that validate shows when the advanced setting is off and the category is blank, or
// holds only spaces and tabs.
constexpr const char* NOCATEGORY = "You must have a selected category!";
// Passed unchanged to df_getname as the pattern for every new category, sub-category and
// manufacturer name.
constexpr const char* NEWNAMEPATTERN = "78!QqC";
// Upper length given to df_getname for new names. One more than this is the size of the buffer
// that selectoradd reads each list item into for comparison.
constexpr int MOSTNAME = 256;

// Per-form state made by pagefor at DLGM_START and filled by start from the form's next three
// arguments. Later messages reach the page only once text is non-null.
struct LIBRARYPAGE {
    MLIB* libraries = nullptr; // borrowed from the form's caller
    PROPTEXT* text = nullptr; // borrowed
    // Index of the chosen writable library. start reads it to preselect LIBS, and validate writes
    // the user's choice back into it.
    int* library = nullptr; // borrowed
    // Read once in start. It decides whether list mode shows the Show All boxes, and whether
    // validate insists on a category.
    bool advancedsetting = false; // "Advanced Make Device"
    // Set by enter. Until the page has been entered its widgets are still empty, so validate reads
    // the category from the device text instead.
    bool entered = false;
};

// The three classes: each a list, the edit of advanced mode and the button of a new name.
struct CLASSFIELD {
    // Control names of each class's list, advanced-mode edit and New button. Both list and edit
    // are kept filled; ADVMODE decides which one is shown and read.
    const char* list;
    const char* edit;
    const char* button;
    // Caption, label and prompt that newname hands to df_getname when the class's New button is
    // pressed.
    const char* title;
    const char* label;
    const char* prompt;
};
// Order matters: shownfields maps entries 0, 1 and 2 to category, sub-category and manufacturer.
// newname treats entry 0 as the category whose change refills the other two lists.
constexpr CLASSFIELD CLASSES[] = {
    { "CATLIST", "CATEDIT", "NEWCAT", "New Category", "Category Name",
        "Enter the name for the new category:" },
    { "SUBCATLIST", "SUBCATEDIT", "NEWSUBCAT", "New Sub-category", "Sub-category Name",
        "Enter the name for the new sub-category:" },
    { "MFRLIST", "MFREDIT", "NEWMFR", "New Manufacturer", "Manufacturer Name",
        "Enter the name for the new manufacturer:" },
};

// Returns the selected item's text, or an empty string when the value is below zero. An unselected
// list therefore reads as a blank class.
std::string chosen(FORM& form, const char* list)
{
    CONTROL* c = form.getctrl(list);
    return c->getvalue() < 0 ? std::string() : c->text();
}

// Selects the name in the list, adding it when the list lacks it; a blank name clears the choice.
void selectoradd(FORM& form, const char* list, const std::string& name)
{
    CONTROL* c = form.getctrl(list);
    if (name.empty()) {
        c->setvalue(-1);
        return;
    }
    // The match ignores case. With "Resistors" in the list, a stored "RESISTORS" selects that item
    // instead of adding a duplicate.
    for (int i = 0; i < c->numitems(); ++i) {
        char item[MOSTNAME + 1];
        c->getitemtext(i, item, sizeof item);
        if (strcasecmp(item, name.c_str()) == 0) {
            c->setvalue(i);
            return;
        }
    }
    // Not found: the name is appended with item data 0 and then selected through the value additem
    // returns.
    c->setvalue(c->additem(name.c_str(), 0));
}

// Replaces the list's items while keeping the previous choice by its name. The choice is
// reselected, or re-added, only when the new names are non-empty; an empty list ends unselected.
void filllist(FORM& form, const char* list, const std::vector<std::string>& names)
{
    const std::string kept = chosen(form, list);
    CONTROL* c = form.getctrl(list);
    c->clearitems();
    for (const std::string& name : names)
        c->additem(name.c_str(), 0);
    c->setvalue(-1);
    if (!names.empty())
        selectoradd(form, list, kept);
}

// The sub-categories and manufacturers of the chosen category (of all with "Show All").
void filldependents(FORM& form, LIBRARYPAGE& page)
{
    // Without a category both dependent lists are emptied, so no stale sub-category or
    // manufacturer stays selectable.
    const std::string category = chosen(form, "CATLIST");
    if (category.empty()) {
        filllist(form, "SUBCATLIST", {});
        filllist(form, "MFRLIST", {});
        return;
    }
    // A checked Show All box passes null instead of the category, so that list is not narrowed to
    // the chosen category.
    auto within = [&](const char* showall) {
        return form.getctrl(showall)->ischecked() ? nullptr : category.c_str();
    };
    filllist(
        form, "SUBCATLIST", pickdetailnames(page.libraries, within("SHOWALLSUBCATS"), nullptr, 0, 0).first);
    filllist(form, "MFRLIST", pickdetailnames(page.libraries, within("SHOWALLMFRS"), nullptr, 0, 0).second);
}

bool inadvancedmode(FORM& form)
{
    return form.getctrl("ADVMODE")->ischecked();
}

// Advanced mode shows the edits; list mode the lists, their "New" buttons and, with the setting,
// the "Show All" boxes.
void showmode(FORM& form, const LIBRARYPAGE& page)
{
    const bool advanced = inadvancedmode(form);
    for (const CLASSFIELD& field : CLASSES) {
        form.getctrl(field.edit)->show(advanced);
        form.getctrl(field.list)->show(!advanced);
        form.getctrl(field.button)->show(!advanced);
    }
    // Show All only affects the lists, so both boxes are hidden in advanced mode whatever the
    // setting.
    for (const char* showall : { "SHOWALLSUBCATS", "SHOWALLMFRS" })
        form.getctrl(showall)->show(!advanced && page.advancedsetting);
}

// Reads the three classes from whichever widgets the current mode shows (the edits' typed text or
// the lists' choices), plus the code, description and notes.
INDEXFIELDS shownfields(FORM& form)
{
    INDEXFIELDS fields;
    std::string* classes[] = { &fields.category, &fields.subcategory, &fields.manufacturer };
    for (size_t i = 0; i < std::size(CLASSES); ++i)
        *classes[i] = inadvancedmode(form) ? form.ctrltext(CLASSES[i].edit) : chosen(form, CLASSES[i].list);
    fields.code = form.ctrltext("CODE");
    fields.description = form.ctrltext("DESC");
    fields.notes = form.ctrltext("NOTES");
    return fields;
}

// A comma in a class can only be kept as typed: advanced mode stays on.
void lockadvancedmode(FORM& form)
{
    INDEXFIELDS typed;
    typed.category = form.ctrltext("CATEDIT");
    typed.subcategory = form.ctrltext("SUBCATEDIT");
    typed.manufacturer = form.ctrltext("MFREDIT");
    // Connected in start to every change of the three edits. ADVMODE is enabled again as soon as
    // the typed text no longer forces advanced mode.
    form.getctrl("ADVMODE")->enable(!forcesadvancedmode(typed));
}

// Loads the page from the device text. Both the lists and the edits get the stored classes, so
// either mode shows them. The mode starts checked and locked when the stored values force it.
void enter(FORM& form, LIBRARYPAGE& page)
{
    page.entered = true;
    const INDEXFIELDS fields = readindexfields(*page.text);
    // Categories are filled first because filldependents reads the chosen category to decide which
    // sub-categories and manufacturers to list.
    filllist(form, "CATLIST", pickclassnames(page.libraries, 0, 0).first);
    selectoradd(form, "CATLIST", fields.category);
    filldependents(form, page);
    // These are selected only after the dependents are refilled, since refilling replaces the
    // items. A stored name the libraries lack is added to its list.
    selectoradd(form, "SUBCATLIST", fields.subcategory);
    selectoradd(form, "MFRLIST", fields.manufacturer);
    form.setctrltext("CATEDIT", fields.category);
    form.setctrltext("SUBCATEDIT", fields.subcategory);
    form.setctrltext("MFREDIT", fields.manufacturer);
    form.setctrltext("CODE", fields.code);
    form.setctrltext("DESC", fields.description);
    form.setctrltext("NOTES", fields.notes);
    const bool forced = forcesadvancedmode(fields);
    form.getctrl("ADVMODE")->check(forced);
    form.getctrl("ADVMODE")->enable(!forced);
    showmode(form, page);
}

void leave(FORM& form, LIBRARYPAGE& page)
{
    writeindexfields(*page.text, shownfields(form));
}

// A checked ADVMODE copies each list's choice into its edit. Unchecked, the typed names are
// selected (or added) in the lists, category first, so the dependent lists are refilled before
// their choices are set.
void toggleadvancedmode(FORM& form, LIBRARYPAGE& page)
{
    if (inadvancedmode(form)) {
        for (const CLASSFIELD& field : CLASSES)
            form.setctrltext(field.edit, chosen(form, field.list));
    } else {
        selectoradd(form, "CATLIST", form.ctrltext("CATEDIT"));
        filldependents(form, page);
        selectoradd(form, "SUBCATLIST", form.ctrltext("SUBCATEDIT"));
        selectoradd(form, "MFRLIST", form.ctrltext("MFREDIT"));
    }
    showmode(form, page);
}

void newname(FORM& form, LIBRARYPAGE& page, const CLASSFIELD& field)
{
    std::string name;
    // A false return from df_getname leaves the lists unchanged.
    if (!df_getname(name, field.title, field.label, field.prompt, NEWNAMEPATTERN, MOSTNAME))
        return;
    selectoradd(form, field.list, name);
    // Pointer comparison with the first entry's list name. This works because field always refers
    // to an element of CLASSES itself.
    if (field.list == CLASSES[0].list)
        filldependents(form, page);
}

// The form's arguments are read in a fixed order: library set, device text, then the remembered
// library index.
void start(FORM& form, LIBRARYPAGE& page)
{
    page.libraries = static_cast<MLIB*>(form.nextarg());
    page.text = static_cast<PROPTEXT*>(form.nextarg());
    page.library = static_cast<int*>(form.nextarg());
    page.advancedsetting = reg_getbool(SETTINGSKEY, ADVANCEDMAKEDEVICE, 0) > 0;
    // Without the advanced setting the Show All boxes stay hidden but still steer filldependents.
    // Sub-categories are then narrowed to the category, while manufacturers are not.
    if (!page.advancedsetting) {
        form.getctrl("SHOWALLSUBCATS")->check(0);
        form.getctrl("SHOWALLMFRS")->check(1);
    }
    CONTROL* libraries = form.getctrl("LIBS");
    // A null library set leaves LIBS with no items.
    const int writable = page.libraries ? page.libraries->wrcount() : 0;
    for (int i = 0; i < writable; ++i)
        libraries->additem(page.libraries->wrlibnames()[i], i);
    const int remembered = page.library ? *page.library : 0;
    // Keeps the remembered index if it names a writable library, otherwise the first one,
    // otherwise no selection. For example, remembered 3 with 2 writable libraries selects 0.
    libraries->setvalue(remembered >= 0 && remembered < writable ? remembered : writable > 0 ? 0 : -1);
    // The root widget is the connection's context, so the handler is disconnected when the root is
    // destroyed.
    for (const CLASSFIELD& field : CLASSES)
        if (auto* edit = qobject_cast<QLineEdit*>(form.getctrl(field.edit)->getwidget()))
            QObject::connect(
                edit, &QLineEdit::textChanged, form.getroot(), [&form] { lockadvancedmode(form); });
    showmode(form, page);
    // Only the shown page loads its fields now; other pages load theirs on MDFM_ENTER.
    if (page.text && isshownpage(form))
        enter(form, page);
}

// Returns DLG_HANDLED after reporting a required but blank category. Otherwise it stores the
// chosen library and writes back the shown page's fields.
DLGCODES validate(FORM& form, LIBRARYPAGE& page)
{
    if (!page.advancedsetting) {
        const std::string category = !page.entered ? readindexfields(*page.text).category
            : inadvancedmode(form)                 ? form.ctrltext("CATEDIT")
                                                   : chosen(form, "CATLIST");
        // Spaces and tabs alone count as blank: "  " fails, while " A" passes.
        if (category.find_first_not_of(" \t") == std::string::npos) {
            mdferror(form, NOCATEGORY, inadvancedmode(form) ? "CATEDIT" : "CATLIST");
            return DLG_HANDLED;
        }
    }
    // A negative LIBS value, as when there are no writable libraries, leaves the remembered index
    // unchanged.
    if (page.library && form.getctrl("LIBS")->getvalue() >= 0)
        *page.library = int(form.getctrl("LIBS")->getvalue());
    if (isshownpage(form))
        leave(form, page);
    return DLG_DEFAULT;
}

} // namespace

// pagefor starts the page at DLGM_START and drops messages that arrive before the text is set.
// Every later case returns DLG_DEFAULT except a failed validation.
DLGCODES edit_mdf_library_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    LIBRARYPAGE* page = pagefor<LIBRARYPAGE>(form, msg, start);
    if (!page)
        return DLG_DEFAULT;
    switch (msg) {
    case MDFM_ENTER:
        enter(form, *page);
        return DLG_DEFAULT;
    case MDFM_LEAVE:
        leave(form, *page);
        return DLG_DEFAULT;
    case DLGM_VALIDATE:
        return validate(form, *page);
    case DLGM_UPDATE:
        // wparam carries the id of the control that changed. Only a new category choice refills
        // the dependent lists.
        if (int(wparam) == form.getctrlid("CATLIST"))
            filldependents(form, *page);
        return DLG_DEFAULT;
    case DLGM_COMMAND:
        if (int(wparam) == form.getctrlid("ADVMODE"))
            toggleadvancedmode(form, *page);
        else if (int(wparam) == form.getctrlid("SHOWALLSUBCATS")
            || int(wparam) == form.getctrlid("SHOWALLMFRS"))
            filldependents(form, *page);
        // This loop runs after the if chain, not in place of it, so a New button's id is handled
        // here too.
        for (const CLASSFIELD& field : CLASSES)
            if (int(wparam) == form.getctrlid(field.button))
                newname(form, *page, field);
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}
