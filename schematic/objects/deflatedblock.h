#pragma once

// The deflated blocks of undo snapshots and compressed files: u32 length of a zlib stream, then
// the stream, which inflates to a size its record gives before it. A reader refuses a stream that
// runs past the file's end or could not inflate to that size before it allocates anything, so a
// damaged length costs no memory.
// Callers: image records (objectrecords.cpp) and trace samples (schematic/graphs/tracerecord.cpp).

#include <cstddef>
#include <vector>

class VFILE;

// 1 when the n bytes went into the file as one block.
int vfputdeflated(const void* data, size_t n, VFILE& file);
// Reads a block that inflates to exactly n bytes into bytes; 0 when it is damaged.
int vfgetdeflated(VFILE& file, size_t n, std::vector<unsigned char>& bytes);
