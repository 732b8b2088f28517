/*
 * Tests the development-board route of the new-project wizard. NewProjectStartPages scans a boards
 * folder for project files in its subfolders and fills a family list and a board list, and the
 * chosen board names the project. copyfolder copies a board's folder to a limited depth and leaves
 * links behind. NewProjectWizard's Finish copies the board into a folder named after the project
 * and opens the renamed project file. withproject supplies a project and a process, and BOXES
 * records each message box shown and gives it the answer that was set.
 */
#include "shell/wizards/devboards.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/pathboundary.h"
#include "shell/project/vktproject.h"
#include "shell/tests/modules/recordingtavi.h"
#include "shell/wizards/newprojectpages.h"
#include "shell/wizards/newprojectwizard.h"
#include "shell/wizards/tests/wizardtesting.h"
#include "testsupport/temp_folder.h"
#include "ui_NewProjectStartPages.h"

namespace fs = std::filesystem;
using namespace wizardtest;

namespace {

// Answers given to recorded message boxes, with the values Windows uses for Yes and No.
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The texts of a widget's items in order, so a whole list can be compared at once.
QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

TEST(DevelopmentBoards, AreListedByFamilyTheLastScannedFirstAndTheChosenOneNamesTheProject)
{
    const fs::path boards = vkt::test::makeTempSubfolder("devboards");
    // Each board is a project file in its own subfolder, given a title, a description and a
    // family; an empty title leaves the board named after its file.
    makeboard(boards / "a" / "Alpha.vktprj", "Alpha", "The first board", "AVR");
    makeboard(boards / "b" / "Beta.rev2.vktprj", "", "", "PIC"); // named after its file
    makeboard(boards / "c" / "Gamma.vktprj", "Gamma", "The third board", "AVR");
    makeboard(boards / "d" / "Delta.vktprj", nullptr, "", nullptr); // neither entry: still a board
    fs::create_directories(boards / "e"); // no project file
    fs::create_directories(boards / "f");
    // A file that is not a zip cannot be read, so it is left out of the list.
    std::ofstream(boards / "f" / "Broken.vktprj") << "not a zip";
    std::ofstream(boards / "stray.vktprj") << "not in a board's folder";
    BOXES boxes;

    NewProjectStartPages pages(nullptr, QString::fromStdString(boards.string()));
    const Ui::NewProjectStartPages& form = pages.form();
    // Families come after [All], sorted and listed once each: AVR from Alpha and Gamma, PIC from
    // Beta, and an empty family from Delta, which has none.
    EXPECT_EQ(items(form.microFamilyComboBox), QStringList({ "[All]", "", "AVR", "PIC" }));
    // Beta.rev2.vktprj is listed as Beta, its name cut at the first dot. The broken, missing and
    // stray files add no rows.
    EXPECT_EQ(items(form.devBoardsListWidget), QStringList({ "Alpha", "Beta", "Gamma", "Delta" }))
        << "scan order";
    // The first row is selected at once, so a board is chosen before the user picks one.
    EXPECT_EQ(form.devBoardsListWidget->currentRow(), 0);
    EXPECT_EQ(pages.selectedboard().device, QStringLiteral("AVR-1"));
    EXPECT_TRUE(pages.boardproject().isEmpty()) << "a new project, not a board";

    form.devBoardRadioBtn->setChecked(true);
    // With AVR chosen only its boards remain, and Gamma, which was scanned later, comes ahead of
    // Alpha.
    form.microFamilyComboBox->setCurrentText(QStringLiteral("AVR"));
    EXPECT_EQ(items(form.devBoardsListWidget), QStringList({ "Gamma", "Alpha" }));
    form.devBoardsListWidget->setCurrentRow(1);
    // Row 1 is Alpha. On the board route its project becomes the one to copy, and the name field
    // takes the file's full name.
    EXPECT_EQ(pages.boardproject(), QString::fromStdString((boards / "a" / "Alpha.vktprj").string()));
    EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("Alpha.vktprj"));
    const QString details = form.devBoardDescriptionTextEdit->toPlainText();
    // The details pane gives the title, the description and a Controller section with the family,
    // device and compiler.
    for (const char* shown :
        { "Alpha", "The first board", "Controller", "Family: AVR", "Device: AVR-1", "Compiler: GCC" })
        EXPECT_TRUE(details.contains(QString::fromLatin1(shown))) << shown << "\n" << details.toStdString();

    // Switching family selects that family's first board, Beta. The name then follows the whole
    // file name, Beta.rev2.vktprj, not the name shown in the list.
    form.microFamilyComboBox->setCurrentText(QStringLiteral("PIC"));
    EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("Beta.rev2.vktprj"));
    // Going back to New Project restores the default name.
    form.newRadioBtn->setChecked(true);
    EXPECT_EQ(form.nameLineEdit->text(), QStringLiteral("New Project.vktprj"));

    const fs::path none = boards / "nowhere";
    // A boards folder that does not exist leaves only [All], lists no board and shows no box.
    NewProjectStartPages empty(nullptr, QString::fromStdString(none.string()));
    EXPECT_EQ(items(empty.form().microFamilyComboBox), QStringList({ "[All]" }));
    EXPECT_EQ(empty.form().devBoardsListWidget->count(), 0);
    EXPECT_TRUE(empty.selectedboard().projectpath.isEmpty());
    EXPECT_TRUE(boxes.shown.empty()) << "boards that do not read are left out silently";
}

