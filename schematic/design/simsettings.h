#pragma once

// The design's animation settings and the simulator options that travel with it in the design
// file. The animation record, little-endian, doubles as the 8 bytes of an IEEE-754 double: s32
// frames per second; f64 timestep per frame; f64 single step time (version 471 on); f64 maximum
// SPICE timestep (681 on); s32 step animation rate (750 on); f64 maximum voltage; f64 current
// threshold; s32 option flags.

#include <cstdint>

#include "schematic/objects/animstate.h"

class PROPLIST;
class VFILE;

struct ANIMSETTINGS {
    int32_t framespersecond = 20;
    double timestep = 0.05;
    double singlestep = 0.05;
    double maxspicestep = 0.025;
    int32_t steprate = 4;
    double maxvoltage = 6.0;
    double currentthreshold = 1e-6;
    int32_t flags = ANIM_PINSTATES | ANIM_PROBEVALUES;

    // The fields the version holds; 1 when written whole.
    int write(VFILE& f, int version) const;
    // The fields the version holds (the others keep their values); 0 when the record is cut short,
    // this then unchanged.
    int read(VFILE& f, int version);
    bool operator==(const ANIMSETTINGS&) const = default;
};

// The default simulator options, which a design older than version 601 copies.
PROPLIST& defaultsimoptions();
