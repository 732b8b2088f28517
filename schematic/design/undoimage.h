#pragma once

// The images an undo frame keeps (the design database, a sheet's objects or the whole design),
// held as chunks that every image of one store shares. The chunk boundaries follow the contents
// (a rolling hash of the last bytes), so that an edit changes only the chunks around what it
// changed, even when it moves what follows; an image of the unchanged rest takes the chunks the
// earlier images hold. So a frame costs what its edit changed, not a copy of what it saved.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class RAMFILE;

using UNDOCHUNK = std::shared_ptr<const std::string>;

class UNDOCHUNKS {
public:
    // The chunk of those bytes: one held already when there is one, else a new one.
    UNDOCHUNK intern(const unsigned char* bytes, size_t size);
    // Chunks held (by any image) now; for the tests and the benchmark.
    size_t livechunks();
    size_t livebytes();

private:
    // Forgets the chunks no image holds any longer.
    void sweep();

    std::unordered_multimap<uint64_t, std::weak_ptr<const std::string>> chunks;
    size_t swept = 0; // entries after the last sweep
};

class UNDOIMAGE {
public:
    // The file's bytes, from its start to its length, cut into chunks of the store.
    void take(UNDOCHUNKS& store, const RAMFILE& file);
    // The image into the file, which is emptied first and left at its start.
    void give(RAMFILE& file) const;
    // Whether both images hold the same bytes (they then share their chunks).
    bool sameas(const UNDOIMAGE& other) const { return parts == other.parts; }
    bool empty() const { return parts.empty(); }
    void clear() { parts.clear(); }

private:
    std::vector<UNDOCHUNK> parts;
};
