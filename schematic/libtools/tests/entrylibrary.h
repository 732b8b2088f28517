#pragma once

// A library file written afresh with the given entries in it (packed as the library tools pack
// them), opened; null with the reason in error when it cannot be. Shared by the tests and benches
// of the library tools and the module's.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/rlibentry.h"
#include "platform/win/pathboundary.h"

inline std::unique_ptr<DLIB> entrylibrary(const std::filesystem::path& path, const char* kind,
    const std::vector<std::unique_ptr<RLIB_ENTRY>>& entries, std::string& error)
{
    const std::string file = towindowspath(path.string());
    if (!DLIB::create(file.c_str(), kind, uint32_t(entries.size() + 16), error))
        return nullptr;
    auto library = std::make_unique<DLIB>(file.c_str(), 1, nullptr);
    if (library->open(kind, "", error) != DLIB::OPENED)
        return nullptr;
    try {
        for (const auto& entry : entries) {
            DPKB packed(4096, DPKB_WORD32);
            if (!entry->pack(packed)) {
                error = std::string(entry->name) + " cannot be packed";
                return nullptr;
            }
            library->add(entry->name, packed);
        }
    } catch (const LIBERROR& failure) {
        error = failure.what();
        return nullptr;
    }
    return library;
}
