/*
 * Hosts a part whose behaviour comes from an external model library or from a model object the
 * host has registered under the ACTIVE property. The constructor loads the library and asks it for
 * a mixed model, or else separate SPICE (analog) and PALLEX (digital) models. If that throws,
 * release hands the models back and frees the module; the destructor calls release too. bindmodel
 * later creates the engine instances and connects only the pins whose nets suit each engine. Run
 * mode, user events and state polling go to the analog model when there is one, otherwise to the
 * digital one. SCRIPTMODEL is the same part over the script engine library, with its script
 * block's name as the model type.
 */
#include "simulator/models/extmodel/extmodel.h"

#include "core/files/paths.h"
#include "core/text/values.h"
#include "engines/nerith/nerith.h"
#include "engines/pallex/pallex.h"
#include "platform/win/installation.h"
#include "platform/win/modules.h"
#include "platform/win/winerror.h"
#include "simulator/kernel/activemodels.h"
#include "simulator/kernel/circuit.h"
#include "simulator/kernel/primitives.h"
#include "simulator/kernel/runstate.h"
#include "simulator/kernel/simlog.h"
#include "simulator/models/extmodel/modelentries.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Libraries of an earlier generation of models, which still load.
constexpr const char* OBSOLETE[] = { "DIGMODEL", "ANAMODEL" };

// The help topic that explains the model library entries.
constexpr int32_t ENTRIESTOPIC = 0x3EA;

// The entry's address as its function type.
template <class FUNCTION> FUNCTION* function(void* address)
{
    // A missing entry gives a null pointer, so callers test it before calling.
    return reinterpret_cast<FUNCTION*>(address);
}

} // namespace

EXTMODEL::EXTMODEL(const char* name, PRIMITIVE* row, const char* type, const SDF_MODEL* model,
    const PROPLIST* properties, const char* library)
    : INSTANCE(name, row, model, properties)
{
    // lookupactivemodel fills id, so the error can name the object it could not find.
    uint32_t id = 0;
    if (lookupactivemodel(getproperty("ACTIVE"), &activemodel, &id) == ACTIVEMODEL::UNKNOWN)
        error("The ACTIVE property names the model object %08X, which the host has not registered.", id);
    // A fatal message of the library's code leaves the part unmade: what it got goes back first.
    try {
        load(library);
        createmodels(type ? type : "");
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the models and the module
        // are given back here before rethrowing.
        release();
        throw;
    }
}

EXTMODEL::~EXTMODEL()
{
    release();
}

void EXTMODEL::load(const char* library)
{
    char name[PATHBUFFER];
    // A null library name is taken as empty.
    addext(name, library ? library : "", "DLL");
    file = name;
    char stem[PATHBUFFER];
    filestem(stem, name);
    // The stem is compared case-insensitively. A match only warns, and loading goes on.
    for (const char* obsolete : OBSOLETE) {
        if (strcasecmp(stem, obsolete) == 0)
            warning("The model library %s is obsolete: the device must be replaced.", name);
    }

    // The library lies on disk as NAME.so, along MODELS or among the suite's own.
    char disk[PATHBUFFER];
    addext(disk, name, "so");
    const char* folders = std::getenv("MODELS");
    // When no file is found on disk, the bare name goes to LoadLibraryA, leaving the search to the
    // loader.
    const std::string candidate = findmodellibrary(folders ? folders : "", disk);
    const bool found = !candidate.empty();
    module = LoadLibraryA(found ? candidate.c_str() : name);
    if (module)
        return;
    // A file that is there but does not load: the loader says why.
    DWORD code = GetLastError();
    // The error code was read before any logging could overwrite it. Only a file that exists gets
    // the loader's reason, and fatal ends both cases.
    if (found)
        message("%s", moduleloaderror());
    fatal("External model DLL \"%s\" not found. GLE=0x%08lX.", name, static_cast<unsigned long>(code));
}

