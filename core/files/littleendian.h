#pragma once

#include <cstdint>

// The fields of the binary files the system reads (sound files, zip archives, model-library
// caches, library files and their index caches) are little-endian, whatever the machine's order;
// so are the records the schematic packs.
inline uint16_t readle16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t readle32(const unsigned char* p)
{
    return readle16(p) | static_cast<uint32_t>(readle16(p + 2)) << 16;
}

inline void writele16(unsigned char* p, uint16_t value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

inline void writele32(unsigned char* p, uint32_t value)
{
    writele16(p, static_cast<uint16_t>(value));
    writele16(p + 2, static_cast<uint16_t>(value >> 16));
}
