// The wizards as a user sees them: under a real X server (VKT_SCREENSHOT_PATH set by the reruns
// of these tests) the picture is kept there; offscreen it is only checked for drawn text.

#include <gtest/gtest.h>

#include <QApplication>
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
#include "shell/wizards/tests/wizardtesting.h"
#include "testsupport/temp_folder.h"
#include "ui_LegacyImportWizard.h"
#include "ui_NewProjectStartPages.h"

namespace fs = std::filesystem;
using namespace wizardtest;

namespace {

// The dialog drawn once the toolkit has laid it out; kept where the rerun asks.
void keep(QWidget& dialog)
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200) << "texts drawn";
    if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path), "PNG"));
    }
}

TEST(WizardScreenshots, TheNewProjectWizardsStartPageWithADevelopmentBoardChosen)
{
    const fs::path data = vkt::test::makeTempSubfolder("data");
    const fs::path boards = data / "ZMV Studio" / "devboards";
    makeboard(boards / "blinky" / "Blinky.vktprj", "Blinky", "A light that flashes once a second.", "ATMEGA");
    makeboard(
        boards / "clock" / "Clock.vktprj", "Real-time Clock", "A clock with a four-digit display.", "ATMEGA");
    makeboard(boards / "motor" / "Motor.vktprj", "Stepper Driver", "Drives a stepper motor in half steps.",
        "PIC16");
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES&) {
        process.setdatapath(towindowspath(data.string()).c_str());
        NewProjectWizard wizard(project, 512);
        wizard.setDefaultFolder(QStringLiteral("/home/designer/Documents"));
        wizard.show();
        wizard.startpages()->form().devBoardRadioBtn->setChecked(true);
        wizard.startpages()->form().devBoardsListWidget->setCurrentRow(1);
        keep(wizard);
    });
}

TEST(WizardScreenshots, TheLegacyImportWithASchematicAndItsLayoutFound)
{
    const fs::path folder = vkt::test::makeTempSubfolder("legacy");
    for (const char* name : { "Amplifier.dsn", "Amplifier.lyt" })
        std::ofstream(folder / name) << "old";
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS&, BOXES&) {
        LegacyImportWizard wizard(project);
        wizard.setDefaultFolder(QString::fromStdString(folder.string()));
        wizard.takepick(
            wizard.form().schematicBrowseBtn, QString::fromStdString((folder / "Amplifier.dsn").string()));
        wizard.show();
        keep(wizard);
    });
}

} // namespace
