// The module's preferences and default simulator options through the registry file: written,
// read back, held to their bounds and restored; the options dialog's store and its failure.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/containers/proplist.h"
#include "core/windows/registry.h"
#include "platform/drelm/textfont.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/circuit.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/simsettings.h"

namespace {

using tavitest::WINDOWED;
using tavitest::withtavi;

// Design units per inch, as a 32-bit value to match the sheet size entries.
constexpr int32_t INCH = 2540000;

// Saved values are overwritten in memory and then loaded back. Restore Defaults is then answered
// No, which changes nothing, and Yes, which resets each field to its built-in value.
TEST(TaviSettings, PreferencesGoThroughTheRegistryAndComeBackAsBuilt)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.savecontext = 1;
        tavi.tooltipdelay = 500;
        // 5080000 is two inches.
        tavi.sheetsizes[0] = 5080000;
        tavi.saveconfig();
        tavi.savecontext = 0;
        tavi.tooltipdelay = 7;
        tavi.sheetsizes[0] = 1;
        // Argument 0 reads from the registry. Argument 1 is shown further below to give the
        // built-in values instead.
        tavi.loadconfig(0);
        EXPECT_EQ(tavi.savecontext, 1);
        EXPECT_EQ(tavi.tooltipdelay, 500);
        EXPECT_EQ(tavi.sheetsizes[0], 5080000);

        // window.answer is the reply given to the next question box.
        window.answer = IDNO;
        tavi.docommand(CMD_RESTOREDEFAULTS);
        EXPECT_EQ(tavi.savecontext, 1) << "the user said no";
        window.answer = IDYES;
        tavi.docommand(CMD_RESTOREDEFAULTS);
        // Each Restore Defaults command asks once, so two questions were recorded.
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[1], "Restore default settings?");
        EXPECT_EQ(tavi.savecontext, 0);
        EXPECT_EQ(tavi.tooltipdelay, 1000);
        EXPECT_EQ(tavi.sheetsizes, DEFAULTSHEETSIZES);
    });
}

TEST(TaviSettings, SheetSizesFromTheRegistryAreHeldToOneToSixtyFourInches)
{
    // Twelve stored sizes that probe the bounds. Half an inch is raised to one inch, 64 inches is
    // kept, and 65 is lowered to 64. Zero and negative entries fall back to that entry's default
    // rather than to the one-inch floor.
    const SHEETSIZES stored = { INCH / 2, 64 * INCH, 65 * INCH, 0, -INCH, 3 * INCH, 10 * INCH, 20 * INCH,
        30 * INCH, 40 * INCH, 50 * INCH, 60 * INCH };
    const SHEETSIZES expected = { INCH, 64 * INCH, 64 * INCH, DEFAULTSHEETSIZES[3], DEFAULTSHEETSIZES[4],
        3 * INCH, 10 * INCH, 20 * INCH, 30 * INCH, 40 * INCH, 50 * INCH, 60 * INCH };
    // A value cut short after its fourth entry gives those; the rest keep their defaults.
    SHEETSIZES cutshort = DEFAULTSHEETSIZES;
    for (int i = 0; i < 4; ++i)
        cutshort[i] = expected[i];
    // 48 bytes hold all twelve 32-bit entries and 16 bytes hold four. Two bytes hold less than one
    // entry, so every size keeps its default.
    const struct {
        int bytes;
        const SHEETSIZES& sizes;
    } cases[] = { { 48, expected }, { 16, cutshort }, { 2, DEFAULTSHEETSIZES } };
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        MODULESCOPE scope(&tavi);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.bytes);
            // The sizes are reset before each case so that one case's result cannot carry into the
            // next.
            tavi.sheetsizes = DEFAULTSHEETSIZES;
            // Only the first c.bytes bytes of the twelve stored sizes are written.
            ASSERT_TRUE(reg_putbin(TAVISETTINGS, "Sheet Sizes", stored.data(), c.bytes));
            tavi.loadconfig(0);
            EXPECT_EQ(tavi.sheetsizes, c.sizes);
        }
    });
}

// The simulator options dialog accepted as it shows, with the title expected.
void acceptsimoptions(const char* title)
{
    // A zero-delay timer runs once the modal dialog's event loop spins, after the command that
    // follows the call has opened it. Only a visible dialog named "tabbed_sodlg" has its title
    // checked and is accepted. The captured title pointer must stay valid until then, which holds
    // for the literals passed here.
    QTimer::singleShot(0, [title] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top);
                dialog && dialog->isVisible() && top->objectName() == "tabbed_sodlg") {
                EXPECT_EQ(dialog->windowTitle().toStdString(), title);
                dialog->accept();
            }
    });
}

