#pragma once

// The simulator options: the numerical settings of the analog engine and the digital engine's
// random initial values and delay scaling, kept as NAME=VALUE pairs in a PROPLIST (the system's
// defaults, the design's interactive options, the "OPTIONS" block of every graph) and edited as
// this record. Every graph copies its block into the netlist, where the simulator reads the names.

class PROPLIST;

// The presets of DEFAULTS, in the selector's order.
constexpr int SIMPRESETS = 3;
extern const char* const simpresetnames[SIMPRESETS];

// METHOD keywords by index.
constexpr int METHOD_TRAPEZOIDAL = 0;
constexpr int METHOD_GEAR = 1;

// Initial-value modes (from INITSEED) and delay scaling modes (from TDSCALE and TDSEED).
constexpr int INITVALUES_RANDOM = 0;
constexpr int INITVALUES_SEEDED = 1;
constexpr int DELAYS_CONSTANT = 0;
constexpr int DELAYS_SEEDED = 1;
constexpr int DELAYS_RANDOM = 2;

struct SIMOPTIONS {
    int preset = 0; // DEFAULTS
    double abstol = 1e-12;
    double chgtol = 1e-14;
    double pivtol = 1e-13;
    double reltol = 0.001;
    double vntol = 1e-6;
    double pivrel = 0.001;
    double gmin = 1e-12;
    double trangmin = 1e-9;
    double rshunt = 1e12;
    double defad = 0;
    double defas = 0;
    double defl = 1e-4;
    double defw = 1e-4;
    int badmos3 = 0;
    int oldlimit = 0;
    int srcsteps = 120;
    int gminsteps = 120;
    int itl1 = 100;
    int itl2 = 50;
    int itl4 = 10;
    int noopiter = 0;
    int method = METHOD_GEAR;
    int maxord = 2;
    int trytocompact = 0;
    int bypass = 1;
    double temp = 27;
    double tnom = 27;
    int numsteps = 50;
    double trtol = 7;
    double ttol = 1e-9;
    double tmin = 1e-18;
    int initmode = INITVALUES_RANDOM;
    int initseed = 1;
    int delaymode = DELAYS_CONSTANT;
    int delayseed = 1;
    double delayscale = 1.0;
    double delaylower = 0.9;
    double delayupper = 1.1;

    // Every field from the list, the default where a name is absent or unreadable.
    void load(const PROPLIST& list);
    // Every option into the list, replacing what was there: MAXORD normalised for the method, and
    // the seeds that the modes do not use removed.
    void store(PROPLIST& list) const;
};

// Sets the fifteen names a preset covers (0..2) in the list, each removed and set again.
void applysimpreset(PROPLIST& list, int preset);
// The record as a fresh list gives it: the first preset's values, the defaults for the rest.
SIMOPTIONS makesimoptions();
// MAXORD as it is written: at least 2, at most 6 with GEAR, always 2 with TRAPEZOIDAL.
int normalisedmaxord(int maxord, int method);
