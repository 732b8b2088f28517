/*
 * Packs library entries into byte records and writes a library file from them. packentry lets an
 * entry pack itself into a growable buffer and copies out the bytes written. writelibrary sorts
 * the records by alnumicmp and refuses repeated, empty or overlong names and records that fail the
 * storage checks. It then lays the file out with writelibfile and passes it to replacefilewith.
 */
#include "resources/libraries/tool/libwrite.h"

#include "core/containers/dpkb.h"
#include "core/text/alnum.h"
#include "platform/lunder/libfile.h"
#include "platform/lunder/rlibentry.h"
#include "platform/win/replacefile.h"

#include <algorithm>

PACKEDENTRY packentry(RLIB_ENTRY& entry)
{
    DPKB buffer(0u, DPKB_WORD32);
    entry.pack(buffer);
    return { entry.name, std::vector<uint8_t>(buffer.base, buffer.putptr) };
}

bool writelibrary(const std::string& path, const char* kind, std::vector<PACKEDENTRY> entries, uint32_t created,
    std::string& error)
{
    std::sort(entries.begin(), entries.end(), [](const PACKEDENTRY& a, const PACKEDENTRY& b) {
        return alnumicmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    std::vector<LIBFILEENTRY> records;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PACKEDENTRY& entry = entries[i];
        // After sorting, names that compare equal are adjacent, so checking each pair of
        // neighbours finds every repeat.
        if (i > 0 && alnumicmp(entries[i - 1].name.c_str(), entry.name.c_str()) == 0) {
            error = "two entries are named " + entry.name;
            return false;
        }
        const auto length = static_cast<uint32_t>(entry.record.size());
        if (entry.name.empty() || entry.name.size() >= LIBNAMESIZE || !storablerecord(length, 1)
            || !checkrecord(entry.record.data(), length, 1)) {
            error = "entry " + entry.name + " cannot be stored";
            return false;
        }
        records.push_back({ entry.name.c_str(), created, 1, entry.record.data(), length });
    }
    // Room for entries users add to a copy; a shipped library is read-only to them.
    const auto capacity = static_cast<uint32_t>(std::max<size_t>(256, 2 * entries.size()));
    const std::vector<uint8_t> file = writelibfile(kind, capacity, 1, records);
    if (!replacefilewith(path, file.data(), file.size())) {
        error = path + " could not be written";
        return false;
    }
    return true;
}
