/*
 * Forwards the body editor's callbacks to the Make Device engine. Each pin-table row becomes a
 * one-bit port and a leg at bus index 0. Each body becomes a box in the "COMPONENT" graphic style,
 * each placed pin becomes a pin with no number, and each finished element is asked for flag times
 * copies.
 */
#include "schematic/libtools/makedvcbody.h"

#include "core/text/proptext.h"
#include "platform/casq/textmetrics.h"
#include "platform/kelmar/primitives.h"
#include "schematic/libtools/makedvc.h"
#include "schematic/objects/styletables.h"

MAKEDVCBODYMAKER::MAKEDVCBODYMAKER(MAKEDVC& engine, int copies)
    : engine(engine)
    , copies(copies)
{
}

void MAKEDVCBODYMAKER::reset()
{
    static_cast<IMAKEDVC&>(engine).clear();
    // The pins in made are borrowed from the engine, so they are dropped along with the engine's
    // clear.
    made.clear();
}

int MAKEDVCBODYMAKER::pintype(const BODYPIN& row, int type)
{
    return engine.addport(row.name.c_str(), 1, type);
}

int MAKEDVCBODYMAKER::pinnumber(const BODYPIN& row, int element, const std::string& number)
{
    return engine.addleg(row.name.c_str(), element, 0, number.c_str());
}

int MAKEDVCBODYMAKER::finishpins(BODYEDITOR&)
{
    // Setting the packaging again under its own name turns the legs collected so far into the
    // packaging's legs.
    return engine.setpackaging(engine.getpackaging().c_str());
}

int MAKEDVCBODYMAKER::namewidth(const std::string& name)
{
    const TSTYLE_ENTRY* style = textstyle("PIN NAME");
    return style ? textwidth(name.c_str(), style->style) : 0;
}

int MAKEDVCBODYMAKER::addbody(const BOX& body)
{
    return engine.addgraphic(new PR_BOX(body, GSTYLE_ENTRY("COMPONENT", graphicstyle("COMPONENT"))));
}

int MAKEDVCBODYMAKER::addpin(
    const char* part, const std::string& name, int type, int code, const CTS& placement)
{
    return engine.placepin(part, name.c_str(), nullptr, type, code, placement);
}

int MAKEDVCBODYMAKER::finishelement(int flag)
{
    return engine.makeelement(flag * copies);
}

int MAKEDVCBODYMAKER::writeproperties(PROPTEXT& text)
{
    const std::vector<PIN*> pins = engine.elementpins();
    made.assign(pins.begin(), pins.end());
    return engine.builddevicetext(text);
}
