/*
 * Keeps an in-memory index of one library file and reads or rewrites that file. open takes a
 * LIBSTATE snapshot (size, nanosecond modification time, head serial, directory checksum) and
 * either accepts a cache whose recorded state matches it or parses the head and directory with
 * readindex. Both paths end in takeindex, which stores the state and hands the entries to
 * takeentries. read and changed compare a fresh snapshot with the stored one through current, and
 * read indexes the file again when they differ. add locks the folder, rereads the whole file,
 * rebuilds it with the new record and a serial one higher, replaces it, then indexes the written
 * bytes.
 */
#include "platform/lunder/dlib.h"

#include "core/containers/didx.h"
#include "core/containers/dpkb.h"
#include "core/files/folders.h"
#include "core/files/littleendian.h"
#include "core/text/alnum.h"
#include "core/text/proptext.h"
#include "platform/lunder/libbytes.h"
#include "platform/lunder/libcache.h"
#include "platform/lunder/libcounter.h"
#include "platform/lunder/libfile.h"
#include "platform/win/boundedread.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The state of a library file that an index read from it holds good for: a write raises the
// serial, which tells a rewrite that kept the size and fell within one tick of the file's time;
// the directory's checksum tells another library copied in its place with the same size, time
// and serial.
struct LIBSTATE {
    // -1 until a state is read; clear leaves DLIB::filesize at the same value.
    int64_t size = -1;
    // Nanoseconds since 1970, as modified() computes them.
    int64_t time = 0;
    uint32_t serial = 0;
    uint64_t directory = 0; // checksum64 of the head, kind and directory
};

namespace {

// The INDEX keys in the order setkeywords takes its six texts: category, type, subcategory,
// manufacturer, stockcode, description.
constexpr const char* KEYWORDNAMES[6] = { "CAT", "TYPE", "SUBCAT", "MFR", "CODE", "DESC" };

// Full resolution, so that rewrites within one second still differ: 12 s and 500 ns give
// 12000000500.
int64_t modified(const struct stat& st)
{
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Needs a write bit in the mode, write access to the file, and write access to its folder, because
// a write makes a new file beside it and renames it into place; a bare file name means the current
// folder.
bool writable(const std::string& posix, const struct stat& st)
{
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || access(posix.c_str(), W_OK) != 0)
        return false;
    std::string folder = std::filesystem::path(posix).parent_path().string();
    return access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// The state of the open library fd; false when its head or directory does not read.
bool readstate(int fd, LIBSTATE& state)
{
    struct stat st { };
    uint8_t start[LIBHEADSIZE];
    LIBFILEHEAD head;
    std::string ignored;
    // A file shorter than the head fails before any read; readlibhead gets the file size to check
    // the head against, and an empty name because its message is not used.
    if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(LIBHEADSIZE)
        || !readat(fd, start, LIBHEADSIZE, 0)
        || !readlibhead(start, LIBHEADSIZE, static_cast<uint64_t>(st.st_size), "", head, ignored))
        return false;
    // Size, time and serial can all be those of another file put in its place: the directory
    // tells.
    std::vector<uint8_t> directory(head.dataoffset);
    // The directory is the whole prefix up to dataoffset, read from offset 0, so the checksum
    // covers the head and kind as well.
    if (!readat(fd, directory.data(), directory.size(), 0))
        return false;
    state = { st.st_size, modified(st), head.serial, checksum64(directory.data(), directory.size()) };
    return true;
}

// The whole of the file at posix (a regular file within the bounds of boundedread.h).
bool readfile(const std::string& posix, std::vector<uint8_t>& bytes, std::string& why)
{
    int fd = openbounded(posix.c_str(), why);
    if (fd < 0)
        return false;
    struct stat st { };
    bool whole = fstat(fd, &st) == 0;
    if (whole) {
        // The buffer is sized from fstat, and the result counts only when readat reports success
        // for all of it.
        bytes.resize(static_cast<size_t>(st.st_size));
        whole = readat(fd, bytes.data(), bytes.size(), 0);
    }
    if (!whole)
        why = std::strerror(errno ? errno : EIO);
    close(fd);
    return whole;
}

// The property text of an indexed library's record (dlib.h), checked against its length.
bool recordtext(const uint8_t* record, uint32_t length, uint8_t mode, PROPTEXT& text)
{
    // Only 32-bit packings (mode 1) carry text; 8 bytes are the least that holds the length word
    // and the u32 text distance at byte 4.
    if (mode != 1 || length < 8)
        return false;
    uint32_t at = readle32(record + 4);
    // The distance must leave room for the text's own 4-byte size word: with length 100, at 90
    // passes and then allows a size of at most 6.
    if (at > length - 4)
        return false;
    const uint8_t* word = record + at;
    uint32_t size = readle32(word);
    // length - at - 4 cannot wrap because at <= length - 4 was checked; an empty text is refused.
    if (size == 0 || size > length - at - 4)
        return false;
    const char* body = reinterpret_cast<const char*>(word + 4);
    // strnlen stops at the first NUL or at size, so a text lacking a terminator is still read
    // within the record.
    text.settext(std::string(body, strnlen(body, size)).c_str());
    return true;
}

// Holds the exclusive lock of a library's folder for one rewrite of the library. The folder
// stays while the files in it are replaced by renaming, so every writer locks the same thing.
class LIBLOCK {
public:
    // The folder is locked rather than the file, because the file is replaced by renaming. flock
    // waits for another writer's lock; a failed open or lock leaves fd at -1, and closing the fd
    // in the destructor releases the lock.
    explicit LIBLOCK(const std::string& posix)
    {
        std::string folder = std::filesystem::path(posix).parent_path().string();
        fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
            close(fd);
            fd = -1;
        }
    }
    LIBLOCK(const LIBLOCK&) = delete;
    LIBLOCK& operator=(const LIBLOCK&) = delete;
    ~LIBLOCK()
    {
        if (fd >= 0)
            close(fd);
    }

