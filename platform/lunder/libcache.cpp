/*
 * Turns an index cache file into a LIBCACHE and back, and names a library's cache file.
 * readlibcache checks the magic and version, then reads the head fields and the library's path and
 * kind. It then reads each entry through readlibrecord, followed by a classes byte and six keyword
 * strings, and refuses the whole file at the first fault with a message made by damaged. Entry
 * offsets are not stored. They are rebuilt by adding lengths to the head's data offset, and the
 * total must equal the stored library size. writelibcache writes the head fields in the order
 * readlibcache reads them.
 */
#include "platform/lunder/libcache.h"

#include "core/files/paths.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/libbytes.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char MAGIC[8] = { 'V', 'K', 'T', ' ', 'I', 'D', 'X', 0x1A };
constexpr size_t KEYWORDMAX = 4095;
// The smallest entry: a directory record, classes and six empty texts.
constexpr size_t SMALLESTENTRY = 13 + 1 + 6 * 3;

std::string damaged(const char* file, const std::string& why)
{
    return "Index cache '" + std::string(file) + "' is damaged: " + why + ".";
}

} // namespace

bool readlibcache(const uint8_t* bytes, size_t size, const char* file, LIBCACHE& cache, std::string& error)
{
    // Ten bytes cover the magic and the version word; the check keeps memcmp from reading past a
    // short file.
    if (size < 10 || std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0) {
        error = "'" + std::string(file) + "' is not an index cache.";
        return false;
    }
    LIBCURSOR cursor(bytes, size);
    // With at least ten bytes these two reads cannot fail, so their results are not checked.
    cursor.skip(sizeof MAGIC);
    uint16_t version = 0;
    cursor.u16(version);
    if (version != LIBCACHEVERSION) {
        error = "Index cache '" + std::string(file) + "' has format version " + std::to_string(version)
            + "; this program reads format " + std::to_string(LIBCACHEVERSION) + ".";
        return false;
    }
    uint64_t time = 0;
    const char* path = nullptr;
    const char* kind = nullptr;
    uint16_t pathlength = 0;
    uint16_t kindlength = 0;
    // The head fields are read in file order, and the chain stops at the first that does not fit.
    if (!cursor.u64(cache.size) || !cursor.u64(time) || !cursor.u32(cache.head.serial)
        || !cursor.u64(cache.directory) || !cursor.u32(cache.head.capacity) || !cursor.u32(cache.head.dataoffset)
        || !cursor.u8(cache.indexing) || !cursor.u32(cache.head.count)) {
        error = damaged(file, "it ends inside its head");
        return false;
    }
    cache.time = static_cast<int64_t>(time);
    // The path is held to PATHBUFFER - 1 characters so it fits a path buffer with its NUL. The
    // cursor's fault completes the message, e.g. "the library's path or kind lacks its
    // terminator".
    if (!cursor.str(path, pathlength, PATHBUFFER - 1) || !cursor.str(kind, kindlength, LIBKINDMAX)) {
        error = damaged(file, std::string("the library's path or kind ") + cursor.fault);
        return false;
    }
    cache.library.assign(path, pathlength);
    cache.kind.assign(kind, kindlength);
    // Every entry takes at least SMALLESTENTRY (13 + 1 + 18 = 32) bytes, so a larger count cannot
    // be met, and checking first keeps reserve from a huge allocation. Example: 400 bytes left
    // allow 12 entries, so a count of 100000 is refused.
    if (cache.head.count > cursor.remaining() / SMALLESTENTRY) {
        error = damaged(
            file, "its entry count " + std::to_string(cache.head.count) + " passes the end of the file");
        return false;
    }
    cache.entries.clear();
    cache.entries.reserve(cache.head.count);
    // The sum is kept in 64 bits so that adding u32 lengths cannot wrap before the final check.
    uint64_t offset = cache.head.dataoffset;
    // The name of the entry read last, handed to readlibrecord with the next record.
    const char* previous = nullptr;
    for (uint32_t i = 0; i < cache.head.count; ++i) {
        auto entry = std::make_unique<DLIB_INDEX_ENTRY>();
        std::string fault;
        const char* texts[6] = {};
        uint16_t length = 0;
        // readlibrecord fills fault itself. The classes byte and keywords are read only after it
        // succeeds.
        bool whole = readlibrecord(cursor, previous, *entry, fault);
        if (whole && !cursor.u8(entry->classes))
            fault = std::string("it ") + cursor.fault;
        // The six keyword strings, each up to KEYWORDMAX characters; the loop stops at the first
        // fault.
        for (int t = 0; whole && fault.empty() && t < 6; ++t) {
            if (!cursor.str(texts[t], length, KEYWORDMAX))
                fault = std::string("a keyword ") + cursor.fault;
        }
        if (!whole || !fault.empty()) {
            error = damaged(file, "entry " + std::to_string(i + 1) + ": " + fault);
            return false;
        }
        entry->setkeywords(texts);
        // Each offset is the data offset plus the lengths of the entries before it. In the
        // header's example, data offset 59 and one entry of 120 give offset 59 and a total of 179,
        // the library's size.
        entry->offset = static_cast<uint32_t>(offset);
        offset += entry->length;
        cache.entries.push_back(std::move(entry));
        // The name is owned by the entry now held in cache.entries, so it outlives this iteration.
        previous = cache.entries.back()->name;
    }
    // Bytes after the last counted entry mean the count and the entries disagree.
    if (cursor.remaining() != 0) {
        error = damaged(file, "it goes on after its last entry");
        return false;
    }
    // The lengths must fill the library exactly, from its data offset to its end.
    if (offset != cache.size) {
        error = damaged(file, "its entries do not fill the library's size");
        return false;
    }
    return true;
}

