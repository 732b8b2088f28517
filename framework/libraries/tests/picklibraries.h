#pragma once

// A small set of device libraries for the pick dialogs' tests, written into a test folder and
// opened with their keywords: DEVICES.LIB (logic) and ANALOG.LIB, each entry with the index
// fields given, and the loaded entries over the set.

#include "core/text/alnum.h"
#include "core/text/proptext.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/tests/libtest.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"


#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace picktest {

struct PART {
    const char* name;
    const char* category;
    const char* subcategory;
    const char* manufacturer;
    const char* stockcode;
    const char* description;
    bool model;
    const char* type = nullptr;
};

inline int classify(const PROPTEXT& text)
{
    return text.exists("COMPONENT", "MODFILE") ? LIBCLASS_MODEL : 0;
}

inline std::string properties(const PART& part)
{
    std::string text = "*INDEX\n";
    const std::pair<const char*, const char*> fields[] = { { "CAT", part.category }, { "TYPE", part.type },
        { "SUBCAT", part.subcategory }, { "MFR", part.manufacturer }, { "CODE", part.stockcode },
        { "DESC", part.description } };
    for (const auto& [key, value] : fields) {
        if (value)
            text += std::string(key) + "=" + value + "\n";
    }
    if (part.model)
        text += "*COMPONENT\nMODFILE=X.MDF\n";
    return text;
}

// Writes each library (file name, parts) into folder, the parts in the library's index order.
inline void writeparts(const std::filesystem::path& folder,
    const std::vector<std::pair<const char*, std::vector<PART>>>& libraries, uint32_t created = 1717200000)
{
    for (const auto& [file, parts] : libraries) {
        std::vector<PART> ordered = parts;
        std::sort(ordered.begin(), ordered.end(),
            [](const PART& a, const PART& b) { return alnumicmp(a.name, b.name) < 0; });
        std::vector<TESTRECORD> records;
        for (const PART& part : ordered)
            records.push_back({ part.name, created, record(part.name, "", properties(part).c_str()) });
        writelibrary(folder / file, "DEVICE LIBRARY", records);
    }
}

inline const std::vector<std::pair<const char*, std::vector<PART>>>& standardparts()
{
    static const std::vector<std::pair<const char*, std::vector<PART>>> parts = {
        { "DEVICES.LIB",
            {
                { "4011", "CMOS 4000 Series", "Gates", nullptr, nullptr, "Quad 2-input NAND gate", true },
                { "7400", "TTL 74 Series", "Gates", "Texas", "SN7400N", "Quad 2-input NAND gate", true },
                { "7404", "TTL 74 Series", "Inverters", "National", nullptr, "Hex inverter", true },
                { "74LS00", "TTL 74 Series", "Gates", "Texas", nullptr, "Quad 2-input NAND gate, low power",
                    false },
                { "NAND", "CMOS 4000 Series", "Gates", "Philips", nullptr, "Generic NAND gate", true },
            } },
        { "ANALOG.LIB",
            {
                { "LM358", "Operational Amplifiers", nullptr, "National", "LM358N", "Dual operational amplifier",
                    true },
                { "NOCAT", nullptr, nullptr, nullptr, nullptr, nullptr, false },
                { "RES", "Resistors", nullptr, nullptr, nullptr, "Generic resistor", true },
            } },
    };
    return parts;
}

// The libraries of a folder opened as a set, with the loaded entries (of the class ENTRIES) over
// them.
template <class ENTRIES> struct PICKLIBRARIESOF {
    explicit PICKLIBRARIESOF(const char* name,
        const std::vector<std::pair<const char*, std::vector<PART>>>& libraries = standardparts())
        : folder(vkt::test::makeTempSubfolder(name))
        , set(4, 1, classify)
        , entries(&set)
    {
        writeparts(folder, libraries);
        const std::string windows = towindowspath(folder.string());
        opened = set.openidx(windows.c_str(), "", "*.LIB", "DEVICE LIBRARY");
    }

    std::filesystem::path folder;
    MLIB set;
    ENTRIES entries;
    int opened = 0;
};

using PICKLIBRARIES = PICKLIBRARIESOF<TESTLIB>;

} // namespace picktest
