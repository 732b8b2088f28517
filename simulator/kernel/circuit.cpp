/*
 * Makes and ends the engine side of a circuit, resolves net names and part owners, and evaluates
 * property texts against the circuit's variables. The constructor creates the SPICE circuit only
 * when an engine is signed on, and the destructor ends only the engines that were started.
 * setsweepvalue rebuilds the variables that evalproperty and getoption read, so those two see the
 * values of the last sweep point. It then has every part read its properties again and passes the
 * net parameters to SPICE.
 */
#include "simulator/kernel/circuit.h"

#include "engines/nerith/nerith.h"
#include "simulator/kernel/primitives.h"
#include "simulator/kernel/runstate.h"
#include "simulator/kernel/simlog.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

// The evaluator's error code for the whole text, 0 with *value set.
int evaluatetext(const char* text, const DIDX& variables, double* value)
{
    EVALUATOR<double> evaluator;
    char* cursor = const_cast<char*>(text); // the evaluator only reads
    *value = evaluator.evaluate(&cursor, variables, 0, 0);
    // The value is written whatever happens, so callers must check this code before they trust
    // *value.
    return evaluator.error;
}

} // namespace

CIRCUIT::CIRCUIT()
{
    resetprimitives();
    // When there is no engine or newCircuit fails, spice stays null and spice_initialize is
    // skipped; the destructor and setsweepvalue then leave SPICE alone.
    if (!spicesimulator || spicesimulator->newCircuit(&spice) != 0) {
        spice = nullptr;
        return;
    }
    spice_initialize(this, simlog(), &spicecircuit);
}

CIRCUIT::~CIRCUIT()
{
    if (spice) {
        // The SPICE circuit is deleted before spice_terminate ends the engine binding that
        // spice_initialize made.
        spicesimulator->deleteCircuit(spice);
        spice_terminate();
        spice = nullptr;
        spicecircuit = nullptr;
    }
    // The digital side is ended only when the digital flag was set, that is when the digital
    // engine was started for this circuit.
    if (digital) {
        pallex_terminate();
        digital = 0;
        pallexcircuit = nullptr;
    }
    variables.zap();
}

char* CIRCUIT::getnet(const char* name)
{
    // Both names are matched without regard to case, so "vss" becomes "GND"; an information line
    // is logged on every call, not once.
    if (name && strcasecmp(name, "VSS") == 0) {
        siminfo("Net %s taken as alias for %s", name, "GND");
        name = "GND";
    }
    if (name && strcasecmp(name, "VDD") == 0) {
        siminfo("Net %s taken as alias for %s", name, "VCC");
        name = "VCC";
    }
    return SDF_NETLIST::getnet(name);
}

COMPONENT* CIRCUIT::getactive(COMPONENT* part) const
{
    if (!part)
        return nullptr;
    if (part->getproperty("ACTIVE"))
        return part;
    std::string owner = part->name;
    // Cuts at each '_' from the right: for "U1_A_B" it tries "U1_A", then "U1". An existing owner
    // without ACTIVE does not stop the search, unlike getparent.
    for (size_t cut = owner.rfind('_'); cut != std::string::npos; cut = owner.rfind('_')) {
        owner.resize(cut);
        COMPONENT* found = findcomponent(owner.c_str());
        if (found && found->getproperty("ACTIVE"))
            return found;
    }
    return nullptr;
}

COMPONENT* CIRCUIT::getparent(COMPONENT* part) const
{
    // A null part gives an empty name, where rfind finds nothing, so the result is null.
    std::string owner = part ? part->name : "";
    for (size_t cut = owner.rfind('_'); cut != std::string::npos; cut = owner.rfind('_')) {
        owner.resize(cut);
        // The first owner that exists is returned, whether or not it carries ACTIVE.
        if (COMPONENT* found = findcomponent(owner.c_str()))
            return found;
    }
    return nullptr;
}

