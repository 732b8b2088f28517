#pragma once

// A device's pin entries for the packaging tests, boxes that record what they were told and
// answer as set, and a package preview that knows the pads of a package.

#include "schematic/libtools/packagesession.h"

#include <set>
#include <string>
#include <vector>

struct RECORDINGPROMPTS final : IPACKAGEPROMPTS {
    void errorbox(const std::string& text) override { told.push_back(text); }
    int askyesno(const std::string& text) override
    {
        asked.push_back(text);
        return answer;
    }
    void extendedbox(const std::string& head, const std::string& details) override
    {
        told.push_back(head + "\n" + details);
    }

    std::vector<std::string> told;
    std::vector<std::string> asked;
    int answer = 1;
};

// Knows the pads of one package: "1" to the pad count.
struct FAKEPREVIEW final : IPACKAGEPREVIEW {
    explicit FAKEPREVIEW(std::string package, int pads)
        : package(std::move(package))
        , pads(pads)
    {
    }
    int showpackage(const char* name) override
    {
        shown = name;
        return shown == package;
    }
    void clearmarks() override { used.clear(); }
    void markused(const char* pad) override { used.insert(pad); }
    void draw() override { ++draws; }
    // Pads lie in a row, 10 pixels each.
    std::string padat(int x, int y) override
    {
        const int pad = x / 10 + 1;
        return y >= 0 && y < 10 && x >= 0 && pad <= pads ? std::to_string(pad) : std::string();
    }
    int padexists(const char* pad) override
    {
        const int n = std::atoi(pad);
        return n >= 1 && n <= pads && std::to_string(n) == pad;
    }

    std::string package;
    int pads;
    std::string shown;
    std::set<std::string> used;
    int draws = 0;
};

struct PINSPEC {
    const char* name; // a bus member as "D3" shown "D[3]" when bus is set
    const char* number;
    int busid = 0;
    const char* pinid = nullptr; // the bus's pin id
    int hidden = 0;
    int type = 1;
};

inline void addentries(PINENTRIES& entries, const std::vector<PINSPEC>& pins, int lastelement)
{
    for (const PINSPEC& spec : pins) {
        PACKAGING_PIN entry;
        entry.name = spec.name;
        entry.displayname = spec.name;
        entry.pinid = spec.pinid ? spec.pinid : spec.name;
        if (spec.busid) {
            const std::string name = spec.name;
            const size_t digits = name.find_first_of("0123456789");
            entry.displayname = name.substr(0, digits) + "[" + name.substr(digits) + "]";
        }
        entry.number = spec.number;
        entry.busid = spec.busid;
        entry.hidden = spec.hidden;
        entry.type = spec.type;
        entry.physical = 1;
        entry.lastelement = lastelement;
        entries.add(entry);
    }
}
