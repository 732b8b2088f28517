#pragma once

// The Make Device engine as a host would run it, with a message sink and a store that record what
// they were given, over the symbol fixture's library with a bus pin "$PINBUS" and the origin
// marker added.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kelmar/primitives.h"
#include "schematic/libtools/makedvc.h"
#include "schematic/objects/device.h"
#include "schematic/objects/tests/symbolfixture.h"

namespace makedvctest {

struct RECORDINGSINK final : IMESSAGESINK {
    IMODULE* queryinterface(unsigned id) override { return nullptr; }
    void warning(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        record("W: ", format, args);
        va_end(args);
    }
    void error(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        record("E: ", format, args);
        va_end(args);
    }
    void record(const char* kind, const char* format, va_list args)
    {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        told.push_back(std::string(kind) + text);
    }

    std::vector<std::string> told;
};

struct STORED {
    std::string name;
    std::string text;
    int pins;
};

class RECORDINGENGINE final : public MAKEDVC {
public:
    IMODULE* queryinterface(unsigned id) override { return nullptr; }
    void* getowner() override { return nullptr; }
    uint32_t getdesignflags() override { return 0; }
    MLIB* getmlib() override { return nullptr; }

    std::vector<STORED> stored;
    std::vector<std::string> selected;
    std::vector<std::string> interactive;
    int answer = 1; // of the store

protected:
    int storedevice(DEVICE*& device, DLIB* library, int replace) override
    {
        const PROPTEXT& text = device->getproperties();
        stored.push_back({ device->name, text.text ? text.text : "", device->numpins() });
        return answer;
    }
    int storeinteractively(const char* name, PROPTEXT& text) override
    {
        interactive.push_back(std::string(name) + "\n" + (text.text ? text.text : ""));
        return 1;
    }
    void selectdevice(const char* name) override { selected.push_back(name); }
};

class MAKEDVCFIXTURE {
public:
    MAKEDVCFIXTURE()
    {
        SYMBOL* bus = symbols.add("$PINBUS");
        bus->add(
            new PR_SYM(CTS(POINT(-schematictest::PINLENGTH, 0)), symbols.get("$MKRBUSNODE"), symbols.style));
        symbols.add("$MKRORIGIN", 0);
        engine.setmessagesink(&sink);
    }

    // A body box and the pins of ports, each on its own point, on the default pin symbol (a bus
    // port's on "$PINBUS").
    void drawelement(const std::vector<const char*>& portnames, const std::vector<int>& widths = {})
    {
        IMAKEDVC& maker = engine;
        maker.addgraphic(new PR_BOX(BOX(0, 0, 508000, 762000), symbols.style));
        for (size_t i = 0; i < portnames.size(); ++i) {
            const bool bus = i < widths.size() && widths[i] > 1;
            const CTS at(POINT(0, static_cast<int>(100000 * (i + 1))));
            maker.placepin(bus ? "BUS" : "DEFAULT", portnames[i], nullptr, 0, 1, at);
        }
    }

    schematictest::SYMBOLFIXTURE symbols;
    RECORDINGSINK sink;
    RECORDINGENGINE engine;
};

} // namespace makedvctest
