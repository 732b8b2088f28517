#pragma once

// The fields of graph and trace records on a VFILE, little-endian, with every read checked: the
// first failure sticks, and a count or length is refused when the rest of the file cannot hold
// what it announces. A BOX is stored as geomfile.h stores it (scaled by the file unit).
// Callers: graphrecord.cpp and tracerecord.cpp.

#include <cstdint>
#include <string>

#include "platform/ombrel/box.h"

class VFILE;

class RECORDIN {
public:
    explicit RECORDIN(VFILE& file);

    uint8_t u8();
    uint16_t u16();
    int32_t i32();
    double f64();
    // A counted string, cut to max characters.
    std::string str(size_t max);
    // n raw bytes, NUL-padded: the text up to the first NUL, cut to max characters.
    std::string fixed(int n, size_t max);
    BOX box();
    // n bytes into buffer.
    void raw(void* buffer, long n);
    // Marks the record damaged.
    void fail() { ok = false; }
    // Whether n more bytes could still be there.
    bool fits(long long n);
    bool good() const { return ok; }
    VFILE& file() { return f; }

private:
    VFILE& f;
    long end;
    bool ok = true;
};

class RECORDOUT {
public:
    explicit RECORDOUT(VFILE& file)
        : f(file)
    {
    }

    void u8(int v);
    void u16(int v);
    void i32(int32_t v);
    void f64(double v);
    void str(const std::string& s);
    void box(const BOX& b);
    void raw(const void* buffer, long n);
    void fail() { ok = false; }
    bool good() const { return ok; }
    VFILE& file() { return f; }

private:
    VFILE& f;
    bool ok = true;
};
