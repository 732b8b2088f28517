/*
 * Stores byte blocks as a u32 length followed by a zlib stream, and reads them back into a buffer
 * of the caller's size. Before allocating the stream, the reader checks the length against the
 * bytes left in the file and against the largest size that many deflated bytes could inflate to.
 * Only a stream that inflates to exactly the expected size is accepted.
 */
#include "schematic/objects/deflatedblock.h"

#include <zlib.h>

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"

namespace {

// Deflate never shrinks data by more than this factor (plus its stream's own bytes).
constexpr unsigned long long DEFLATELIMIT = 1032;
constexpr unsigned long long STREAMOVERHEAD = 64;

// Counts the bytes from the current position to the end, then seeks back. A failed tell gives -1,
// and any stored length then exceeds it.
long remaining(VFILE& file)
{
    const long at = file.tell();
    if (at < 0)
        return -1;
    file.seek(0, 2);
    const long end = file.tell();
    file.seek(at, 0);
    return end - at;
}

} // namespace

int vfputdeflated(const void* data, size_t n, VFILE& file)
{
    // compressBound gives a buffer large enough for any input. compress2 then reduces packed to
    // the stream's actual length.
    uLongf packed = compressBound(uLong(n));
    std::vector<unsigned char> stream(packed);
    if (compress2(stream.data(), &packed, static_cast<const Bytef*>(data), uLong(n), Z_BEST_SPEED) != Z_OK)
        return 0;
    return vfputu32(uint32_t(packed), file) && file.write(stream.data(), int(packed)) == int(packed) ? 1 : 0;
}

int vfgetdeflated(VFILE& file, size_t n, std::vector<unsigned char>& bytes)
{
    uint32_t packed = 0;
    // The ratio check bounds the expected size before anything is allocated. For example, a stored
    // length of 10 allows at most 10 * 1032 + 64 = 10384 inflated bytes.
    if (!vfgetu32(file, packed) || packed > 0x7FFFFFFF || long(packed) > remaining(file)
        || n > packed * DEFLATELIMIT + STREAMOVERHEAD)
        return 0;
    std::vector<unsigned char> stream(packed);
    if (file.read(stream.data(), int(packed)) != int(packed))
        return 0;
    bytes.assign(n, 0);
    uLongf inflated = uLongf(n);
    // An inflated size that differs from n is a failure too, and bytes is cleared so no partial
    // data is left behind.
    if (uncompress(bytes.data(), &inflated, stream.data(), uLong(packed)) != Z_OK || inflated != n) {
        bytes.clear();
        return 0;
    }
    return 1;
}
