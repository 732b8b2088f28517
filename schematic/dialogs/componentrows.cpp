/*
 * Builds the component dialog's property rows as controls made in code, inside area windows over
 * the form's PROPROWS and VALUEAREA widgets. layoutprops makes every row once and must run first.
 * writeprops then splits a property text into the rows' values and a rest shown in PROPS, and
 * readprops joins them back. A row the user left unchanged gives back the text's own form of its
 * value rather than the control's. The advanced definitions share one value control, which
 * chooseadvanced rebuilds on each choice, and droprows frees it all when the form closes.
 */
#include "schematic/dialogs/componentrows.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <algorithm>

#include <strings.h>

#include "platform/drelm/combobox.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/window.h"
#include "schematic/dialogs/propcontrols.h"

namespace {

// Row controls take three consecutive ids each from ID_FIRSTROW, and the value row uses
// ID_FIRSTROW - 1, so these fixed ids stay clear of them.
constexpr int ID_ROWS = 0x70;
constexpr int ID_VALUEAREA = 0x71;
constexpr int ID_ADVANCEDVALUE = 0x82;
constexpr int ID_ADVANCEDVISIBILITY = 0x83;
constexpr int ID_FIRSTROW = 0x100;
// Gap and column widths, in pixels.
constexpr int GAP = 8;
constexpr int COMBOWIDTH = 180;
constexpr int EDITWIDTH = 220;
constexpr int VISIBILITYWIDTH = 110;

bool isvalue(const PROPDEF& def)
{
    return strcasecmp(def.name.c_str(), "VALUE") == 0;
}

// Any type other than these five gets a choice list, laid out with COMBOWIDTH instead of
// EDITWIDTH.
bool iscombo(const PROPDEF& def)
{
    return def.type != PROPDEF::STRING && def.type != PROPDEF::INTEGER && def.type != PROPDEF::FLOAT
        && def.type != PROPDEF::FILENAME && def.type != PROPDEF::CHECKBOX;
}

// Row columns from left to right: label, gap, value, gap, visibility. Example: labelwidth 100
// gives valuex 108, visibilityx 336 and width 446.
struct GEOMETRY {
    int labelwidth = 0;
    int rowheight = 0;
    int valuex() const { return labelwidth + GAP; }
    int visibilityx() const { return valuex() + EDITWIDTH + GAP; }
    int width() const { return visibilityx() + VISIBILITYWIDTH; }
};

CONTROL* visibilitycombo(HWND parent, int id, const GEOMETRY& at, int y)
{
    // The choices are added in PROPVISIBILITY order, so a visibility number is the list index. The
    // height of rowheight - 4 leaves four pixels between rows.
    auto* combo = new COMBOBOX(parent, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, id);
    for (const char* choice : PROPVISIBILITY)
        combo->additem(choice, 0);
    MoveWindow(combo->gethwnd(), at.visibilityx(), y, VISIBILITYWIDTH, at.rowheight - 4, TRUE);
    return combo;
}

CONTROL* statictext(HWND parent, int id, const std::string& text, int x, int y, int width, int height)
{
    auto* label = new QLabel(QString::fromStdString(text));
    auto* control = new HOSTEDCONTROL(parent, id, CK_STATIC, label);
    MoveWindow(control->gethwnd(), x, y, width, height, TRUE);
    return control;
}

// The value control of a row at y.
CONTROL* valuecontrol(HWND parent, const PROPDEF& def, int id, const GEOMETRY& at, int y)
{
    CONTROL* control = makepropctrl(
        parent, def, id, at.valuex(), y, iscombo(def) ? COMBOWIDTH : EDITWIDTH, at.rowheight - 4);
    // Definitions with editmode 1 show their value but cannot be edited. The widget takes the
    // property's name as its object name, so it can be found by name.
    if (control && def.editmode == 1)
        control->enable(0);
    if (control && control->getwidget())
        control->getwidget()->setObjectName(QString::fromStdString(def.name));
    return control;
}

// A row with no value control is left as it is. shown keeps what the control gives back right
// after loading, for valueofrow to compare with later.
void fillrow(PROPROW& row, const std::string& value, int visibility)
{
    if (!row.value)
        return;
    loadvalue(*row.value, row.def, value);
    row.shown = storevalue(*row.value, row.def);
    if (row.visibility)
        row.visibility->setvalue(visibility);
    row.shownvisibility = visibility;
}

// The row's value as joinprops takes it: what the text gave while the control shows it unchanged.
ROWVALUE valueofrow(const PROPROW& row, const std::string& given, int givenvisibility)
{
    const std::string now = storevalue(*row.value, row.def);
    const int visibility = row.visibility ? int(row.visibility->getvalue()) : 0;
    if (now == row.shown && visibility == row.shownvisibility)
        return { row.def.name, given, givenvisibility };
    return { row.def.name, now, visibility };
}

// Case-insensitive; the first pulled entry with the name wins.
const PULLEDPROP* pulledof(const PROPSPLIT& split, const std::string& name)
{
    for (const PULLEDPROP& pulled : split.pulled)
        if (strcasecmp(pulled.name.c_str(), name.c_str()) == 0)
            return &pulled;
    return nullptr;
}

} // namespace

