/*
 * Tests the new-project wizard through its start page, its module groups and its summary. It
 * covers how the project path is built from the name, the folder and whether the project comes
 * from a board, and which names and folders the edits' validators take. It also covers the message
 * boxes that keep the wizard on its start page and which module groups appear, with which help
 * ids. Each test runs inside withproject, which supplies the project, the record of modules asked
 * for pages and the fake message boxes whose texts and scripted answer the tests read and set.
 * Finish is checked to refuse, leaving no project file, when firmware lacks a schematic or when
 * there is no document at all.
 */
#include "shell/wizards/newprojectwizard.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "shell/project/vktproject.h"
#include "shell/wizards/newprojectpages.h"
#include "shell/wizards/tests/wizardtesting.h"
#include "testsupport/temp_folder.h"
#include "ui_NewProjectEndPages.h"
#include "ui_NewProjectStartPages.h"

namespace fs = std::filesystem;
using namespace wizardtest;

namespace {

// Answers fed to the fake message boxes through boxes.answer; the Replace question lets the wizard
// move on only with IDYES.
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Gives the QString form of a path, as the wizard's line edits and labels hold it.
QString qpath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(NewProjectWizard, TheProjectPathEndsInTheExtensionOnceAndABoardGetsAFolderOfItsName)
{
    withproject({}, [](VKTPROJECT& project, WIZARDPROCESS&, BOXES&) {
        NewProjectWizard wizard(project, 512);
        Ui::NewProjectStartPages& form = wizard.startpages()->form();
        form.pathLineEdit->setText(QStringLiteral("/home/user/designs"));
        // Each name and project kind with the path expected. The extension is added only when
        // missing and is matched without case, so "Amplifier.VKTPRJ" is kept as typed. A dot
        // inside the name is not an extension, so "Amp.v2" still gets one. A board project goes in
        // a folder named by the part before the first dot, so "Blinky.Rev2.vktprj" lands in
        // "Blinky".
        const struct {
            const char* name;
            bool fromboard;
            const char* expected;
        } cases[] = {
            { "Amplifier", false, "/home/user/designs/Amplifier.vktprj" },
            { "Amplifier.vktprj", false, "/home/user/designs/Amplifier.vktprj" },
            { "Amplifier.VKTPRJ", false, "/home/user/designs/Amplifier.VKTPRJ" },
            { "Amp.v2", false, "/home/user/designs/Amp.v2.vktprj" },
            { "Blinky", true, "/home/user/designs/Blinky/Blinky.vktprj" },
            { "Blinky.Rev2.vktprj", true, "/home/user/designs/Blinky/Blinky.Rev2.vktprj" },
        };
        for (const auto& c : cases) {
            // Both buttons are set in each case, so the project kind never carries over from the
            // case before.
            form.devBoardRadioBtn->setChecked(c.fromboard);
            form.newRadioBtn->setChecked(!c.fromboard);
            form.nameLineEdit->setText(QString::fromLatin1(c.name));
            EXPECT_EQ(wizard.projectpath(), QString::fromLatin1(c.expected)) << c.name;
        }
        // validate needs a position argument; its value is not checked here.
        int position = 0;
        const QValidator* names = form.nameLineEdit->validator();
        // Each of these characters is one Windows refuses in file names, and each must make the
        // name validator return Invalid.
        for (const char* refused : { "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b" }) {
            QString text = QString::fromLatin1(refused);
            EXPECT_EQ(names->validate(text, position), QValidator::Invalid) << refused;
        }
        // A folder path containing a space must still pass the path validator.
        QString folder = QStringLiteral("/home/user/my designs");
        EXPECT_EQ(form.pathLineEdit->validator()->validate(folder, position), QValidator::Acceptable);
    });
}

// A wizard shown over a folder of the test's own, its start page named.
struct SHOWN {
    // The default folder is set before show, and the start page's path edit is then expected to
    // hold it. The command defaults to the value most tests here pass.
    SHOWN(VKTPROJECT& project, const fs::path& folder, unsigned short command = 512)
        : wizard(project, command)
        , form(wizard.startpages()->form())
    {
        wizard.setDefaultFolder(qpath(folder));
        wizard.show();
    }
    NewProjectWizard wizard;
    // Declared after wizard, so it is bound only once the wizard exists; swapping the two members
    // would read the start pages of an unbuilt wizard.
    Ui::NewProjectStartPages& form;
};

TEST(NewProjectWizard, TheStartPageKeepsTheWizardUntilTheFolderIsThereAndReplacingIsAgreed)
{
    const fs::path folder = vkt::test::makeTempSubfolder("start");
    // A project already in the folder; its content is read back at the end to show nothing
    // overwrote it.
    std::ofstream(folder / "Existing.vktprj") << "kept";
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS&, BOXES& boxes) {
        SHOWN shown(project, folder);
        EXPECT_EQ(shown.form.nameLineEdit->text(), QStringLiteral("New Project.vktprj"));
        EXPECT_EQ(shown.form.pathLineEdit->text(), qpath(folder));
        EXPECT_EQ(shown.wizard.windowTitle(), QStringLiteral("New Project Wizard"));

        // Each row gives a name, a subfolder, the scripted answer, the one box expected and
        // whether next leaves the start page. A missing folder and an empty name are refused
        // whatever the answer. An existing project, matched with or without the extension and in
        // any case, is replaced only on IDYES.
        const struct {
            const char* name;
            const char* path;
            int answer;
            const char* box;
            bool leaves;
        } cases[] = {
            { "Missing", "nowhere", IDYES,
                "Path Does Not Exist: You can use the Browse button to create folders", false },
            { "", "", IDYES, "No Project Name: You must give a project name", false },
            { "Existing", "", IDNO, "Project Already Exists: Replace existing project?", false },
            // Saving would replace it whatever the case of its name.
            { "existing.vktprj", "", IDNO, "Project Already Exists: Replace existing project?", false },
            { "Existing", "", IDYES, "Project Already Exists: Replace existing project?", true },
        };
        for (const auto& c : cases) {
            // cancel and then show put the wizard back on its start page before each row, since
            // the last row moves it on.
            shown.wizard.cancel();
            shown.wizard.show();
            shown.form.nameLineEdit->setText(QString::fromLatin1(c.name));
            shown.form.pathLineEdit->setText(qpath(folder / c.path));
            // Clearing the record leaves only the boxes this row's next raises.
            boxes.shown.clear();
            boxes.answer = c.answer;
            shown.wizard.next();
            // An empty box text in a row stands for no box shown at all.
            EXPECT_EQ(boxes.shown, *c.box ? std::vector<std::string> { c.box } : std::vector<std::string> {})
                << c.name;
            EXPECT_EQ(shown.wizard.getposition() > 0, c.leaves) << c.name;
            EXPECT_EQ(shown.wizard.startpages()->isHidden(), c.leaves) << c.name;
        }
        std::string kept;
        std::ifstream(folder / "Existing.vktprj") >> kept;
        EXPECT_EQ(kept, "kept") << "nothing is written before Finish";
    });
}