void* EXTMODEL::entry(const char* name) const
{
    // Before load and after release there is no module, so every entry reads as missing.
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

void EXTMODEL::createmodels(const char* type)
{
    // Models from an active model use no library entries. Either kind is enough, and the error
    // comes only when neither was made.
    if (activemodel) {
        analog = activemodel->getspicemodel(type);
        digital = activemodel->getpallexmodel(type);
        if (!analog && !digital)
            error("active model did not create electrical model for primitive type '%s'.", type);
        return;
    }
    auto* createmixed = function<decltype(createmixedmodel)>(entry("createmixedmodel"));
    auto* createspice = function<decltype(createspicemodel)>(entry("createspicemodel"));
    auto* createpallex = function<decltype(createpallexmodel)>(entry("createpallexmodel"));
    // The kinds of model the library was asked for and refused.
    std::vector<const char*> refused;
    // A mixed entry takes precedence. One object serves as both the analog and the digital model,
    // and the single-kind entries are not tried.
    if (createmixed) {
        mixed = createmixed(type, nullptr);
        if (mixed) {
            analog = mixed;
            digital = mixed;
        } else {
            refused.push_back("MIXED");
        }
    } else {
        // Only an entry that exists but returns null counts as refused; an absent entry does not.
        if (createspice && !(analog = createspice(type, nullptr)))
            refused.push_back("SPICE");
        if (createpallex && !(digital = createpallex(type, nullptr)))
            refused.push_back("PALLEX");
        if (!createspice && !createpallex) {
            warning("Batch mode model creation function(s) not found in %s.", file.c_str());
            help("WUNO.HLP", ENTRIESTOPIC);
        }
    }
    // Refusals are reported only when nothing was made. For example, a refused SPICE model
    // alongside a PALLEX model gives no error.
    if (!analog && !digital) {
        for (const char* kind : refused)
            error("%s failed to create %s model for primitive type '%s'.", file.c_str(), kind, type);
    }
}

void EXTMODEL::release()
{
    // Models of an active model are not deleted here. Library models go back through the matching
    // delete entry.
    if (module && !activemodel) {
        // The analog and digital pointers alias the mixed model, so it is deleted just once.
        if (mixed) {
            if (auto* remove = function<decltype(deletemixedmodel)>(entry("deletemixedmodel")))
                remove(mixed);
            else
                warning("Function 'deletemixedmodel' not found.");
        } else {
            if (analog) {
                if (auto* remove = function<decltype(deletespicemodel)>(entry("deletespicemodel")))
                    remove(analog);
                else
                    warning("Function 'deletespicemodel' not found.");
            }
            if (digital) {
                if (auto* remove = function<decltype(deletepallexmodel)>(entry("deletepallexmodel")))
                    remove(digital);
                else
                    warning("Function 'deletepallexmodel' not found.");
            }
        }
    }
    // The pointers are cleared even when no delete entry was found, so a later call deletes
    // nothing again.
    mixed = nullptr;
    analog = nullptr;
    digital = nullptr;
    // The module is freed only after its delete entries have run.
    if (module)
        FreeLibrary(module);
    module = nullptr;
}

int EXTMODEL::isanalogpin(SDF_PIN* pin)
{
    // A null pin asks whether the part has an analog side at all.
    if (!analog)
        return 0;
    return !pin || analog->analogpin(pin->name) > 0;
}

int EXTMODEL::isdigitalpin(SDF_PIN* pin)
{
    if (!digital)
        return 0;
    return !pin || digital->digitalpin(pin->name) > 0;
}

// A pin counts as dual when either model reports a negative value for it, and only if both models
// exist.
int EXTMODEL::isdualpin(SDF_PIN* pin)
{
    if (!pin || !analog || !digital)
        return 0;
    return analog->analogpin(pin->name) < 0 || digital->digitalpin(pin->name) < 0;
}

void EXTMODEL::bindmodel(INPtables*, IFcircuit* circuit)
{
    // Each engine is bound only if the part has pins for it, though the digital side also binds
    // when alwaysdigital holds.
    if (analog && analogpins.count > 0)
        bindanalog(circuit);
    if ((digital && digitalpins.count > 0) || alwaysdigital())
        binddigital();
}

void EXTMODEL::bindanalog(IFcircuit* circuit)
{
    spice = circuit;
    if (!circuit || !spicesimulator)
        return;
    // The model is named after MODDLL or else the library file. An existing SPICE model of that
    // name is reused, and the circuit object is set only on a model created here.
    const char* modelname = getproperty("MODDLL");
    if (!modelname)
        modelname = file.c_str();
    IFuid uid = const_cast<char*>(modelname);
    int32_t type = row->spiceindex;
    IFmodel* spicemodel = nullptr;
    if (spicesimulator->findModel(circuit, &type, &spicemodel, uid) != 0 || !spicemodel) {
        spicesimulator->newModel(circuit, row->spiceindex, &spicemodel, uid);
        IFvalue value {};
        value.pValue = spicecircuit;
        spicesimulator->setModelParm(circuit, spicemodel, OBJITF_CIRCUIT, &value, nullptr);
        DEBUG_BUILD.trace("Created EXTMODEL %s", modelname);
    }
    if (spicesimulator->newInstance(circuit, spicemodel, &spiceinstance, name) != 0 || !spiceinstance)
        return;
    // The instance gets this part and the analog model as parameters.
    IFvalue value {};
    value.pValue = static_cast<IINSTANCE*>(this);
    spicesimulator->setInstanceParm(circuit, spiceinstance, OBJITF_INSTANCE, &value, nullptr);
    value.pValue = analog;
    spicesimulator->setInstanceParm(circuit, spiceinstance, OBJITF_MODEL, &value, nullptr);
    DEBUG_BUILD.trace("Created SPICE instance for %s", name);
    for (PININFO* info : analogpins) {
        SDF_PIN* pin = info->pin;
        uint32_t flags = pin->net ? netflags(pin->net) : 0;
        // Nets with neither an analog nor a power flag get no SPICE node, and the pin keeps no
        // node.
        if (!(flags & (NET_ANALOG | NET_POWER))) {
            TRACE_NETTYPES.trace(
                "No SPICE node available for pin %s - net {N:%s} is digital only (flags=%02X)", pin->name,
                pin->net ? pin->net : "", flags);
            continue;
        }
        IFnode* node = nullptr;
        if (spicesimulator->findNode(circuit, &node, pin->net) == 0 && node)
            info->node = node->number;
        else
            warning("SPICE failed to connect pin %s!", pin->name);
    }
}

void EXTMODEL::binddigital()
{
    if (!pallex_create(this, "EXTMODEL", &properties, digital, &pallexinstance))
        return;
    DEBUG_BUILD.trace("Created PALLEX instance for %s", name);
    for (PININFO* info : digitalpins) {
        SDF_PIN* pin = info->pin;
        uint32_t flags = pin->net ? netflags(pin->net) : 0;
        // Nets with neither a digital nor a power flag are skipped in the same way for PALLEX.
        if (!(flags & (NET_DIGITAL | NET_POWER))) {
            TRACE_NETTYPES.trace(
                "No PALLEX pin available for pin %s - net {N:%s} is analogue only (flags=%02X)", pin->name,
                pin->net ? pin->net : "", flags);
            continue;
        }
        if (!pallex_connect(pallexinstance, pin->name, pin->type, pin->net, &info->digital))
            warning("PALLEX failed to connect pin %s!", pin->name);
    }
}

void EXTMODEL::initialise(CIRCUIT* owner, void* argument)
{
    INSTANCE::initialise(owner, argument);
    COMPONENT* holder = owner ? owner->getactive(this) : nullptr;
    // EID, SHEETID and ACTIVE are read as hex from the active component holding this part. A
    // missing value defaults to -1, which is 0xFFFFFFFF, the same as with no holder.
    eid = holder ? static_cast<uint32_t>(getdefhex(holder->getproperty("EID"), -1)) : 0xFFFFFFFF;
    event.sheet = holder ? static_cast<uint32_t>(getdefhex(holder->getproperty("SHEETID"), -1)) : 0xFFFFFFFF;
    event.first = holder ? static_cast<uint32_t>(getdefhex(holder->getproperty("ACTIVE"), 0)) : 0;
    event.second = static_cast<uint32_t>(getdefint(getproperty("ELEMENT"), 0));
}

void EXTMODEL::setrunmode(int32_t mode)
{
    // The mode is kept for activeevents, where 2 counts as paused.
    runmode = mode;
    if (analog)
        analog->runmode(mode);
    else if (digital)
        digital->runmode(mode);
}

void EXTMODEL::userevent(int32_t id, double time, int32_t data)
{
    // Only events whose id matches eid are handled. An id of -1 casts to 0xFFFFFFFF, the eid of a
    // part without a holder.
    if (static_cast<uint32_t>(id) != eid)
        return;
    if (analog) {
        analog->setstate(time, data);
        // The model may change its stamps from here: the engine must not step across the change.
        if (spicecircuit)
            spicecircuit->setbreak(time);
    } else if (digital) {
        digital->setstate(time, data);
    }
}

int EXTMODEL::activeevents(double time, DPA* list)
{
    // kind is reset so an event is listed only if the model filled it in.
    event.kind = -1;
    int32_t flags = analog ? analog->getstate(time, &event) : digital ? digital->getstate(time, &event) : 0;
    bool paused = runmode == 2;
    // Flag bit 1 lists the event while running and bit 2 while paused. Any nonzero flags are
    // reported back.
    if (event.kind != -1 && (((flags & 1) && !paused) || ((flags & 2) && paused)))
        list->add(&event, -1);
    return flags != 0;
}

// The script block's name is the model type asked of the library, and a null block gives an empty
// type.
SCRIPTMODEL::SCRIPTMODEL(
    const char* name, const SDF_SCRIPT* block, const SDF_MODEL* model, const PROPLIST* properties)
    : EXTMODEL(name, &ROW_SCRIPT, block ? block->name : "", model, properties, SCRIPTENGINE)
    , script(block)
{
}

const char* SCRIPTMODEL::getstrval(const char* property, const char* def)
{
    // The SCRIPT property, matched case-insensitively, answers with the block's name; other
    // properties go to the base class.
    if (script && property && strcasecmp(property, "SCRIPT") == 0)
        return script->name;
    return EXTMODEL::getstrval(property, def);
}
