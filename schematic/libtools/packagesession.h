#pragma once

// The packagings of one device as the package tool edits them: the packaging list with the one
// selected, the pin entries, the table of the selected packaging, the default packaging's name,
// and what the operations ask of the user interface: a preview of the package (from the PCB
// layout module, absent when it is not installed) and the boxes that report and ask.

#include "schematic/libtools/packagepreview.h"
#include "schematic/libtools/pintable.h"

#include <string>

// The boxes the operations show; the dialog shows them, tests answer them.
class IPACKAGEPROMPTS {
public:
    virtual void errorbox(const std::string& text) = 0;
    // 1 for Yes, 0 for No.
    virtual int askyesno(const std::string& text) = 0;
    // A box with a head line and a long text below it.
    virtual void extendedbox(const std::string& head, const std::string& details) = 0;

protected:
    ~IPACKAGEPROMPTS() = default;
};

struct PACKAGESESSION {
    PACKAGESESSION(
        PACKAGINGS& packagings, PINENTRIES& entries, std::string& defaultname, IPACKAGEPROMPTS& prompts)
        : packagings(packagings)
        , entries(entries)
        , defaultname(defaultname)
        , prompts(prompts)
    {
    }

    PACKAGINGS& packagings; // borrowed from the caller
    PINENTRIES& entries; // borrowed
    std::string& defaultname; // borrowed; the default packaging's name
    IPACKAGEPROMPTS& prompts;
    IPACKAGEPREVIEW* preview = nullptr; // borrowed; null without the PCB layout module
    PINTABLE table;
    int selected = -1; // the packaging shown; -1 none
    int isdefault = 0; // the "Default package?" box
    int uselibraries = 0; // pads are checked against the layout module's packages
    int elementsfixed = 0;
    int foundpackage = 0; // the preview's answer for the packaging shown

    bool tableenabled() const { return !packagings.empty(); }
    PACKAGING* current() const
    {
        return selected >= 0 && selected < static_cast<int>(packagings.size())
            ? packagings[static_cast<size_t>(selected)].get()
            : nullptr;
    }
};
