#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/numerical/description.h"
#include "engines/nerith/devices/numerical/onedevice.h"
#include "engines/nerith/devices/numerical/planedevice.h"
#include "engines/nerith/values.h"

#include <memory>
#include <string>
#include <type_traits>

struct IFcircuit;

// What the numerical devices share: the model, which holds the device description its card
// carries, and the making of an instance's device from it.

namespace nerith::numerical {

struct Model : IFmodel {
    // The description read for a one-dimensional device and for a two-dimensional one: null until
    // a description reads, or where it does not (the problem says why).
    std::shared_ptr<const Structure> structure;
    std::shared_ptr<const Structure> plane;
    std::string problem;
    std::string planeproblem;
    bool warned = false; // its left-out keywords were reported
};

template <class Device> inline constexpr bool isplanar = std::is_same_v<Device, PlaneDevice>;

inline const Structure* structureof(const Model& m, bool planar)
{
    return (planar ? m.plane : m.structure).get();
}

// Why the model has no structure of that dimension.
const std::string& problemof(const Model& m, bool planar);

// "description": the text of the card after its type, read into the structures.
int setdescription(Model& m, const IFvalue& value);

// The device of instance `name` of the model at `kelvin`, its area (one dimension) or width (two)
// the model's times `factor`; null with fail()'s message when the model has no structure or the
// mesh builds no device.
template <class Device>
std::unique_ptr<Device> makedevice(
    const IFcircuit& ckt, Model& m, const char* name, double kelvin, double factor);

// The number of states an instance of the model keeps beyond its own: its device's; -1 without a
// structure.
int32_t devicestates(const Model& m, bool planar);

} // namespace nerith::numerical