std::vector<uint8_t> writelibcache(const LIBCACHE& cache, const std::vector<DLIB_INDEX_ENTRY*>& entries)
{
    LIBWRITER out;
    out.raw(MAGIC, sizeof MAGIC);
    out.u16(LIBCACHEVERSION);
    out.u64(cache.size);
    out.u64(static_cast<uint64_t>(cache.time));
    out.u32(cache.head.serial);
    out.u64(cache.directory);
    out.u32(cache.head.capacity);
    out.u32(cache.head.dataoffset);
    out.u8(cache.indexing);
    // The count comes from entries, not from head.count, so the list passed in decides what is
    // written.
    out.u32(static_cast<uint32_t>(entries.size()));
    out.str(cache.library.c_str());
    out.str(cache.kind.c_str());
    // For each entry: name, created, mode, length, classes, then six keywords. str writes a null
    // keyword as an empty string.
    for (const DLIB_INDEX_ENTRY* entry : entries) {
        out.str(entry->name);
        out.u32(entry->created);
        out.u8(entry->mode);
        out.u32(entry->length);
        out.u8(entry->classes);
        for (const char* text : { entry->category, entry->type, entry->subcategory, entry->manufacturer,
                 entry->stockcode, entry->description })
            out.str(text);
    }
    return std::move(out.bytes);
}

std::string libcachename(const char* folder, const char* library)
{
    // The hash covers the whole path, so libraries of the same file name in different folders get
    // different caches.
    const uint64_t hash = checksum64(library, std::strlen(library));
    char name[PATHBUFFER];
    char path[PATHBUFFER];
    // %016llX gives sixteen upper-case hex digits, padded with zeros.
    int n = snprintf(
        name, sizeof name, "%s-%016llX.IDX", filename(library), static_cast<unsigned long long>(hash));
    // A negative result, or one that fills the buffer, means the name was cut, so no name is
    // returned rather than a shortened one.
    if (n < 0 || n >= static_cast<int>(sizeof name))
        return {};
    addfilename(path, folder, name);
    return path;
}