TEST(NewProjectWizard, AFlowchartProjectHasNoLayoutGroupAndItsFirmwareGroupAsksHelpId11)
{
    // The schematic module is set up to show no page, so next passes its group straight away.
    MODULEPAGES schematic(0, "Schematic template: DEFAULT", 1);
    MODULEPAGES layout(1, "Layout", 1);
    MODULEPAGES firmware(1, "Firmware: flowchart", 1);
    FAKESERVER tavi(&schematic), brix(&layout), studio(&firmware);
    const fs::path folder = vkt::test::makeTempSubfolder("flowchart");
    withproject({ { "TAVI", &tavi }, { "BRIX", &brix }, { "ZMVSTUDIO", &studio } },
        [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES& boxes) {
            // With command 523 the wizard is a flowchart wizard: the title says so, the project
            // type group is hidden and the wizard holds four entries.
            SHOWN shown(project, folder, 523);
            EXPECT_EQ(shown.wizard.windowTitle(), QStringLiteral("New Flowchart Project Wizard"));
            EXPECT_TRUE(shown.form.projectTypeGroupBox->isHidden());
            EXPECT_EQ(shown.wizard.getpages().size(), 4u);
            // Only TAVI and ZMVSTUDIO are asked for pages, in that order; BRIX is never asked,
            // which is why the layout group is missing.
            EXPECT_EQ(process.asked, std::vector<std::string>({ "TAVI", "ZMVSTUDIO" }));
            EXPECT_EQ(shown.wizard.GetCurrentHelpID(), 9);
            shown.wizard.next();
            // Position 2 after one next: the start page is at 0, and the schematic group at 1
            // shows nothing and is passed.
            EXPECT_EQ(shown.wizard.getposition(), 2) << "the schematic's group shows no page";
            EXPECT_EQ(shown.wizard.GetCurrentHelpID(), 11);
            shown.wizard.next();
            EXPECT_EQ(shown.wizard.GetCurrentHelpID(), 13);
            EXPECT_EQ(shown.wizard.windowTitle(), QStringLiteral("New Flowchart Project Wizard"));
            // The summary lists each group's text on its own line and ticks a box for each
            // document the project will hold: here a schematic but no layout.
            const Ui::NewProjectEndPages& summary = shown.wizard.endpages()->form();
            EXPECT_EQ(summary.nameAndLocationLabel->text(),
                QStringLiteral("Saving As:  ") + qpath(folder / "New Project.vktprj"));
            EXPECT_EQ(summary.detailsTextEdit->toPlainText(),
                QStringLiteral("Schematic template: DEFAULT\nFirmware: flowchart\n"));
            EXPECT_TRUE(summary.schematicCheckBox->isChecked());
            EXPECT_FALSE(summary.layoutCheckBox->isChecked());
            summary.layoutCheckBox->click();
            EXPECT_FALSE(summary.layoutCheckBox->isChecked()) << "the user cannot change them";
            EXPECT_TRUE(boxes.shown.empty());

            // A second wizard with command 512 over the same project asks BRIX too. After the
            // start page it shows the layout group (help id 11) and then the firmware group (help
            // id 12).
            SHOWN project0(project, folder, 512);
            project0.wizard.next();
            EXPECT_EQ(project0.wizard.getposition(), 2);
            EXPECT_EQ(project0.wizard.GetCurrentHelpID(), 11) << "the layout group";
            project0.wizard.next();
            EXPECT_EQ(project0.wizard.GetCurrentHelpID(), 12) << "the firmware group";
        });
}

