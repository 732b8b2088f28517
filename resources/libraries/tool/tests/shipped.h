#pragma once

// The libraries the build ships (build/Library) read back as the program reads them: the system
// symbols, the process's symbol finder while a SHIPPED lives, and every device with its category.

#include "core/containers/dpkb.h"
#include "platform/kelmar/symbol.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/objects/device.h"
#include "schematic/objects/styletables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace librariestest {

namespace fs = std::filesystem;

inline std::unique_ptr<DLIB> openlibrary(const fs::path& file, const char* kind)
{
    auto library = std::make_unique<DLIB>(towindowspath(file.string()).c_str(), 1, &classifydevice);
    std::string error;
    EXPECT_EQ(library->open(kind, "", error), DLIB::OPENED) << file << ": " << error;
    return library;
}

template <class ENTRY> std::unique_ptr<ENTRY> readentry(DLIB& library, const char* name)
{
    uint32_t created = 0;
    std::string error;
    std::unique_ptr<DPKB> data(library.read(name, created, error));
    if (!data) {
        ADD_FAILURE() << name << ": " << error;
        return nullptr;
    }
    auto entry = std::make_unique<ENTRY>(name);
    if (!entry->unpack(*data)) {
        ADD_FAILURE() << name << " does not unpack";
        return nullptr;
    }
    return entry;
}

// The shipped libraries read back: the system symbols (the process's symbol finder while this
// lives) and every device with its category.
class SHIPPED {
public:
    SHIPPED()
    {
        current = this;
        setsymbolfinder(&SHIPPED::find);
        resetstyles();
        auto system = openlibrary(fs::path(VKT_LIBRARY_FOLDER) / "SYSTEM.LIB", "SYMBOL LIBRARY");
        // Markers first: the symbols that hold them find them by name as they are read.
        for (bool markers : { true, false })
            for (int i = 0; i < system->count(); ++i) {
                const char* name = system->entry(i)->name;
                if ((strncasecmp(name, MARKERPREFIX, 4) == 0) == markers)
                    if (auto symbol = readentry<SYMBOL>(*system, name))
                        symbols[upper(name)] = std::move(symbol);
            }
        for (const auto& file : fs::directory_iterator(VKT_LIBRARY_FOLDER)) {
            if (file.path().extension() != ".LIB" || file.path().filename() == "SYSTEM.LIB")
                continue;
            auto library = openlibrary(file.path(), "DEVICE LIBRARY");
            for (int i = 0; i < library->count(); ++i) {
                const DLIB_INDEX_ENTRY* entry = library->entry(i);
                if (auto device = readentry<DEVICE>(*library, entry->name))
                    devices.push_back({ entry->category ? entry->category : "", std::move(device) });
            }
        }
    }
    ~SHIPPED()
    {
        setsymbolfinder(nullptr);
        current = nullptr;
    }

    struct SHIPPEDDEVICE {
        std::string category;
        std::unique_ptr<DEVICE> device;
    };
    // The shipped device of that name; null when none is.
    const DEVICE* device(const char* name) const
    {
        for (const SHIPPEDDEVICE& shipped : devices)
            if (strcasecmp(shipped.device->name, name) == 0)
                return shipped.device.get();
        return nullptr;
    }

    std::map<std::string, std::unique_ptr<SYMBOL>> symbols;
    std::vector<SHIPPEDDEVICE> devices;

private:
    static std::string upper(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return text;
    }
    static SYMBOL* find(const char* name)
    {
        auto found = current ? current->symbols.find(upper(name)) : decltype(current->symbols.end()) {};
        return current && found != current->symbols.end() ? found->second.get() : nullptr;
    }
    inline static SHIPPED* current = nullptr;
};

} // namespace librariestest
