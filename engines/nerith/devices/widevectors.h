#pragma once

// Where the processor has them, an evaluation marked NERITH_WIDE_VECTORS runs on 256-bit vectors,
// a value's four derivatives in one operation; the copy is chosen at run time. Lane by lane the
// arithmetic is the same, so are the results, provided the file is built without fused
// multiply-adds.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define NERITH_WIDE_VECTORS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define NERITH_WIDE_VECTORS
#endif

// Whether the copies marked NERITH_WIDE_VECTORS run on 256-bit vectors on this processor.
inline bool widevectorsavailable()
{
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    return __builtin_cpu_supports("x86-64-v3");
#else
    return false;
#endif
}
