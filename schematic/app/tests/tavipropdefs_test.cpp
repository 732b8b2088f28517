// The default property definitions edited from the System menu: shown as their text, refused with
// the reason while the text does not read, saved in place of the library folders' file, and a file
// that cannot be read or written told.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/propdef.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using tavitest::WINDOWED;
using tavitest::withtavi;

std::string readfile(const fs::path& path)
{
    // Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// The library folders hold the one given for the test's span.
class LIBRARYFOLDER {
public:
    // Writes the given text as PROPDEFS.INI in a fresh folder and points the library paths at it,
    // keeping the old paths for the destructor. Tests must therefore not overlap in time.
    explicit LIBRARYFOLDER(const char* text)
        : folder(vkt::test::makeTempSubfolder("propdefs"))
    {
        std::ofstream(folder / "PROPDEFS.INI") << text;
        strnzcpy(kept, library_paths, LIBRARYPATHSIZE - 1);
        strnzcpy(library_paths, towindowspath(folder.string()).c_str(), LIBRARYPATHSIZE - 1);
    }
    // Restores the paths saved by the constructor.
    ~LIBRARYFOLDER() { strnzcpy(library_paths, kept, LIBRARYPATHSIZE - 1); }
    fs::path file() const { return folder / "PROPDEFS.INI"; }

private:
    fs::path folder;
    char kept[LIBRARYPATHSIZE];
};

void settext(QWidget& form, const char* text)
{
    child<QPlainTextEdit>(form, "TEXT").setPlainText(text);
}

TEST(TaviPropertyDefinitions, TheTextIsCheckedSavedInPlaceAndItsPreferenceKept)
{
    // The file opens with a VERSION line ahead of the definitions, so the save can be checked to
    // keep lines it does not own.
    LIBRARYFOLDER library("VERSION=8\n*PROPDEFS\nTOL=\"Tolerance\",STRING\n*COMPONENT\nTOL=5%\n");
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        ASSERT_EQ(tavi.usedefaultpropdefs, 1);
        ASSERT_TRUE(withform(tavi, CMD_PROPERTYDEFINITIONS, "USEDEFAULTS", [&](QWidget& top) {
            // The named control's window is taken as the form, since the widget handed in may not
            // be the dialog itself.
            QWidget& form = *child<QCheckBox>(top, "USEDEFAULTS").window();
            EXPECT_EQ(form.windowTitle().toStdString(), "Default Property Definitions");
            const std::string shown = child<QPlainTextEdit>(form, "TEXT").toPlainText().toStdString();
            EXPECT_NE(shown.find("TOL=\"Tolerance\""), std::string::npos) << shown;
            EXPECT_TRUE(child<QCheckBox>(form, "USEDEFAULTS").isChecked());
            // The syntax is shown with an example that reads as it stands.
            const std::string hint = child<QLabel>(form, "HINT").text().toStdString();
            const size_t example = hint.find("*PROPDEFS");
            ASSERT_NE(example, std::string::npos) << hint;
            std::vector<PROPDEF> read;
            std::ostringstream why;
            // The example is cut from the hint at "*PROPDEFS" and must parse as written. Its
            // single definition carries the value 5%.
            EXPECT_TRUE(parse_propdefs(hint.substr(example), "STRING", read, &why)) << why.str();
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].value, "5%");
            settext(form, "*PROPDEFS\nTOL\n");
            child<QPushButton>(form, "OK").click();
            ASSERT_EQ(window.messages.size(), 1u);
            EXPECT_EQ(window.messages[0], "line 2, column 1: '=' expected.");
            EXPECT_TRUE(form.isVisible()) << "the text is the user's to mend";
            settext(form,
                "*PROPDEFS\nTOL=\"Tolerance\",STRING\nPACKAGE=\"PCB Package\",STRING\n*COMPONENT\nTOL=1%\n");
            // Unchecking the box clears the module's usedefaultpropdefs once OK succeeds.
            child<QCheckBox>(form, "USEDEFAULTS").setChecked(false);
            // A screenshot is taken only when the environment names a path for it.
            if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
                QApplication::processEvents();
                EXPECT_TRUE(form.grab().save(path, "PNG"));
            }
            child<QPushButton>(form, "OK").click();
        }));
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[1], "Saved Default Property Definitions.");
        EXPECT_EQ(tavi.usedefaultpropdefs, 0);
        const std::string saved = readfile(library.file());
        // The saved file must still begin with the VERSION line the folder was made with.
        EXPECT_EQ(saved.rfind("VERSION=8\n", 0), 0u) << "the file's other lines are kept: " << saved;
        EXPECT_NE(saved.find("PACKAGE=\"PCB Package\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("TOL=1%"), std::string::npos) << saved;

        // The file went while the form was open: nothing is written, and the user is told.
        ASSERT_TRUE(withform(tavi, CMD_PROPERTYDEFINITIONS, "USEDEFAULTS", [&](QWidget& form) {
            // The file is removed while the form is open, so OK finds nothing to write into and
            // says so.
            fs::remove(library.file());
            child<QPushButton>(form, "OK").click();
        }));
        ASSERT_EQ(window.messages.size(), 3u);
        EXPECT_EQ(window.messages[2], "Could not write file PROPDEFS.INI.");
    });
}

TEST(TaviPropertyDefinitions, AFileThatDoesNotReadIsToldAndNotOfferedEmpty)
{
    LIBRARYFOLDER library("*PROPDEFS\nX\n");
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // withform returns false because the form never shows for text that does not parse.
        EXPECT_FALSE(
            withform(tavi, CMD_PROPERTYDEFINITIONS, "USEDEFAULTS", [](QWidget& form) { form.close(); }));
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0],
            "Cannot edit the default property definitions:\nPROPDEFS.INI, line 2, column 1: '=' expected.");
        // The file is left exactly as it was, not replaced with an empty set of definitions.
        EXPECT_EQ(readfile(library.file()), "*PROPDEFS\nX\n");
    });
}

} // namespace
