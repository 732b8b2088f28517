/*
 * Reads and writes fixed-size little-endian fields, counted strings and boxes. Each reader method
 * goes through raw, which checks the length against the file end found at construction. Once a
 * read fails, ok stays false: later reads return zeros and callers test good() once at the end.
 * Writers stop writing after the first short write.
 */
#include "schematic/graphs/recordio.h"

#include <cstring>
#include <vector>

#include "core/files/littleendian.h"
#include "core/files/vfile.h"
#include "platform/ombrel/geomfile.h"

RECORDIN::RECORDIN(VFILE& file)
    : f(file)
{
    // Finds the end once and seeks back, so fits can measure what is left without moving the file.
    const long at = f.tell();
    f.seek(0, 2);
    end = f.tell();
    f.seek(at, 0);
}

bool RECORDIN::fits(long long n)
{
    // A negative count, or one longer than what remains, marks the reader failed, and nothing sets
    // it back.
    if (n < 0 || n > (long long)end - f.tell())
        ok = false;
    return ok;
}

void RECORDIN::raw(void* buffer, long n)
{
    if (!ok || !fits(n) || f.read(buffer, int(n)) != n) {
        ok = false;
        // On failure the buffer is zeroed, so callers get zero numbers and empty strings, not
        // stale bytes.
        std::memset(buffer, 0, size_t(n > 0 ? n : 0));
    }
}

uint8_t RECORDIN::u8()
{
    unsigned char b[1];
    raw(b, 1);
    return b[0];
}

uint16_t RECORDIN::u16()
{
    unsigned char b[2];
    raw(b, 2);
    return readle16(b);
}

int32_t RECORDIN::i32()
{
    unsigned char b[4];
    raw(b, 4);
    return int32_t(readle32(b));
}

double RECORDIN::f64()
{
    unsigned char b[8];
    raw(b, 8);
    // The low word comes first; its bits are then copied into a double as they are.
    uint64_t bits = readle32(b) | uint64_t(readle32(b + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string RECORDIN::str(size_t max)
{
    const int n = u8();
    std::string s(size_t(n), '\0');
    raw(s.data(), n);
    // The text ends at the first NUL inside the counted bytes.
    s.resize(std::strlen(s.c_str()));
    if (s.size() > max)
        s.resize(max);
    return s;
}

std::string RECORDIN::fixed(int n, size_t max)
{
    // A spare NUL after the n bytes ends the string even when the field is full.
    std::vector<char> bytes(size_t(n) + 1, '\0');
    raw(bytes.data(), n);
    std::string s(bytes.data());
    if (s.size() > max)
        s.resize(max);
    return s;
}

BOX RECORDIN::box()
{
    BOX b;
    if (fits(16) && !vfread(b, f))
        ok = false;
    return b;
}

void RECORDOUT::raw(const void* buffer, long n)
{
    if (ok && n > 0 && f.write(buffer, int(n)) != n)
        ok = false;
}

void RECORDOUT::u8(int v)
{
    const unsigned char b = static_cast<unsigned char>(v);
    raw(&b, 1);
}

void RECORDOUT::u16(int v)
{
    unsigned char b[2];
    writele16(b, uint16_t(v));
    raw(b, 2);
}

void RECORDOUT::i32(int32_t v)
{
    unsigned char b[4];
    writele32(b, uint32_t(v));
    raw(b, 4);
}

void RECORDOUT::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    unsigned char b[8];
    writele32(b, uint32_t(bits));
    writele32(b + 4, uint32_t(bits >> 32));
    raw(b, 8);
}

void RECORDOUT::str(const std::string& s)
{
    // The count is one byte, so longer strings are cut to 255 characters.
    const size_t n = s.size() > 255 ? 255 : s.size();
    u8(int(n));
    raw(s.data(), long(n));
}

void RECORDOUT::box(const BOX& b)
{
    if (ok && !vfwrite(b, f))
        ok = false;
}
