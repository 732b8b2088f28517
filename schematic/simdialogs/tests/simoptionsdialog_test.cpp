// The simulator options dialog: Load applies the chosen preset over the pages, OK writes the pages
// into the caller's list and Cancel leaves it, the digital engine's page enables what its modes use,
// and a field that is no number keeps the dialog open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "core/containers/proplist.h"
#include "schematic/simdialogs/simoptionsdialog.h"

namespace {

// Only meaningful for REAL fields and TDSCALE, whose editors are line edits.
QLineEdit* edit(SimOptionsDialog& dialog, const char* property)
{
    return static_cast<QLineEdit*>(dialog.field(property));
}

// Checks the tab order and object name, and the realtext formatting of makesimoptions' defaults,
// such as "0.001", "1e+12" and "0.0001".
TEST(SimOptionsDialog, PagesCaptionEveryFieldWithItsProperty)
{
    SimOptionsDialog dialog(nullptr, "Graph Options", makesimoptions());
    EXPECT_EQ(dialog.objectName(), "tabbed_sodlg");
    EXPECT_EQ(dialog.windowTitle(), "Graph Options");
    const char* titles[] = { "Tolerances", "MOSFET", "Iteration", "Temperature", "Transient", "pallex" };
    ASSERT_EQ(dialog.tabs()->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dialog.tabs()->tabText(i), titles[i]);
    EXPECT_EQ(edit(dialog, "RELTOL")->text(), "0.001");
    EXPECT_EQ(edit(dialog, "RSHUNT")->text(), "1e+12");
    EXPECT_EQ(edit(dialog, "DEFL")->text(), "0.0001");
    EXPECT_EQ(static_cast<QSpinBox*>(dialog.field("NUMSTEPS"))->maximum(), 100000);
    EXPECT_EQ(static_cast<QComboBox*>(dialog.field("METHOD"))->currentText(), "GEAR");
    EXPECT_TRUE(static_cast<QCheckBox*>(dialog.field("BYPASS"))->isChecked());
    EXPECT_EQ(dialog.presetbox()->itemText(2), "Settings for Better Accuracy");
}

// The typed RELTOL of 0.05 gives way to preset 2's value, while the typed TEMP of 85 survives.
// Load therefore overlays the preset on the pages rather than resetting them, and values then
// reports preset 2.
TEST(SimOptionsDialog, LoadAppliesThePresetAndLeavesTheOtherFields)
{
    SIMOPTIONS options = makesimoptions();
    SimOptionsDialog dialog(nullptr, "Options", options);
    edit(dialog, "TEMP")->setText("85");
    edit(dialog, "RELTOL")->setText("0.05");
    dialog.presetbox()->setCurrentIndex(2);
    dialog.loadbutton()->click();
    EXPECT_EQ(edit(dialog, "RELTOL")->text(), "0.0001");
    EXPECT_EQ(edit(dialog, "TRTOL")->text(), "1");
    EXPECT_EQ(edit(dialog, "TEMP")->text(), "85");
    SIMOPTIONS shown;
    ASSERT_TRUE(dialog.values(shown));
    EXPECT_EQ(shown.preset, 2);
    EXPECT_DOUBLE_EQ(shown.gmin, 1e-15);
}

// The cases cover all three delay modes and both initial modes. Clicking goes through idClicked,
// the path that updates the enabling.
TEST(SimOptionsDialog, TheDigitalPageEnablesWhatItsModesUse)
{
    SimOptionsDialog dialog(nullptr, "Options", makesimoptions());
    const struct {
        int init;
        int delay;
        bool seed, scale, delayseed, limits;
    } cases[] = {
        { INITVALUES_RANDOM, DELAYS_CONSTANT, false, true, false, false },
        { INITVALUES_SEEDED, DELAYS_SEEDED, true, false, true, true },
        { INITVALUES_RANDOM, DELAYS_RANDOM, false, false, false, true },
    };
    for (const auto& c : cases) {
        dialog.initialvaluemodes()->button(c.init)->click();
        dialog.delaymodes()->button(c.delay)->click();
        EXPECT_EQ(dialog.initialseed()->isEnabled(), c.seed) << c.init << c.delay;
        EXPECT_EQ(dialog.delayscale()->isEnabled(), c.scale) << c.init << c.delay;
        EXPECT_EQ(dialog.delayseed()->isEnabled(), c.delayseed) << c.init << c.delay;
        EXPECT_EQ(dialog.lowerlimit()->isEnabled(), c.limits) << c.init << c.delay;
        EXPECT_EQ(dialog.upperlimit()->isEnabled(), c.limits) << c.init << c.delay;
    }
}

// Runs editsimoptions on the list, doing `act` on the dialog once it shows.
template <class ACT> int edited(PROPLIST& list, ACT act)
{
    // The zero-delay timer fires once exec inside editsimoptions runs its event loop, so act runs
    // against the visible modal dialog. act has to close it with accept or reject, or exec does
    // not return.
    QTimer::singleShot(0, [act] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<SimOptionsDialog*>(top); dialog && dialog->isVisible())
                act(*dialog);
    });
    return editsimoptions(nullptr, "Options", list);
}

