#pragma once

#include "engines/mavro/mavro.h"

#include <optional>
#include <string>
#include <string_view>

namespace deckrun {

// A control block's "optran opiter gminsteps srcsteps step stop ramp": how the operating points of
// the run are found. Without the initial Newton iteration where `opiter` is 0, without gmin or
// source stepping where theirs is 0; then, where those fail, a transient from zero of that step to
// that stop, its last point the operating point. A step of 0 leaves the transient out. The ramp is
// read and, as in the reference, changes nothing: its sources keep their values throughout.
struct Optran {
    bool opiter = true;
    bool gminstepping = true;
    bool sourcestepping = true;
    double step = 0;
    double stop = 0;
    double ramp = 0;
};

// Reads the words after "optran": three whole numbers and three times; nullopt with *problem when
// they do not read, or the step or the ramp is longer than the stop.
std::optional<Optran> readoptran(std::string_view text, std::string* problem);

// Gives the run's options analysis `options` the command's settings; throws Failure (jobs.h) when
// the engine refuses one.
void applyoptran(IFsimulator* engine, IFcircuit* ckt, IFjob* options, const Optran& optran);

} // namespace deckrun
