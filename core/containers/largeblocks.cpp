/*
 * Hands out empty double vectors with at least a requested capacity, and takes them back when
 * their owners are done. Returned vectors of LARGEFROM bytes or more are kept for reuse. A
 * process-wide store, guarded by one mutex, holds the kept vectors and the sum of their capacities
 * in bytes. takelargeblock scans the store for the smallest vector that fits; only when none fits
 * does it reserve fresh memory and ask for huge pages. givebacklargeblock keeps a vector only
 * while that byte sum stays within KEPTBLOCKSLIMIT, and frees it otherwise.
 */
#include "core/containers/largeblocks.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// Below this a block shares its pages with others, and huge pages would only add to the footprint;
// such a block is not worth keeping either.
constexpr std::size_t LARGEFROM = std::size_t { 4 } << 20;

struct KEPTBLOCKS {
    std::mutex lock;
    std::vector<std::vector<double>> blocks;
    std::size_t bytes = 0;
};

KEPTBLOCKS& kept()
{
    // A function-local static is initialised exactly once, even when the first calls come from
    // several threads at the same time.
    static KEPTBLOCKS instance;
    return instance;
}

std::size_t bytesof(const std::vector<double>& block)
{
    return block.capacity() * sizeof(double);
}

} // namespace

void advisehugepages(void* block, std::size_t bytes)
{
    if (!block || bytes < LARGEFROM)
        return;
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // from rounds the start up to a page boundary and to rounds the end down, because madvise
    // wants a page-aligned start. With 4096-byte pages, a block at 0x1010 of 0x500000 bytes gives
    // from 0x2000 and to 0x501000.
    const auto from = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

std::vector<double> takelargeblock(std::size_t doubles)
{
    // Smaller requests skip the search, since the store only holds blocks of at least LARGEFROM
    // bytes.
    if (doubles * sizeof(double) >= LARGEFROM) {
        KEPTBLOCKS& k = kept();
        const std::lock_guard<std::mutex> guard(k.lock);
        auto best = k.blocks.end();
        for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it) {
            // Best fit: the smallest capacity that still holds doubles wins, and on a tie the
            // earliest kept block stays chosen.
            if (it->capacity() >= doubles && (best == k.blocks.end() || it->capacity() < best->capacity()))
                best = it;
        }
        if (best != k.blocks.end()) {
            // The vector is moved out before erase, because erase destroys the element in place.
            std::vector<double> block = std::move(*best);
            k.blocks.erase(best);
            k.bytes -= bytesof(block);
            return block;
        }
    }
    std::vector<double> block;
    block.reserve(doubles);
    // Only fresh memory is advised; a block from the store was advised when it was first reserved.
    advisehugepages(block.data(), bytesof(block));
    return block;
}

void givebacklargeblock(std::vector<double>&& block)
{
    // Moving into a local empties the caller's vector at once, so every early return below frees
    // the memory when taken leaves scope.
    std::vector<double> taken = std::move(block);
    const std::size_t bytes = bytesof(taken);
    if (bytes < LARGEFROM)
        return;
    KEPTBLOCKS& k = kept();
    const std::lock_guard<std::mutex> guard(k.lock);
    if (k.bytes + bytes > KEPTBLOCKSLIMIT)
        return;
    // clear drops the elements but keeps the capacity, so the next taker gets an empty vector with
    // room already reserved.
    taken.clear();
    k.blocks.push_back(std::move(taken));
    k.bytes += bytes;
}
