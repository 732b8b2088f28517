/*
 * Writes and reads the defaults section: a length word, a marker, the fixed record of fonts, text
 * and dot settings, sheet sizes and colour records, then the module's graphic and text style
 * tables. readfixed and writedefaults list the same fields in the same order and widths, so a
 * change to one must be matched in the other. readdefaults fills a copy and takes it into defaults
 * only when the marker matched and the whole fixed part was read; either way the style tables are
 * read after it.
 */
#include "schematic/design/designdefaults.h"

#include <cstring>

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"
#include "platform/casq/styles.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/objects/styletables.h"

namespace {

constexpr char MARKER[28] = "DESIGN CONFIGURATION DATA\x1A";
// Only the 25 text bytes of the marker are compared, not the 0x1A and the NULs after it.
constexpr int MARKERCOMPARED = 25;

int putrecord(const COLOURRECORD& record, VFILE& f)
{
    for (uint32_t word : record.words)
        if (!vfputu32(word, f))
            return 0;
    return 1;
}

int getrecord(COLOURRECORD& record, VFILE& f)
{
    for (uint32_t& word : record.words)
        if (!vfgetu32(f, word))
            return 0;
    return 1;
}

int getint(int32_t& value, VFILE& f)
{
    return vfgetcoord(f, value);
}

// Consumes a u16 padding word that writedefaults writes as 0.
int skipu16(VFILE& f)
{
    uint16_t unused;
    return vfgetu16(f, unused);
}

int readfixed(VFILE& f, DESIGNDEFAULTS& d)
{
    uint8_t unused;
    // Each && stops at the first failure; the loops below keep ok false once it has failed, so a
    // short section is still reported even though the loops run on.
    int ok = f.read(d.fontface, FONTFACESIZE) == FONTFACESIZE && f.read(d.textfont, FONTFACESIZE) == FONTFACESIZE
        && vfgetu16(f, d.texteffects) && skipu16(f) && getint(d.textheight, f) && getint(d.textwidth, f)
        && vfgetu16(f, d.textjustify) && vfgetu16(f, d.styleword) && vfgetu16(f, d.dotshape) && skipu16(f)
        && getint(d.dotsize, f) && getint(d.sheetwidth, f) && getint(d.sheetheight, f) && getint(d.sheet2width, f)
        && getint(d.sheet2height, f) && getrecord(d.hidden, f) && getrecord(d.grid, f) && vfgetu8(f, d.showhiddentext)
        && vfgetu8(f, d.showhiddenpins) && vfgetu8(f, unused) && vfgetu8(f, unused);
    for (COLOURRECORD& record : d.graphs)
        ok = ok && getrecord(record, f);
    for (COLOURRECORD& record : d.traces)
        ok = ok && getrecord(record, f);
    for (COLOURRECORD& record : d.digital)
        ok = ok && getrecord(record, f);
    for (uint32_t& colour : d.colours)
        ok = ok && vfgetu32(f, colour);
    ok = ok && getrecord(d.control, f) && getrecord(d.shadow, f);
    // Both face names are forced to end in a NUL, so a stored 40-byte name without one cannot run
    // into the next field.
    d.fontface[FONTFACESIZE - 1] = 0;
    d.textfont[FONTFACESIZE - 1] = 0;
    return ok;
}

} // namespace

DESIGNDEFAULTS& designdefaults()
{
    static DESIGNDEFAULTS defaults;
    return defaults;
}

TSTYLE newtextfont(const DESIGNDEFAULTS& d)
{
    // Only the bold, underline, italic and strikeout bits of the stored effects reach the font.
    TSTYLE font(d.textfont, d.textheight, d.textwidth, 0,
        d.texteffects & (TS_BOLD | TS_UNDERLINE | TS_ITALIC | TS_STRIKEOUT));
    font.updatefontflags();
    return font;
}

