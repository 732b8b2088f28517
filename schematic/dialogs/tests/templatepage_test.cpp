// The new design's template page on temporary template folders: which templates it lists, which it
// opens on, and what it gives back and remembers.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/windows/applncontext.h"
#include "core/windows/registry.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/pathboundary.h"
#include "schematic/dialogs/templatepage.h"
#include "schematic/dialogs/tests/shownform.h"
#include "testsupport/temp_folder.h"

using namespace drelmtest;
using dialogtest::shown;

namespace {

namespace fs = std::filesystem;

class TemplatePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder, and the registry folder is pointed inside it, so a
        // remembered template does not carry over between tests.
        top = vkt::test::makeTempSubfolder("templates");
        setenv("VKT_REGISTRY_DIR", (top / "registry").c_str(), 1);
        context.registry = &registry;
        // The earlier context is kept so that TearDown can restore it for later tests.
        previous = setapplncontext(&context);
    }
    void TearDown() override { setapplncontext(previous); }

    // A folder below the top with empty files of the names; its Windows path.
    std::string folder(const char* name, std::vector<std::string> files)
    {
        fs::create_directories(top / name);
        for (const std::string& file : files)
            std::ofstream(top / name / file) << "template";
        // Each file holds the text "template". The folder's path is returned in Windows form, the
        // form findtemplates takes and gives back.
        return towindowspath((top / name).string());
    }

    fs::path top;
    APPLNCONTEXT context {};
    APPLNCONTEXT* previous = nullptr;
    REGISTRY32 registry { REGISTRY_USERTHENMACHINE, "Software\\Tests\\TAVI" };
};

TEST_F(TemplatePage, FoldersAreListedInOrderAndTheirFilesByNameMatchedWithoutCase)
{
    const std::string first = folder("first", { "DEFAULT.DTF", "amp.dtf", "notes.txt" });
    const std::string second = folder("second", { "DEFAULT.DTF", "Filter.Dtf" });
    fs::create_directories(top / "first" / "folder.dtf");
    // Spaces around a list entry are ignored and a missing folder is skipped. "notes.txt" does not
    // match, and neither does the folder named "folder.dtf". "Filter.Dtf" matches "*.dtf" without
    // case, and the folders keep their order in the list.
    const std::string list = " " + first + " ;" + towindowspath((top / "missing").string()) + ";" + second;
    const std::vector<std::string> found = findtemplates(list.c_str(), "*.dtf");
    EXPECT_EQ(found,
        (std::vector<std::string> { first + "\\DEFAULT.DTF", first + "\\amp.dtf", second + "\\DEFAULT.DTF",
            second + "\\Filter.Dtf" }));
    // An empty list yields no templates.
    EXPECT_TRUE(findtemplates("", "*.dtf").empty());
}

TEST_F(TemplatePage, APathTooLongForTheResultIsNotListed)
{
    std::string deep = "long";
    // Eleven segments of 50 characters each push the path, plus "\A.DTF" (6 characters), past the
    // 600 the assertion checks. That entry is dropped while the short one is kept.
    for (int i = 0; i < 11; ++i)
        deep += "/" + std::string(50, char('a' + i));
    const std::string shallow = folder("short", { "A.DTF" });
    fs::create_directories(top / deep);
    std::ofstream(top / deep / "A.DTF") << "template";
    const std::string far = towindowspath((top / deep).string());
    ASSERT_GT(far.size() + 6, 600u);
    const std::string list = far + ";" + shallow;
    EXPECT_EQ(findtemplates(list.c_str(), "*.DTF"), (std::vector<std::string> { shallow + "\\A.DTF" }));
}

