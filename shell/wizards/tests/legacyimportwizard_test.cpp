/*
 * Tests the wizard that imports older design, layout and firmware files into a new project.
 * Picking or typing a file fills the other fields from its folder and from the layout a design
 * names, read through the process's legacy-info interface. validate checks the fields in a fixed
 * order and shows one box for the first check that fails. next imports through the recording
 * document server and saves the project, or saves nothing when nothing imports.
 */
#include "shell/wizards/legacyimportwizard.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "core/containers/proplist.h"
#include "platform/win/messagebox.h"
#include "platform/win/pathboundary.h"
#include "shell/project/ilegacyinfo.h"
#include "shell/project/vktproject.h"
#include "shell/tests/modules/recordingtavi.h"
#include "shell/wizards/tests/wizardtesting.h"
#include "testsupport/temp_folder.h"
#include "ui_LegacyImportWizard.h"

namespace fs = std::filesystem;
using namespace wizardtest;

namespace {

// The native path as a QString, the form the wizard's fields hold.
QString qpath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Creates the parent folders first, so files can be placed in fresh folders.
void touch(const fs::path& file, const char* text = "old file")
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The whole file as text, used to show that a project file was left unchanged.
std::string contents(const fs::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The schematic module's reading of older design files: every design names the same layout.
class LINKEDLAYOUT final : public ILEGACYINFO {
public:
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    // Records each path asked for and adds LYTFILE only while layout is set, so an empty layout
    // reads as a design that names none. It always reports success.
    int readlegacystyles(const char* path, PROPLIST& properties) override
    {
        read.emplace_back(path);
        if (!layout.empty())
            properties.add("LYTFILE", layout.c_str());
        return 1;
    }
    // The layout path a design names, relative to the design's folder; empty means it names none.
    std::string layout;
    std::vector<std::string> read;
};

TEST(LegacyImport, PickingASchematicFillsTheRowsFromItsFolderAndNamesTheProjectAfterIt)
{
    const fs::path folder = vkt::test::makeTempSubfolder("legacy");
    // X.dsn and X.lyt share a name. Y.lyt, the single firmware file and notes.txt test what gets
    // picked from beside a design.
    for (const char* name : { "X.dsn", "X.lyt", "Y.lyt", "board.zmvp", "notes.txt" })
        touch(folder / name);
    const fs::path other = vkt::test::makeTempSubfolder("other");
    LINKEDLAYOUT info;
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES&) {
        // The wizard reads designs through this object, which outlives the lambda.
        process.legacyinfo = &info;
        LegacyImportWizard wizard(project);
        Ui::LegacyImportWizard& form = wizard.form();
        // The default folder differs from the picked file's folder, to show that the path field
        // follows the schematic.
        wizard.setDefaultFolder(qpath(other));
        EXPECT_EQ(wizard.GetCurrentHelpID(), 7);
        // takepick acts as if the file had been chosen through that browse button.
        wizard.takepick(form.schematicBrowseBtn, qpath(folder / "X.dsn"));
        EXPECT_EQ(form.schematicLineEdit->text(), qpath(folder / "X.dsn"));
        EXPECT_EQ(form.layoutLineEdit->text(), qpath(folder / "X.lyt")) << "the name's own layout";
        EXPECT_EQ(form.firmwareLineEdit->text(), qpath(folder / "board.zmvp")) << "the only one";
        EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("X.vktprj"));
        EXPECT_EQ(form.pathLineEdit->text(), qpath(folder));

        // The layout a design names, even elsewhere; one beside it of its name replaces it.
        info.layout = "..\\elsewhere\\Linked.lyt";
        touch(other / "Z.dsn");
        // Cleared so that the layout filled in comes from picking Z.dsn, not from earlier picks.
        form.layoutLineEdit->clear();
        wizard.takepick(form.schematicBrowseBtn, qpath(other / "Z.dsn"));
        EXPECT_EQ(form.layoutLineEdit->text(), qpath(other.parent_path() / "elsewhere" / "Linked.lyt"));
        EXPECT_EQ(form.firmwareLineEdit->text(), qpath(folder / "board.zmvp")) << "nothing beside it: kept";
        // Back at X.dsn, the X.lyt beside it wins over the linked layout still set in info.
        wizard.takepick(form.schematicBrowseBtn, qpath(folder / "X.dsn"));
        EXPECT_EQ(form.layoutLineEdit->text(), qpath(folder / "X.lyt"));

        // A layout picked first names the project only while it has no name, and leaves the folder.
        form.clearSchematicBtn->click();
        form.clearLayoutBtn->click();
        form.clearFirmwareBtn->click();
        EXPECT_TRUE(form.schematicLineEdit->text().isEmpty() && form.layoutLineEdit->text().isEmpty()
            && form.firmwareLineEdit->text().isEmpty());
        form.nameLineEdit->clear();
        form.pathLineEdit->setText(qpath(other));
        // The name is empty, so the layout names the project Y.vktprj. The path field keeps other,
        // and the only design in the folder fills the schematic field.
        wizard.takepick(form.layoutBrowseBtn, qpath(folder / "Y.lyt"));
        EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("Y.vktprj"));
        EXPECT_EQ(form.pathLineEdit->text(), qpath(other));
        EXPECT_EQ(form.schematicLineEdit->text(), qpath(folder / "X.dsn")) << "the only design beside it";
        // The name is now set, so a second layout pick leaves it as it is.
        wizard.takepick(form.layoutBrowseBtn, qpath(folder / "X.lyt"));
        EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("Y.vktprj"));

        // A path typed is read as a pick is.
        form.schematicLineEdit->clear();
        form.layoutLineEdit->clear();
        form.schematicLineEdit->setText(qpath(folder / "X.dsn"));
        // setText does not emit editingFinished, so it is emitted here, as leaving the field
        // would.
        emit form.schematicLineEdit->editingFinished();
        EXPECT_EQ(form.layoutLineEdit->text(), qpath(folder / "X.lyt"));
        EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("X.vktprj"));
    });
}

