#pragma once

// A symbol library of the tests, found through kelmar's symbol finder while the fixture lives:
// pin symbols leaving the body in each direction (node marker a tenth of an inch away), a bus pin,
// a pin symbol without name and number markers, "$PINDEFAULT", and any symbol a test adds.
// Missing pin symbols are told through the message box, which the fixture answers and records.
// bufferof makes a packed buffer exactly as long as the bytes of a record, its cursor at at.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <strings.h>

#include "core/containers/dpkb.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/kelmar/xstyles.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/modelservices.h"

namespace schematictest {

inline std::unique_ptr<DPKB> bufferof(const std::vector<unsigned char>& bytes, DPKB_MODE mode, size_t at = 0)
{
    auto b = std::make_unique<DPKB>(static_cast<unsigned>(bytes.size()), mode);
    if (!bytes.empty())
        std::memcpy(b->alloc(static_cast<unsigned>(bytes.size())), bytes.data(), bytes.size());
    b->getptr = b->base + at;
    return b;
}

constexpr int PINLENGTH = 254000;

class SYMBOLFIXTURE {
public:
    SYMBOLFIXTURE()
    {
        current = this;
        previousfinder = setsymbolfinder(&SYMBOLFIXTURE::find);
        installed->faulthandler = [](const MODELFAULT& fault) { current->messages.push_back(fault.text); };
        marker("$MKRNODE");
        marker("$MKRBUSNODE");
        marker("$MKRPINNAME");
        marker("$MKRPINNUM");
        const POINT ends[] = { { 0, PINLENGTH }, { -PINLENGTH, 0 }, { 0, -PINLENGTH }, { PINLENGTH, 0 } };
        for (int d = 0; d < 4; ++d)
            pinsymbol("PIN" + std::to_string(900 * d), "$MKRNODE", ends[d], true);
        pinsymbol("BUSPIN", "$MKRBUSNODE", ends[1], true);
        pinsymbol("BAREPIN", "$MKRNODE", ends[1], false);
        pinsymbol("$PINDEFAULT", "$MKRNODE", ends[1], true);
    }
    ~SYMBOLFIXTURE()
    {
        // A finder set while the fixture lived (the design made meanwhile) stays, so that later
        // tests in the process find their symbols.
        if (const SYMBOLFINDER set = setsymbolfinder(previousfinder); set != &SYMBOLFIXTURE::find)
            setsymbolfinder(set);
        current = nullptr;
    }

    // A symbol owned by the fixture: a stroke, or (sketch 0) empty for the caller to draw.
    SYMBOL* add(const std::string& name, int sketch = 1)
    {
        auto symbol = std::make_unique<SYMBOL>(name.c_str());
        if (sketch)
            symbol->add(new PR_LINE(LINE(POINT(0, 0), POINT(127000, 254000)), style));
        SYMBOL* added = symbol.get();
        symbols[upper(name)] = std::move(symbol);
        return added;
    }
    SYMBOL* get(const std::string& name) const
    {
        auto found = symbols.find(upper(name));
        return found == symbols.end() ? nullptr : found->second.get();
    }
    void remove(const std::string& name) { symbols.erase(upper(name)); }

    std::vector<std::string> messages;
    GSTYLE_ENTRY style { "THIN", GSTYLE() };

private:
    static SYMBOL* find(const char* name) { return current ? current->get(name) : nullptr; }
    static std::string upper(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return text;
    }
    void marker(const char* name) { symbols[name] = std::make_unique<SYMBOL>(name); }
    void pinsymbol(const std::string& name, const char* node, POINT end, bool labels)
    {
        SYMBOL* pin = add(name);
        pin->add(new PR_LINE(LINE(POINT(0, 0), end), style));
        pin->add(new PR_SYM(CTS(end), get(node), style));
        if (labels) {
            pin->add(new PR_SYM(CTS(POINT(end.x / 2, end.y / 2 + 25400)), get("$MKRPINNAME"), style));
            pin->add(new PR_SYM(CTS(POINT(end.x / 2, end.y / 2 - 25400)), get("$MKRPINNUM"), style));
        }
    }

    inline static SYMBOLFIXTURE* current = nullptr;
    std::map<std::string, std::unique_ptr<SYMBOL>> symbols;
    SYMBOLFINDER previousfinder = nullptr;
    MODELSERVICESCOPE installed;
};

} // namespace schematictest
