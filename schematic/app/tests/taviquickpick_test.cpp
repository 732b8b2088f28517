// Quick Pick in the module, worked through its form: the search follows the text, the type, the
// match mode and "digits only" over the libraries; a pick loads the entry into its type's page
// and makes that mode current; the search settings come back the next time.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strutil.h"
#include "core/windows/registry.h"
#include "framework/libraries/objselector.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/libtools/quickpick.h"
#include "schematic/libtools/tests/entrylibrary.h"
#include "schematic/objects/device.h"
#include "schematic/objects/tests/devicefixture.h"
#include "testsupport/temp_folder.h"

namespace {

// The libraries the module opens: devices of the 7400 family and 150 parts named PART1..., and a
// terminal among the symbols.
class QuickPickLibraries {
public:
    QuickPickLibraries()
    {
        // The devices are 74LS00, 74HC00, 74LS04 and PART1000 to PART1149, each with one pin, 153
        // in all.
        const std::filesystem::path folder = vkt::test::makeTempSubfolder("quickpick");
        std::vector<std::unique_ptr<RLIB_ENTRY>> devices;
        std::vector<std::string> names { "74LS00", "74HC00", "74LS04" };
        for (int i = 0; i < 150; ++i)
            names.push_back("PART" + std::to_string(1000 + i));
        for (const std::string& name : names)
            devices.emplace_back(schematictest::makedevice(
                symbols, name.c_str(), { { "PIN900", "A", "1", POINT(0, 0) } }, "*DEVICE\n"));
        std::string error;
        EXPECT_TRUE(entrylibrary(folder / "QPDEV.LIB", "DEVICE LIBRARY", devices, error)) << error;
        std::vector<std::unique_ptr<RLIB_ENTRY>> terminals;
        // The terminal symbol is copied into its own symbol library, and it is listed as "POWER".
        terminals.emplace_back(symbols.add("$TERPOWER")->duplicate());
        EXPECT_TRUE(entrylibrary(folder / "QPSYM.LIB", "SYMBOL LIBRARY", terminals, error)) << error;
        // The module finds both libraries only through library_paths, which the destructor clears.
        strnzcpy(library_paths, towindowspath(folder.string()).c_str(), LIBRARYPATHSIZE - 1);
    }
    ~QuickPickLibraries() { library_paths[0] = 0; }

