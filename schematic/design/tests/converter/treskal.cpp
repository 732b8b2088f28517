// A stand-in of the outside converter of the oldest designs, for the tests: it hands the design
// back as version 830, unless the design's path names "STILL" (handed back unconverted) or "FAIL"
// (refused, with a reason).
#include <cstring>

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"

extern "C" int convert(const char* path, VFILE* source, VFILE* target)
{
    if (std::strstr(path, "FAIL"))
        return 0;
    vfcopy(*source, *target);
    if (!std::strstr(path, "STILL")) {
        target->seek(21 + 148, 0);
        vfputu16(830, *target);
    }
    return 1;
}

extern "C" const char* endmsg()
{
    return "The design is not one the converter knows.";
}
