/*
 * Checks the parsing of filter strings, the default-extension rule and the file selector's
 * dialogs. Each dialog test constructs a FILESELECTOR and queues with later() a lambda that finds
 * the modal QFileDialog, inspects it, fills its file name edit and accepts or rejects it. The test
 * then calls save, open or folder, which return 1 when the dialog was accepted and 0 when it was
 * cancelled. Results are read back through count, getpath, getfilterindex and getcheck. Paths are
 * compared in the form towindowspath gives, since the selector takes and answers paths in that
 * form.
 */
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "platform/drelm/filefilter.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

using namespace drelmtest;

// Both separators work: '|' and '/' alternate names and pattern lists, and patterns split at ';'
// with spaces trimmed. A trailing separator adds nothing, and a name with no non-blank pattern is
// dropped. Once '|' is used, a '/' stays part of the name, as 'In/Out' shows.
TEST(FileFilter, BothSyntaxesGiveNamesWithTheirPatterns)
{
    using Filters = std::vector<std::pair<std::string, std::vector<std::string>>>;
    const struct {
        const char* text;
        Filters expected;
    } cases[] = {
        { "Project Files|*.vktprj;*.vktpnl|Design Files|*.DSN|All Files|*.*",
            { { "Project Files", { "*.vktprj", "*.vktpnl" } }, { "Design Files", { "*.DSN" } },
                { "All Files", { "*.*" } } } },
        { "Printer Files/*.prn/All Files/*.*",
            { { "Printer Files", { "*.prn" } }, { "All Files", { "*.*" } } } },
        { "Key Maps|*.KMF|", { { "Key Maps", { "*.KMF" } } } },
        { "Data files/*.DAT/All Files/*.*/", { { "Data files", { "*.DAT" } }, { "All Files", { "*.*" } } } },
        { "Pin Files/*.csv; *.txt /", { { "Pin Files", { "*.csv", "*.txt" } } } },
        { "In/Out|*.io", { { "In/Out", { "*.io" } } } },
        { "Nothing|| Blank | ;", {} },
        { "Odd|*.x|Dangling", { { "Odd", { "*.x" } } } },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Filters got;
        // Flattening to pairs lets one EXPECT_EQ compare and print the whole list.
        for (const FILEFILTER& f : parsefilefilter(c.text))
            got.push_back({ f.name, f.patterns });
        EXPECT_EQ(got, c.expected);
    }
    // A null string parses like an empty one.
    EXPECT_TRUE(parsefilefilter(nullptr).empty());
}

