/*
 * Checks the printer capability report that `op_dumpcaps` writes for the current printer, and the
 * device-mode dump that `dump_devmode` writes for a hand-filled `DEVMODEA`. The first test checks
 * the report's shape, wording and column alignment, and saves it as an artifact. The second test
 * checks each field's formatting, including fields set but not flagged in `dmFields`, and then
 * reruns with a standard paper size and a negative print quality.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/ramfile.h"
#include "core/windows/registry.h"
#include "framework/output/capsdump.h"
#include "framework/output/tests/outputtest.h"
#include "platform/casq/printing.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/winreg.h"

namespace {

// Takes exactly `length` bytes from the buffer, so a trailing NUL ends up in the string.
std::string text(const RAMFILE& file)
{
    return std::string(reinterpret_cast<const char*>(file.buffer), file.length);
}

struct CapsDump : drelmtest::Started, testing::Test {
    // Points registry settings at a test key and resets the printer choice both before and after
    // each test, so no selection leaks between tests.
    CapsDump()
    {
        reg_init(HKEY_CURRENT_USER, "Software\\Venthorne Electronics\\Caps Tests");
        outputtest::DEMOPRINT().op_printer_reset();
    }
    ~CapsDump() override { outputtest::DEMOPRINT().op_printer_reset(); }
};

} // namespace

TEST_F(CapsDump, ReportsTheCurrentPrinterWhole)
{
    RAMFILE file;
    // Preset so that the test sees `op_dumpcaps` writing the printer's name, which the report must
    // then quote.
    char device[PATHBUFFER] = "unchanged";
    ASSERT_EQ(op_dumpcaps(file, device), 1);
    std::string report = text(file);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), '\0') << "ends with a NUL";
    // The report must start with a rule of 110 `=` signs followed by the first section heading.
    EXPECT_EQ(report.rfind(std::string(110, '=') + "\nGeneral Information\n", 0), 0u);
    EXPECT_NE(report.find("Printer Device Name.....: \"" + std::string(device) + "\".\n"), std::string::npos);
    EXPECT_NE(report.find("Physical Page Size......: "), std::string::npos);
    EXPECT_NE(report.find("(TECHNOLOGY)"), std::string::npos);
    EXPECT_NE(report.find("Raster printer (2)\n"), std::string::npos);
    EXPECT_NE(report.find("   Can draw PATHS..."), std::string::npos);
    EXPECT_NE(report.find("Dump of Device Mode"), std::string::npos);
    EXPECT_NE(report.find("initialised by the device.\n"), std::string::npos);
    // It says what it read on this system, not the calls of another.
    EXPECT_NE(report.find("print service (CUPS)"), std::string::npos);
    for (const char* foreign : { "GetDeviceCaps()", "PrintDlg()", "Windows API" })
        EXPECT_EQ(report.find(foreign), std::string::npos) << foreign;
    if (std::string(device) == PDFPRINTER) {
        EXPECT_NE(report.find("no printer of its own"), std::string::npos) << "said plainly";
    }

    // Every capability row lines up: the value starts in the same column.
    size_t technology = report.find("Device technology");
    // The value column lines up when both labels reach their ": " at the same distance from their
    // start.
    size_t version = report.find("Device driver version");
    EXPECT_EQ(report.find(": ", technology) - technology, report.find(": ", version) - version);
    // The artifact is written without the trailing NUL.
    std::ofstream(std::string(VKT_ARTIFACTS_DIR) + "/printer-capabilities.txt") << report.substr(0, report.size() - 1);
}

TEST(DevmodeDump, FieldsByTheirFormats)
{
    DEVMODEA settings {};
    settings.dmSpecVersion = 0x0401;
    settings.dmDriverVersion = 100;
    // `dmSize` becomes the "156 bytes" the report must show.
    settings.dmSize = sizeof settings;
    settings.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_DISPLAYFLAGS | DM_FORMNAME | DM_COLOR;
    // 7 is no standard orientation, so it is reported as assigned but non-standard.
    settings.dmOrientation = 7;
    settings.dmPaperSize = DMPAPER_USER;
    settings.dmPaperLength = 2970;
    settings.dmPaperWidth = 2100;
    settings.dmPrintQuality = 600;
    // `0x1` and `0x4` have names; `0x40` does not and is shown as unknown in hex.
    settings.dmDisplayFlags = 0x1 | 0x4 | 0x40;
    // Fills all 32 bytes with no terminating NUL, yet the name must appear whole.
    std::memcpy(settings.dmFormName, "A4 exactly thirty-two bytes long", 32);
    settings.dmColor = DMCOLOR_COLOR;
    // Copies are set but `DM_COPIES` is not in `dmFields`, so the report says "Not assigned" and
    // must not show the 3.
    settings.dmCopies = 3;
    RAMFILE file;
    dump_devmode(file, &settings);
    std::string report = text(file);
    for (const char* expected : {
             "Driver Version",
             ": 1.00\n",
             ": 156 bytes\n",
             ": Assigned but none-standard (7).\n",
             ": Specified by Paper Width/Height\n",
             "Paper length (tenths of mm)",
             ": 2970 \n", // assigned by the user paper size
             ": 600 DPI\n",
             ": Grayscale, Text Mode, Unknown (0x00000040)\n",
             ": 'A4 exactly thirty-two bytes long'\n",
             ": Colour\n",
             ": Not assigned.\n",
         })
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    EXPECT_EQ(report.find("3 \n"), std::string::npos) << "copies not assigned";

    // With a standard paper size, the length is reported as not assigned along with the field's
    // contents, and a quality of -1 is reported as draft resolution.
    settings.dmPaperSize = DMPAPER_A4;
    settings.dmPrintQuality = -1;
    RAMFILE again;
    dump_devmode(again, &settings);
    report = text(again);
    EXPECT_NE(report.find(": Not assigned but field contains: 2970 \n"), std::string::npos) << report;
    EXPECT_NE(report.find(": A4 210 x 297 mm\n"), std::string::npos);
    EXPECT_NE(report.find(": Draft resolution\n"), std::string::npos);
}
