#pragma once

// Writes a library file whole (lunder's layout, libfile.h) from packed entries: in index order,
// created now, into a temporary beside the target that replaces it only when all of it was
// written.
// Callers: the library compiler.

#include <cstdint>
#include <string>
#include <vector>

class RLIB_ENTRY;

struct PACKEDENTRY {
    std::string name;
    std::vector<uint8_t> record; // as the entry packed itself, its length word first
};

// The entry's record (32-bit length words).
PACKEDENTRY packentry(RLIB_ENTRY& entry);
// Every entry is stamped with the date created (seconds since 1970). False, with the reason in
// error, when the file could not be written or an entry not stored.
bool writelibrary(const std::string& path, const char* kind, std::vector<PACKEDENTRY> entries, uint32_t created,
    std::string& error);