TEST(FileFilter, TheDefaultExtensionIsComparedWithoutCaseAndWrittenInTheCallersCase)
{
    // An extension equal to defext apart from case is rewritten in defext's spelling, so
    // proj.VKTPRJ becomes proj.vktprj, while a different extension is kept. A trailing dot is
    // filled rather than doubled, a dot in a folder name is no extension, and an empty defext
    // changes nothing.
    const struct {
        const char* name;
        const char* defext;
        const char* expected;
    } cases[] = {
        { "/p/proj", "vktprj", "/p/proj.vktprj" },
        { "/p/proj.", "vktprj", "/p/proj.vktprj" },
        { "/p/proj.VKTPRJ", "vktprj", "/p/proj.vktprj" },
        { "/p/map.kmf", "KMF", "/p/map.KMF" },
        { "/p/notes.txt", "KMF", "/p/notes.txt" },
        { "/p.d/map", "KMF", "/p.d/map.KMF" },
        { "/p/map", "", "/p/map" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(withdefaultextension(c.name, c.defext), c.expected) << c.name;
}

TEST(FileSelector, SavingAddsTheDefaultExtensionAndAnswersAWindowsPath)
{
    Started started;
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("selector");
    // The start folder is given in the Windows form and must open as the same folder on this
    // system.
    FILESELECTOR selector("Save Corvane Project File", "Project Files|*.vktprj", "vktprj",
        towindowspath(folder.string()).c_str());
    QString title;
    // The lambda runs while save() is blocked in the modal dialog, which is where
    // modal<QFileDialog>() finds it.
    later([&] {
        auto* dialog = modal<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder.string());
        // The parsed filter is shown in the toolkit's 'name (patterns)' form.
        EXPECT_EQ(dialog->nameFilters(), QStringList { "Project Files (*.vktprj)" });
        // Typed in upper case, the name comes back with the default extension as the caller
        // spelled it.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("amplifier.VKTPRJ");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_EQ(selector.save(nullptr), 1);
    EXPECT_EQ(title, "Save Corvane Project File");
    EXPECT_EQ(selector.count(), 1);
    EXPECT_EQ(std::string(selector.getpath()), towindowspath((folder / "amplifier.vktprj").string()));
    // An index past count() answers an empty string, not a null pointer.
    EXPECT_STREQ(selector.getpath(1), "");
}

TEST(FileSelector, OpeningChoosesSeveralFilesAndCancellingKeepsThePaths)
{
    Started started;
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("several");
    // The chosen files must exist for ExistingFiles mode; c.txt is there but is not chosen.
    std::ofstream(folder / "a.DSN") << "a";
    std::ofstream(folder / "b.dsn") << "b";
    std::ofstream(folder / "c.txt") << "c";
    FILESELECTOR selector(
        "Open", "Design Files/*.dsn/All Files/*.*", nullptr, towindowspath(folder.string()).c_str());
    // Multiple selection puts the dialog in ExistingFiles mode, where a quoted list in the name
    // edit picks several files.
    selector.setmultiselect(1);
    later([&] {
        auto* dialog = modal<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.DSN\" \"b.dsn\"");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_EQ(selector.open(nullptr), 1);
    ASSERT_EQ(selector.count(), 2);
    EXPECT_EQ(std::string(selector.getpath(0)), towindowspath((folder / "a.DSN").string()));
    EXPECT_EQ(std::string(selector.getpath(1)), towindowspath((folder / "b.dsn").string()));
    EXPECT_EQ(selector.getfilterindex(), 0);

    // folder() shows a dialog as well; rejecting it returns 0 and leaves the paths of the last
    // accepted choice.
    later([] { QMetaObject::invokeMethod(modal<QFileDialog>(), "reject"); });
    EXPECT_EQ(selector.folder(nullptr), 0);
    EXPECT_EQ(selector.count(), 2) << "a cancelled choice changes nothing";
}

TEST(FileSelector, TheCheckBoxShowsItsCaptionAndAnswersWhetherItWasTicked)
{
    Started started;
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("checked");
    FILESELECTOR selector(
        "Save Template", "Template File|*.DTF", "DTF", towindowspath(folder.string()).c_str());
    // A caption makes the dialog show a check box named selectorCheck with that text.
    selector.setcheck("Save only this part?");
    for (const bool tick : { true, false }) {
        SCOPED_TRACE(tick);
        QString caption;
        // Starting true means the first round, which expects false, fails unless the lambda really
        // read the box.
        bool startedticked = true;
        later([&] {
            auto* dialog = modal<QFileDialog>();
            ASSERT_NE(dialog, nullptr);
            auto* check = dialog->findChild<QCheckBox*>("selectorCheck");
            ASSERT_NE(check, nullptr);
            ASSERT_TRUE(check->isVisible());
            caption = check->text();
            startedticked = check->isChecked();
            check->setChecked(tick);
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText("filter");
            QMetaObject::invokeMethod(dialog, "accept");
        });
        ASSERT_EQ(selector.save(nullptr), 1);
        EXPECT_EQ(caption, "Save only this part?");
        EXPECT_EQ(selector.getcheck(), tick ? 1 : 0);
        // In the first round the box starts unticked, as setcheck left it. In the second it starts
        // as the first round's accepted choice, ticked.
        EXPECT_EQ(startedticked, !tick) << "the box starts as set, then as last chosen";
    }
    // Typing 'filter' with the default extension DTF gives filter.DTF, in the caller's case.
    EXPECT_EQ(std::string(selector.getpath()), towindowspath((folder / "filter.DTF").string()));

    // The second argument sets the box's starting state.
    selector.setcheck("Save only this part?", 1);
    later([] { QMetaObject::invokeMethod(modal<QFileDialog>(), "reject"); });
    EXPECT_EQ(selector.save(nullptr), 0);
    EXPECT_EQ(selector.getcheck(), 1) << "cancelled: the box as it was set";

    selector.setcheck(nullptr);
    later([] {
        auto* dialog = modal<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QCheckBox*>("selectorCheck"), nullptr) << "no caption, no box";
        QMetaObject::invokeMethod(dialog, "reject");
    });
    EXPECT_EQ(selector.save(nullptr), 0);
}

// The toolkit's dialog starts where its last one in the process went; the program's working folder
// is the project's, which a dialog without a start of its own is to open in.
TEST(FileSelector, WithoutAStartItOpensInTheWorkingFolderWhereverTheLastOneWent)
{
    Started started;
    // A first dialog accepted in another folder moves the toolkit's remembered folder away from
    // the working one.
    const std::filesystem::path elsewhere = vkt::test::makeTempSubfolder("visited");
    std::ofstream(elsewhere / "old.DSN") << "a";
    FILESELECTOR visiting("Open", "Design Files/*.dsn", nullptr, towindowspath(elsewhere.string()).c_str());
    later([] {
        auto* dialog = modal<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("old.DSN");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_EQ(visiting.open(nullptr), 1);

    // The working folder is restored right after the dialog, so later tests are not run from the
    // temporary one.
    const std::filesystem::path saved = std::filesystem::current_path();
    const std::filesystem::path project = vkt::test::makeTempSubfolder("project");
    std::filesystem::current_path(project);
    // No start folder and no default extension are given.
    FILESELECTOR unstarted("Open", "Design Files/*.dsn");
    std::string shown;
    later([&] {
        auto* dialog = modal<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->directory().absolutePath().toStdString();
        QMetaObject::invokeMethod(dialog, "reject");
    });
    EXPECT_EQ(unstarted.open(nullptr), 0);
    std::filesystem::current_path(saved);
    // The comparison uses the canonical path, as the working folder the dialog starts in may be
    // reported with links resolved.
    EXPECT_EQ(shown, std::filesystem::canonical(project).string());
}
