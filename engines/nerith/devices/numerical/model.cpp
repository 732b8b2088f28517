#include "engines/nerith/devices/numerical/model.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/report.h"

#include <cstdlib>

namespace nerith::numerical {

int setdescription(Model& m, const IFvalue& value)
{
    const std::string text = value.sValue ? value.sValue : "";
    std::free(value.sValue);
    m.problem.clear();
    m.warned = false;
    m.structure = readdescription(text, m.problem);
    return 0;
}

std::unique_ptr<OneDevice> makedevice(
    const IFcircuit& ckt, Model& m, const char* name, double kelvin, double areafactor)
{
    if (!m.structure) {
        fail(E_BADPARM, "numerical model %s: %s", m.name.c_str(),
            m.problem.empty() ? "no device description" : m.problem.c_str());
        return nullptr;
    }
    const Structure& s = *m.structure;
    if (!m.warned) {
        m.warned = true;
        for (const std::string& warning : s.warnings)
            note(ERR_WARNING, "numerical model %s: %s", m.name.c_str(), warning.c_str());
    }
    const double nominal = s.nominal > 0 ? s.nominal : nominalkelvin(ckt, false, 0.0);
    const double area = (areafactor > 0 ? areafactor : 1.0) * s.area;
    auto device
        = std::make_unique<OneDevice>(s, kelvin, nominal, area, s.reltol > 0 ? s.reltol : ckt.options.reltol);
    if (!device->error().empty()) {
        fail(E_BADPARM, "numerical device %s of model %s: %s", name, m.name.c_str(), device->error().c_str());
        return nullptr;
    }
    return device;
}

int32_t devicestates(const Model& m)
{
    return m.structure ? OneDevice::statecount(static_cast<int32_t>(m.structure->positions.size())) : -1;
}

} // namespace nerith::numerical