int writedefaults(VFILE& f, const DESIGNDEFAULTS& d)
{
    // Readers of files older than version 800 find the section by its length.
    uint32_t length = f.version >= 0 && f.version < 800 ? DEFAULTSFIXEDSIZE : 0;
    int ok = vfputu32(length, f) && f.write(MARKER, sizeof MARKER) == sizeof MARKER
        && f.write(d.fontface, FONTFACESIZE) == FONTFACESIZE && f.write(d.textfont, FONTFACESIZE) == FONTFACESIZE
        && vfputu16(d.texteffects, f) && vfputu16(0, f) && vfputcoord(d.textheight, f) && vfputcoord(d.textwidth, f)
        && vfputu16(d.textjustify, f) && vfputu16(d.styleword, f) && vfputu16(d.dotshape, f) && vfputu16(0, f)
        && vfputcoord(d.dotsize, f) && vfputcoord(d.sheetwidth, f) && vfputcoord(d.sheetheight, f)
        && vfputcoord(d.sheet2width, f) && vfputcoord(d.sheet2height, f) && putrecord(d.hidden, f)
        && putrecord(d.grid, f) && vfputu8(d.showhiddentext, f) && vfputu8(d.showhiddenpins, f) && vfputu16(0, f);
    for (const COLOURRECORD& record : d.graphs)
        ok = ok && putrecord(record, f);
    for (const COLOURRECORD& record : d.traces)
        ok = ok && putrecord(record, f);
    for (const COLOURRECORD& record : d.digital)
        ok = ok && putrecord(record, f);
    for (uint32_t colour : d.colours)
        ok = ok && vfputu32(colour, f);
    // The style tables always follow the fixed part, and readdefaults reads them whether or not it
    // skipped that part.
    return ok && putrecord(d.control, f) && putrecord(d.shadow, f) && graphicstyles().write(f) && textstyles().write(f);
}

int readdefaults(VFILE& f, DESIGNDEFAULTS& defaults, std::string* fault)
{
    uint32_t length;
    if (!vfgetu32(f, length)) {
        *fault = "the defaults section is cut short";
        return 0;
    }
    // Where the marker begins, kept so a section can be skipped by its length from here.
    long start = f.tell();
    long available = vfremaining(f);
    // An unset version of -1 is treated as the newest, so it takes the first case of readon.
    int version = f.version < 0 ? 0x7FFFFFFF : f.version;
    // Decides whether the fixed part is read in place: above 800 always, at 800 only with length
    // 0, below 800 only with length 728. E.g. version 750 with length 0 is not read, and the skip
    // below moves 0 bytes on to the style tables.
    int readon = version > 800 || (version == 800 && length == 0) || (version < 800 && length == DEFAULTSFIXEDSIZE);
    if (readon) {
        char marker[sizeof MARKER];
        // Reads into a copy, so a section cut short leaves defaults as they were.
        DESIGNDEFAULTS read = defaults;
        int marked = f.read(marker, sizeof marker) == sizeof marker && std::memcmp(marker, MARKER, MARKERCOMPARED) == 0;
        if (marked && !readfixed(f, read)) {
            *fault = "the defaults section is cut short";
            return 0;
        }
        // With a foreign marker, version 800 and above fail because they give no length to skip
        // by; older versions fall back to skipping.
        if (marked)
            defaults = read;
        else if (version >= 800) {
            *fault = "the defaults section has a foreign mark";
            return 0;
        } else {
            readon = 0;
        }
    }
    // The skip is measured from start, not from after the marker, since the marker bytes were
    // already read before the mismatch showed.
    if (!readon) {
        // A length longer than what remains in the file is refused before seeking.
        if (length > static_cast<uint64_t>(available)) {
            *fault = "the defaults section runs past the end of the file";
            return 0;
        }
        f.seek(start + static_cast<long>(length), 0);
    }
    if (!graphicstyles().read(f) || !textstyles().read(f)) {
        *fault = "the style tables are damaged";
        return 0;
    }
    return 1;
}
