/*
 * Turns simulator options between a PROPLIST of NAME=VALUE pairs and the SIMOPTIONS record, and
 * fills lists with one of three presets. `load` reads each name with its field's default as
 * fallback and derives the seed and delay modes. `store` writes every field back with the list's
 * replace flag held on, normalising MAXORD and removing unused seeds. `makesimoptions` is a fresh
 * list with preset 0 applied, then loaded.
 */
#include "schematic/sim/simoptions.h"

#include <strings.h>

#include "core/containers/proplist.h"
#include "core/text/scan.h"
#include "core/text/values.h"

// Indexed by preset, in the same order as the value columns of the table below.
const char* const simpresetnames[SIMPRESETS]
    = { "Default Settings", "Settings for Better Convergence", "Settings for Better Accuracy" };

namespace {

struct PRESETROW {
    const char* name;
    double values[SIMPRESETS];
};

// One row per name and one value per preset, in preset order; `applysimpreset` takes the column of
// the chosen preset.
const PRESETROW presets[] = {
    { "ABSTOL", { 1e-12, 1e-08, 1e-12 } },
    { "CHGTOL", { 1e-14, 1e-12, 1e-14 } },
    { "PIVTOL", { 1e-13, 1e-11, 1e-13 } },
    { "RELTOL", { 0.001, 0.01, 0.0001 } },
    { "VNTOL", { 1e-06, 1e-06, 1e-06 } },
    { "PIVREL", { 0.001, 0.001, 0.001 } },
    { "GMIN", { 1e-12, 1e-10, 1e-15 } },
    { "TRANGMIN", { 1e-09, 1e-06, 1e-12 } },
    { "RSHUNT", { 1e+12, 1e+09, 1e+15 } },
    { "SRCSTEPS", { 120, 120, 120 } },
    { "GMINSTEPS", { 120, 120, 120 } },
    { "ITL1", { 100, 1000, 1000 } },
    { "ITL2", { 50, 1000, 1000 } },
    { "ITL4", { 10, 100, 100 } },
    { "TRTOL", { 7, 7, 1 } },
};

bool israndom(const char* text)
{
    // Case-insensitive, and false for a null text, so an absent name never counts as RANDOM.
    return text && strcasecmp(text, "RANDOM") == 0;
}

// The list with its replace flag set for the writes of one store.
class REPLACING {
public:
    // Saves the list's replace flag and sets it for the writes of one store; the destructor puts
    // the saved value back when the scope ends.
    explicit REPLACING(PROPLIST& l)
        : list(l)
        , was(l.replace)
    {
        list.replace = 1;
    }
    ~REPLACING() { list.replace = was; }
    REPLACING(const REPLACING&) = delete;
    REPLACING& operator=(const REPLACING&) = delete;

private:
    PROPLIST& list;
    int32_t was;
};

} // namespace

int normalisedmaxord(int maxord, int method)
{
    // TRAPEZOIDAL always gives 2. With GEAR, 1 gives 2, 4 stays 4, and 9 gives 6.
    if (method == METHOD_TRAPEZOIDAL || maxord < 2)
        return 2;
    return maxord > 6 ? 6 : maxord;
}

void SIMOPTIONS::load(const PROPLIST& list)
{
    auto dbl = [&](const char* name, double def) { return getdefdbl(list[name], def); };
    auto integer = [&](const char* name, int def) { return getdefint(list[name], def); };
    auto flag = [&](const char* name, int def) { return getdefbool(list[name], def); };
    const SIMOPTIONS d;
    // A DEFAULTS outside 0..2 falls back to the record's default preset.
    preset = integer("DEFAULTS", d.preset);
    if (preset < 0 || preset >= SIMPRESETS)
        preset = d.preset;
    abstol = dbl("ABSTOL", d.abstol);
    chgtol = dbl("CHGTOL", d.chgtol);
    pivtol = dbl("PIVTOL", d.pivtol);
    reltol = dbl("RELTOL", d.reltol);
    vntol = dbl("VNTOL", d.vntol);
    pivrel = dbl("PIVREL", d.pivrel);
    gmin = dbl("GMIN", d.gmin);
    trangmin = dbl("TRANGMIN", d.trangmin);
    rshunt = dbl("RSHUNT", d.rshunt);
    defad = dbl("DEFAD", d.defad);
    defas = dbl("DEFAS", d.defas);
    defl = dbl("DEFL", d.defl);
    defw = dbl("DEFW", d.defw);
    badmos3 = flag("BADMOS3", d.badmos3);
    oldlimit = flag("OLDLIMIT", d.oldlimit);
    srcsteps = integer("SRCSTEPS", d.srcsteps);
    gminsteps = integer("GMINSTEPS", d.gminsteps);
    itl1 = integer("ITL1", d.itl1);
    itl2 = integer("ITL2", d.itl2);
    itl4 = integer("ITL4", d.itl4);
    noopiter = flag("NOOPITER", d.noopiter);
    // The keyword's index is the method; an absent or unknown METHOD gives GEAR.
    method = getdefkwd(list["METHOD"], METHOD_GEAR, "TRAPEZOIDAL", "GEAR", nullptr);
    maxord = integer("MAXORD", d.maxord);
    trytocompact = flag("TRYTOCOMPACT", d.trytocompact);
    bypass = flag("BYPASS", d.bypass);
    temp = dbl("TEMP", d.temp);
    tnom = dbl("TNOM", d.tnom);
    numsteps = integer("NUMSTEPS", d.numsteps);
    trtol = dbl("TRTOL", d.trtol);
    ttol = dbl("TTOL", d.ttol);
    tmin = dbl("TMIN", d.tmin);
    delaylower = dbl("TDLOWER", d.delaylower);
    delayupper = dbl("TDUPPER", d.delayupper);

    const char* init = list["INITSEED"];
    // INITSEED absent or RANDOM means random initial values with seed 1. Any other text means
    // seeded; an unreadable seed defaults to 1.
    initmode = init && !israndom(init) ? INITVALUES_SEEDED : INITVALUES_RANDOM;
    initseed = initmode == INITVALUES_SEEDED ? getdefint(init, 1) : 1;

    const char* scale = list["TDSCALE"];
    const char* seed = list["TDSEED"];
    delayseed = 1;
    // Any TDSCALE except RANDOM, absent included, gives a constant scale. An absent or unreadable
    // scale defaults to 1.0. With RANDOM the scale is 1.0 and TDSEED chooses between a seeded and
    // an unseeded random mode.
    if (!israndom(scale)) {
        delaymode = DELAYS_CONSTANT;
        delayscale = getdefdbl(scale, 1.0);
    } else {
        delayscale = 1.0;
        delaymode = seed && !israndom(seed) ? DELAYS_SEEDED : DELAYS_RANDOM;
        if (delaymode == DELAYS_SEEDED)
            delayseed = getdefint(seed, 1);
    }
}

