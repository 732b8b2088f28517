/*
 * Implements switches whose resistance follows a control: VSWITCH uses the voltage from pin 2 to
 * pin 3, and CSWITCH uses the current in a probe part's branch. Each SWITCHKIND table holds the
 * property names, defaults and warnings of one kind. When the part gives the kind's threshold or
 * hysteresis property, the part binds to the engine's own switch device and copies its model
 * parameters in initialise. Otherwise bindspice builds a resistor from pin 0 to an internal node
 * and a link branch on to pin 1, and loaddc stamps a conductance that moves between ROFF and RON
 * with the control. acceptstep keeps the last two accepted points, which limitstep uses.
 */
#include "simulator/models/builtin/controlledswitch.h"

#include "core/files/pathopen.h"
#include "engines/nerith/nerith.h"
#include "simulator/kernel/analysis.h"
#include "simulator/kernel/circuit.h"
#include "simulator/kernel/primitives.h"
#include "simulator/kernel/runstate.h"
#include "simulator/kernel/simlog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const SWITCHKIND VOLTAGESWITCH { "VSWITCH", "Switch", "VT", "VH", "VSW", "VON", "VOFF", 1,
    "VON <= VOFF not allowed in VSWITCH", "RON must be > 0 for VSWITCH", "ROFF must be > 0 for VSWITCH" };
const SWITCHKIND CURRENTSWITCH { "CSWITCH", "Cswitch", "IT", "IH", "ISW", "ION", "IOFF", 0.001,
    "ION <= IOFF not allowed in CSWITCH.", "RON must be > 0 for CSWITCH.", "ROFF must be > 0 for CSWITCH." };

bool hasproperty(const PROPLIST* list, const char* key)
{
    // A null list or a missing key gives false.
    return list && (*list)[key];
}

} // namespace

// The mode is fixed at construction from the part's own properties: giving either the threshold or
// the hysteresis property of the kind selects the engine's switch device.
CONTROLLEDSWITCH::CONTROLLEDSWITCH(const SWITCHKIND& switchkind, const char* partname, PRIMITIVE* primitive,
    const SDF_MODEL* model, const PROPLIST* list)
    : INTMODEL(partname, primitive, model, list)
    , kind(switchkind)
    , hysteresismode(hasproperty(&properties, kind.threshold) || hasproperty(&properties, kind.hysteresis))
{
}

void CONTROLLEDSWITCH::bindmodel(INPtables* table, IFcircuit* circuit)
{
    spice = circuit;
    if (hysteresismode) {
        bindhysteresis(circuit);
        return;
    }
    // Rows of the engine's switch are followed by their twin on the interface device.
    if (row && row->spicetype && strcmp(row->spicetype, kind.device) == 0) {
        ++row;
        lookupspicetype(row);
    }
    INTMODEL::bindmodel(table, circuit);
}

// The engine's switch device: its model and instance named after the part, each pin up to the
// device's terminal count bound to the terminal its name gives.
void CONTROLLEDSWITCH::bindhysteresis(IFcircuit* circuit)
{
    int32_t type = -1;
    const IFdevice* device = findspicedevice(kind.device, &type);
    if (!device)
        fatal("SPICE object type %s not found!", kind.device);
    // Without a circuit, or when the model or instance cannot be made, no pins are bound.
    if (!circuit || spicesimulator->newModel(circuit, type, &spicemodel, name) != 0
        || spicesimulator->newInstance(circuit, spicemodel, &spiceinstance, name) != 0)
        return;
    // Pins past the device's terminal count are ignored. A missing node or a failed bind warns and
    // moves on to the next pin.
    for (int i = 0; i < pins.count && i < device->terminals; ++i) {
        SDF_PIN* pin = pins.ptr(i);
        const char* net = pin->net ? pin->net : "";
        IFnode* node = nullptr;
        if (spicesimulator->findNode(circuit, &node, net) != 0 || !node) {
            warning("Node {N:%s} not found whilst binding pin %s.", net, pin->name);
            continue;
        }
        // The pin name is read as the terminal number; a name that does not start with a number
        // gives 0.
        auto terminal = static_cast<int32_t>(strtol(pin->name, nullptr, 10));
        if (spicesimulator->bindNode(circuit, spiceinstance, terminal, node) != 0) {
            warning("Failed to bind pin %s.", pin->name);
            continue;
        }
        if (DEBUG_BUILD.level > 1)
            fprintf(modulestdout(), "bound pin %s to net {N:%s}\n", pin->name, net);
    }
}