TEST(DevelopmentBoards, AFolderIsCopiedFiveLevelsDeepReplacingFilesOfTheSameName)
{
    const fs::path top = vkt::test::makeTempSubfolder("copy");
    fs::path level = top / "source";
    // Seven levels, depths 0 to 6, each holding a file.txt with its depth: source, source/sub, and
    // so on down to six subs.
    for (int depth = 0; depth <= 6; ++depth) {
        fs::create_directories(level);
        std::ofstream(level / "file.txt") << depth;
        level /= "sub";
    }
    fs::create_directories(top / "target");
    std::ofstream(top / "target" / "file.txt") << "old";
    // A limit of 5 copies five levels of sub below the top: the fifth sub's file.txt is copied and
    // the sixth sub is never created.
    copyfolder(QString::fromStdString((top / "source").string()),
        QString::fromStdString((top / "target" / "new").string()), 5);
    // Copying again onto a target that already exists replaces its file.txt, so old becomes 0.
    copyfolder(QString::fromStdString((top / "source").string()),
        QString::fromStdString((top / "target").string()), 5);
    std::string text;
    std::ifstream(top / "target" / "file.txt") >> text;
    EXPECT_EQ(text, "0");
    EXPECT_TRUE(fs::exists(top / "target" / "new" / "sub" / "sub" / "sub" / "sub" / "sub" / "file.txt"));
    EXPECT_FALSE(fs::exists(top / "target" / "new" / "sub" / "sub" / "sub" / "sub" / "sub" / "sub"));
}

TEST(DevelopmentBoards, ACopyTakesNothingThroughALinkOutOfTheBoardNorRoundALoop)
{
    const fs::path top = vkt::test::makeTempSubfolder("copy-links");
    fs::create_directories(top / "board" / "src");
    std::ofstream(top / "board" / "src" / "main.c") << "int main() {}";
    fs::create_directories(top / "outside");
    std::ofstream(top / "outside" / "secret.txt") << "not the board's";
    // Three links: one to a folder outside the board, one to a file outside it, and one from
    // inside back to the board itself, which would loop.
    fs::create_directory_symlink(top / "outside", top / "board" / "out");
    fs::create_symlink(top / "outside" / "secret.txt", top / "board" / "secret.txt");
    fs::create_directory_symlink(top / "board", top / "board" / "src" / "again");
    // Only the real folder and file come over; none of the links is copied or followed.
    copyfolder(QString::fromStdString((top / "board").string()), QString::fromStdString((top / "copy").string()), 5);
    std::vector<std::string> copied;
    for (const auto& entry : fs::recursive_directory_iterator(top / "copy"))
        copied.push_back(entry.path().lexically_relative(top / "copy").string());
    // Sorted so the order of iteration does not matter.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string> { "src", "src/main.c" }));
}

TEST(DevelopmentBoards, FinishCopiesTheBoardIntoAFolderOfTheNameAndOpensItAsTheProject)
{
    const fs::path data = vkt::test::makeTempSubfolder("data");
    // Boards lie in the devboards folder under the data path the process is given below.
    const fs::path board = data / "ZMV Studio" / "devboards" / "blinky";
    makeboard(board / "Blinky.vktprj", "Blinky", "Flashes a light", "AVR");
    fs::create_directories(board / "src" / "lib");
    std::ofstream(board / "src" / "lib" / "main.c") << "int main() {}";
    const fs::path folder = vkt::test::makeTempSubfolder("projects");
    // An existing Lights folder with its own main.c makes Finish ask before copying over it.
    fs::create_directories(folder / "Lights" / "src" / "lib");
    std::ofstream(folder / "Lights" / "src" / "lib" / "main.c") << "old";
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES& boxes) {
        process.setdatapath(towindowspath(data.string()).c_str());
        NewProjectWizard wizard(project, 512);
        wizard.setDefaultFolder(QString::fromStdString(folder.string()));
        wizard.show();
        const Ui::NewProjectStartPages& form = wizard.startpages()->form();
        form.devBoardRadioBtn->setChecked(true);
        // On the board route the start page is the last page, so its button reads Finish.
        EXPECT_EQ(wizard.nextbutton()->text(), QStringLiteral("Finish"));
        form.nameLineEdit->setText(QStringLiteral("Lights.vktprj"));
        const std::vector<std::string> asked { "Directory Already Exists: Files in directory may be "
                                               "overwritten by source file copying, continue?" };
        // Answering No keeps the wizard open on the same page; the second try answers Yes and
        // copies.
        boxes.answer = IDNO;
        wizard.next();
        EXPECT_EQ(boxes.shown, asked);
        EXPECT_TRUE(wizard.isVisible()) << "the folder kept";
        boxes.shown.clear();
        boxes.answer = IDYES;
        wizard.next();
        EXPECT_EQ(boxes.shown, asked);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        // The copy lands in a folder named after the project, and its project file takes the
        // project's name.
        const fs::path made = folder / "Lights" / "Lights.vktprj";
        EXPECT_TRUE(fs::exists(made));
        EXPECT_FALSE(fs::exists(folder / "Lights" / "Blinky.vktprj")) << "renamed";
        std::ifstream copied(folder / "Lights" / "src" / "lib" / "main.c");
        // The board's main.c has replaced the old one.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "int main() {}") << "replaced";
        // The wizard opened the copy as the project, and its title is the board's title.
        EXPECT_STREQ(project.pathname(), towindowspath(made.string()).c_str());
        QString title;
        project.getproperty("TITLE", title);
        EXPECT_EQ(title, QStringLiteral("Blinky"));
    });
}

