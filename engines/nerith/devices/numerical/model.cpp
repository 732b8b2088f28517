/*
 * Reads a model's description text into a one-dimensional and a two-dimensional structure, each
 * with its own problem text when it fails to read. Devices are then built from whichever structure
 * matches their dimension, and the model's structure also sets how many states an instance needs.
 */
#include "engines/nerith/devices/numerical/model.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/report.h"

#include <cstdlib>

namespace nerith::numerical {

namespace {

// Returned when no problem text was recorded, so problemof never gives an empty message.
const std::string NoDescription = "no device description";

} // namespace

const std::string& problemof(const Model& m, bool planar)
{
    const std::string& problem = planar ? m.planeproblem : m.problem;
    return problem.empty() ? NoDescription : problem;
}

int setdescription(Model& m, const IFvalue& value)
{
    const std::string text = value.sValue ? value.sValue : "";
    // The value's string is copied first and then freed here; a null string reads as empty text.
    std::free(value.sValue);
    m.problem.clear();
    m.planeproblem.clear();
    // Cleared so that a newly read structure's warnings are reported again.
    m.warned = false;
    m.structure = readdescription(text, m.problem, false);
    m.plane = readdescription(text, m.planeproblem, true);
    return 0;
}

template <class Device>
std::unique_ptr<Device> makedevice(
    const IFcircuit& ckt, Model& m, const char* name, double kelvin, double factor)
{
    const Structure* s = structureof(m, isplanar<Device>);
    if (!s) {
        fail(E_BADPARM, "numerical model %s: %s", m.name.c_str(), problemof(m, isplanar<Device>).c_str());
        return nullptr;
    }
    // Warnings are reported once per model, at the first device made from it.
    if (!m.warned) {
        m.warned = true;
        for (const std::string& warning : s->warnings)
            note(ERR_WARNING, "numerical model %s: %s", m.name.c_str(), warning.c_str());
    }
    const double nominal = s->nominal > 0 ? s->nominal : nominalkelvin(ckt, false, 0.0);
    // A factor of zero or below counts as 1, so a width of 2 with factor 3 gives 6, but with
    // factor 0 gives 2.
    const double size = (factor > 0 ? factor : 1.0) * (isplanar<Device> ? s->width : s->area);
    auto device
        = std::make_unique<Device>(*s, kelvin, nominal, size, s->reltol > 0 ? s->reltol : ckt.options.reltol);
    if (!device->error().empty()) {
        fail(E_BADPARM, "numerical device %s of model %s: %s", name, m.name.c_str(), device->error().c_str());
        return nullptr;
    }
    return device;
}

template std::unique_ptr<OneDevice> makedevice<OneDevice>(
    const IFcircuit&, Model&, const char*, double, double);
template std::unique_ptr<PlaneDevice> makedevice<PlaneDevice>(
    const IFcircuit&, Model&, const char*, double, double);

int32_t devicestates(const Model& m, bool planar)
{
    const Structure* s = structureof(m, planar);
    if (!s)
        return -1;
    // A one-dimensional device's count depends only on its number of mesh nodes.
    return planar ? PlaneDevice::statecount(*s)
                  : OneDevice::statecount(static_cast<int32_t>(s->positions.size()));
}

} // namespace nerith::numerical
