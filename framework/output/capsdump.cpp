// The printer capabilities report.

#include "framework/output/capsdump.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/files/vfile.h"
#include "framework/output/applnprint.h"
#include "platform/casq/printing.h"
#include "platform/win/gdi.h"
#include "platform/win/globalmemory.h"

namespace {

// One bit of a capability mask and the sentence printed for it; the same bit value appears in
// several tables with different texts.
struct FLAGTEXT {
    unsigned bit;
    const char* text;
};

// How capabilities() prints a row's GetDeviceCaps value: as a plain number, as major.minor, as Yes
// or No, as a name from technologies, as a mask expanded through its FLAGSET, or (CAP_BLANK) as an
// empty line with no query at all.
enum CAPKIND { CAP_NUMBER, CAP_VERSION, CAP_YESNO, CAP_ENUM, CAP_FLAGS, CAP_BLANK };

// index is the GetDeviceCaps index queried for the row; name is printed in parentheses after the
// description by dump_heading.
struct CAPROW {
    int index;
    CAPKIND kind;
    const char* name;
    const char* description;
};

// The report's rows in printing order, which is not the order of their indices. Blank rows
// separate the flag sections, and each CAP_FLAGS row's index matches one entry of flagsets, which
// flagsof looks up.
const CAPROW caprows[] = {
    { 0, CAP_VERSION, "DRIVERVERSION", "Device driver version" },
    { 2, CAP_ENUM, "TECHNOLOGY", "Device technology" },
    { 4, CAP_NUMBER, "HORZSIZE", "Device width  (millimeters)" },
    { 6, CAP_NUMBER, "VERTSIZE", "Device height (millimeters)" },
    { 8, CAP_NUMBER, "HORZRES", "Device width  (pixels)" },
    { 10, CAP_NUMBER, "VERTRES", "Device height (pixels)" },
    { 88, CAP_NUMBER, "LOGPIXELSX", "Pixels per logical inch (X)" },
    { 90, CAP_NUMBER, "LOGPIXELSY", "Pixels per logical inch (Y)" },
    { 12, CAP_NUMBER, "BITSPIXEL", "Colour resolution (bits/pixel)" },
    { 14, CAP_NUMBER, "PLANES", "Numberof color planes" },
    { 20, CAP_NUMBER, "NUMMARKERS", "Number of markers" },
    { 16, CAP_NUMBER, "NUMBRUSHES", "Number of device-specific brushes" },
    { 18, CAP_NUMBER, "NUMPENS", "Numberof device-specific pens" },
    { 22, CAP_NUMBER, "NUMFONTS", "Number of device-specific fonts" },
    { 104, CAP_NUMBER, "SIZEPALETTE", "Number of entries in the system color table/palette" },
    { 24, CAP_NUMBER, "NUMCOLORS", "Number of entries in the device's color table/palette" },
    { 108, CAP_NUMBER, "COLORRES", "Actual color resolution of the device (bits/pixel)" },
    { 40, CAP_NUMBER, "ASPECTX", "Pixelaspect ratio (x)" },
    { 42, CAP_NUMBER, "ASPECTY", "Pixelaspect ratio (y)" },
    { 44, CAP_NUMBER, "ASPECTXY", "Pixelaspect ratio (xy)" },
    { 36, CAP_YESNO, "CLIPCAPS", "Device supports rectangular clipping" },
    { 110, CAP_NUMBER, "PHYSICALWIDTH", "Physical page width (pixels)" },
    { 111, CAP_NUMBER, "PHYSICALHEIGHT", "Physical page height (pixels)" },
    { 112, CAP_NUMBER, "PHYSICALOFFSETX", "Left page margin (pixels)" },
    { 113, CAP_NUMBER, "PHYSICALOFFSETY", "Top page margin (pixeels)" },
    { 114, CAP_NUMBER, "SCALINGFACTORX", "Scaling factor for the x-axis of the printer" },
    { 115, CAP_NUMBER, "SCALINGFACTORY", "Scaling factor for the y-axis of the printer" },
    { 119, CAP_NUMBER, "BLTALIGNMENT", "Preferred horizontal drawing alignment (pixels)" },
    { 0, CAP_BLANK, "", "" },
    { 38, CAP_FLAGS, "RASTERCAPS", "Raster Capabilities" },
    { 0, CAP_BLANK, "", "" },
    { 28, CAP_FLAGS, "CURVECAPS", "Curve Capabilities" },
    { 0, CAP_BLANK, "", "" },
    { 30, CAP_FLAGS, "LINECAPS", "Line Capabilities" },
    { 0, CAP_BLANK, "", "" },
    { 32, CAP_FLAGS, "POLYGONALCAPS", "Polygon Capabilities" },
    { 0, CAP_BLANK, "", "" },
    { 34, CAP_FLAGS, "TEXTCAPS", "Text Capabilities" },
    { 0, CAP_BLANK, "", "" },
    { 120, CAP_FLAGS, "SHADEBLENDCAPS", "Shading Capabilities" },
};

// Indexed by the TECHNOLOGY value itself, so position matters: 0 gives the first name, and
// negative values or values from 7 up print as Unknown.
const char* const technologies[] = { "Vector plotter", "Raster display", "Raster printer", "Raster camera",
    "Character stream", "Metafile", "Display File" };

// Printed in this table's order under the RASTERCAPS line, each text followed by Yes or No for its
// bit.
const FLAGTEXT rasterflags[] = { { 0x2, "Requires banding support" }, { 0x400, "Supports fonts greater than 64k" },
    { 0x1, "Supports transferring bitmaps" }, { 0x8, "Supports bitmaps larger than 64k" },
    { 0x8000, "Supports device bitmaps." }, { 0x80, "Supports the SetDIBits and GetDIBits functions" },
    { 0x200, "Supports the SetDIBitsToDevice function" }, { 0x1000, "Supports flood fills" },
    { 0x10, "Supports features of Windows 2.0 (RC_GDI20_OUTPUT)" },
    { 0x20, "Supports features of Windows 2.0 (RC_GDI20_STATE)" }, { 0x4000, "Undocumented (RC_OP_DX_OUTPUT)" },
    { 0x100, "Is a palette-based device" }, { 0x40, "Saves bitmaps locally in shadow memory." },
    { 0x4, "Supports scaling" }, { 0x800, "Supports StretchBlt function" },
    { 0x2000, "Supports StretchDIBits function" } };
const FLAGTEXT curveflags[] = { { 0x1, "Can draw circles" }, { 0x2, "Can draw pie wedges" },
    { 0x4, "Can draw chord arcs" }, { 0x8, "Can draw ellipses" }, { 0x10, "Can draw wide borders" },
    { 0x20, "Can draw styled borders" }, { 0x40, "Can draw borders that are wide and styled" },
    { 0x80, "Can draw interiors" }, { 0x100, "Can draw rounded rectangles" } };
const FLAGTEXT lineflags[] = { { 0x2, "Can draw a polyline" }, { 0x4, "Can draw a marker" },
    { 0x8, "Can draw multiple markers" }, { 0x10, "Can draw wide lines" }, { 0x20, "Can draw styled lines" },
    { 0x40, "Can draw lines that are wide and styled" }, { 0x80, "Can draw interiors" } };
const FLAGTEXT polygonflags[] = { { 0x1, "Can draw alternate-fill polygons" }, { 0x2, "Can draw rectangles" },
    { 0x4, "Can draw winding-fill polygons" }, { 0x4, "Can draw trapezoids" },
    { 0x8, "Can draw a single scanline" }, { 0x10, "Can draw wide borders" }, { 0x20, "Can draw styled borders" },
    { 0x40, "Can draw borders that are wide and styled" }, { 0x80, "Can draw interiors" },
    { 0x100, "Can draw poly-polygons" }, { 0x200, "Can draw PATHS" } };
const FLAGTEXT textflags[] = { { 0x1, "Device is capable of character output precision" },
    { 0x2, "Device is capable of stroke output precision" }, { 0x4, "Device is capable of stroke clip precision" },
    { 0x8, "Device is capable of 90-degree character rotation" },
    { 0x10, "Device is capable of any character rotation" },
    { 0x20, "Device can scale independently in the x- and y-directions" },
    { 0x40, "Device is capable of doubled character for scaling" },
    { 0x80, "Device uses integer multiples only for character scaling" },
    { 0x100, "Device uses any multiples for exact character scaling" },
    { 0x200, "Device can draw double-weight characters" }, { 0x400, "Device can italicize" },
    { 0x800, "Device can underline" }, { 0x1000, "Device can draw strikeouts" },
    { 0x2000, "Device can draw raster fonts" }, { 0x4000, "Device can draw vector fonts" },
    { 0x10000, "Device cannot scroll using a bit-block transfer" } };
const FLAGTEXT shadeflags[] = { { 0x1, "Handles the SourceConstantAlpha member of BLENDFUNCTION structure" },
    { 0x10, "Can gradient fill rectangles" }, { 0x20, "Can gradient fill triangles" },
    { 0x2, "Handles per-pixel alpha in AlphaBlend" }, { 0x4, "Handles premultiplied alpha in AlphaBlend" } };

// Ties a mask's GetDeviceCaps index to its texts; count comes from std::size, so it follows the
// table when texts are added.
struct FLAGSET {
    int index;
    const FLAGTEXT* flags;
    size_t count;
};

// One entry for each CAP_FLAGS row of caprows, with the same six indices.
const FLAGSET flagsets[] = {
    { 38, rasterflags, std::size(rasterflags) },
    { 28, curveflags, std::size(curveflags) },
    { 30, lineflags, std::size(lineflags) },
    { 32, polygonflags, std::size(polygonflags) },
    { 34, textflags, std::size(textflags) },
    { 120, shadeflags, std::size(shadeflags) },
};

// Linear search by GetDeviceCaps index; the found entry is dereferenced directly, so callers pass
// only indices listed in flagsets, as capabilities() does with its CAP_FLAGS rows.
const FLAGSET& flagsof(int index)
{
    return *std::find_if(std::begin(flagsets), std::end(flagsets), [&](const FLAGSET& set) { return set.index == index; });
}

// Writes text, then dots up to width columns; text as long as width or longer gets no dots and is
// not cut. For example "Pixels" with width 10 becomes "Pixels....".
void pad(VFILE& file, const char* text, int width)
{
    file.puts(text);
    for (int n = int(std::strlen(text)); n < width; ++n)
        file.putc('.');
}

// The 110-character line of '=' that frames each report heading above and below.
std::string rule()
{
    return std::string(110, '=');
}

// The page lines: sizes in inches (with their inch marks) and millimetres.
void pagelines(VFILE& file, HDC dc)
{
    // Both resolutions are divisors below, so a zero from the driver ends the page lines with a
    // notice instead of a division by zero.
    int dpix = GetDeviceCaps(dc, LOGPIXELSX);
    int dpiy = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpix == 0 || dpiy == 0) {
        file.puts("*** Page dimensions cannot be determined as\n*** the driver returns zero for logical pixels/inch!\n");
        return;
    }
    // Turns a size in device pixels into inches by that axis's pixels per inch, then into
    // millimetres at 25.4 per inch: 5100 x 6600 pixels at 600 x 600 give 8.50" x 11.00" (215.90mm
    // x 279.40mm).
    auto size = [&](const char* label, int width, int height) {
        double w = double(width) / dpix;
        double h = double(height) / dpiy;
        file.printf("%s%.2f\" x %.2f\" (%.2fmm x %.2fmm).\n", label, w, h, w * 25.4, h * 25.4);
    };
    size("Physical Page Size......: ", GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT));
    size("Printable Area..........: ", GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
    // The offsets are the unprintable strips at the left and top of the physical page, converted
    // the same way: 150 pixels at 600 per inch give 0.25" (6.35mm).
    double left = double(GetDeviceCaps(dc, PHYSICALOFFSETX)) / dpix;
    double top = double(GetDeviceCaps(dc, PHYSICALOFFSETY)) / dpiy;
    file.printf("Printable Area Indent...: %.2f\" (%.2fmm) from left, %.2f\" (%.2fmm) from top.\n", left, left * 25.4,
        top, top * 25.4);
}

