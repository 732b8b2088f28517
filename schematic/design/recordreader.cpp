/*
 * Each read first tests the shared fault string; a short read records a cut-short reason through
 * `fail`, which never overwrites the first reason.
 */
#include "schematic/design/recordreader.h"

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"
#include "platform/ombrel/geomfile.h"

int RECORDREADER::fail(const char* why)
{
    if (fault.empty())
        fault = why;
    return 0;
}

int RECORDREADER::u8(uint8_t& value)
{
    return !failed() && (vfgetu8(file, value) || cut());
}

int RECORDREADER::u16(uint16_t& value)
{
    return !failed() && (vfgetu16(file, value) || cut());
}

int RECORDREADER::u32(uint32_t& value)
{
    return !failed() && (vfgetu32(file, value) || cut());
}

int RECORDREADER::coord(int32_t& value)
{
    return !failed() && (vfgetcoord(file, value) || cut());
}

int RECORDREADER::bytes(void* buffer, int n)
{
    // A zero or negative n succeeds without touching the file.
    return !failed() && (n <= 0 || file.read(buffer, n) == n || cut());
}

int RECORDREADER::skip(int n)
{
    // A negative n converts to a huge unsigned count and fails the check.
    return fits(static_cast<uint64_t>(n), 1, "the file is cut short") && file.seek(n, 1) >= 0;
}

int RECORDREADER::string(std::string& value, size_t max)
{
    uint8_t length;
    char text[256];
    // All length bytes are read even when max is smaller, so the file stays positioned after the
    // string; `text` holds any 255 bytes a u8 length allows.
    if (!u8(length) || !bytes(text, length))
        return 0;
    value.assign(text, length < max ? length : max);
    return 1;
}

int RECORDREADER::fits(uint64_t n, long itemsize, const char* why)
{
    if (failed())
        return 0;
    if (n * static_cast<uint64_t>(itemsize) > static_cast<uint64_t>(vfremaining(file)))
        return fail(why);
    return 1;
}

int RECORDREADER::count(uint16_t& value, long itemsize)
{
    return u16(value) && fits(value, itemsize, "a count is larger than the rest of the file holds");
}
