#pragma once

// The index cache of one library file, format version 2: what opening the library needs (its
// directory and the keywords of its entries) in one small file, so that a set of libraries opens
// without reading them. Little-endian; strings as in the library file (libfile.h). The cache of
// the library of libfile.h's example:
//
//   offset  bytes                        field
//   0       "VKT IDX" 1A                 magic
//   8       02 00                        format version
//   10      B3 00 00 00 00 00 00 00      the library's size when indexed (179)
//   18      00 E4 0B 54 02 00 00 00      its modification time, nanoseconds since 1970
//   26      07 00 00 00                  its serial
//   30      BB 11 89 74 9E 33 EA 21      the checksum of its first data-offset bytes (head, kind and
//                                        directory): 64-bit FNV-1a (checksum64 of libbytes.h)
//   38      00 01 00 00                  its capacity
//   42      3B 00 00 00                  its data offset
//   46      01                           1: keywords were read
//   47      01 00 00 00                  entry count
//   51      0F 00 "C:\LIBS\TTL.LIB" 00   the library's path as it was opened
//   69      0E 00 "DEVICE LIBRARY" 00    its kind
//   86      04 00 "7400" 00              entries: the directory record of the library (name,
//   93      80 64 5A 66 01                 created, mode,
//   98      78 00 00 00                    length),
//   102     01                             classes (1 a model, 2 a packaging),
//   103     05 00 "LOGIC" 00 ...           CAT, TYPE, SUBCAT, MFR, CODE and DESC, each a string
//                                          (empty when absent)
//
// The entries' rules are the library's; the file ends with the last entry. A cache is only ever
// a copy: one that cannot be read, is of another version (version 1 lacks the checksum), or
// describes another state of its library (path, size, time, the serial in the library's head or
// the checksum of its directory differ: a library put in the place of another of the same size,
// time and serial is told by its directory) is not used, and the library is indexed again and
// the cache written afresh. Opening from a cache reads only the library's head and directory.
// The cache is the program's own file: a link or a pipe at its name is not followed but replaced
// (platform/win/replacefile.h).
// Callers: DLIB (dlib.h).

#include "platform/lunder/libfile.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t LIBCACHEVERSION = 2;

struct LIBCACHE {
    std::string library; // the library's path
    uint64_t size = 0;
    int64_t time = 0;
    LIBFILEHEAD head; // serial, capacity, count and data offset of the library
    uint64_t directory = 0; // checksum64 of the library's first head.dataoffset bytes
    uint8_t indexing = 0;
    std::string kind;
    LIBENTRIES entries;
};

// The cache in bytes; false, with a message naming file in error, when it cannot be used.
bool readlibcache(const uint8_t* bytes, size_t size, const char* file, LIBCACHE& cache, std::string& error);
// The cache file for entries (in index order; their offsets follow from the head's data offset).
std::vector<uint8_t> writelibcache(const LIBCACHE& cache, const std::vector<DLIB_INDEX_ENTRY*>& entries);
// The cache's file in the Windows path folder for the library at the Windows path library:
// "<library's file name>-<16 hex digits of a hash of its path>.IDX"; empty when too long.
std::string libcachename(const char* folder, const char* library);
