// The wizards as a user sees them: under a real X server (VKT_SCREENSHOT_PATH set by the reruns
// of these tests) the picture is kept there; offscreen it is only checked for drawn text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/win/pathboundary.h"
#include "shell/wizards/legacyimportwizard.h"
#include "shell/wizards/newprojectpages.h"
#include "shell/wizards/newprojectwizard.h"
#include "shell/wizards/samplebrowser.h"
#include "shell/wizards/tests/wizardtesting.h"
#include "testsupport/temp_folder.h"
#include "ui_LegacyImportWizard.h"
#include "ui_NewProjectStartPages.h"
#include "ui_SampleProjectBrowser.h"

namespace fs = std::filesystem;
using namespace wizardtest;

namespace {

// The dialog drawn once the toolkit has laid it out; kept where the rerun asks.
void keep(QWidget& dialog)
{
    // Several event rounds let layout and deferred painting finish before the grab, otherwise the
    // picture may show a half-drawn dialog.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    // Counts pixels darker than gray level 100. More than 200 of them is taken as text having been
    // painted, a check that also works offscreen.
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200) << "texts drawn";
    // Saved only on the reruns that set the variable. Plain runs just check for drawn text.
    if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path), "PNG"));
    }
}

// The New Project wizard on its board route with the boards below the data folder and the board
// of the row chosen (-1: none), kept.
void keepboardroute(const fs::path& data, int row)
{
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES&) {
        // The process expects a Windows path for its data folder, hence the conversion.
        process.setdatapath(towindowspath(data.string()).c_str());
        NewProjectWizard wizard(project, 512);
        // A fixed default folder keeps the temporary folder's name out of the picture.
        wizard.setDefaultFolder(QStringLiteral("/home/designer/Documents"));
        wizard.show();
        wizard.startpages()->form().devBoardRadioBtn->setChecked(true);
        // With -1 no row is selected, so the picture shows the route with nothing chosen.
        if (row >= 0)
            wizard.startpages()->form().devBoardsListWidget->setCurrentRow(row);
        keep(wizard);
    });
}

TEST(WizardScreenshots, TheNewProjectWizardsStartPageWithADevelopmentBoardChosen)
{
    const fs::path data = vkt::test::makeTempSubfolder("data");
    // The boards go in the devboards folder below the data folder given to the process, where the
    // board route lists them.
    const fs::path boards = data / "ZMV Studio" / "devboards";
    makeboard(boards / "blinky" / "Blinky.vktprj", "Blinky", "A light that flashes once a second.", "ATMEGA");
    makeboard(
        boards / "clock" / "Clock.vktprj", "Real-time Clock", "A clock with a four-digit display.", "ATMEGA");
    makeboard(boards / "motor" / "Motor.vktprj", "Stepper Driver", "Drives a stepper motor in half steps.",
        "PIC16");
    // Row 1 selects the second board in the list as the wizard shows it.
    keepboardroute(data, 1);
}

TEST(WizardScreenshots, TheBoardRouteWithoutBoardsSaysSoWhereTheListWouldBe)
{
    // The data folder has no devboards folder at all, so the board list is empty.
    keepboardroute(vkt::test::makeTempSubfolder("noboards"), -1);
}

TEST(WizardScreenshots, TheLegacyImportWithASchematicAndItsLayoutFound)
{
    const fs::path folder = vkt::test::makeTempSubfolder("legacy");
    // Two files share a base name, so picking the schematic should also find its layout beside it.
    for (const char* name : { "Amplifier.dsn", "Amplifier.lyt" })
        std::ofstream(folder / name) << "old";
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS&, BOXES&) {
        LegacyImportWizard wizard(project);
        wizard.setDefaultFolder(QString::fromStdString(folder.string()));
        // Passes the pick straight to the browse button's handler, so no file dialog opens.
        wizard.takepick(
            wizard.form().schematicBrowseBtn, QString::fromStdString((folder / "Amplifier.dsn").string()));
        wizard.show();
        keep(wizard);
    });
}

TEST(WizardScreenshots, TheSampleBrowserWithASearchInACategoryAndFeature)
{
    const fs::path root = vkt::test::makeTempSubfolder("SAMPLES");
    // Seven samples in four categories. Filter and Frequency Response are shared across
    // categories, so the category and feature filters both matter.
    const FIXTURESAMPLE samples[] = {
        { "Analog Basics/RC Low-Pass.vktprj", "RC Low-Pass",
            "A first-order RC filter driven by a pulse: its step response and its frequency response, "
            "falling by 3 dB at 159 Hz.",
            { "Filter", "Transient", "Frequency Response" } },
        { "Analog Basics/Series RLC.vktprj", "Series RLC Resonance",
            "A series resonant circuit whose current peaks at 5 kHz.",
            { "Resonance", "Frequency Response" } },
        { "Analog Basics/Zener Regulator.vktprj", "Zener Shunt Regulator",
            "A Zener diode holds the output near 5.1 V as the input is swept.", { "Regulator", "DC Sweep" } },
        { "Operational Amplifiers/Active Low-Pass.vktprj", "Active Low-Pass Filter",
            "A second-order low-pass filter around an operational amplifier.",
            { "Filter", "Op-Amp", "Frequency Response" } },
        { "Operational Amplifiers/Inverting Amplifier.vktprj", "Inverting Amplifier",
            "An operational amplifier with a gain of -10.", { "Op-Amp", "Transient" } },
        { "Digital Logic/Binary Counter.vktprj", "Binary Counter", "A 4-bit counter clocked at 1 kHz.",
            { "Counter", "Digital" } },
        { "Mixed Mode/Delta Modulator.vktprj", "Delta Modulator",
            "A one-bit modulator whose filtered bit stream follows a sine.", { "Filter", "Mixed Mode" } },
    };
    for (const FIXTURESAMPLE& sample : samples)
        writeproject(root / sample.file, sample);
    SampleProjectBrowser browser(QString::fromStdString(root.string()),
        QString::fromStdString(vkt::test::makeTempSubfolder("data").string()));
    browser.setSampleTools(true);
    browser.initialise();
    browser.show();
    browser.form().searchComboBox->setEditText(QStringLiteral("filter"));
    // Row 1 must be Analog Basics, which the next assertion checks before the feature is picked.
    browser.form().categoryListWidget->setCurrentRow(1);
    ASSERT_EQ(browser.form().categoryListWidget->currentItem()->text(), "Analog Basics");
    const auto features
        = browser.form().subCategoryListWidget->findItems("Frequency Response", Qt::MatchExactly);
    ASSERT_EQ(features.size(), 1);
    browser.form().subCategoryListWidget->setCurrentItem(features.front());
    // In Analog Basics, RC Low-Pass and Series RLC both have Frequency Response, but only RC
    // Low-Pass mentions filter, so one result is expected.
    EXPECT_EQ(browser.form().resultsLabel->text(), "Results (1)");
    keep(browser);
}

} // namespace
