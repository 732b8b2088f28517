#pragma once

// Property access by name, which every schematic object offers: the ASCII data import (adi.h), the
// actuators, the name queries and the context commands read and write objects through it. Names
// are compared without regard to case; an object that has no such property answers null or 0.
// Callers: the schematic's objects and the ASCII data import.

class ADI_OBJECT {
public:
    // The property's text; null when the object has none by that name.
    virtual const char* getprop(const char* name) { return nullptr; }
    // Sets the property (section null: the object's own); 0 when the object takes none.
    virtual int setprop(const char* section, const char* name, const char* value, int mode) { return 0; }
    // Removes the property; 0 when nothing was removed.
    virtual int delprop(const char* section, const char* name) { return 0; }

protected:
    ~ADI_OBJECT() = default;
};
