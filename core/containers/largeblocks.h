#pragma once

#include <cstddef>
#include <vector>

// Large sample buffers. Touching hundreds of megabytes of fresh memory costs a fault for every page,
// each page zeroed by the system, and on a virtual machine a fault alone takes microseconds: a
// fetch of 128 MB of samples took 0.3 to 1 s in fresh 4 KB pages. So a block of a few megabytes
// and more is asked to be backed by 2 MB pages where the system grants them on request (smaller
// blocks and refusals stay as they are), and the blocks of samples their owners let go of are kept
// (up to KEPTBLOCKSLIMIT bytes) for the next ones asked for: a fetch after a run fills the pages
// the traces it replaces held.

inline constexpr std::size_t KEPTBLOCKSLIMIT = std::size_t { 512 } << 20;

void advisehugepages(void* block, std::size_t bytes);

// An empty block with room for at least `doubles` values: the smallest kept one that has it, else
// a new one (advised as above). Throws std::bad_alloc as reserve does.
std::vector<double> takelargeblock(std::size_t doubles);

// Takes a block its owner lets go of: kept when it is large and the kept blocks stay within the
// limit, freed otherwise. Safe from any thread.
void givebacklargeblock(std::vector<double>&& block);
