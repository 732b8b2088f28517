#pragma once

// A graph record framed for the fuzzer and its corpus (tests/records/): u16 little-endian version
// word (the file version is 400 plus the word modulo 400, the range the readers branch over),
// one byte of file flags (bit 2: deflated samples), then the record from its class byte on.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/files/ramfile.h"
#include "schematic/graphs/graphkinds.h"

constexpr size_t FRAMEDRECORD_HEADER = 3;

// The graph the framed record makes; null when refused.
inline std::unique_ptr<GRAPH> readframedrecord(const uint8_t* data, size_t size)
{
    if (size <= FRAMEDRECORD_HEADER)
        return nullptr;
    RAMFILE file;
    file.write(data + FRAMEDRECORD_HEADER + 1, int(size - FRAMEDRECORD_HEADER - 1));
    file.rewind();
    file.version = 400 + (data[0] | data[1] << 8) % 400;
    file.setflags(data[2] & 2u);
    std::unique_ptr<GRAPH> graph = makegraph(data[FRAMEDRECORD_HEADER]);
    if (!graph || !graph->read(&file))
        return nullptr;
    return graph;
}