TEST(DevelopmentBoards, ABoardThatCannotBeCopiedIsToldAndNoProjectIsOpened)
{
    const fs::path data = vkt::test::makeTempSubfolder("data");
    makeboard(data / "ZMV Studio" / "devboards" / "blinky" / "Blinky.vktprj", "Blinky", "", "AVR");
    const fs::path folder = vkt::test::makeTempSubfolder("blocked");
    // A file with the project's name stands where the folder would be created, so the copy fails.
    std::ofstream(folder / "Lights") << "a file where the project's folder would go";
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES& boxes) {
        process.setdatapath(towindowspath(data.string()).c_str());
        NewProjectWizard wizard(project, 512);
        wizard.setDefaultFolder(QString::fromStdString(folder.string()));
        wizard.show();
        wizard.startpages()->form().devBoardRadioBtn->setChecked(true);
        wizard.startpages()->form().nameLineEdit->setText(QStringLiteral("Lights"));
        wizard.next();
        ASSERT_EQ(boxes.shown.size(), 1u);
        // rfind from position 0 matches the caption only as a prefix, so the rest of the message
        // may vary.
        EXPECT_EQ(boxes.shown[0].rfind("New Project: Unable to copy the development board", 0), 0u)
            << boxes.shown[0];
        // The project stays untitled because nothing was opened.
        EXPECT_TRUE(project.isuntitled());
    });
}

TEST(DevelopmentBoards, WithoutBoardsTheRouteSaysSoWhereTheListWouldBeAndFinishNamesWhatIsMissing)
{
    const fs::path folder = vkt::test::makeTempSubfolder("noboard");
    const fs::path data = vkt::test::makeTempSubfolder("noboarddata");
    // The folder that the label and the box name, in quotes.
    const std::string boards = (data / "ZMV Studio" / "devboards").string();
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES& boxes) {
        process.setdatapath(towindowspath(data.string()).c_str());
        NewProjectWizard wizard(project, 512);
        wizard.setDefaultFolder(QString::fromStdString(folder.string()));
        wizard.show();
        const Ui::NewProjectStartPages& form = wizard.startpages()->form();
        form.devBoardRadioBtn->setChecked(true);
        // With no boards the route shows a label naming the folder instead of an empty list. It
        // also greys the blank choice and gives it a tooltip saying why.
        EXPECT_TRUE(form.noBoardsLabel->isVisible());
        EXPECT_TRUE(form.noBoardsLabel->text().contains(QString::fromStdString("'" + boards + "'")))
            << form.noBoardsLabel->text().toStdString();
        EXPECT_FALSE(form.devBoardsListWidget->isVisible()) << "no empty list";
        EXPECT_FALSE(form.blankRadioBtn->isEnabled());
        EXPECT_TRUE(form.blankRadioBtn->toolTip().contains(QStringLiteral("choose New Project")))
            << "says why it is greyed";
        // Finish shows one box naming the folder and stays on the first page. Nothing is written
        // to the project folder.
        wizard.next();
        EXPECT_EQ(boxes.shown,
            std::vector<std::string>({ "No Development Board: No development boards are installed in '"
                + boards + "'. Choose New Project to start without one." }));
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_EQ(wizard.getposition(), 0);
        EXPECT_TRUE(fs::is_empty(folder));
    });

    // Once a board is installed, a new wizard shows the list instead of the label, because each
    // wizard checks the folder for itself.
    makeboard(data / "ZMV Studio" / "devboards" / "blinky" / "Blinky.vktprj", "Blinky", "", "AVR");
    withproject({}, [&](VKTPROJECT& project, WIZARDPROCESS& process, BOXES&) {
        process.setdatapath(towindowspath(data.string()).c_str());
        NewProjectWizard wizard(project, 512);
        wizard.show();
        const Ui::NewProjectStartPages& form = wizard.startpages()->form();
        form.devBoardRadioBtn->setChecked(true);
        EXPECT_FALSE(form.noBoardsLabel->isVisible());
        EXPECT_TRUE(form.devBoardsListWidget->isVisible());
    });
}

} // namespace