void CIRCUIT::setsweepvalue(const char* name, double value)
{
    // Emptied first so that no value from the previous sweep point survives.
    variables.zap();
    if (name && *name) {
        // Added before the pairs are evaluated, so their expressions can use the sweep variable.
        variables.add(new VARIABLE<double>(name, value));
        DEBUG_ANALYSE.trace("Sweep variable %s=%g", name, value);
    }
    for (int i = 0; i < properties.count; ++i) {
        const char* key = static_cast<const char*>(properties.items[i]);
        // Each entry holds the key, its terminating zero, then the value text, so the text starts
        // one past the key's end.
        const char* text = key + strlen(key) + 1;
        double result;
        // A pair with the sweep variable's name is skipped so that it cannot add a second variable
        // of that name.
        if (name && *name && strcasecmp(key, name) == 0)
            continue;
        // Pairs are evaluated in order, so one can use only the sweep variable and earlier pairs;
        // a pair that fails is left out without a message.
        if (evaluatetext(text, variables, &result) == 0)
            variables.add(new VARIABLE<double>(key, result));
    }
    // The SPICE models set up in this pass: each model's parameters are set by its first part.
    DIDX models;
    for (SDF_COMPONENT* part : parts)
        static_cast<COMPONENT*>(part)->initialise(this, &models);
    const char* reference = getproperty("FREQREF");
    bool referenced = false;
    // The call comes before ||, so every analog part gets the reference even after one has taken
    // it.
    for (COMPONENT* part : analogparts)
        referenced = part->setreference(reference, spice) || referenced;
    // Without its reference a small-signal run drives nothing, and every response comes out zero.
    if (reference && !referenced && !referencewarned && smallsignal()) {
        // Set once and never cleared here, so later sweep points do not repeat the warning.
        referencewarned = true;
        simwarning("The frequency reference %s names no generator of the circuit: every response is zero.",
            reference);
    }
    if (!spice || !spicesimulator)
        return;
    for (int32_t p = 0; p < spicesimulator->numNodeParms; ++p) {
        const IFparm& parameter = spicesimulator->nodeParms[p];
        for (int n = 0; n < netcount(); ++n) {
            char* net = netbyid(n);
            // A net property named after the engine's parameter keyword supplies that parameter's
            // value.
            const char* text = netproperties(net)[parameter.keyword];
            IFnode* node = nullptr;
            // Nets without the property, and nets that SPICE has no node for, are skipped.
            if (!text || spicesimulator->findNode(spice, &node, net) != 0)
                continue;
            IFvalue setting {};
            // A text that does not evaluate was already warned about by evalproperty and sets
            // nothing.
            if (!evalproperty(parameter.keyword, net, text, &setting.rValue, 0))
                continue;
            spicesimulator->setNodeParm(spice, node, parameter.id, &setting, nullptr);
            DEBUG_LOAD.trace("Assigned %s=%s on net {N:%s}", parameter.keyword, text, net);
        }
    }
}

bool CIRCUIT::smallsignal() const
{
    // A missing SIMTYPE is never small-signal.
    const char* simtype = getproperty("SIMTYPE");
    for (const char* driven : { "FREQUENCY", "ACSWEEP", "DISTORTION" })
        if (simtype && strcasecmp(simtype, driven) == 0)
            return true;
    return false;
}

bool CIRCUIT::evalproperty(const char* property, const char* part, const char* text, double* result, double def)
{
    *result = def;
    if (!text || strcasecmp(text, "?") == 0 || strcasecmp(text, "[NULL]") == 0)
        return false;
    double value;
    if (int error = evaluatetext(text, variables, &value)) {
        // The nonzero error code indexes the evalerrors message table.
        simwarning("Error %s parsing property %s of %s", evalerrors[error], property, part);
        return false;
    }
    *result = value;
    return true;
}

int CIRCUIT::getoption(const char* name, double* value)
{
    // Only values that setsweepvalue added are found, so before its first call every option reads
    // as absent (0).
    VARIABLE<double>* variable = variables[name];
    if (!variable)
        return 0;
    *value = variable->value;
    return 1;
}
