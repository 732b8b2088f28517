// The property controls for every definition type: the control, what it offers, its limits and what
// an absent property shows; values read in and given back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>

#include <memory>

#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/hulvane/propdef.h"
#include "platform/win/qt/winqt.h"
#include "schematic/dialogs/dialogcontrols.h"
#include "schematic/dialogs/packagesel.h"
#include "schematic/dialogs/propcontrols.h"

using namespace drelmtest;

namespace {

// Fills only the fields the tests vary. The name defaults to "P" unless a row needs a particular
// name: for a CHECKBOX the name "VALUE" changes which control is made.
PROPDEF definition(int type, const char* args, const char* name = "P", int editmode = 0)
{
    PROPDEF def;
    def.name = name;
    def.type = type;
    def.args = args;
    def.editmode = editmode;
    return def;
}

// A form to make the controls in, with the module's own controls.
struct HOST {
    HOST()
    {
        // The hook builds the module's dialog controls from the type and parent window; the last
        // argument is ignored.
        factory.controls = [](FORM& form, int type, HWND window, const char*) {
            return makedialogcontrol(form, type, window);
        };
        // Controls are then made in the window of this loaded CONTROLS form.
        EXPECT_EQ(form.load(nullptr, 0), 1);
    }
    Started started;
    Factory factory;
    // Members are built in the order written and destroyed in reverse, so the form goes before the
    // factory and the Started value. The hook is set in the constructor body, before load runs.
    FORM form { nullptr, "CONTROLS" };
};

// What the control offers: a combo's items, "check box", or an edit's hint.
QString offered(CONTROL& control)
{
    QWidget* widget = control.getwidget();
    // A PACKAGESEL is a composite. Its combo is found under its window handle rather than through
    // getwidget.
    if (auto* selector = dynamic_cast<PACKAGESEL*>(&control))
        widget = winqt::widgetof(selector->gethwnd())->findChild<QComboBox*>();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // An editable combo reports "edit", its placeholder and then its items, as in "edit (None)
        // FAST|SLOW".
        return (combo->isEditable() ? "edit " + combo->lineEdit()->placeholderText() + " " : QString())
            + items.join("|");
    }
    if (qobject_cast<QCheckBox*>(widget))
        return "check box";
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // A line edit reports its placeholder and maximum length, as in "(None) 1023", then a
        // validator's range when it has an integer one.
        QString shown = edit->placeholderText() + " " + QString::number(edit->maxLength());
        if (auto* limits = qobject_cast<const QIntValidator*>(edit->validator()))
            shown += QString(" %1..%2").arg(limits->bottom()).arg(limits->top());
        return shown;
    }
    // A widget that matches none of these shapes gives "?", so the row fails with a readable
    // value.
    return "?";
}

TEST(PropControls, EveryTypeHasItsControl)
{
    HOST host;
    FORM& form = host.form;
    // A CHECKBOX named VALUE, or one with edit mode 2, gets a three-item combo instead of a check
    // box. For KEYWORD the first argument is the count, an entry with '=' shows the part after it,
    // and a quoted entry keeps its comma, giving "1%|5%|1,5".
    const struct {
        PROPDEF def;
        const char* offers;
    } table[] = {
        { definition(PROPDEF::STRING, ""), "(None) 1023" },
        { definition(PROPDEF::CHECKBOX, ""), "check box" },
        { definition(PROPDEF::CHECKBOX, "", "VALUE"), "(None)|No|Yes" },
        { definition(PROPDEF::CHECKBOX, "", "P", 2), "(None)|No|Yes" },
        { definition(PROPDEF::HIGHLOW, ""), "(None)|Low|High" },
        { definition(PROPDEF::YESNO, ""), "(None)|No|Yes" },
        { definition(PROPDEF::TRUEFALSE, ""), "(None)|False|True" },
        { definition(PROPDEF::KEYWORD, "3,1%,TOL5=5%,\"1,5\""), "(None)|1%|5%|1,5" },
        { definition(PROPDEF::KEYEDIT, "2,FAST,SLOW"), "edit (None) FAST|SLOW" },
        { definition(PROPDEF::INTEGER, "POZ"), "(None) 1023 0..2147483647" },
        { definition(PROPDEF::INTEGER, "-5,10"), "(None) 1023 -5..10" },
        { definition(PROPDEF::FLOAT, "0,1"), "(None) 1023" },
        { definition(PROPDEF::FILENAME, "~\\MODELS,Models/*.MDF"), "(None) 1023" },
        { definition(PROPDEF::STATE, ""), "(None)|PLO|SLO|WLO|FLOAT|WHI|SHI|PHI" },
        { definition(PROPDEF::PACKAGE, "2,DIL8,SO8"), "edit (Not Specified) DIL8|SO8" },
        { definition(PROPDEF::TRACE, ""), "(None)|Normal|Warnings|Debug" },
    };
    for (const auto& row : table) {
        // Each row gets its own control, freed by the unique_ptr before the next row.
        std::unique_ptr<CONTROL> control(makepropctrl(form.gethwnd(), row.def, 300, 0, 0, 200, 24));
        ASSERT_TRUE(control) << row.def.type;
        EXPECT_EQ(offered(*control).toStdString(), row.offers) << row.def.type;
    }
    // PROPDEF::TYPES has no control: makepropctrl gives null.
    EXPECT_EQ(makepropctrl(form.gethwnd(), definition(PROPDEF::TYPES, ""), 300, 0, 0, 200, 24), nullptr);
}