    // -1 when no lock is held; add refuses to write then.
    int fd = -1;
};

} // namespace

// created is the current time cut to 32 bits; length counts the bytes packed so far.
DLIB_INDEX_ENTRY::DLIB_INDEX_ENTRY(const char* n, const DPKB& data)
    : created(static_cast<uint32_t>(std::time(nullptr)))
    , mode(data.mode == DPKB_WORD16 ? 0 : 1)
    , length(static_cast<uint32_t>(data.putptr - data.base))
{
    // At most LIBNAMESIZE - 1 bytes are copied into the zeroed array, so the name stays
    // terminated.
    std::strncpy(name, n ? n : "", LIBNAMESIZE - 1);
}

// All present texts go into one block sized for their lengths plus terminators: "IC" and "NE555"
// give 3 + 6 = 9 bytes. Replacing the block frees texts set by an earlier call.
void DLIB_INDEX_ENTRY::setkeywords(const char* const texts[6])
{
    size_t lengths[6];
    size_t total = 0;
    for (int i = 0; i < 6; ++i) {
        lengths[i] = texts[i] ? strnlen(texts[i], LIBKEYWORDMAX) : 0;
        total += lengths[i] ? lengths[i] + 1 : 0;
    }
    // When every text is absent or empty, no block is made and all six fields end null.
    keywords.reset(total ? new char[total] : nullptr);
    char** fields[6] = { &category, &type, &subcategory, &manufacturer, &stockcode, &description };
    char* p = keywords.get();
    for (int i = 0; i < 6; ++i) {
        *fields[i] = nullptr;
        if (!lengths[i])
            continue;
        std::memcpy(p, texts[i], lengths[i]);
        p[lengths[i]] = 0;
        *fields[i] = p;
        p += lengths[i] + 1;
    }
}

DLIB::DLIB(const char* p, int index, LIBCLASSIFY classifier)
    : indexing(index)
    , classify(classifier)
{
    // filestem then derives name from the copied path.
    std::strncpy(path, p ? p : "", PATHBUFFER - 1);
    filestem(name, path);
}

DLIB::~DLIB()
{
    clear();
}

std::string DLIB::nativepath() const
{
    return toposixpath(path);
}

// filesize -1 never equals a read size, so current cannot take a cleared library for up to date.
void DLIB::clear()
{
    for (DLIB_INDEX_ENTRY* entry : entries)
        delete entry;
    entries.clear();
    libkind.clear();
    filesize = -1;
}

DLIB_INDEX_ENTRY* DLIB::entry(int i) const
{
    // An index out of range gives null instead of reading past the vector.
    return i >= 0 && i < count() ? entries[i] : nullptr;
}

DLIB_INDEX_ENTRY* DLIB::entry(const char* n) const
{
    if (!n)
        return nullptr;
    // Binary search, so entries must be kept in alnumicmp order.
    auto at = std::lower_bound(entries.begin(), entries.end(), n,
        [](const DLIB_INDEX_ENTRY* e, const char* key) { return alnumicmp(e->name, key) < 0; });
    return at != entries.end() && alnumicmp((*at)->name, n) == 0 ? *at : nullptr;
}