void SIMOPTIONS::store(PROPLIST& list) const
{
    REPLACING replacing(list);
    list.format("DEFAULTS", "%d", preset);
    // The thirteen doubles written with "%g" in one loop; the remaining fields follow one by one.
    const struct {
        const char* name;
        double value;
    } tolerances[] = { { "ABSTOL", abstol }, { "CHGTOL", chgtol }, { "PIVTOL", pivtol }, { "RELTOL", reltol },
        { "VNTOL", vntol }, { "PIVREL", pivrel }, { "GMIN", gmin }, { "TRANGMIN", trangmin }, { "RSHUNT", rshunt },
        { "DEFAD", defad }, { "DEFAS", defas }, { "DEFL", defl }, { "DEFW", defw } };
    for (const auto& t : tolerances)
        list.format(t.name, "%g", t.value);
    list.format("BADMOS3", "%b", badmos3);
    list.format("OLDLIMIT", "%b", oldlimit);
    list.format("SRCSTEPS", "%d", srcsteps);
    list.format("GMINSTEPS", "%d", gminsteps);
    list.format("ITL1", "%d", itl1);
    list.format("ITL2", "%d", itl2);
    list.format("ITL4", "%d", itl4);
    list.format("NOOPITER", "%b", noopiter);
    list.format("METHOD", "%s", method == METHOD_TRAPEZOIDAL ? "TRAPEZOIDAL" : "GEAR");
    // The written MAXORD can differ from the field. GEAR with maxord 9 is stored as 6, so loading
    // the list again gives 6.
    list.format("MAXORD", "%d", normalisedmaxord(maxord, method));
    list.format("TRYTOCOMPACT", "%b", trytocompact);
    list.format("BYPASS", "%b", bypass);
    list.format("TEMP", "%g", temp);
    list.format("TNOM", "%g", tnom);
    list.format("NUMSTEPS", "%d", numsteps);
    list.format("TRTOL", "%g", trtol);
    list.format("TTOL", "%g", ttol);
    list.format("TMIN", "%g", tmin);
    list.format("TDLOWER", "%g", delaylower);
    list.format("TDUPPER", "%g", delayupper);

    if (initmode == INITVALUES_SEEDED)
        list.format("INITSEED", "%d", initseed);
    else
        list.add("INITSEED", nullptr);

    if (delaymode == DELAYS_CONSTANT)
        list.format("TDSCALE", "%g", delayscale);
    else
        list.add("TDSCALE", "RANDOM");
    if (delaymode == DELAYS_SEEDED)
        list.format("TDSEED", "%d", delayseed);
    else
        list.add("TDSEED", nullptr);
}

void applysimpreset(PROPLIST& list, int preset)
{
    // An out-of-range preset changes nothing in the list.
    if (preset < 0 || preset >= SIMPRESETS)
        return;
    REPLACING replacing(list);
    for (const PRESETROW& row : presets) {
        // Each name is removed before the preset value is formatted in.
        list.add(row.name, nullptr);
        list.format(row.name, "%g", row.values[preset]);
    }
}

SIMOPTIONS makesimoptions()
{
    PROPLIST list(0, 1);
    // DEFAULTS is not in the list, so the preset field stays 0. Names the preset does not cover
    // take the record's defaults.
    applysimpreset(list, 0);
    SIMOPTIONS options;
    options.load(list);
    return options;
}
