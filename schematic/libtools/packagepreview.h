#pragma once

// What the PCB layout module's package preview (its interface 19) answers about its packages, and
// its package browser (interface 20). The module is not built in this product: callers ask for
// its interfaces and go on without them.
// Callers: the package tool, the packaging check, the Make Device dialog.

#include <string>

#include "platform/win/handletypes.h"

constexpr const char* LAYOUTMODULE = "BRIX";
constexpr unsigned IID_PACKAGEPREVIEW = 19;
constexpr unsigned IID_PACKAGEBROWSER = 20;

// The package preview of the PCB layout module.
class IPACKAGEPREVIEW {
public:
    // Shows the package of that name; 1 when a library holds it, else 0 (nothing shown).
    virtual int showpackage(const char* package) = 0;
    virtual void clearmarks() = 0;
    virtual void markused(const char* pad) = 0;
    virtual void draw() = 0;
    // The pad under a point of the preview (its own pixels); empty when none.
    virtual std::string padat(int x, int y) = 0;
    // 1 when the package shown has the pad, else 0.
    virtual int padexists(const char* pad) = 0;

protected:
    ~IPACKAGEPREVIEW() = default;
};

// The PCB layout module's package browser: lets the user pick a package over the window, which is
// told the pick by the library browser's pick message.
class IPACKAGEBROWSER {
public:
    virtual int pickpackage(HWND window, int flags) = 0;

protected:
    ~IPACKAGEBROWSER() = default;
};
