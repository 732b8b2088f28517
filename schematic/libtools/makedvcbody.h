#pragma once

// The Make Device engine as the body editor's device maker: the pin table's rows become the
// engine's ports and packaging legs (a row's name its port, its number its leg in its element),
// each body and pin made goes into the engine as a graphic and a "DEFAULT" pin, and each element
// finished is one element made. The engine lays out an element that nothing was drawn for with
// it, and the Make Device dialog's body page makes every element through it.
// Callers: the Make Device engine (makedvc.h); the automation object's interactive store.

#include <string>
#include <vector>

#include "schematic/libtools/bodyeditor.h"

class MAKEDVC;
class PIN;

class MAKEDVCBODYMAKER final : public IBODYMAKER {
public:
    // Each element finished is made copies times (identical elements after the first).
    explicit MAKEDVCBODYMAKER(MAKEDVC& engine, int copies = 1);

    // Clears the engine: ports, legs, pins and elements made; the packaging's name stays.
    void reset() override;
    int pintype(const BODYPIN& row, int type) override;
    int pinnumber(const BODYPIN& row, int element, const std::string& number) override;
    // The legs handed over become the packaging's.
    int finishpins(BODYEDITOR& editor) override;
    int namewidth(const std::string& name) override;
    int addbody(const BOX& body) override;
    int addpin(const char* part, const std::string& name, int type, int code, const CTS& placement) override;
    int finishelement(int flag) override;
    // The engine's device text of the elements made; their pins are kept for madepins.
    int writeproperties(PROPTEXT& text) override;

    // The pins of the elements made when the text was last written (borrowed from the engine).
    const std::vector<const PIN*>& madepins() const { return made; }

private:
    MAKEDVC& engine;
    int copies;
    std::vector<const PIN*> made;
};
