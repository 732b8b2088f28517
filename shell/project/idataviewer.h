#pragma once

// The data viewer module's interface 22: shows a device's data sheet.
// Callers: the schematic's object context commands.

#include "framework/context/interfaces.h"

class IDATAVIEWER : public IMODULE {
public:
    static constexpr unsigned ID = 22;
    static constexpr const char* MODULE = "VIEWDATA";

    // Shows the data sheet file; 0 when it cannot.
    virtual int showdata(const char* file) = 0;

protected:
    ~IDATAVIEWER() = default;
};
