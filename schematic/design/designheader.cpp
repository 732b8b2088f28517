/*
 * Keeps the design header as its raw bytes and reads or writes each field in place at its offset,
 * numbers little-endian: initnew fills a new design's fields, stampsave marks a save and calls
 * stampformat for the format fields, and the text accessors bound every copy by the field's size.
 */
#include "schematic/design/designheader.h"

#include <cstring>

#include "core/files/littleendian.h"
#include "platform/tirsk/datetext.h"
#include "schematic/objects/fileflags.h"

namespace {

constexpr int DATESIZE = 28;

} // namespace

void DESIGNHEADER::initnew(time_t now)
{
    std::memset(bytes, 0, sizeof bytes);
    settext(90, DATESIZE, fmtwindate(now, 0));
    settext(118, DATESIZE, fmtwindate(now, 0));
    setu32(152, static_cast<uint32_t>(now));
    setu32(156, static_cast<uint32_t>(now));
    setu16(146, HEADERSTAMP);
    setu16(148, DESIGNVERSION);
    // 3 sets both netlist option bits: global power nets and default power rail connections.
    setu16(162, 3);
    setu16(166, 1);
    setu32(168, 1);
}

void DESIGNHEADER::stampsave(time_t now, int version)
{
    settext(118, DATESIZE, fmtwindate(now, 0));
    setu32(156, static_cast<uint32_t>(now));
    stampformat(version);
}

void DESIGNHEADER::stampformat(int version)
{
    setu16(148, static_cast<uint16_t>(version));
    setu16(146, HEADERSTAMP);
    setu16(164, 0);
    setu32(168, 1);
    setu32(172, 0);
}

std::string DESIGNHEADER::text(int offset, int size) const
{
    const char* field = reinterpret_cast<const char*>(bytes + offset);
    // Bounded by size - 1 so the field's last byte is never taken as text: a 28-byte date field
    // yields at most 27 characters even when it holds no NUL.
    return std::string(field, strnlen(field, static_cast<size_t>(size - 1)));
}

void DESIGNHEADER::settext(int offset, int size, const char* value)
{
    // Zeroing the whole field first leaves the NUL in place and clears what a longer earlier value
    // left behind.
    std::memset(bytes + offset, 0, static_cast<size_t>(size));
    if (value)
        std::memcpy(bytes + offset, value, strnlen(value, static_cast<size_t>(size - 1)));
}

uint16_t DESIGNHEADER::u16(int offset) const
{
    return readle16(bytes + offset);
}

uint32_t DESIGNHEADER::u32(int offset) const
{
    return readle32(bytes + offset);
}

void DESIGNHEADER::setu16(int offset, uint16_t value)
{
    writele16(bytes + offset, value);
}

void DESIGNHEADER::setu32(int offset, uint32_t value)
{
    writele32(bytes + offset, value);
}