void layoutprops(FORM& form, COMPDIALOG& dialog)
{
    QWidget* area = form.getroot()->findChild<QWidget*>("PROPROWS");
    // Without a PROPROWS widget no rows are made and rowsarea stays null.
    if (!area)
        return;
    dialog.rowsarea = std::make_unique<AREAWINDOW>(form, area, ID_ROWS);
    const HWND parent = dialog.rowsarea->gethwnd();
    GEOMETRY at;
    const QFontMetrics metrics(form.getroot()->font());
    // Row height follows a default combo box's size hint plus four pixels, whatever the form's
    // font.
    at.rowheight = QComboBox().sizeHint().height() + 4;
    std::vector<const PROPDEF*> shown;
    for (const PROPDEF& def : dialog.values.definitions) {
        // editmode 3 gets no control at all, and editmode 2 goes into the advanced list with its
        // default visibility. Only the first VALUE definition replaces the value edit; any later
        // one becomes an ordinary row.
        if (def.editmode == 3)
            continue;
        if (def.editmode == 2) {
            dialog.advanced.push_back({ def, "", def.visibility });
            continue;
        }
        if (isvalue(def) && !dialog.valuerow) {
            dialog.valuerow = std::make_unique<PROPROW>();
            dialog.valuerow->def = def;
            continue;
        }
        shown.push_back(&def);
    }
    for (const PROPDEF* def : shown)
        at.labelwidth
            = std::max(at.labelwidth, metrics.horizontalAdvance(QString::fromStdString(proplabel(*def))));
    if (!dialog.advanced.empty())
        at.labelwidth = std::max(at.labelwidth, metrics.horizontalAdvance("Advanced Properties:"));
    // The label column is the widest label, including "Advanced Properties:" when that row exists,
    // plus one gap.
    at.labelwidth += GAP;

    int y = 2;
    int id = ID_FIRSTROW;
    for (const PROPDEF* def : shown) {
        PROPROW& row = dialog.rows.emplace_back();
        row.def = *def;
        // Each row takes three ids in turn, for label, value and visibility. The visibility list
        // is named "SHOW" followed by the property's name.
        row.label.reset(statictext(parent, id++, proplabel(*def), 0, y, at.labelwidth, at.rowheight - 4));
        row.value.reset(valuecontrol(parent, *def, id++, at, y));
        row.visibility.reset(visibilitycombo(parent, id++, at, y));
        row.visibility->getwidget()->setObjectName(QString::fromStdString("SHOW" + def->name));
        y += at.rowheight;
    }
    // The advanced part takes two rows: the label and list of names, then the chosen definition's
    // value at advancedy (made later by chooseadvanced) beside its visibility list.
    if (!dialog.advanced.empty()) {
        dialog.advancedlabel.reset(
            statictext(parent, id++, "Advanced Properties:", 0, y, at.labelwidth, at.rowheight - 4));
        auto* names = new COMBOBOX(parent, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, ID_ADVANCEDNAMES);
        for (const ADVANCEDVALUE& entry : dialog.advanced)
            names->additem(
                entry.def.description.empty() ? entry.def.name.c_str() : entry.def.description.c_str(), 0);
        MoveWindow(names->gethwnd(), at.valuex(), y, COMBOWIDTH, at.rowheight - 4, TRUE);
        names->getwidget()->setObjectName("ADVANCED");
        dialog.advancednames.reset(names);
        y += at.rowheight;
        dialog.advancedy = y;
        dialog.advancedrow.visibility.reset(visibilitycombo(parent, ID_ADVANCEDVISIBILITY, at, y));
        y += at.rowheight;
    }
    // The area is fixed to the height of the rows plus two pixels, so the layout neither stretches
    // nor squeezes them.
    area->setMinimumSize(at.width(), y + 2);
    area->setFixedHeight(y + 2);
    dialog.labelwidth = at.labelwidth;
    dialog.rowheight = at.rowheight;

    if (dialog.valuerow) {
        QWidget* valuearea = form.getroot()->findChild<QWidget*>("VALUEAREA");
        if (valuearea) {
            // The value's definition replaces the VALUE edit: its control fills VALUEAREA, and the
            // edit is hidden. With no VALUEAREA, valuerow is dropped and valueof falls back to the
            // VALUE edit.
            dialog.valuearea = std::make_unique<AREAWINDOW>(form, valuearea, ID_VALUEAREA);
            dialog.valuerow->value.reset(makepropctrl(dialog.valuearea->gethwnd(), dialog.valuerow->def,
                ID_FIRSTROW - 1, 0, 0, COMBOWIDTH, at.rowheight - 4));
            if (QWidget* widget = dialog.valuerow->value->getwidget())
                widget->setObjectName("VALUEROW");
            dialog.valuearea->setfill(dialog.valuerow->value.get());
            form.getroot()->findChild<QWidget*>("VALUE")->hide();
            valuearea->show();
            form.setctrltext("VALUETEXT", proplabel(dialog.valuerow->def));
            fillrow(*dialog.valuerow, dialog.values.value, 0);
        } else {
            dialog.valuerow.reset();
        }
    }
}

