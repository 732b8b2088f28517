/*
 * Reads and writes the little-endian numbers and length-prefixed strings used by library files,
 * index caches and library streams. LIBCURSOR walks a borrowed byte range. Each reader either
 * takes its whole field or leaves position where it was and sets fault. LIBWRITER appends the same
 * fields to its vector, and patch32 rewrites a u32 placed earlier. packrecord and unpackrecord
 * frame a writer's bytes in a DPKB behind a length word that counts itself, and checksum64 hashes
 * bytes with FNV-1a.
 */
#include "platform/lunder/libbytes.h"

#include "core/containers/dpkb.h"
#include "core/files/littleendian.h"

#include <cstring>

// position never passes size, so comparing n with remaining() cannot overflow, where position + n
// could for a huge n.
bool LIBCURSOR::take(size_t n)
{
    if (n > remaining()) {
        fault = "passes the end of the file";
        return false;
    }
    position += n;
    return true;
}

bool LIBCURSOR::u8(uint8_t& value)
{
    if (!take(1))
        return false;
    // take has already moved past the byte, so the value is read one byte back.
    value = data[position - 1];
    return true;
}

bool LIBCURSOR::u16(uint16_t& value)
{
    if (!take(2))
        return false;
    value = readle16(data + position - 2);
    return true;
}

bool LIBCURSOR::u32(uint32_t& value)
{
    if (!take(4))
        return false;
    value = readle32(data + position - 4);
    return true;
}

bool LIBCURSOR::u64(uint64_t& value)
{
    uint32_t low = 0;
    uint32_t high = 0;
    size_t start = position;
    // If the high half fails after the low half was read, position has moved four bytes. Restoring
    // start keeps the rule that a field is taken whole or not at all. Example: with 6 bytes left,
    // low takes 4, high fails, and position returns to start.
    if (!u32(low) || !u32(high)) {
        position = start;
        return false;
    }
    // The low word comes first: bytes 01 00 00 00 02 00 00 00 give 0x200000001.
    value = low | uint64_t(high) << 32;
    return true;
}

bool LIBCURSOR::str(const char*& value, uint16_t& length, size_t max)
{
    size_t start = position;
    uint16_t n = 0;
    if (!u16(n))
        return false;
    // The two length bytes are already taken, so each refusal below rewinds to start.
    if (n > max) {
        position = start;
        fault = "is longer than allowed";
        return false;
    }
    if (size_t(n) + 1 > remaining()) {
        position = start;
        fault = "passes the end of the file";
        return false;
    }
    const uint8_t* p = here();
    // The byte after the n characters must be the NUL, so value can serve as a C string pointing
    // into data without a copy.
    if (p[n] != 0) {
        position = start;
        fault = "lacks its terminator";
        return false;
    }
    // An inner NUL would make the C string shorter than length.
    if (std::memchr(p, 0, n)) {
        position = start;
        fault = "holds a NUL character";
        return false;
    }
    value = reinterpret_cast<const char*>(p);
    length = n;
    // Moves past the characters and the terminator: "7400" advances 4 + 1 bytes after its two
    // length bytes.
    position += size_t(n) + 1;
    return true;
}

bool LIBCURSOR::skip(size_t n)
{
    return take(n);
}

void LIBWRITER::u16(uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void LIBWRITER::u32(uint32_t value)
{
    u16(static_cast<uint16_t>(value));
    u16(static_cast<uint16_t>(value >> 16));
}

void LIBWRITER::u64(uint64_t value)
{
    u32(static_cast<uint32_t>(value));
    u32(static_cast<uint32_t>(value >> 32));
}

void LIBWRITER::str(const char* s)
{
    // A null s is written as an empty string: 00 00 and then the NUL.
    size_t n = s ? std::strlen(s) : 0;
    u16(static_cast<uint16_t>(n));
    raw(s, n);
    u8(0);
}

void LIBWRITER::raw(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
}

// offset must name four bytes already in bytes; operator[] neither checks nor grows the vector.
void LIBWRITER::patch32(size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

int packrecord(DPKB& buffer, const LIBWRITER& record)
{
    // The length counts its own word: a 10-byte record in a buffer with 2-byte words gets 12. The
    // sum is taken in 64 bits so it cannot wrap.
    uint64_t length = buffer.wordsize() + uint64_t(record.bytes.size());
    // A 2-byte word holds at most 0xFFFF; wider words are held to RECORDMAX.
    if (length > (buffer.wordsize() == 2 ? 0xFFFFu : RECORDMAX)) {
        return 0;
    }
    auto* at = static_cast<uint8_t*>(buffer.alloc(static_cast<unsigned>(length)));
    for (unsigned i = 0; i < buffer.wordsize(); ++i) {
        at[i] = static_cast<uint8_t>(length >> (8 * i));
    }
    std::memcpy(at + buffer.wordsize(), record.bytes.data(), record.bytes.size());
    return 1;
}

bool unpackrecord(DPKB& buffer, LIBCURSOR& record)
{
    const uint8_t* start = buffer.getptr;
    size_t left = static_cast<size_t>(buffer.base + buffer.size - start);
    unsigned word = buffer.wordsize();
    // There is not room for even a length word. The cursor goes to the end so that later calls
    // stop too.
    if (left < word) {
        buffer.getptr = buffer.base + buffer.size;
        return false;
    }
    uint32_t length = word == 2 ? readle16(start) : readle32(start);
    // get is relied on to refuse a length past what remains. A length below the word size is
    // refused as well, since length - word would wrap.
    if (!buffer.get(length) || length < word) {
        buffer.getptr = buffer.base + buffer.size;
        return false;
    }
    // The cursor covers only this record's bytes, so its reads cannot run into the next record.
    record = LIBCURSOR(start + word, length - word);
    return true;
}

uint64_t checksum64(const void* bytes, size_t size)
{
    // FNV-1a starts from the offset basis, then xors in each byte and multiplies by the prime.
    // Empty input returns the basis.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const auto* p = static_cast<const uint8_t*>(bytes); size-- > 0; ++p)
        hash = (hash ^ *p) * 0x100000001B3ull;
    return hash;
}
