// A probe's automatic name: the nearest wire label of its net that names the net (not "A=1"),
// else the nearest pin of a part ("R1(2)") or of a power object that has a name (its pin name);
// "?" when the net offers neither. The first found stays among equals.

#include <cstdio>
#include <cstring>
#include <limits>

#include "schematic/sim/probe.h"
#include "schematic/objects/subnet.h"
#include "schematic/objects/wire.h"

namespace tavi {

namespace {

class PROBE_ANNOTATOR : public SUBNET {
public:
    explicit PROBE_ANNOTATOR(POINT origin)
        : origin(origin)
    {
    }

    void visitlabel(BASE* owner, LABEL* label) override
    {
        const char* text = label->gettext();
        if (!*text || std::strchr(text, '='))
            return;
        const int distance = origin.dist(label->getcts().offset());
        if (labelled && distance >= nearest)
            return;
        take(text);
        labelled = 1;
        nearest = distance;
    }

    void visitpin(OBJECT* object, PINCONN* pin, POINT at, const char* pinname) override
    {
        if (labelled || object == self)
            return;
        const int distance = origin.dist(at);
        if (pinned && distance >= nearest)
            return;
        const char* reference = object->getprop("REF");
        std::string candidate;
        if (reference) {
            char text[2 * PROBENAMEMAX + 8];
            std::snprintf(text, sizeof text, "%s(%s)", reference, pinname ? pinname : "");
            candidate = text;
        } else if (object->getprop("NET") && pinname && *pinname) {
            candidate = pinname;
        } else {
            return;
        }
        take(candidate.c_str());
        pinned = 1;
        nearest = distance;
    }

    std::string name = "?";
    OBJECT* self = nullptr;

private:
    void take(const char* text)
    {
        name.assign(text, std::min(std::strlen(text), PROBENAMEMAX));
    }

    POINT origin;
    int labelled = 0;
    int pinned = 0;
    int nearest = std::numeric_limits<int>::max();
};

} // namespace

void PROBE::update(BOX& old, BOX& now)
{
    if ((needsnaming && !manualname) || name_.isempty()) {
        PROBE_ANNOTATOR annotator(placement.offset());
        annotator.self = this;
        for (PINCONN& pin : pins)
            if (WIRE* wire = pin.getwire(); wire && !(wire->getflags() & OBJ_VISITED))
                annotator.enter(wire, &pin);
        annotator.clear();
        if (annotator.name != getname()) {
            old |= name_.occa(LABELAREA_SHOWN);
            setname(annotator.name.c_str());
            changed();
        }
        needsnaming = 0;
        manualname = 0;
    }
    OBJECT::update(old, now);
}

} // namespace tavi
