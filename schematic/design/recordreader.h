#pragma once

// Reading the fields of the design's files with every count and length checked against what
// remains of the file before it is used. The first failure keeps its reason; every read after it
// fails too, so a reader can chain fields and test once.

#include <cstdint>
#include <string>

class VFILE;

class RECORDREADER {
public:
    RECORDREADER(VFILE& file, int version, std::string& fault)
        : file(file)
        , version(version)
        , fault(fault)
    {
    }

    int u8(uint8_t& value);
    int u16(uint16_t& value);
    int u32(uint32_t& value);
    int coord(int32_t& value);
    int bytes(void* buffer, int n);
    int skip(int n);
    // A counted string, cut to max characters.
    int string(std::string& value, size_t max);
    // A u16 count of items of at least itemsize bytes each that the rest of the file can hold.
    int count(uint16_t& value, long itemsize);
    // Whether n items of itemsize bytes fit in the rest of the file; else fails with why.
    int fits(uint64_t n, long itemsize, const char* why);
    // Records the reason (the first one stays) and answers 0.
    int fail(const char* why);
    int failed() const { return !fault.empty(); }

    VFILE& file;
    const int version;

private:
    int cut() { return fail("the file is cut short"); }

    std::string& fault;
};