void CONTROLLEDSWITCH::initialise(CIRCUIT* owner, void* argument)
{
    INTMODEL::initialise(owner, argument);
    if (given(kind.both)) {
        // Giving the single property sets on equal to off, which then also raises the band warning
        // below.
        on = off = getnumval(kind.both, 0);
    } else {
        on = getnumval(kind.on, kind.ondefault);
        off = getnumval(kind.off, 0);
    }
    ron = getnumval("RON", 1);
    roff = getnumval("ROFF", 1e6);
    ttol = getnumval("TTOL", 0);
    if (on <= off)
        warning("%s", kind.bandwarning);
    if (ron <= 0)
        warning("%s", kind.ronwarning);
    if (roff <= 0)
        warning("%s", kind.roffwarning);
    // Engine model parameters are set only in hysteresis mode, once a model exists and an owner is
    // given.
    if (!hysteresismode || !spicemodel || !owner)
        return;
    sethysteresis();
    int32_t type = -1;
    const IFdevice* device = findspicedevice(kind.device, &type);
    DEBUG_LOAD.trace("Model Parameters for %s...", name);
    for (int32_t i = 0; device && i < device->numModelParms; ++i) {
        const IFparm& parameter = device->modelParms[i];
        const char* text = properties[parameter.keyword];
        IFvalue value {};
        // Parameters whose keyword is absent from the properties, or whose text does not parse,
        // are skipped.
        if (!text || !parsespicevalue(owner, name, &parameter, text, &value))
            continue;
        spicesimulator->setModelParm(spice, spicemodel, parameter.id, &value, nullptr);
        fprintf(modulestdout(), "%s = %s\n", parameter.keyword, text);
    }
}

void CONTROLLEDSWITCH::bindspice(IINSTANCE* instance, ISPICECKT* circuit)
{
    INTMODEL::bindspice(instance, circuit);
    // The internal node is created once and kept when the part is bound again.
    if (internal == 0)
        internal = circuit->newnode(instance, "internal");
    // Two state slots: the control value and the link current, which are read back at the start of
    // a time point.
    states = circuit->allocstates(2);
    resistor.fetch(circuit, pinnode(0), internal);
    link.fetch(circuit, instance, internal, pinnode(1));
    fetchcoupling(circuit);
}

void CONTROLLEDSWITCH::stamp() const
{
    resistor.load(conductance);
    link.load();
    loadcoupling(coupling);
}

void CONTROLLEDSWITCH::loaddc(double, uint32_t mode, const double* solution, double* rhs)
{
    double value = 0;
    double current = 0;
    double* present = spiceckt ? spiceckt->state(0, states) : nullptr;
    double* previous = spiceckt ? spiceckt->state(1, states) : nullptr;
    // The first iteration starts from nothing; the first of a time point from the last one.
    if (mode & MODE_INITJCT) {
        value = current = 0;
    } else if (mode & (MODE_INITTRAN | MODE_INITPRED)) {
        if (previous) {
            value = previous[0];
            current = previous[1];
        }
    } else if (solution) {
        value = control(solution);
        current = link.branch ? solution[link.branch] : 0;
        if (present) {
            present[0] = value;
            present[1] = current;
        }
    }

    double offset = 0;
    coupling = 0;
    if (value <= off) {
        conductance = 1 / roff;
    } else if (value >= on) {
        conductance = 1 / ron;
    } else {
        // Resistance is linear in the control between the two levels. With off 0, on 1, ROFF 1e6
        // and RON 1, a control of 0.5 gives 1/(0.5e6+0.5), about 500 kΩ.
        conductance = (on - off) / ((on - value) * roff + (value - off) * ron);
        // The slope of that resistance per unit of control, times the link current, couples the
        // control into the link row; offset keeps the right-hand side consistent with the
        // linearisation.
        coupling = current * (ron - roff) / (on - off);
        offset = -coupling * value;
    }
    double gmin = query(QUERY_GMIN, 1e-12);
    // With the default gmin of 1e-12, conductance stays between 1e-12 and 1e12, which also bounds
    // the 1/0 from a zero ROFF or RON.
    conductance = std::clamp(conductance, gmin, 1 / gmin);
    stamp();
    if (link.branch && rhs)
        rhs[link.branch] += offset;
}

