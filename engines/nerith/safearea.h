#pragma once

#include <cstdint>

struct IFcircuit;
struct IFinstance;

// The safe-operating-area checks (.options warn=1): after an operating point, each point of a DC
// sweep and each accepted time point, every device type that has limits compares its instances'
// voltages, currents and power with its model's. Each limit warns at most MAXWARNS times in an
// analysis, counted over all the instances of its device type.

namespace nerith {

// One limit of a device type (its model parameter's name); its warnings are counted by its address.
struct SafeAreaLimit {
    const char* name;
};

// Starts the counts afresh, at the start of an analysis.
void beginsafearea(IFcircuit& ckt);
// Runs every device type's checks, when the options ask for them.
void checksafearea(IFcircuit& ckt);
// Warns that `instance` went past `limit`, the text `format` after the instance's name, its model's
// and, in a transient, the time; nothing once the limit has warned MAXWARNS times.
void exceeded(IFcircuit& ckt, const IFinstance& instance, const SafeAreaLimit& limit, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// PD_MAX derated by `perkelvin` (W/K) above the nominal temperature to `kelvin`, never below 0.
double deratedpower(double pdmax, double perkelvin, double kelvin, double nominalkelvin);

} // namespace nerith