void editdefaults(TAVIAPP& tavi)
{
    // The timer is armed before the command because the command blocks inside the modal dialog.
    acceptsimoptions("Default Simulator Options");
    tavi.docommand(CMD_SIMULATIONOPTIONS);
}

TEST(TaviSettings, DefaultSimulatorOptionsAreStoredInTheRegistryAndReadAtTheNextLoad)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // The built-in value is copied into a std::string before the options are changed.
        const std::string builtin = defaultsimoptions()["TEMP"];
        defaultsimoptions().add("TEMP", "50");
        editdefaults(tavi);
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], "Default simulator options stored in registry.");
        // Loading without the registry gives the built-in TEMP. Loading with it gives the stored
        // "50".
        tavi.loadconfig(1);
        EXPECT_EQ(std::string(defaultsimoptions()["TEMP"]), builtin)
            << "without the registry, the built-in options";
        tavi.loadconfig(0);
        EXPECT_STREQ(defaultsimoptions()["TEMP"], "50");
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        EXPECT_STREQ(getdesign().simoptions["TEMP"], "50") << "a new design starts from them";

        // A hive the store cannot replace: the options stay changed for the run, and the user is told.
        const std::filesystem::path hive
            = std::filesystem::path(std::getenv("VKT_REGISTRY_DIR")) / "user.reg";
        // The hive file is removed first, so a folder of the same name can be created there.
        std::filesystem::remove(hive);
        std::filesystem::create_directories(hive);
        defaultsimoptions().add("TEMP", "60");
        editdefaults(tavi);
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[1], "Failed to write some or all simulator options to registry.");
        // The in-memory option keeps the new value even though the store failed.
        EXPECT_STREQ(defaultsimoptions()["TEMP"], "60");
        // The hive back as a file, for the tests that run after in this process.
        std::filesystem::remove(hive);
    });
}

// Types what the user types into a size field.
void type(QWidget& form, const char* field, const char* inches)
{
    // Sets the field's text directly, as typed text would stand in it when OK is pressed.
    child<QLineEdit>(form, field).setText(inches);
}

TEST(TaviSettings, TheSheetSizesFormSizesTheSheetHeldToItsBounds)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        currentsheetsize() = { 7 * INCH, 5 * INCH };
        ASSERT_TRUE(withform(tavi, CMD_SHEETSIZES, "WIDTHUSER", [](QWidget& top) {
            // The lambda is handed a top-level widget, and the form is reached as the window of
            // its width field.
            QWidget& form = *child<QLineEdit>(top, "WIDTHUSER").window();
            EXPECT_EQ(form.windowTitle().toStdString(), "SHEET SIZE CONFIGURATION");
            EXPECT_TRUE(child<QRadioButton>(form, "sizeUSER").isChecked()) << "no standard size is 7 by 5 in";
            EXPECT_EQ(child<QLineEdit>(form, "WIDTHUSER").text().toDouble(), 7.0);
            type(form, "WIDTHUSER", "0.5");
            type(form, "HEIGHTUSER", "70");
            // Under a real X server (VKT_SCREENSHOT_PATH set) the form as it stands is kept.
            if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
                QApplication::processEvents();
                EXPECT_TRUE(form.grab().save(path, "PNG"));
            }
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(currentsheetsize().width, INCH);
        EXPECT_EQ(currentsheetsize().height, 64 * INCH);
        // The user width of one inch is kept in entry 10 of the module's sheet sizes.
        EXPECT_EQ(tavi.sheetsizes[10], INCH);
        EXPECT_EQ(getdesign().getsheetbox(), BOX(-INCH / 2, -32 * INCH, INCH / 2, 32 * INCH))
            << "centred on the origin";
        // Resizing a sheet that is not the master sheet asks no question.
        EXPECT_TRUE(window.messages.empty()) << "not the master sheet";

        // On the master sheet the user is asked whether every sheet takes the size.
        getdesign().setmastersheet(1);
        ASSERT_TRUE(withform(tavi, CMD_SHEETSIZES, "WIDTHA3", [](QWidget& form) {
            child<QRadioButton>(form, "sizeA3").click();
            child<QPushButton>(form, "OK").click();
        }));
        ASSERT_EQ(window.messages.size(), 1u);
        // rfind with position 0 tests only for this prefix at the start of the message.
        EXPECT_EQ(window.messages[0].rfind("You have changed the size of the master sheet.", 0), 0u);
        getdesign().setmastersheet(0);
        // Choosing A3 sets the sheet to default size entries 2 and 3.
        EXPECT_EQ(currentsheetsize().width, DEFAULTSHEETSIZES[2]);
        EXPECT_EQ(currentsheetsize().height, DEFAULTSHEETSIZES[3]);
    });
}