TEST_F(TemplatePage, ItOpensOnTheLastTemplateElseTheDefaultElseTheFirst)
{
    // The last template matches without case ("c:\a\amp.dtf" gives 0). A last template that is not
    // in the list falls to the first DEFAULT, index 1 rather than 2. With no default the first
    // path is chosen, and an empty list gives -1.
    const std::vector<std::string> paths { "C:\\A\\AMP.DTF", "C:\\A\\DEFAULT.DTF", "C:\\B\\DEFAULT.DTF" };
    const struct {
        const char* last;
        int chosen;
    } table[] = {
        { "c:\\a\\amp.dtf", 0 },
        { "C:\\B\\DEFAULT.DTF", 2 },
        { "C:\\GONE\\OLD.DTF", 1 }, // the first "default" of two
        { "", 1 },
    };
    for (const auto& row : table)
        EXPECT_EQ(initialtemplate(paths, row.last), row.chosen) << row.last;
    EXPECT_EQ(initialtemplate({ "C:\\A\\AMP.DTF" }, ""), 0);
    EXPECT_EQ(initialtemplate({}, ""), -1);
}

TEST_F(TemplatePage, TheChosenTemplateIsGivenBackAndRemembered)
{
    Started started;
    const std::string folders = folder("one", { "AMP.DTF", "DEFAULT.DTF" });
    // The remembered last template names a file that does not exist.
    reg_putstr(LASTTEMPLATEKEY, LASTTEMPLATE, (towindowspath((top / "gone").string()) + "\\OLD.DTF").c_str());
    // Preset to "x" so that the later clearing of the result can be seen.
    char result[TEMPLATEPATHSIZE] = "x";
    later([] {
        QWidget* form = shown("newproject_template");
        auto* files = form->findChild<QListWidget*>("FILES");
        EXPECT_EQ(files->count(), 2);
        // The list shows names without their extension. The page opens on DEFAULT because the
        // remembered file is gone.
        EXPECT_EQ(files->currentItem()->text(), "DEFAULT") << "the last one is gone";
        EXPECT_TRUE(files->isEnabled());
        files->setCurrentRow(0);
        // The status label shows the selected path in this disk's own form, with '/' separators.
        EXPECT_TRUE(form->findChild<QLabel*>("STATUS")->text().endsWith("/one/AMP.DTF"))
            << "the path on this disk";
        form->findChild<QPushButton*>("OK")->click();
    });
    // OK returns the Windows path of the chosen file and stores the same path as the last
    // template.
    ASSERT_EQ(choosetemplate(folders.c_str(), "*.DTF", result), IDOK);
    EXPECT_EQ(std::string(result), folders + "\\AMP.DTF");
    char last[TEMPLATEPATHSIZE] = "";
    reg_getstr(LASTTEMPLATEKEY, LASTTEMPLATE, last, sizeof last);
    EXPECT_STREQ(last, result);

    // Not making a schematic gives nothing back and forgets nothing.
    later([] {
        QWidget* form = shown("newproject_template");
        EXPECT_EQ(form->findChild<QListWidget*>("FILES")->currentItem()->text(), "AMP");
        // The create0 button disables the list. OK then empties the result but leaves the
        // remembered AMP path in place.
        form->findChild<QRadioButton*>("create0")->click();
        EXPECT_FALSE(form->findChild<QListWidget*>("FILES")->isEnabled());
        form->findChild<QPushButton*>("OK")->click();
    });
    ASSERT_EQ(choosetemplate(folders.c_str(), "*.DTF", result), IDOK);
    EXPECT_STREQ(result, "");
    reg_getstr(LASTTEMPLATEKEY, LASTTEMPLATE, last, sizeof last);
    EXPECT_EQ(std::string(last), folders + "\\AMP.DTF");

    // A double click takes the entry.
    later([] {
        QWidget* form = shown("newproject_template");
        // create1 enables the list again. A double click on item 1 accepts DEFAULT without OK, and
        // the call still returns IDOK.
        form->findChild<QRadioButton*>("create1")->click();
        auto* files = form->findChild<QListWidget*>("FILES");
        emit files->itemDoubleClicked(files->item(1));
    });
    ASSERT_EQ(choosetemplate(folders.c_str(), "*.DTF", result), IDOK);
    EXPECT_EQ(std::string(result), folders + "\\DEFAULT.DTF");
}

} // namespace