// Reject returns 0 and leaves the two-entry list. Accept writes TEMP and keeps RELTOL and INITSEED
// from the list; in Fully random mode the stored TDSCALE is "RANDOM" and there is no TDSEED.
TEST(SimOptionsDialog, OkWritesThePagesIntoTheListAndCancelLeavesIt)
{
    PROPLIST list("RELTOL=0.01,INITSEED=42");
    EXPECT_EQ(edited(list,
                  [](SimOptionsDialog& dialog) {
                      edit(dialog, "TEMP")->setText("50");
                      dialog.reject();
                  }),
        0);
    EXPECT_EQ(list.count, 2);

    EXPECT_EQ(edited(list,
                  [](SimOptionsDialog& dialog) {
                      edit(dialog, "TEMP")->setText("50");
                      dialog.delaymodes()->button(DELAYS_RANDOM)->click();
                      dialog.accept();
                  }),
        1);
    EXPECT_STREQ(list["TEMP"], "50");
    EXPECT_STREQ(list["RELTOL"], "0.01");
    EXPECT_STREQ(list["INITSEED"], "42");
    EXPECT_STREQ(list["TDSCALE"], "RANDOM");
    EXPECT_EQ(list["TDSEED"], nullptr);
}

// "1e-12 ohms" fails on the unit word and names GMIN; "2p" reads as 2e-12 through its engineering
// letter.
TEST(SimOptionsDialog, AFieldThatIsNoNumberKeepsTheDialogOpen)
{
    SimOptionsDialog dialog(nullptr, "Options", makesimoptions());
    edit(dialog, "GMIN")->setText("1e-12 ohms");
    SIMOPTIONS options;
    QString bad;
    EXPECT_FALSE(dialog.values(options, &bad));
    EXPECT_EQ(bad, "GMIN");
    edit(dialog, "GMIN")->setText("2p");
    ASSERT_TRUE(dialog.values(options, &bad));
    EXPECT_DOUBLE_EQ(options.gmin, 2e-12);
}

// Without a title the list is only normalised: MAXORD=5 comes back as "2" next to
// METHOD=TRAPEZOIDAL, and all 35 options appear.
TEST(SimOptionsDialog, WithoutATitleTheListGetsEveryOption)
{
    PROPLIST list("METHOD=TRAPEZOIDAL,MAXORD=5");
    EXPECT_EQ(editsimoptions(nullptr, nullptr, list), 0);
    EXPECT_STREQ(list["MAXORD"], "2");
    EXPECT_STREQ(list["ABSTOL"], "1e-12");
    EXPECT_EQ(list.count, 35);
}

} // namespace