// Only names with a row or an advanced entry are pulled out of the text. A name the text lacks
// fills its row with an empty value and the definition's visibility.
void writeprops(FORM& form, COMPDIALOG& dialog, const std::string& text)
{
    std::vector<std::string> names;
    for (const PROPROW& row : dialog.rows)
        names.push_back(row.def.name);
    for (const ADVANCEDVALUE& entry : dialog.advanced)
        names.push_back(entry.def.name);
    dialog.split = splitprops(text, names);
    for (PROPROW& row : dialog.rows) {
        const PULLEDPROP* pulled = pulledof(dialog.split, row.def.name);
        fillrow(row, pulled ? pulled->value : "", pulled ? pulled->visibility : row.def.visibility);
    }
    for (ADVANCEDVALUE& entry : dialog.advanced) {
        const PULLEDPROP* pulled = pulledof(dialog.split, entry.def.name);
        entry.value = pulled ? pulled->value : "";
        entry.visibility = pulled ? pulled->visibility : entry.def.visibility;
    }
    // This snapshot is what readprops compares against, to tell which advanced values were edited.
    dialog.advancedshown = dialog.advanced;
    if (!dialog.advanced.empty()) {
        // Clearing the choice first keeps chooseadvanced from saving the old control's value over
        // the values just pulled. A list with nothing selected gives -1, which max turns into the
        // first entry.
        dialog.advancedchoice = -1;
        chooseadvanced(form, dialog, std::max(0, int(dialog.advancednames->getvalue())));
    }
    form.setctrltext("PROPS", dialog.split.rest);
}

