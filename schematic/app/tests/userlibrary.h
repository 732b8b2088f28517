#pragma once

// The module's library path holding one writable device library, empty, in a folder of the test's
// own, and the devices it keeps.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/containers/dpkb.h"
#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/taviapp.h"
#include "schematic/design/libraries.h"
#include "schematic/objects/device.h"
#include "testsupport/temp_folder.h"

namespace tavitest {

// The module's library path as it was, back when the test ends: a later test in the same process
// must not find the user library of this one.
class LIBRARYPATHSKEPT {
public:
    LIBRARYPATHSKEPT() { strnzcpy(saved, library_paths, LIBRARYPATHSIZE - 1); }
    ~LIBRARYPATHSKEPT() { strnzcpy(library_paths, saved, LIBRARYPATHSIZE - 1); }
    LIBRARYPATHSKEPT(const LIBRARYPATHSKEPT&) = delete;
    LIBRARYPATHSKEPT& operator=(const LIBRARYPATHSKEPT&) = delete;

private:
    char saved[LIBRARYPATHSIZE] = {};
};

// Keep a LIBRARYPATHSKEPT for the test's length.
inline void userlibraryonly(TAVIAPP& tavi)
{
    const std::string folder = towindowspath(vkt::test::makeTempSubfolder("Library").string());
    std::string error;
    ASSERT_TRUE(DLIB::create((folder + "\\USERDVC.LIB").c_str(), "DEVICE LIBRARY", 100, error)) << error;
    strnzcpy(library_paths, folder.c_str(), LIBRARYPATHSIZE - 1);
    tavi.closelibraries();
    tavi.openlibraries();
    ASSERT_EQ(devicelibraries().wrcount(), 1);
}

inline DLIB& userlibrary()
{
    return *devicelibraries().wrlib(0);
}

// The device of that name as the user's library keeps it; null when absent.
inline std::unique_ptr<DEVICE> storeddevice(const char* name)
{
    uint32_t created = 0;
    std::string error;
    std::unique_ptr<DPKB> packed(userlibrary().read(name, created, error));
    if (!packed)
        return nullptr;
    auto device = std::make_unique<DEVICE>(name);
    return device->unpack(*packed) ? std::move(device) : nullptr;
}

} // namespace tavitest