// Cancelling the form leaves the design's settings unchanged. OK with edits, after the options
// dialog was accepted from the form, stores them. The command's handler, reached while another
// command is active, opens no form.
TEST(TaviSettings, TheAnimationFormEditsTheDesignsSettingsAndNotesChangedOptions)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        // Probe values and pin states start set. The form must show probe values checked and wire
        // colours unchecked.
        getdesign().animation.flags = ANIM_PROBEVALUES | ANIM_PINSTATES;
        ASSERT_TRUE(withform(tavi, CMD_ANIMATIONOPTIONS, "FPS", [](QWidget& top) {
            QWidget& form = *child<QSpinBox>(top, "FPS").window();
            EXPECT_EQ(child<QSpinBox>(form, "FPS").value(), 20);
            EXPECT_TRUE(child<QCheckBox>(form, "PROBEVALUES").isChecked());
            EXPECT_FALSE(child<QCheckBox>(form, "WIRECOLOURS").isChecked());
            child<QSpinBox>(form, "FPS").setValue(25);
            child<QLineEdit>(form, "MAXVOLTAGE").setText("12");
            child<QCheckBox>(form, "PROBEVALUES").setChecked(false);
            child<QCheckBox>(form, "WIRECOLOURS").setChecked(true);
            if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
                QApplication::processEvents();
                EXPECT_TRUE(form.grab().save(path, "PNG"));
            }
            child<QPushButton>(form, "CANCEL").click();
        }));
        EXPECT_EQ(getdesign().animation.framespersecond, 20) << "cancelled";

        ASSERT_TRUE(withform(tavi, CMD_ANIMATIONOPTIONS, "FPS", [](QWidget& top) {
            QWidget& form = *child<QSpinBox>(top, "FPS").window();
            child<QSpinBox>(form, "FPS").setValue(25);
            child<QLineEdit>(form, "MAXVOLTAGE").setText("12");
            child<QCheckBox>(form, "PROBEVALUES").setChecked(false);
            child<QCheckBox>(form, "WIRECOLOURS").setChecked(true);
            // The accepting timer is armed before OPTIONS is clicked, because that click opens the
            // modal options dialog.
            acceptsimoptions("Interactive Simulator Options");
            child<QPushButton>(form, "OPTIONS").click();
            child<QPushButton>(form, "OK").click();
        }));
        const ANIMSETTINGS& settings = getdesign().animation;
        EXPECT_EQ(settings.framespersecond, 25);
        // Reached while another command runs, the handler opens nothing.
        bool opened = false;
        // The timer would note and close any visible FPS form that the handler opened, so a form
        // wrongly opened cannot block the test.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* fps = top->findChild<QSpinBox*>("FPS"); fps && fps->isVisible()) {
                    opened = true;
                    fps->window()->close();
                }
        });
        // Another command is marked as running, and the mark is cleared once the check is done.
        tavi.geteditstatus().command = CMD_SHEETSIZES;
        const EDITCOMMAND* row = findeditcommand(tavi.getcommandtable(), CMD_ANIMATIONOPTIONS);
        ASSERT_NE(row, nullptr);
        // The handler is called through its member-function pointer from the command table. It
        // must return 0.
        EXPECT_EQ((tavi.*row->handler)(), 0);
        QApplication::processEvents();
        EXPECT_FALSE(opened);
        tavi.geteditstatus().command = 0;
        EXPECT_EQ(settings.maxvoltage, 12.0);
        // Probe values were cleared, wire colours set and pin states kept. The options-changed
        // flag appears after the options dialog was accepted from the form.
        EXPECT_EQ(settings.flags, ANIM_PINSTATES | ANIM_WIRECOLOURS | ANIM_OPTIONSCHANGED);
    });
}

