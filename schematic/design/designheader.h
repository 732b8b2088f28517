#pragma once

// The header of a design file: 180 bytes behind the file's 21-byte magic (176 below version 750),
// kept whole in memory. Offsets from the start of the header, numbers little-endian:
//   0   title, 88 bytes NUL-terminated (below 750: title 32, document number 22 at 32, revision 4 at
//       54, author 32 at 58, each NUL-terminated)
//   90  creation date text, 28 bytes      118 last-saved date text, 28 bytes
//   146 u16 writer stamp 812              148 u16 format version
//   152 u32 creation time (seconds since 1970)   156 u32 last-saved time
//   162 u16 netlist options (bit 0 global power nets, bit 1 default power rail connections)
//   164 u16 0    166 u16 model-cache word    168 u32 file unit    172 u32 0
//   176 u32 the stamp of the last back-annotation imported (adiimport.h; 0 below version 750)
// Bytes not named stay as they are.

#include <cstdint>
#include <ctime>
#include <string>

constexpr int HEADERSIZE = 180;
constexpr int OLDHEADERSIZE = 176; // below version 750
constexpr int HEADERSTAMP = 812;
constexpr int DESIGNTITLEMAX = 87;

struct DESIGNHEADER {
    // All zero, then the fields of a new design: both dates and times now, netlist options 3,
    // model cache on, file unit 1, this system's stamp and version.
    void initnew(time_t now);
    // Stamps a save: the current date and time as last saved, then stampformat.
    void stampsave(time_t now, int version);
    // The fields of the written format: the version, the stamp, the words at 164 and 172 zero,
    // file unit 1.
    void stampformat(int version);

    // The NUL-terminated text of the field, bounded by its size.
    std::string text(int offset, int size) const;
    // Stores at most size - 1 characters and a NUL, the rest of the field zero.
    void settext(int offset, int size, const char* value);
    std::string title() const { return text(0, DESIGNTITLEMAX + 1); }
    void settitle(const char* value) { settext(0, DESIGNTITLEMAX + 1, value); }

    uint16_t u16(int offset) const;
    uint32_t u32(int offset) const;
    void setu16(int offset, uint16_t value);
    void setu32(int offset, uint32_t value);

    int version() const { return u16(148); }
    int netoptions() const { return u16(162); }
    void setnetoptions(int options) { setu16(162, uint16_t(options)); }
    int modelcache() const { return u16(166); }
    void setmodelcache(int on) { setu16(166, uint16_t(on)); }
    int32_t unit() const { return static_cast<int32_t>(u32(168)); }
    uint32_t adistamp() const { return u32(176); }
    void setadistamp(uint32_t stamp) { setu32(176, stamp); }

    unsigned char bytes[HEADERSIZE] = {};
};

// Bits of the netlist options: power nets join across modules.
constexpr int NETOPT_GLOBALPOWERNETS = 0x01;

// Offsets and sizes of the fields of the older header.
constexpr int OLDTITLESIZE = 32;
constexpr int DOCNOOFFSET = 32;
constexpr int DOCNOSIZE = 22;
constexpr int REVOFFSET = 54;
constexpr int REVSIZE = 4;
constexpr int AUTHOROFFSET = 58;
constexpr int AUTHORSIZE = 32;