void capabilities(VFILE& file, HDC dc)
{
    // Column widths are measured from the tables themselves, so a longer row or flag text widens
    // every line instead of breaking the columns.
    int longestdescription = 0;
    int longestname = 0;
    int longestflag = 0;
    for (const CAPROW& row : caprows) {
        longestdescription = std::max(longestdescription, int(std::strlen(row.description)));
        longestname = std::max(longestname, int(std::strlen(row.name)));
    }
    for (const FLAGSET& set : flagsets)
        for (size_t i = 0; i < set.count; ++i)
            longestflag = std::max(longestflag, int(std::strlen(set.flags[i].text)));
    // w1 holds a description plus at least two dots, w2 a name with its parentheses plus at least
    // two dots. Flag lines span both columns after a three-space indent, so when the longest would
    // not fit, w1 grows: a longest flag of 70 characters with w1 + w2 = 72 makes w1 75.
    int w1 = longestdescription + 2;
    int w2 = longestname + 4;
    if (w1 + w2 < longestflag + 5)
        w1 = longestflag + 5;

    for (const CAPROW& row : caprows) {
        if (row.kind == CAP_BLANK) {
            file.putc('\n');
            continue;
        }
        dump_heading(file, row.description, w1, row.name, w2);
        // Every non-blank row queries the device, flag rows included.
        int value = GetDeviceCaps(dc, row.index);
        switch (row.kind) {
        case CAP_NUMBER:
            file.printf("%d\n", value);
            break;
        // Split into hundreds and remainder: 305 prints as 3.05 and 1024 as 10.24.
        case CAP_VERSION:
            file.printf("%d.%02d\n", value / 100, value % 100);
            break;
        case CAP_YESNO:
            file.printf("%s\n", value ? "Yes" : "No");
            break;
        case CAP_ENUM:
            // The value indexes technologies directly, so only 0 to 6 have a name; any other value
            // is shown as eight hex digits.
            if (value >= 0 && value < int(std::size(technologies)))
                file.printf("%s (%d)\n", technologies[value], value);
            else
                file.printf("Unknown (0x%08X)\n", unsigned(value));
            break;
        // The whole mask is printed first, then one line per text of its FLAGSET, each reading Yes
        // when its bit is set in the value; a mask of 0 prints None. followed by every line
        // reading No.
        case CAP_FLAGS: {
            if (value)
                file.printf("0x%08X.\n", unsigned(value));
            else
                file.puts("None.\n");
            const FLAGSET& set = flagsof(row.index);
            for (size_t i = 0; i < set.count; ++i) {
                // The three-space indent counts toward the padded width, so flag lines end at the
                // same column as the heading lines built by dump_heading.
                std::string line = std::string("   ") + set.flags[i].text;
                pad(file, line.c_str(), w1 + w2);
                file.printf(": %s\n", (unsigned(value) & set.flags[i].bit) ? "Yes" : "No");
            }
            break;
        }
        // CAP_BLANK rows were handled before the query; this case only completes the switch.
        case CAP_BLANK:
            break;
        }
    }
}

