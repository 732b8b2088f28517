#pragma once

// What the PCB layout module's package preview (its interface 19) answers about its packages.
// Callers: the package tool, the packaging check.

#include <string>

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
