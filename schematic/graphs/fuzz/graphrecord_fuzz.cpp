// Feeds bytes to the graph loader as a graph record (class byte first, file version and flags
// from the first three bytes): a damaged record is refused, never a crash.
#include <cstddef>
#include <cstdint>

#include "core/files/ramfile.h"
#include "schematic/graphs/graphkinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    RAMFILE file;
    file.write(data + 4, int(size - 4));
    file.rewind();
    file.version = 400 + (data[0] | data[1] << 8) % 400;
    file.setflags(data[2] & 2);
    std::unique_ptr<GRAPH> graph = makegraph(data[3]);
    if (graph)
        graph->read(&file);
    return 0;
}