bool chooseadvanced(FORM& form, COMPDIALOG& dialog, int choice)
{
    // An index out of range changes nothing.
    if (choice < 0 || size_t(choice) >= dialog.advanced.size())
        return false;
    PROPROW& row = dialog.advancedrow;
    if (dialog.advancedchoice >= 0 && row.value) {
        ADVANCEDVALUE& old = dialog.advanced[size_t(dialog.advancedchoice)];
        // An invalid value keeps the old choice: the list goes back to it, an error is shown and
        // focus returns to the bad value.
        if (!isvalidvalue(*row.value, row.def)) {
            dialog.advancednames->setvalue(dialog.advancedchoice);
            errbox(("'" + storevalue(*row.value, row.def) + "' is not a valid value of " + old.def.name + ".")
                       .c_str());
            row.value->setfocus();
            return false;
        }
        const ROWVALUE now = valueofrow(row, old.value, old.visibility);
        old.value = now.value;
        old.visibility = now.visibility;
    }
    dialog.advancedchoice = choice;
    dialog.advancednames->setvalue(choice);
    const ADVANCEDVALUE& chosen = dialog.advanced[size_t(choice)];
    const GEOMETRY at { dialog.labelwidth, dialog.rowheight };
    // The old control is freed before the new one is made, so only one control ever holds
    // ID_ADVANCEDVALUE.
    row.value.reset();
    row.def = chosen.def;
    row.value.reset(
        valuecontrol(dialog.rowsarea->gethwnd(), chosen.def, ID_ADVANCEDVALUE, at, dialog.advancedy));
    fillrow(row, chosen.value, chosen.visibility);
    return true;
}

std::string readprops(FORM& form, COMPDIALOG& dialog)
{
    std::vector<ROWVALUE> values;
    for (const PROPROW& row : dialog.rows) {
        const PULLEDPROP* pulled = pulledof(dialog.split, row.def.name);
        values.push_back(
            valueofrow(row, pulled ? pulled->value : "", pulled ? pulled->visibility : row.shownvisibility));
    }
    // Works on a copy, so reading the text never changes the dialog's advanced values. The shown
    // row's pending edit is folded into that copy.
    std::vector<ADVANCEDVALUE> advanced = dialog.advanced;
    if (dialog.advancedchoice >= 0 && dialog.advancedrow.value) {
        ADVANCEDVALUE& chosen = advanced[size_t(dialog.advancedchoice)];
        const ROWVALUE now = valueofrow(dialog.advancedrow, chosen.value, chosen.visibility);
        chosen.value = now.value;
        chosen.visibility = now.visibility;
    }
    for (size_t i = 0; i < advanced.size(); ++i) {
        const PULLEDPROP* pulled = pulledof(dialog.split, advanced[i].def.name);
        const bool same = advanced[i].value == dialog.advancedshown[i].value
            && advanced[i].visibility == dialog.advancedshown[i].visibility;
        // An advanced value unchanged since writeprops that came from the text goes back in the
        // text's own form; an edited value, or one the text lacked, goes back as the dialog holds
        // it.
        if (same && pulled)
            values.push_back({ advanced[i].def.name, pulled->value, pulled->visibility });
        else
            values.push_back({ advanced[i].def.name, advanced[i].value, advanced[i].visibility });
    }
    // The rest is taken from PROPS as it is now, so edits to the other properties are kept.
    return joinprops(dialog.split, form.ctrltext("PROPS"), values);
}

std::string valueof(FORM& form, const COMPDIALOG& dialog)
{
    if (!dialog.valuerow || !dialog.valuerow->value)
        return form.ctrltext("VALUE");
    const PROPROW& row = *dialog.valuerow;
    const std::string now = storevalue(*row.value, row.def);
    // An untouched value row gives the component's original value string, not the control's form
    // of it.
    return now == row.shown ? dialog.values.value : now;
}

void showrows(FORM& form, int on)
{
    if (auto* area = form.getroot()->findChild<QWidget*>("PROPROWS"))
        area->setVisible(on);
}

// Row controls are freed before the area windows they were made in.
void droprows(COMPDIALOG& dialog)
{
    dialog.rows.clear();
    dialog.valuerow.reset();
    dialog.advancedrow = PROPROW();
    dialog.advancedlabel.reset();
    dialog.advancednames.reset();
    dialog.rowsarea.reset();
    dialog.valuearea.reset();
}