// The default printer is the process's own PDF printer only when the system names no default.
bool nosystemprinter()
{
    // A failed lookup of the system default counts as the system naming no default.
    HGLOBAL names = nullptr;
    HGLOBAL settings = nullptr;
    if (!APPLNPRINT::getdefprinter(&names, &settings))
        return true;
    auto* block = static_cast<const DEVNAMES*>(GlobalLock(names));
    // The device name sits wDeviceOffset bytes into the locked DEVNAMES block; the comparison with
    // PDFPRINTER is exact and case-sensitive.
    bool own = std::strcmp(reinterpret_cast<const char*>(block) + block->wDeviceOffset, PDFPRINTER) == 0;
    // Both handles were obtained for this check alone and are freed here, apart from APPLNPRINT's
    // own devnames and devmode.
    GlobalUnlock(names);
    GlobalFree(names);
    GlobalFree(settings);
    return own;
}

} // namespace

// Writes "description....(NAME)...: " so the value that follows starts at column textwidth +
// namewidth + 2.
void dump_heading(VFILE& file, const char* text, int textwidth, const char* name, int namewidth)
{
    pad(file, text, textwidth);
    pad(file, ("(" + std::string(name) + ")").c_str(), namewidth);
    file.puts(": ");
}

int op_dumpcaps(VFILE& file, char* devicename)
{
    // The printer's settings live in APPLNPRINT's shared handles; when either is missing the
    // system default is tried, then the program's own printer, and nothing is written (0) if both
    // fail.
    if (!APPLNPRINT::devnames || !APPLNPRINT::devmode) {
        if (!APPLNPRINT::getdefprinter(&APPLNPRINT::devnames, &APPLNPRINT::devmode)
            && !APPLNPRINT::getqjprinter(&APPLNPRINT::devnames, &APPLNPRINT::devmode))
            return 0;
    }
    // The report needs a device context to query; without one it returns 0 before writing
    // anything.
    HDC dc = APPLNPRINT::getcontext(0, 1);
    if (!dc)
        return 0;
    // The DEVNAMES block holds the driver, device and output names as strings at byte offsets from
    // its start; it stays locked only while they are read.
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(APPLNPRINT::devnames));
    const char* base = reinterpret_cast<const char*>(names);
    // A caller-supplied buffer receives the device name alongside the report.
    if (devicename)
        copyoutputname(devicename, base + names->wDeviceOffset);
    std::string line = rule();
    file.printf("%s\nGeneral Information\n%s\n\n", line.c_str(), line.c_str());
    if (nosystemprinter())
        file.puts("*** The system offers no printer of its own as its default: this report is of the\n"
                  "*** program's own \"Print to PDF\" printer.\n\n");
    file.printf("Printer Driver Name.....: \"%s\".\n", base + names->wDriverOffset);
    file.printf("Printer Device Name.....: \"%s\".\n", base + names->wDeviceOffset);
    file.printf("Printer Output Name.....: \"%s\".\n", base + names->wOutputOffset);
    GlobalUnlock(APPLNPRINT::devnames);
    pagelines(file, dc);

    file.printf("\n%s\nDump of Device Capabilities\n%s\n\n", line.c_str(), line.c_str());
    file.puts("The following are the printer's capabilities as this program reads them from the\n");
    file.puts("system's print service (CUPS) and the printer's page set-up:\n\n");
    capabilities(file, dc);

    file.printf("\n%s\nDump of Device Mode\n%s\n\n", line.c_str(), line.c_str());
    file.puts("The following represents a dump of the printer settings (DEVMODE) this program keeps\n");
    file.puts("for the printer. If you have used the Printer Setup option then these settings\n");
    file.puts("should reflect any changes made to the printer configuration.\n\n");
    // The DEVMODE is dumped only when locking succeeds and the block is at least as large as
    // DEVMODEA, so a shorter block is not read past its end.
    const auto* settings = static_cast<const DEVMODEA*>(GlobalLock(APPLNPRINT::devmode));
    if (!settings || GlobalSize(APPLNPRINT::devmode) < sizeof(DEVMODEA))
        file.puts("\n*** No DEVMODE structure was obtained for this printer. ***\n");
    else {
        dump_devmode(file, settings);
        file.puts("\nA 'Not Assigned' means that this field of the DEVMODE structure was not\n");
        file.puts("initialised by the device.\n");
    }
    // Unlocks whatever was locked, including a block too small to dump.
    if (settings)
        GlobalUnlock(APPLNPRINT::devmode);
    // Ends the output with a zero byte after the text.
    file.putc(0);
    // The context from getcontext is deleted before reporting success with 1.
    DeleteDC(dc);
    return 1;
}
