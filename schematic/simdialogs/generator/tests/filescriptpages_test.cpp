// The file page (data and audio files, with the recent files kept in the settings) and the script
// page.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/windows/applncontext.h"
#include "core/windows/registry.h"
#include "schematic/simdialogs/generator/tests/gendialog.h"
#include "testsupport/temp_folder.h"

using namespace drelmtest;
using namespace gentest;
using namespace tavi;

namespace {

// The settings of a module for the test's life.
struct SETTINGS {
    // While this object lives, the settings under this test key are used for every reg_getstr and
    // reg_putstr call in the test.
    REGISTRY32 registry { HKEY_CURRENT_USER, "Software\\Tests\\Generator" };
    APPLNCONTEXT context {};
    APPLNCONTEXT* previous;
    SETTINGS()
    {
        context.registry = &registry;
        // setapplncontext returns the context it replaces. The destructor puts that context back.
        previous = setapplncontext(&context);
    }
    ~SETTINGS() { setapplncontext(previous); }
};

// Recent-file entries are named by a two-digit index, 00, 01 and so on. An entry for which
// reg_getstr returns zero or less reads as (none).
std::string recent(const char* key, int index)
{
    char value[8], name[520] = "";
    std::snprintf(value, sizeof value, "%02d", index);
    return reg_getstr(key, value, name, sizeof name) > 0 ? name : "(none)";
}

} // namespace

TEST(FilePage, AMissingWaveFileIsRefusedAndAChosenOneLeadsTheRecentFiles)
{
    Started started;
    RecordedBoxes recorded;
    SETTINGS settings;
    // Twenty entries, 00 to 19, fill the list, so the chosen file has to push the last one out.
    for (int i = 0; i < 20; ++i) {
        char value[8];
        std::snprintf(value, sizeof value, "%02d", i);
        reg_putstr("Recent Audio Files", value, ("f" + std::to_string(i) + ".wav").c_str());
    }
    // The page looks for the file by the name typed, from the working folder.
    std::filesystem::current_path(vkt::test::makeTempSubfolder("filepage"));
    // The page only has to find and open the file, so four bytes of content are enough.
    std::ofstream("tone.wav") << "RIFF";
    GENERATOREDIT values = generator(62, defaultsof(5));
    const int answer = edit(values, [](const GENFORM& form) {
        EXPECT_EQ(form.get<QComboBox>("FILE")->count(), 20);
        // The typed name gets the .WAV extension, as the expected box text shows. missing.WAV does
        // not exist, so OK is refused and the dialog stays open.
        form.get<QComboBox>("FILE")->setEditText("missing");
        form.ok();
        EXPECT_TRUE(form.root->isVisible());
        form.get<QComboBox>("FILE")->setEditText("tone");
        form.click("amp1");
        form.ok();
    });
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Cannot find/open WAV audio file:\nmissing.WAV");
    EXPECT_EQ(property(values.properties, "FILE"), "tone.WAV");
    EXPECT_EQ(property(values.properties, "PEAK"), "2");
    EXPECT_EQ(property(values.properties, "CHANNEL"), "MONO");
    // The chosen file moves to the front and the old entries shift down by one, so f19 is dropped
    // and index 20 stays empty.
    EXPECT_EQ(recent("Recent Audio Files", 0), "tone.WAV");
    EXPECT_EQ(recent("Recent Audio Files", 1), "f0.wav");
    EXPECT_EQ(recent("Recent Audio Files", 19), "f18.wav") << "twenty are kept";
    EXPECT_EQ(recent("Recent Audio Files", 20), "(none)");
    EXPECT_EQ(recent("Recent Generator Files", 0), "(none)") << "data files have a list of their own";
}

TEST(ScriptPage, TheOwnScriptOrANamedOneAndTheDebugFlag)
{
    Started started;
    // With one named script, the SCRIPT box holds <LOCAL> at index 0 and CLOCKGEN at index 1. The
    // source is reset at the end so later tests see no scripts.
    setgeneratorscripts([] { return std::vector<std::string> { "CLOCKGEN" }; });
    GENERATOREDIT values = generator(189, "");
    edit(values, [](const GENFORM& form) {
        EXPECT_EQ(form.text("SCRIPT"), "<LOCAL>");
        EXPECT_EQ(form.text("TEXT"),
            "REM Enter the generator script here.\nREM N.B. The output is called 'OUT',\n");
        // The local script text is written to values.script rather than to the properties. DEBUG,
        // toggled on, is written as TRUE.
        form.get<QPlainTextEdit>("TEXT")->setPlainText("OUT=1\n");
        form.click("DEBUG");
        form.ok();
    });
    EXPECT_EQ(values.script, "OUT=1\n");
    EXPECT_EQ(property(values.properties, "DEBUG"), "TRUE");
    EXPECT_EQ(property(values.properties, "SCRIPT"), "(none)");

    edit(values, [](const GENFORM& form) {
        auto* box = form.get<QComboBox>("SCRIPT");
        // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand for the
        // dialog to react to the choice.
        box->setCurrentIndex(1);
        emit box->activated(1);
        EXPECT_FALSE(form.enabled("TEXT"));
        // DEBUG is toggled back off, and so it is dropped from the properties.
        form.click("DEBUG");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "SCRIPT"), "CLOCKGEN");
    EXPECT_EQ(property(values.properties, "DEBUG"), "(none)");
    setgeneratorscripts(nullptr);
}