int DLIB::open(const char* kind, const char* cache, std::string& error)
{
    clear();
    cachefile = cache ? cache : "";
    std::string posix = findexistingpath(path);
    struct stat st { };
    // readonly is settled here once, from the mode and access rights found at open.
    if (posix.empty() || stat(posix.c_str(), &st) != 0) {
        error = "Library '" + nativepath() + "' cannot be found.";
        return FAILED;
    }
    readonly = writable(posix, st) ? 0 : 1;
    std::string why;
    int fd = openbounded(posix.c_str(), why);
    if (fd < 0) {
        error = "Library '" + nativepath() + "' cannot be opened: " + why + ".";
        return FAILED;
    }
    LIBSTATE state;
    // A state that does not read skips the cache. readcache returns 0 on a miss, which falls
    // through to parsing; OPENED or OTHERKIND ends open here. clear has already emptied the index
    // for OTHERKIND.
    if (int result = readstate(fd, state) ? readcache(kind, state) : 0) {
        close(fd);
        return result;
    }
    int result = readindex(fd, kind, error);
    close(fd);
    // Only an index parsed from the file is written to the cache; a cache hit is not written back.
    if (result == OPENED)
        writecache();
    return result;
}

bool DLIB::changed() const
{
    std::string posix = findexistingpath(path);
    std::string why;
    int fd = posix.empty() ? -1 : openbounded(posix.c_str(), why);
    // A library that is no longer found or cannot be opened counts as changed.
    if (fd < 0)
        return true;
    const bool same = current(fd);
    close(fd);
    return !same;
}

bool DLIB::current(int fd) const
{
    LIBSTATE state;
    // All four values must equal those takeindex stored; a state that does not read counts as
    // changed.
    return readstate(fd, state) && state.size == filesize && state.time == filetime && state.serial == serial
        && state.directory == directorysum;
}

