/*
 * Cuts a file's bytes into content-defined chunks and keeps each distinct chunk once. take cuts
 * the file and interns each piece, keeping the shared pointers; give writes them back in order.
 * The store holds only weak pointers keyed by a hash of the contents, so a chunk lives while an
 * image holds it.
 */
#include "schematic/design/undoimage.h"

#include <array>
#include <cstring>
#include <functional>
#include <string_view>

#include "core/files/ramfile.h"

namespace {

// Chunks end where the rolling hash has its top bits clear: about every 1 KB, never below 256
// bytes nor above 8 KB.
constexpr size_t MINCHUNK = 256;
constexpr size_t MAXCHUNK = 8192;
constexpr uint64_t BOUNDARYMASK = 0xFFC0000000000000ull;

// One fixed random word per byte value (splitmix64), so that boundaries fall alike in every run.
std::array<uint64_t, 256> geartable()
{
    std::array<uint64_t, 256> table {};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint64_t& word : table) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
    return table;
}

const std::array<uint64_t, 256> gear = geartable();

// The length of the chunk that starts at bytes.
size_t cut(const unsigned char* bytes, size_t size)
{
    // Input of 256 bytes or less is one chunk; the hash starts at byte 256, so the shortest cut
    // chunk is 257 bytes.
    if (size <= MINCHUNK)
        return size;
    size_t limit = size < MAXCHUNK ? size : MAXCHUNK;
    uint64_t hash = 0;
    for (size_t i = MINCHUNK; i < limit; ++i) {
        // Each step shifts older bytes left, so after 64 steps a byte has left the word and a
        // boundary depends only on the last 64 bytes.
        hash = (hash << 1) + gear[bytes[i]];
        if (!(hash & BOUNDARYMASK))
            return i + 1;
    }
    return limit;
}

} // namespace

UNDOCHUNK UNDOCHUNKS::intern(const unsigned char* bytes, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    uint64_t key = std::hash<std::string_view>()(text);
    // Several chunks may share a key, so each is compared by contents; expired ones fail the lock
    // and are skipped.
    auto [first, last] = chunks.equal_range(key);
    for (auto at = first; at != last; ++at)
        if (UNDOCHUNK chunk = at->second.lock(); chunk && *chunk == text)
            return chunk;
    // A sweep runs once the map passes twice its last live count plus 1024: at 1025 entries at
    // first, at 2225 after one leaving 600.
    if (chunks.size() > 2 * swept + 1024)
        sweep();
    auto chunk = std::make_shared<const std::string>(text);
    chunks.emplace(key, chunk);
    return chunk;
}

void UNDOCHUNKS::sweep()
{
    for (auto at = chunks.begin(); at != chunks.end();)
        at = at->second.expired() ? chunks.erase(at) : std::next(at);
    swept = chunks.size();
}

size_t UNDOCHUNKS::livechunks()
{
    sweep();
    return chunks.size();
}

size_t UNDOCHUNKS::livebytes()
{
    size_t bytes = 0;
    for (auto& entry : chunks)
        if (UNDOCHUNK chunk = entry.second.lock())
            bytes += chunk->size();
    return bytes;
}

void UNDOIMAGE::take(UNDOCHUNKS& store, const RAMFILE& file)
{
    parts.clear();
    const unsigned char* bytes = file.buffer;
    size_t left = file.length > 0 ? static_cast<size_t>(file.length) : 0;
    while (left) {
        size_t size = cut(bytes, left);
        parts.push_back(store.intern(bytes, size));
        bytes += size;
        left -= size;
    }
}

void UNDOIMAGE::give(RAMFILE& file) const
{
    file.length = 0;
    file.position = 0;
    for (const UNDOCHUNK& chunk : parts)
        file.write(chunk->data(), static_cast<int>(chunk->size()));
    file.rewind();
}