TEST(NewProjectWizard, FirmwareWithoutASchematicRefusesFinishAndBackReachesTheModulePages)
{
    // The schematic group here adds no schematic while the firmware group adds firmware, so Finish
    // on the summary must refuse.
    MODULEPAGES schematic(0, "No schematic", 0);
    MODULEPAGES firmware(1, "Firmware", 1);
    FAKESERVER tavi(&schematic), studio(&firmware);
    const fs::path folder = vkt::test::makeTempSubfolder("firmware");
    withproject({ { "TAVI", &tavi }, { "ZMVSTUDIO", &studio } },
        [&](VKTPROJECT& project, WIZARDPROCESS&, BOXES& boxes) {
            SHOWN shown(project, folder);
            // Two nexts are expected to reach the summary, the last entry; the assert stops the
            // test if the groups put it anywhere else.
            shown.wizard.next();
            shown.wizard.next();
            // The summary is the last of the wizard's entries, so its position is the page count
            // minus one.
            const int summary = static_cast<int>(shown.wizard.getpages().size()) - 1;
            ASSERT_EQ(shown.wizard.getposition(), summary);
            EXPECT_EQ(shown.wizard.nextbutton()->text(), QStringLiteral("Finish"));
            shown.wizard.next();
            EXPECT_EQ(boxes.shown,
                std::vector<std::string>({ "Project not configured correctly.: You need a schematic for "
                                           "a firmware project. Please step back to add one." }));
            EXPECT_EQ(shown.wizard.getposition(), summary);
            EXPECT_FALSE(shown.wizard.endpages()->isHidden());
            EXPECT_TRUE(shown.wizard.isVisible());
            // Back from the summary returns into the firmware group, onto its page 0.
            shown.wizard.back();
            EXPECT_EQ(firmware.index, 0) << "the firmware group's page again";
            EXPECT_FALSE(fs::exists(folder / "New Project.vktprj"));
        });
}

TEST(NewProjectWizard, FinishWithoutAnyDocumentIsRefusedNamingTheDocumentsTheGroupsOffer)
{
    const fs::path folder = vkt::test::makeTempSubfolder("nodocument");
    MODULEPAGES schematic(0, "No schematic", 0);
    MODULEPAGES layout(0, "No layout", 0);
    MODULEPAGES firmware(0, "No firmware", 0);
    FAKESERVER tavi(&schematic), brix(&layout), studio(&firmware);
    // Each set of modules with the documents its groups could add, as the refusal words them: one
    // alone, two joined by "or", three with commas and "or" before the last.
    const struct {
        std::map<std::string, IDOCSERVER*> modules;
        const char* needs;
    } cases[] = {
        { { { "TAVI", &tavi } }, "a schematic" },
        { { { "TAVI", &tavi }, { "ZMVSTUDIO", &studio } }, "a schematic or firmware" },
        { { { "TAVI", &tavi }, { "BRIX", &brix }, { "ZMVSTUDIO", &studio } },
            "a schematic, a layout or firmware" },
    };
    for (const auto& c : cases) {
        // Tags every failure inside the lambda with the case, since those expectations carry no
        // case name of their own.
        SCOPED_TRACE(c.needs);
        withproject(c.modules, [&](VKTPROJECT& project, WIZARDPROCESS&, BOXES& boxes) {
            SHOWN shown(project, folder);
            const int summary = static_cast<int>(shown.wizard.getpages().size()) - 1;
            // next is pressed until the summary whatever number of pages the groups show, and no
            // box may appear on the way.
            while (shown.wizard.getposition() < summary)
                shown.wizard.next();
            ASSERT_TRUE(boxes.shown.empty());
            shown.wizard.next();
            EXPECT_EQ(boxes.shown,
                std::vector<std::string>(
                    { std::string("Project not configured correctly.: The project would hold "
                                  "no document: it needs ")
                        + c.needs + ". Please step back to add one." }));
            EXPECT_TRUE(shown.wizard.isVisible()) << "not closed as if a project were made";
            EXPECT_EQ(shown.wizard.getposition(), summary);
            EXPECT_FALSE(fs::exists(folder / "New Project.vktprj"));
        });
    }
}

} // namespace