int DLIB::readindex(int fd, const char* wanted, std::string& error)
{
    struct stat st { };
    uint8_t start[LIBHEADSIZE];
    size_t first = 0;
    if (fstat(fd, &st) == 0) {
        // first is limited to the file's size, so readlibhead gets a short file and rejects it
        // with its own message.
        first = std::min<size_t>(LIBHEADSIZE, static_cast<size_t>(st.st_size));
        if (!readat(fd, start, first, 0))
            return unreadable(error);
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    LIBFILEHEAD head;
    if (!readlibhead(start, first, size, nativepath().c_str(), head, error))
        return FAILED;
    std::vector<uint8_t> bytes(head.dataoffset);
    std::string kind;
    LIBENTRIES parsed;
    if (!readat(fd, bytes.data(), bytes.size(), 0))
        return unreadable(error);
    if (!readlibindex(bytes.data(), head, size, nativepath().c_str(), kind, parsed, error))
        return FAILED;
    // A null kind accepts any; the kinds compare without regard to case.
    if (wanted && strcasecmp(kind.c_str(), wanted) != 0) {
        clear();
        return OTHERKIND;
    }
    std::vector<uint8_t> data;
    if (indexing) {
        // With indexing, the whole data region, from dataoffset to the end of the file, is read to
        // take keywords from.
        data.resize(size - head.dataoffset);
        if (!readat(fd, data.data(), data.size(), head.dataoffset))
            return unreadable(error);
    }
    // The checksum covers the same prefix readstate sums, so current agrees right after this.
    takeindex(kind, head, st.st_size, modified(st), checksum64(bytes.data(), bytes.size()), parsed,
        indexing ? data.data() : nullptr, nullptr);
    return OPENED;
}

int DLIB::unreadable(std::string& error) const
{
    error = "Library '" + nativepath() + "' cannot be read: " + std::strerror(errno ? errno : EIO) + ".";
    return FAILED;
}

// Takes ownership of the parsed entries by releasing them from their unique_ptrs.
void DLIB::takeindex(const std::string& kind, const LIBFILEHEAD& head, int64_t size, int64_t time,
    uint64_t directory, LIBENTRIES& parsed, const uint8_t* data, const char* renewed)
{
    libkind = kind;
    serial = head.serial;
    libcapacity = head.capacity;
    dataoffset = head.dataoffset;
    filesize = size;
    filetime = time;
    directorysum = directory;
    std::vector<DLIB_INDEX_ENTRY*> fresh;
    for (auto& entry : parsed)
        fresh.push_back(entry.release());
    takeentries(std::move(fresh), data, renewed);
}

// The old index stays in entries during the loop, so this->entry finds the entry each fresh one
// replaces. A match in created, length and mode keeps its keywords and classes. renewed forces a
// new read: created is in seconds, so an entry rewritten within one second at the same length
// would otherwise keep stale keywords. Without data, entries keep what they were parsed with.
void DLIB::takeentries(std::vector<DLIB_INDEX_ENTRY*>&& fresh, const uint8_t* data, const char* renewed)
{
    PROPTEXT text;
    for (DLIB_INDEX_ENTRY* entry : fresh) {
        const DLIB_INDEX_ENTRY* old
            = renewed && alnumicmp(renewed, entry->name) == 0 ? nullptr : this->entry(entry->name);
        if (old && old->created == entry->created && old->length == entry->length
            && old->mode == entry->mode) {
            const char* texts[6] = { old->category, old->type, old->subcategory, old->manufacturer,
                old->stockcode, old->description };
            entry->setkeywords(texts);
            entry->classes = old->classes;
        } else if (data) {
            // offset counts from the file's start and data from dataoffset: offset 4096 with
            // dataoffset 1024 is 3072 bytes into data.
            indexentry(*entry, data + (entry->offset - dataoffset), text);
        }
    }
    // The old entries are deleted only now because the loop above reads them.
    for (DLIB_INDEX_ENTRY* entry : entries)
        delete entry;
    entries = std::move(fresh);
}

void DLIB::indexentry(DLIB_INDEX_ENTRY& entry, const uint8_t* record, PROPTEXT& text) const
{
    // Pinout scripts carry no keywords; checkrecord vets the record before its text is read.
    if (entry.name[0] == '[' || !checkrecord(record, entry.length, entry.mode)
        || !recordtext(record, entry.length, entry.mode, text))
        return;
    fillkeywords(entry, text);
}

void DLIB::fillkeywords(DLIB_INDEX_ENTRY& entry, const PROPTEXT& text) const
{
    // One pass over the block INDEX; the first of a name counts, as for PROPTEXT::get.
    GDIDX<PROPITEM> items(16, DIDX::KEEPOLD, strcasecmp);
    // Keys compare without regard to case, and KEEPOLD keeps the first item of a name.
    parseprops(text.text, "INDEX", items);
    const char* texts[6] = {};
    for (int i = 0; i < 6; ++i) {
        const PROPITEM* item = items[KEYWORDNAMES[i]];
        texts[i] = item ? item->value : nullptr;
    }
    entry.setkeywords(texts);
    // items is emptied only after setkeywords has copied the values.
    items.zap();
    // Only the model and packaging bits are kept; without classify, classes is 0.
    entry.classes
        = classify ? static_cast<uint8_t>(classify(text) & (LIBCLASS_MODEL | LIBCLASS_PACKAGING)) : 0;
}

int DLIB::index_keywords(DLIB_INDEX_ENTRY& entry, const DPKB& data, PROPTEXT& text) const
{
    auto length = static_cast<uint32_t>(data.putptr - data.base);
    if (!recordtext(data.base, length, data.mode == DPKB_WORD16 ? 0 : 1, text))
        return 0;
    fillkeywords(entry, text);
    return 1;
}

int DLIB::readcache(const char* wanted, const LIBSTATE& state)
{
    // 0 means no usable cache, so open parses the file.
    if (cachefile.empty())
        return 0;
    std::vector<uint8_t> bytes;
    std::string why;
    LIBCACHE cache;
    // A cache is the program's own file: a link at its name is not followed but replaced.
    const std::string posix = findexistingpath(cachefile.c_str());
    struct stat st { };
    // The cache must be a regular file, checked with lstat so a link is not followed. It must name
    // this exact path and match all four state values.
    if (posix.empty() || lstat(posix.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
        || !readfile(posix, bytes, why)
        || !readlibcache(bytes.data(), bytes.size(), cachefile.c_str(), cache, why) || cache.library != path
        || cache.size != static_cast<uint64_t>(state.size) || cache.time != state.time
        || cache.head.serial != state.serial || cache.directory != state.directory)
        return 0;
    // Kind is checked after freshness, so a fresh cache of another library kind answers OTHERKIND
    // without parsing.
    if (wanted && strcasecmp(cache.kind.c_str(), wanted) != 0)
        return OTHERKIND;
    // A cache kept without keywords cannot serve an indexing library, and one with them cannot
    // serve a library without indexing.
    if (cache.indexing != (indexing ? 1 : 0))
        return 0;
    // No data is passed, so the entries keep the keywords and classes stored in the cache.
    takeindex(cache.kind, cache.head, state.size, state.time, state.directory, cache.entries, nullptr, nullptr);
    return OPENED;
}

void DLIB::writecache() const
{
    if (cachefile.empty())
        return;
    LIBCACHE cache;
    cache.library = path;
    cache.size = static_cast<uint64_t>(filesize);
    cache.time = filetime;
    cache.head.serial = serial;
    cache.directory = directorysum;
    cache.head.capacity = libcapacity;
    cache.head.dataoffset = dataoffset;
    cache.indexing = indexing ? 1 : 0;
    cache.kind = libkind;
    std::vector<uint8_t> bytes = writelibcache(cache, entries);
    char folder[PATHBUFFER];
    // Makes the cache's folder first, as the cache may be the first file in it.
    mkpath(pathtrim(folder, cachefile.c_str()));
    // A cache that cannot be written is indexed again next time; the library is not affected.
    replacecopywith(pathforwriting(cachefile.c_str()), bytes.data(), bytes.size());
}

DPKB* DLIB::read(const char* n, uint32_t& created, std::string& error)
{
    std::string posix = findexistingpath(path);
    std::string why;
    int fd = posix.empty() ? -1 : openbounded(posix.c_str(), why);
    if (fd < 0) {
        error = "Library '" + nativepath() + "' cannot be opened" + (why.empty() ? "" : ": " + why) + ".";
        return nullptr;
    }
    // The file changed since indexing: it is indexed again from the same fd, so the offsets used
    // below belong to the file being read. The kind is copied because readindex clears libkind on
    // OTHERKIND, which sets no error.
    if (!current(fd)) {
        std::string kind = libkind;
        if (readindex(fd, kind.c_str(), error) != OPENED) {
            if (error.empty())
                error = "Library '" + nativepath() + "' is no longer a " + kind + ".";
            close(fd);
            return nullptr;
        }
        writecache();
    }
    const DLIB_INDEX_ENTRY* found = entry(n);
    // The buffer is malloc'ed because the returned DPKB is given it.
    void* record = found ? std::malloc(found->length) : nullptr;
    bool whole = record && readat(fd, record, found->length, found->offset);
    close(fd);
    if (!found) {
        error = "Library '" + nativepath() + "' holds no entry '" + std::string(n ? n : "") + "'.";
        return nullptr;
    }
    // checkrecord vets the bytes against the directory's length and mode before they are handed
    // out.
    if (!whole || !checkrecord(static_cast<const uint8_t*>(record), found->length, found->mode)) {
        std::free(record);
        error = whole ? "Library '" + nativepath() + "' is damaged: the data of entry '" + found->name
                + "' do not agree with its directory."
                      : "Library '" + nativepath() + "' cannot be read.";
        return nullptr;
    }
    created = found->created;
    return new DPKB(record, found->mode ? DPKB_WORD32 : DPKB_WORD16);
}

void DLIB::add(const char* n, DPKB& data)
{
    const std::string library = nativepath();
    if (readonly)
        throw LIBERROR("Library '" + library + "' is read only.");
    size_t namelength = n ? std::strlen(n) : 0;
    // A name must fit LIBNAMESIZE with its terminator.
    if (namelength == 0 || namelength >= LIBNAMESIZE)
        throw LIBERROR("'" + std::string(n ? n : "") + "' cannot be stored in library '" + library
            + "': a name holds 1 to " + std::to_string(LIBNAMESIZE - 1) + " characters.");
    auto length = static_cast<uint32_t>(data.putptr - data.base);
    uint8_t mode = data.mode == DPKB_WORD16 ? 0 : 1;
    if (!storablerecord(length, mode))
        throw LIBERROR("'" + std::string(n) + "' cannot be stored in library '" + library + "': its data are "
            + (length < data.wordsize() ? "empty." : "too long for their packing."));
    // Sets the record's leading length word to its length, low byte first: 300 with a 4-byte word
    // gives 2C 01 00 00.
    for (unsigned i = 0; i < data.wordsize(); ++i)
        data.base[i] = static_cast<unsigned char>(length >> (8 * i));

    std::string posix = findexistingpath(path);
    // Locking comes before reading, and the file is reread from disk rather than taken from the
    // index, so entries another process wrote since open are kept.
    LIBLOCK lock(posix);
    std::vector<uint8_t> old;
    std::string why;
    if (lock.fd < 0)
        throw LIBERROR(
            "Library '" + library + "' cannot be locked for writing: " + std::strerror(errno) + ".");
    if (!readfile(posix, old, why))
        throw LIBERROR("Library '" + library + "' cannot be read: " + why + ".");
    LIBFILEHEAD head;
    std::string kind;
    LIBENTRIES parsed;
    std::string error;
    if (!readlibhead(old.data(), old.size(), old.size(), library.c_str(), head, error)
        || !readlibindex(old.data(), head, old.size(), library.c_str(), kind, parsed, error))
        throw LIBERROR(error + " Nothing was written.");

    std::vector<LIBFILEENTRY> list;
    // Leaves out an entry of the same name, which the new one replaces.
    for (const auto& entry : parsed) {
        if (alnumicmp(entry->name, n) != 0)
            list.push_back(
                { entry->name, entry->created, entry->mode, old.data() + entry->offset, entry->length });
    }
    // Capacity counts the entries apart from the replaced one: a library of capacity 10 holding 10
    // can still replace one of them.
    if (list.size() >= head.capacity)
        throw LIBERROR(
            "Library '" + library + "' is full: it holds " + std::to_string(list.size()) + " entries.");
    LIBFILEENTRY added { n, static_cast<uint32_t>(std::time(nullptr)), mode, data.base, length };
    // Inserting at lower_bound keeps the alnumicmp order that entry(name) searches.
    auto at = std::lower_bound(list.begin(), list.end(), n,
        [](const LIBFILEENTRY& e, const char* key) { return alnumicmp(e.name, key) < 0; });
    list.insert(at, added);
    // The raised serial makes current see the change even when size and time come out equal.
    std::vector<uint8_t> bytes = writelibfile(kind.c_str(), head.capacity, head.serial + 1, list);
    // The size limit is checked before anything is written, so a refused add leaves the file as it
    // was.
    if (bytes.size() > static_cast<size_t>(BOUNDEDFILELIMIT))
        throw LIBERROR("Library '" + library + "' would grow past " + std::to_string(BOUNDEDFILELIMIT >> 20)
            + " MB; nothing was written.");
    if (!replacefilewith(posix, bytes.data(), bytes.size()))
        throw LIBERROR("Library '" + library + "' could not be written: " + std::strerror(errno) + ".");

    parsed.clear();
    // The index is taken from the bytes just written rather than read back from the file.
    readlibhead(bytes.data(), bytes.size(), bytes.size(), library.c_str(), head, error);
    readlibindex(bytes.data(), head, bytes.size(), library.c_str(), kind, parsed, error);
    struct stat st { };
    const bool stated = stat(posix.c_str(), &st) == 0;
    // A failed stat stores size -1, which current never matches, so the next read indexes the file
    // again; passing n makes the new entry's keywords be read afresh.
    takeindex(kind, head, stated ? st.st_size : -1, stated ? modified(st) : 0,
        checksum64(bytes.data(), head.dataoffset), parsed, indexing ? bytes.data() + head.dataoffset : nullptr, n);
    writecache();
    raiselibcounter();
}

bool DLIB::create(const char* p, const char* kind, uint32_t capacity, std::string& error)
{
    size_t kindlength = kind ? std::strlen(kind) : 0;
    if (kindlength == 0 || kindlength > LIBKINDMAX || capacity == 0 || capacity > LIBMAXCAPACITY) {
        error = "Library '" + toposixpath(p) + "' cannot be made: its kind holds 1 to "
            + std::to_string(LIBKINDMAX) + " characters and its capacity is 1 to "
            + std::to_string(LIBMAXCAPACITY) + ".";
        return false;
    }
    std::string posix = pathforwriting(p);
    // An existing file is never overwritten; a new library starts at serial 1 with no entries.
    if (access(posix.c_str(), F_OK) == 0) {
        error = "Library '" + toposixpath(p) + "' exists already.";
        return false;
    }
    std::vector<uint8_t> bytes = writelibfile(kind, capacity, 1, {});
    if (!replacefilewith(posix, bytes.data(), bytes.size())) {
        error = "Library '" + toposixpath(p) + "' cannot be written: " + std::strerror(errno) + ".";
        return false;
    }
    return true;
}
