#include "core/containers/largeblocks.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Below this a block shares its pages with others, and huge pages would only add to the footprint.
constexpr std::size_t LARGEFROM = std::size_t { 4 } << 20;

} // namespace

void advisehugepages(void* block, std::size_t bytes)
{
    if (!block || bytes < LARGEFROM)
        return;
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
