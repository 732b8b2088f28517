#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/numerical/description.h"
#include "engines/nerith/devices/numerical/onedevice.h"
#include "engines/nerith/values.h"

#include <memory>
#include <string>

struct IFcircuit;

// What the numerical diode and bipolar transistor share: the model, which holds the device
// description its card carries, and the making of an instance's device from it.

namespace nerith::numerical {

struct Model : IFmodel {
    std::shared_ptr<const Structure> structure; // null until a description reads
    std::string problem; // why the description does not read
    bool warned = false; // its left-out keywords were reported
};

// "description": the text of the card after its type, read into the structure.
int setdescription(Model& m, const IFvalue& value);

// The device of instance `name` of the model at `kelvin` with the area factor `areafactor`; null
// with fail()'s message when the model has no structure or the mesh builds no device.
std::unique_ptr<OneDevice> makedevice(
    const IFcircuit& ckt, Model& m, const char* name, double kelvin, double areafactor);

// The number of states an instance of the model keeps beyond `own`: its device's; -1 without a
// structure.
int32_t devicestates(const Model& m);

} // namespace nerith::numerical
