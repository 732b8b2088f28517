// Feeds bytes to the graph loader as a framed graph record (framedrecord.h): a damaged record is
// refused, never a crash.
#include "schematic/graphs/fuzz/framedrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readframedrecord(data, size);
    return 0;
}