TEST(LegacyImport, TheFieldsAreCheckedInTurnAndAFailedCheckKeepsTheDialog)
{
    const fs::path folder = vkt::test::makeTempSubfolder("checks");
    touch(folder / "X.dsn");
    touch(folder / "X.lyt");
    touch(folder / "Taken.vktprj", "kept");
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS&, BOXES& boxes) {
        LegacyImportWizard wizard(project);
        Ui::LegacyImportWizard& form = wizard.form();
        // One case per check, in the order validate makes them: each case passes every earlier
        // check and fails its own. The layout case fails because a folder is given as the file.
        // The Taken case answers No to replacing the project, which shows the question comes
        // before the file checks.
        const struct {
            const char* name;
            std::string path;
            std::string schematic;
            std::string layout;
            std::string firmware;
            int answer;
            const char* box;
        } cases[] = {
            { "", folder.string(), "", "", "", IDOK, "No Project Name: You must give a project name" },
            { "P", "", "", "", "", IDOK, "No Project Folder: You must set a project folder" },
            { "P", (folder / "none").string(), "", "", "", IDOK,
                "Invalid Project Folder: You must select an existing folder" },
            { "Taken", folder.string(), (folder / "X.dsn").string(), "", "", IDNO,
                "Project Already Exists: Replace existing project?" },
            { "P", folder.string(), "", "", "", IDOK,
                "No Legacy Files: No legacy files selected, please select one to import" },
            { "P", folder.string(), "", "", (folder / "a.zmvp").string(), IDOK,
                "Project not configured correctly.: You need a schematic for a firmware project. Please "
                "select a "
                "schematic file to import." },
            { "P", folder.string(), (folder / "none.dsn").string(), "", "", IDOK,
                "Invalid Schematic file name: Selected schematic does not exist" },
            { "P", folder.string(), (folder / "X.dsn").string(), folder.string(), "", IDOK,
                "Invalid Layout file name: Selected layout does not exist" },
            { "P", folder.string(), (folder / "X.dsn").string(), "", (folder / "a.zmvp").string(), IDOK,
                "Invalid Firmware file name: Selected firmware does not exist" },
        };
        for (const auto& c : cases) {
            form.nameLineEdit->setText(QString::fromLatin1(c.name));
            form.pathLineEdit->setText(QString::fromStdString(c.path));
            form.schematicLineEdit->setText(QString::fromStdString(c.schematic));
            form.layoutLineEdit->setText(QString::fromStdString(c.layout));
            form.firmwareLineEdit->setText(QString::fromStdString(c.firmware));
            // Cleared so each case shows exactly its own box.
            boxes.shown.clear();
            boxes.answer = c.answer;
            EXPECT_FALSE(wizard.validate()) << c.box;
            EXPECT_EQ(boxes.shown, std::vector<std::string>({ c.box })) << c.name;
        }
        // After the cases, the name P carries the .vktprj extension that validate added.
        EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("P.vktprj")) << "the extension given";
        // The name differs from Taken.vktprj only in case, yet the replace question is still
        // asked.
        form.nameLineEdit->setText(QStringLiteral("taken.VKTPRJ"));
        form.layoutLineEdit->setText(qpath(folder / "X.lyt"));
        form.firmwareLineEdit->clear();
        boxes.shown.clear();
        boxes.answer = IDYES;
        // With Yes, validate passes on the schematic and layout. The name is not changed, and the
        // check does not touch the existing file.
        EXPECT_TRUE(wizard.validate());
        EXPECT_EQ(
            boxes.shown, std::vector<std::string>({ "Project Already Exists: Replace existing project?" }))
            << "the save would replace it whatever the case of its name";
        EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("taken.VKTPRJ"));
        EXPECT_EQ(contents(folder / "Taken.vktprj"), "kept");
    });
}