// Each row is a round trip through loadvalue and storevalue, which shows how values are
// normalised. "yes" becomes "TRUE", an empty check box becomes "FALSE", an empty YESNO stays
// empty, "low" becomes "SLO", and keyword or package values missing from the list are kept.
TEST(PropControls, ValuesGoInAndComeBackAsStored)
{
    HOST host;
    FORM& form = host.form;
    const struct {
        PROPDEF def;
        const char* value;
        const char* stored;
    } table[] = {
        { definition(PROPDEF::STRING, ""), "10k 1%", "10k 1%" },
        { definition(PROPDEF::STRING, ""), "", "" },
        { definition(PROPDEF::CHECKBOX, ""), "yes", "TRUE" },
        { definition(PROPDEF::CHECKBOX, ""), "", "FALSE" },
        { definition(PROPDEF::CHECKBOX, "", "VALUE"), "0", "FALSE" },
        { definition(PROPDEF::HIGHLOW, ""), "1", "HIGH" },
        { definition(PROPDEF::YESNO, ""), "", "" },
        { definition(PROPDEF::TRUEFALSE, ""), "false", "FALSE" },
        { definition(PROPDEF::KEYWORD, "2,1%,5%"), "5%", "5%" },
        // A value the list lacks is kept.
        { definition(PROPDEF::KEYWORD, "2,1%,5%"), "20%", "20%" },
        { definition(PROPDEF::KEYEDIT, "2,FAST,SLOW"), "MEDIUM", "MEDIUM" },
        { definition(PROPDEF::STATE, ""), "low", "SLO" },
        { definition(PROPDEF::PACKAGE, "1,DIL8"), "SO8", "SO8" },
        { definition(PROPDEF::TRACE, ""), "2", "2" },
        { definition(PROPDEF::FILENAME, ""), "~\\MODELS\\A.MDF", "~\\MODELS\\A.MDF" },
    };
    for (const auto& row : table) {
        std::unique_ptr<CONTROL> control(makepropctrl(form.gethwnd(), row.def, 300, 0, 0, 200, 24));
        loadvalue(*control, row.def, row.value);
        EXPECT_EQ(storevalue(*control, row.def), row.stored) << row.def.type << " " << row.value;
    }
}

// The limits "1,10" include both ends, so 10 passes and 11 fails. "2.5" is not an integer, an
// empty value is accepted, and "4k7" passes as a float under "PNZ" while "0" does not.
TEST(PropControls, NumbersAreCheckedAgainstTheirLimits)
{
    HOST host;
    FORM& form = host.form;
    const struct {
        PROPDEF def;
        const char* value;
        bool valid;
    } table[] = {
        { definition(PROPDEF::INTEGER, "1,10"), "10", true },
        { definition(PROPDEF::INTEGER, "1,10"), "11", false },
        { definition(PROPDEF::INTEGER, "1,10"), "2.5", false },
        { definition(PROPDEF::INTEGER, "1,10"), "", true },
        { definition(PROPDEF::FLOAT, "PNZ"), "4k7", true },
        { definition(PROPDEF::FLOAT, "PNZ"), "0", false },
        { definition(PROPDEF::FLOAT, ""), "many", false },
        { definition(PROPDEF::STRING, ""), "anything", true },
    };
    for (const auto& row : table) {
        std::unique_ptr<CONTROL> control(makepropctrl(form.gethwnd(), row.def, 300, 0, 0, 200, 24));
        // settext puts raw text in the control, bypassing loadvalue, so isvalidvalue sees exactly
        // what a user typed.
        control->settext(row.value);
        EXPECT_EQ(isvalidvalue(*control, row.def), row.valid) << row.def.args << " " << row.value;
    }
}

TEST(PropControls, LabelsAskOrNameWithTheirPunctuation)
{
    PROPDEF tolerance = definition(PROPDEF::KEYWORD, "");
    tolerance.description = "Tolerance";
    PROPDEF fitted = definition(PROPDEF::CHECKBOX, "", "FITTED");
    PROPDEF asked = definition(PROPDEF::YESNO, "", "LOCK");
    asked.description = "Locked?";
    PROPDEF spaced = definition(PROPDEF::STRING, "", "NOTE");
    spaced.description = "Note.";
    // A description gains ':' unless it already ends in punctuation ("Locked?", "Note."). Without
    // a description the name is used, and for this check box it gains '?'.
    EXPECT_EQ(proplabel(tolerance), "Tolerance:");
    EXPECT_EQ(proplabel(fitted), "FITTED?");
    EXPECT_EQ(proplabel(asked), "Locked?");
    EXPECT_EQ(proplabel(spaced), "Note.");
}

} // namespace
