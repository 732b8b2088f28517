#pragma once

// What the schematic module reads of its older design files for the legacy import (its interface
// 30): the design's properties, among them the layout file linked to the design ("LYTFILE",
// relative to the design's folder).

#include "framework/context/interfaces.h"

class PROPLIST;

constexpr unsigned IID_LEGACYINFO = 30;

class ILEGACYINFO : public IMODULE {
public:
    // The design property list of the older design file (versions 630 to 799) at path into
    // properties; its style tables are read aside. 1 when read, else 0.
    virtual int readlegacystyles(const char* path, PROPLIST& properties) = 0;

protected:
    ~ILEGACYINFO() = default;
};