void CONTROLLEDSWITCH::loadac(double, double*, double*)
{
    stamp();
}

void CONTROLLEDSWITCH::limitstep(double, double* step)
{
    // The span between the last two accepted times; nothing is limited until two points exist and
    // the span exceeds TTOL.
    double present = acceptedtime[0] - acceptedtime[1];
    if (!stepcontrol() || accepted < 2 || present <= ttol)
        return;
    double now = acceptedcontrol[0];
    double before = acceptedcontrol[1];
    // A control that passed the whole band in one span cuts the next step to a quarter of it; for
    // example, 1e-6 becomes 2.5e-7.
    bool jumped = (now < off && before > on) || (before < off && now > on);
    if (jumped)
        *step = 0.25 * present;
}

void CONTROLLEDSWITCH::acceptstep(double time, const double* solution)
{
    // A run that starts again forgets the points of the one before.
    if (accepted > 0 && time <= acceptedtime[0])
        accepted = 0;
    // Moves the newest point into the older slot before recording this one; accepted never exceeds
    // 2.
    acceptedtime[1] = acceptedtime[0];
    acceptedcontrol[1] = acceptedcontrol[0];
    acceptedtime[0] = time;
    acceptedcontrol[0] = solution ? control(solution) : 0;
    accepted = std::min(accepted + 1, 2);
}

VSWITCH::VSWITCH(const char* partname, PRIMITIVE* primitive, const SDF_MODEL* model, const PROPLIST* list)
    : CONTROLLEDSWITCH(VOLTAGESWITCH, partname, primitive, model, list)
{
}

double VSWITCH::control(const double* solution) const
{
    return solution[pinnode(2)] - solution[pinnode(3)];
}

void VSWITCH::fetchcoupling(ISPICECKT* circuit)
{
    // The matrix entries in the link branch row at the two control nodes; loadcoupling subtracts k
    // at the plus node and adds it at the minus node.
    coupleplus = circuit->element(link.branch, pinnode(2));
    coupleminus = circuit->element(link.branch, pinnode(3));
}

void VSWITCH::loadcoupling(double k) const
{
    if (!coupleplus || !coupleminus)
        return;
    *coupleplus -= k;
    *coupleminus += k;
}

CSWITCH::CSWITCH(const char* partname, PRIMITIVE* primitive, const SDF_MODEL* model, const PROPLIST* list)
    : CONTROLLEDSWITCH(CURRENTSWITCH, partname, primitive, model, list)
{
}

void CSWITCH::initialise(CIRCUIT* owner, void* argument)
{
    // The probe is looked up once per part and before the base initialise, whose sethysteresis
    // call needs it.
    if (!probesought && owner) {
        probesought = true;
        const char* probename = given("PROBE");
        if (!probename) {
            warning("Current probe not specified for CSWITCH.");
        } else {
            // The probe name is resolved relative to this part's name.
            std::string full = relativename(name, probename);
            probe = owner->findcomponent(full.c_str());
            if (!probe)
                warning("Probe %s not found.", full.c_str());
            else if ((controlbranch = probe->getbranch(owner->spice, nullptr)) == 0)
                warning("Probe %s is not a current probe or voltage source.", full.c_str());
        }
    }
    CONTROLLEDSWITCH::initialise(owner, argument);
}

void CSWITCH::sethysteresis()
{
    if (!probe)
        return;
    IFvalue value {};
    // Passes the probe's name to the engine's switch as its control.
    value.uValue = probe->name;
    spicesimulator->setInstanceParm(spice, spiceinstance, CSW_CONTROL, &value, nullptr);
}

double CSWITCH::control(const double* solution) const
{
    return solution[controlbranch];
}

void CSWITCH::fetchcoupling(ISPICECKT* circuit)
{
    // A coupling entry exists only when the probe's branch was found.
    couple = controlbranch ? circuit->element(link.branch, controlbranch) : nullptr;
}

void CSWITCH::loadcoupling(double k) const
{
    if (couple)
        *couple -= k;
}
