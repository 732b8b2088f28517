#pragma once

// The design as its file and its database hold it, byte for byte: what an edit that failed must
// leave as it found it.

#include <algorithm>
#include <string>

#include "core/files/ramfile.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/design/design.h"
#include "schematic/design/designfile.h"
#include "schematic/design/designheader.h"
#include "schematic/objects/fileflags.h"

inline std::string designbytes(DESIGN& design)
{
    RAMFILE file;
    savedesign(design, file, 1, DESIGNVERSION);
    // A save stamps the clock's date and time into the header (its last-saved date text and time):
    // two images a second apart are the same design.
    constexpr int SAVEDDATE = DESIGNMAGICSIZE + 118;
    constexpr int SAVEDTIME = DESIGNMAGICSIZE + 156;
    if (file.length >= DESIGNMAGICSIZE + HEADERSIZE) {
        std::fill_n(file.buffer + SAVEDDATE, 28, 0);
        std::fill_n(file.buffer + SAVEDTIME, 4, 0);
    }
    design.getcdb()->save(file);
    std::string image(reinterpret_cast<const char*>(file.buffer), static_cast<size_t>(file.length));
    // A save stamps the second it ran (the last-saved date's text at 118, its seconds at 156): left
    // out, so that two images taken across a second's turn still compare equal.
    image.replace(DESIGNMAGICSIZE + 118, 28, 28, '\0');
    image.replace(DESIGNMAGICSIZE + 156, 4, 4, '\0');
    return image;
}

// Where two images first differ (a shorter one ends there); npos when they are the same.
inline size_t firstdifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return std::string::npos;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return at;
}