// The display options: the view here offers plain and double-buffered drawing only, so the
// highlight animation and multisampling stay disabled in either; what OK takes survives a restart.
TEST(TaviSettings, TheDisplayOptionsSetTheModeAndTheViewsSettingsAndApplyTheDesignColours)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        // Mode 1 shows as double-buffered on the form. Choosing plain drawing is expected to save
        // as 0.
        ASSERT_EQ(tavi.getcurrentgraphicsmode(), 1);
        ASSERT_TRUE(withform(tavi, CMD_DISPLAYOPTIONS, "HLINTVL", [](QWidget& top) {
            QWidget& form = *child<QSpinBox>(top, "HLINTVL").window();
            EXPECT_TRUE(child<QRadioButton>(form, "modedouble").isChecked());
            EXPECT_TRUE(child<QRadioButton>(form, "modeplain").isEnabled());
            EXPECT_FALSE(child<QRadioButton>(form, "modeopengl").isEnabled());
            EXPECT_FALSE(child<QRadioButton>(form, "modenative").isEnabled());
            EXPECT_EQ(child<QLabel>(form, "STATUS").text().toStdString(),
                "OpenGL drawing is not available on this display.");
            EXPECT_FALSE(child<QSpinBox>(form, "HLINTVL").isEnabled());
            EXPECT_FALSE(child<QSlider>(form, "ATTACK").isEnabled());
            EXPECT_FALSE(child<QSlider>(form, "RELEASE").isEnabled());
            QComboBox& samples = child<QComboBox>(form, "MSAA");
            EXPECT_FALSE(samples.isEnabled());
            ASSERT_EQ(samples.count(), 1);
            EXPECT_EQ(samples.currentText().toStdString(), "Off");
            // Pan steps start at 3 and are changed to 7, with pan distance 9.
            EXPECT_EQ(child<QSpinBox>(form, "PANSTEPS").value(), 3);
            child<QRadioButton>(form, "modeplain").click();
            EXPECT_FALSE(child<QSpinBox>(form, "HLINTVL").isEnabled());
            child<QSpinBox>(form, "PANSTEPS").setValue(7);
            child<QSlider>(form, "PANDISTANCE").setValue(9);
            if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
                QApplication::processEvents();
                EXPECT_TRUE(form.grab().save(path, "PNG"));
            }
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(tavi.getcurrentgraphicsmode(), 0);
        EXPECT_TRUE(window.messages.empty()) << "plain drawing is chosen without a word";
        tavi.saveconfig();
        // Only after saveconfig do the registry values reflect what OK took.
        EXPECT_EQ(reg_getdw(TAVISETTINGS, "AP Steps", 0), 7u);
        EXPECT_EQ(reg_getdw(TAVISETTINGS, "AP Distance", 0), 9u);
        EXPECT_EQ(reg_getdw(TAVISETTINGS, "Graphics Mode", 9), 0u);
        EXPECT_EQ(reg_getdw(TAVISETTINGS, "Grid Colour", 0), designdefaults().grid.colour())
            << "the design's grid colour is the editor's";
    });
}

// The design's colours reach the editor when the configuration is loaded, over the grid colour the
// editor's own settings hold.
TEST(TaviSettings, LoadingTheConfigurationAppliesTheDesignColours)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        MODULESCOPE scope(&tavi);
        // XOR with a non-zero constant always gives a colour that differs from the design's grid
        // colour.
        const uint32_t stray = designdefaults().grid.colour() ^ 0x123456;
        ASSERT_TRUE(reg_putval(TAVISETTINGS, "Grid Colour", stray));
        tavi.loadconfig(0);
        // Loading and then saving writes the design's grid colour over the stray stored value.
        tavi.saveconfig();
        EXPECT_EQ(reg_getdw(TAVISETTINGS, "Grid Colour", 0), designdefaults().grid.colour());
    });
}

// The text editor's font is chosen for every module's forms, so it is kept with the program's
// settings; the keyboard mapping offers the module's own command contexts.
TEST(TaviSettings, TheTextEditorFontAndTheKeyboardMappingOpenTheirDialogs)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // The timer finds the modal font dialog, raises the font by five points and accepts it.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QFont font = dialog->currentFont();
            font.setPointSize(font.pointSize() + 5);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        tavi.docommand(CMD_TEXTEDITOR);
        {
            // The font value is found under the process's scope, not under the module's.
            MODULESCOPE scope(&process);
            EXPECT_GT(reg_size(TEXTFONTKEY, TEXTFONTVALUE), 0);
        }
        EXPECT_EQ(reg_size(TEXTFONTKEY, TEXTFONTVALUE), 0) << "not the module's own setting";

        ASSERT_TRUE(withform(tavi, CMD_KEYBOARDMAPPING, "CMDS", [](QWidget& top) {
            QWidget& form = *child<QListWidget>(top, "CMDS").window();
            // More than ten commands must be listed for the module.
            EXPECT_GT(child<QListWidget>(form, "CMDS").count(), 10);
            child<QPushButton>(form, "CANCEL").click();
        }));
    });
}

} // namespace
