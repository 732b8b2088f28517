/*
 * Converts a design of an older version through the converter library, loaded at run time. It
 * looks up the library's "convert" and "endmsg" entries, rewinds the source and lets convert write
 * the target. Success is shown on the status line; a failure is reported with the library's
 * reason. Once loaded, the library is freed on every path.
 */
#include "schematic/design/converter.h"

#include "core/files/ramfile.h"
#include "platform/tirsk/statusline.h"
#include "platform/win/modules.h"
#include "platform/win/winerror.h"
#include "schematic/design/designmessages.h"

#include <cstdio>

int convertdesign(const char* path, VFILE& source, RAMFILE& target, int version)
{
    char text[256];
    // The version is split into major and minor parts: 830 shows as 8 and 30.
    std::snprintf(text, sizeof text, MSG_CONVERTING.text, version / 100, version % 100, CONVERTERNAME);
    status(text);
    HMODULE library = LoadLibraryA(CONVERTERNAME);
    if (!library) {
        reportfault(MSG_NOCONVERTER.id, MSG_NOCONVERTER.text, static_cast<unsigned long>(GetLastError()),
            CONVERTERNAME);
        return 0;
    }
    auto convert = reinterpret_cast<CONVERTFUNCTION>(GetProcAddress(library, "convert"));
    auto endmsg = reinterpret_cast<ENDMSGFUNCTION>(GetProcAddress(library, "endmsg"));
    int done = 0;
    if (!convert || !endmsg) {
        reportfault(MSG_CONVERTERENTRIES.id, MSG_CONVERTERENTRIES.text, CONVERTERNAME);
    } else {
        // The source is rewound so the converter reads it from its first byte.
        source.rewind();
        done = convert(path, &source, &target) != 0;
        if (done) {
            status(MSG_CONVERTED.text);
        } else {
            const char* reason = endmsg();
            // A null reason from endmsg is reported as empty text.
            reportfault(MSG_CONVERSIONFAILED.id, MSG_CONVERSIONFAILED.text, reason ? reason : "");
        }
    }
    FreeLibrary(library);
    return done;
}
