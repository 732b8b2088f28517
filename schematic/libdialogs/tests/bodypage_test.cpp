// The body editor's page driven through its widgets: the rows shown, names and types applied to
// the selection, reordering and gaps by the buttons, and the bodies made when the page is left.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "schematic/libdialogs/bodypage.h"
#include "schematic/libtools/tests/bodymaker.h"

using namespace drelmtest;

namespace {

// The last field is the element: A, B and Y on element 0, the supply on element 1. The page
// therefore shows a separator row between them.
std::vector<BODYPIN> gate()
{
    return { { "A", "1", 1, BODYPIN::PIN, 0 }, { "B", "2", 1, BODYPIN::PIN, 0 },
        { "Y", "3", 2, BODYPIN::PIN, 0 }, { "VCC", "14", BODYPIN_POWER, BODYPIN::PIN, 1 },
        { "GND", "7", BODYPIN_POWER, BODYPIN::PIN, 1 } };
}

// Each row's text in one column, top to bottom, including separator rows.
QStringList column(QTableWidget& table, int column)
{
    QStringList cells;
    for (int row = 0; row < table.rowCount(); ++row)
        cells << table.item(row, column)->text();
    return cells;
}

// Clears the selection, then selects each listed row whole; an empty list leaves nothing selected.
void choose(QTableWidget& table, std::vector<int> rows)
{
    table.clearSelection();
    for (int row : rows)
        table.selectionModel()->select(
            table.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The form is declared after everything it is opened over, so it is destroyed before the editor,
// maker, placed pins and properties it points at.
class BodyPage : public ::testing::Test {
protected:
    void open()
    {
        form = std::make_unique<FORM>(nullptr, "edit_body", edit_body_hlr);
        ASSERT_EQ(form->open(DLG_MODELESS, LT_VARARGS, &editor, &maker, &placed, &properties), 1);
        table = form->getroot()->findChild<QTableWidget*>("PINS");
    }
    QPushButton* button(const char* name) { return form->getroot()->findChild<QPushButton*>(name); }

    Started started;
    RecordedBoxes recorded;
    BODYEDITOR editor { "GATE", gate() };
    RECORDINGMAKER maker;
    std::vector<BODYPLACED> placed;
    PROPTEXT properties;
    std::unique_ptr<FORM> form;
    QTableWidget* table = nullptr;
};

TEST_F(BodyPage, TheSelectionShowsWhatItSharesAndApplyNamesAndTypesIt)
{
    open();
    // The "******" row is the separator between the two elements. Types show as IP for 1, OP for 2
    // and PP for power; the separator has none.
    EXPECT_EQ(column(*table, 0), (QStringList { "A", "B", "Y", "******", "VCC", "GND" }));
    EXPECT_EQ(column(*table, 2), (QStringList { "IP", "IP", "OP", "", "PP", "PP" }));
    EXPECT_FALSE(button("APPLY")->isEnabled());
    EXPECT_TRUE(form->getroot()->findChild<QCheckBox*>("HIDEPOWER")->isChecked());

    // A and B share no name, so NAME is left empty, but both have type 1, so type1 is checked.
    choose(*table, { 0, 1 });
    auto* name = form->getroot()->findChild<QLineEdit*>("NAME");
    EXPECT_EQ(name->text(), "") << "the names differ";
    EXPECT_TRUE(form->getroot()->findChild<QRadioButton*>("type1")->isChecked()) << "both inputs";
    // A type alone keeps the names.
    form->getroot()->findChild<QRadioButton*>("type3")->click();
    EXPECT_TRUE(button("APPLY")->isEnabled());
    button("APPLY")->click();
    EXPECT_EQ(column(*table, 0), (QStringList { "A", "B", "Y", "******", "VCC", "GND" }));
    EXPECT_EQ(column(*table, 2), (QStringList { "IO", "IO", "OP", "", "PP", "PP" }));
    EXPECT_FALSE(button("APPLY")->isEnabled());

    // A pin and a separator share no type, so no radio button in the group is checked and
    // checkedId is -1.
    choose(*table, { 2, 3 });
    EXPECT_EQ(name->text(), "") << "a pin and a separator";
    EXPECT_EQ(form->getroot()->findChild<QRadioButton*>("type8")->group()->checkedId(), -1);
    choose(*table, { 0 });
    name->setText("IN");
    // setText does not emit textEdited, so it is emitted by hand to look like the user's edit the
    // page responds to.
    emit name->textEdited("IN");
    button("APPLY")->click();
    EXPECT_EQ(column(*table, 0).first(), "IN");
}

TEST_F(BodyPage, ButtonsReorderAndCycleAGap)
{
    open();
    choose(*table, { 2 });
    // ORDER_TP moves Y from row 2 to the top. ORDER_DN then moves it down one row: Y A B becomes A
    // Y B.
    button("ORDER_TP")->click();
    EXPECT_EQ(column(*table, 0), (QStringList { "Y", "A", "B", "******", "VCC", "GND" }));
    EXPECT_EQ(table->selectionModel()->selectedRows().first().row(), 0) << "the selection follows";
    button("ORDER_DN")->click();
    EXPECT_EQ(column(*table, 0), (QStringList { "A", "Y", "B", "******", "VCC", "GND" }));
    // Each GAP click on row 1 goes one step: a "------" row is inserted above Y, it becomes a
    // "******" separator, and then it is removed, leaving the rows as they started.
    const QStringList cycle[] = {
        { "A", "------", "Y", "B", "******", "VCC", "GND" },
        { "A", "******", "Y", "B", "******", "VCC", "GND" },
        { "A", "Y", "B", "******", "VCC", "GND" },
    };
    for (const QStringList& rows : cycle) {
        button("GAP")->click();
        EXPECT_EQ(column(*table, 0), rows);
    }
}

TEST_F(BodyPage, LeavingThePageMakesEveryElementsBody)
{
    open();
    // The combo's indices are the BODYEDITOR layout values. HIDEPOWER starts checked, so the click
    // shows the power pins.
    form->getroot()->findChild<QComboBox*>("LAYOUT")->setCurrentIndex(BODYEDITOR::ANTICLOCKWISE);
    form->getroot()->findChild<QCheckBox*>("HIDEPOWER")->click();
    // OK leaves the page. The maker sees reset first and the device properties last, with the
    // bodies made in between.
    button("OK")->click();
    EXPECT_EQ(maker.calls.front(), "reset");
    EXPECT_EQ(maker.calls.back(), "properties");
    EXPECT_STREQ(properties.text, "*DEVICE\nNAME=MADE\n");
    // Two elements, the power pins shown on the second.
    ASSERT_EQ(maker.bodies.size(), 2u);
    // One placement for each of the five pins; the separator places nothing. VCC and GND come
    // last, and GND's angle of 900 is the one the screenshot draws leaving downward.
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[3].name, "VCC");
    EXPECT_EQ(placed[4].placement.angle, 900);
}

} // namespace