    schematictest::SYMBOLFIXTURE symbols;
};

// The list's row texts in order, each a name, a tab and the library in parentheses.
std::vector<std::string> rows(const QListWidget& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

TEST(TaviQuickPick, SearchesAsTheFormChangesAndPicksThroughTheTypesPage)
{
    QuickPickLibraries libraries;
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        // MATCHES identifies the Quick Pick form; seen reports whether it showed.
        const bool seen = withform(tavi, CMD_QUICKPICK, "MATCHES", [](QWidget& form) {
            auto& text = child<QLineEdit>(form, "TEXT");
            auto& list = child<QListWidget>(form, "MATCHES");
            auto& caption = child<QLabel>(form, "MATCHTXT");
            auto& digits = child<QCheckBox>(form, "NCMP");
            auto& ok = child<QPushButton>(form, "OK");
            EXPECT_TRUE(child<QRadioButton>(form, "TYPE0").isChecked()) << "the type starts at devices";
            EXPECT_TRUE(child<QRadioButton>(form, "MODE0").isChecked()) << "exactly, when nothing is kept";
            struct CASE {
                const char* type;
                const char* mode;
                const char* text;
                bool digitsonly;
                std::vector<std::string> rows;
                const char* caption;
                bool digitsenabled;
                bool modeenabled;
            };
            // Each case sets a type, a mode, the text and "digits only", then checks the rows, the
            // caption and which controls are enabled. With PART1, 150 parts match but only the
            // first 100 are listed.
            const CASE cases[] = {
                { "TYPE0", "MODE0", "7400", true, { "74HC00\t(QPDEV)", "74LS00\t(QPDEV)" },
                    "&Matches (2):", true, true },
                { "TYPE0", "MODE0", "7", true, {}, "Matches (None):", true, true },
                // A wild card matches whatever the mode, which then takes no part.
                { "TYPE0", "MODE3", "74*00", false, { "74HC00\t(QPDEV)", "74LS00\t(QPDEV)" },
                    "&Matches (2):", true, false },
                { "TYPE0", "MODE1", "PART1", false, {}, "&Matches (First 100 of 150):", false, true },
                { "TYPE2", "MODE0", "POWER", false, { "POWER\t(QPSYM)" }, "&Matches (1):", false, true },
            };
            for (const CASE& c : cases) {
                // The text first: it enables the controls that follow.
                child<QRadioButton>(form, c.type).click();
                text.setText(c.text);
                child<QRadioButton>(form, c.mode).click();
                if (digits.isChecked() != c.digitsonly)
                    digits.click();
                // The 100 rows for PART1 are only counted rather than listed.
                if (!c.rows.empty())
                    EXPECT_EQ(rows(list), c.rows) << c.text;
                else if (std::string(c.text) == "PART1")
                    EXPECT_EQ(list.count(), 100);
                else
                    EXPECT_EQ(list.count(), 0) << c.text;
                EXPECT_EQ(caption.text().toStdString(), c.caption) << c.text;
                EXPECT_EQ(digits.isEnabled(), c.digitsenabled) << c.text;
                EXPECT_EQ(child<QRadioButton>(form, "MODE1").isEnabled(), c.modeenabled) << c.text;
            }
            // The only match is chosen, and only a chosen match lets the form end with OK.
            EXPECT_EQ(list.currentRow(), 0);
            EXPECT_TRUE(ok.isEnabled());
            // Digits only was off after the last case, so this click turns it on. Then 74HC00 and
            // 74LS00 match 7400, but neither is an exact name, so no row is chosen and OK stays
            // disabled.
            child<QRadioButton>(form, "TYPE0").click();
            text.setText("7400");
            digits.click();
            EXPECT_EQ(list.currentRow(), -1) << "two matches, neither named exactly";
            EXPECT_FALSE(ok.isEnabled());
            child<QRadioButton>(form, "TYPE2").click();
            // Lower-case "power" still yields the single POWER row, which is chosen, so OK can end
            // the form.
            text.setText("power");
            std::filesystem::create_directories(VKT_ARTIFACTS_DIR);
            list.window()->grab().save(QString::fromStdString(
                (std::filesystem::path(VKT_ARTIFACTS_DIR) / "quick-pick.png").string()));
            ok.click();
        });
        ASSERT_TRUE(seen);
        // Picking a terminal makes mode 16 current and selects POWER in that mode's selector.
        EXPECT_EQ(tavi.getmode(), 16) << "the terminal mode";
        OBJSELECTOR* terminals = tavi.getselector(16);
        ASSERT_NE(terminals, nullptr);
        ASSERT_GE(terminals->selecteditem(), 0);
        EXPECT_STREQ(terminals->itemname(terminals->selecteditem()), "POWER");

        // The module's context is pushed around the registry calls so they read and write the
        // module's own settings.
        tavi.pushcontext();
        // The search left exact matching and digits only in force when it closed, and both were
        // kept.
        EXPECT_EQ(reg_getdw(nullptr, "PickSearchMode", 9), DWORD(PICK_EXACTLY));
        EXPECT_EQ(reg_getbool(nullptr, "PickNumericCompare", 0), 1);
        // Containing is stored by hand, and the next opening shows it as MODE2 with digits only
        // still on.
        reg_putval(nullptr, "PickSearchMode", DWORD(PICK_CONTAINING));
        tavi.popcontext();
        withform(tavi, CMD_QUICKPICK, "MATCHES", [](QWidget& form) {
            EXPECT_TRUE(child<QRadioButton>(form, "MODE2").isChecked());
            EXPECT_TRUE(child<QCheckBox>(form, "NCMP").isChecked());
            child<QPushButton>(form, "CANCEL").click();
        });
    });
}

} // namespace
