#pragma once

#include <cstddef>

// Large sample buffers: touching hundreds of megabytes in 4 KB pages costs a fault each, which on a
// virtual machine adds up to seconds; a block of a few megabytes and more is asked to be backed by
// 2 MB pages where the system grants them on request (smaller blocks and refusals stay as they are).
void advisehugepages(void* block, std::size_t bytes);
