#pragma once

// The library manager's interface 39: it shows placed library items beside the libraries' newest
// versions and lets the user choose which to update. The module lies outside this system: only the
// call is ours.
// Callers: the schematic module's Manage Changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/context/interfaces.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/rlibentry.h"

class IITEMCOMPARER : public IMODULE {
public:
    static constexpr unsigned IID = 39;

    // A placed item as the design holds it: its index entry (with its keywords) and its packed
    // record (32-bit length words).
    struct LIBITEMRECORD {
        std::unique_ptr<DLIB_INDEX_ENTRY> entry;
        int wordmode = 1;
        std::vector<uint8_t> data;
    };
    struct LibChange {
        LIBITEMRECORD item;
        LIB_ITEM libitem; // the library's newest version
        RLIB_ENTRY* placed; // the design's; borrowed
        int selected = 0; // set by the user's choice
    };

    // Shows the changes for the user to choose from (each chosen one selected); non-zero when
    // the user confirmed the choice, 0 when cancelled.
    virtual int selectchanges(std::vector<LibChange>& changes) = 0;

protected:
    ~IITEMCOMPARER() = default;
};