TEST(LegacyImport, TheImportedDesignIsSavedAsTheNamedProjectAndNothingImportedSavesNothing)
{
    const fs::path folder = vkt::test::makeTempSubfolder("import");
    touch(folder / "X.dsn");
    touch(folder / "X.lyt");
    touch(folder / "Old.vktprj", "an older project");
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES& boxes) {
        // The process hands back the recording document server, which logs each call and can be
        // told to fail imports.
        auto* tavi = static_cast<RECORDINGSERVER*>(process.getmoduleinterface("TAVI", IID_DOCSERVER));
        ASSERT_NE(tavi, nullptr);
        {
            LegacyImportWizard wizard(project);
            wizard.setDefaultFolder(qpath(folder));
            wizard.takepick(wizard.form().schematicBrowseBtn, qpath(folder / "X.dsn"));
            // The layout filled from X.lyt is cleared, so only the schematic imports.
            wizard.form().layoutLineEdit->clear();
            wizard.next();
            EXPECT_EQ(wizard.result(), QDialog::Accepted);
        }
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
        // The design was the last thing saved, into the project as ROOT.DSN.
        EXPECT_EQ(tavi->calls.back(), "save ROOT.DSN");
        // The project is named after the schematic and saved in the default folder.
        EXPECT_STREQ(project.pathname(), towindowspath((folder / "X.vktprj").string()).c_str());
        EXPECT_TRUE(fs::exists(folder / "X.vktprj"));

        // The layout module is not installed and the design does not import: the old project stays.
        tavi->failimport = 1;
        boxes.answer = IDYES;
        LegacyImportWizard failing(project);
        failing.form().nameLineEdit->setText(QStringLiteral("Old"));
        failing.form().pathLineEdit->setText(qpath(folder));
        failing.form().schematicLineEdit->setText(qpath(folder / "X.dsn"));
        failing.form().layoutLineEdit->setText(qpath(folder / "X.lyt"));
        // The replace question, answered Yes, comes before the import is tried.
        failing.next();
        EXPECT_EQ(boxes.shown,
            std::vector<std::string>({ "Project Already Exists: Replace existing project?",
                "Error: The PCB layout module 'BRIX' is not installed: the command does nothing.",
                "Import Legacy Project: Nothing could be imported, so no project was saved." }))
            << "captions as the boxes give them";
        // The existing project file is unchanged, and the project stays untitled.
        EXPECT_EQ(contents(folder / "Old.vktprj"), "an older project");
        EXPECT_TRUE(project.isuntitled());
    });
}

} // namespace
