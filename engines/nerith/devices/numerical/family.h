#pragma once

#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/numerical/model.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <span>

// What the numerical diode and bipolar transistor families share: the instance and its first
// parameters, the model's table, the device in the load record and its rebuilding, states and
// transient start.

namespace nerith::numerical {

// Instance parameter ids of both; each family's own values are numbered from 10 on.
enum : int32_t { AreaId = 1, OffId, TemperatureId, SaveId, PrintId, WidthId, StateFileId };
// Model parameter ids.
enum : int32_t { DescriptionId = 101 };

// The part of the load record both keep beside their terminals.
struct HeldBase {
    const Structure* structure = nullptr;
    double kelvin = 0; // what the device was built for
    double area = 0;
    int32_t state = 0; // the device's states; the terminal states follow them
    int32_t terminal = 0;
    bool off = false;
    bool started = false; // equilibrium and a first bias were solved
    bool settled = false; // the last solve of the device converged
    bool transientstarted = false;
};

// With the device, on its one- or two-dimensional mesh.
template <class Device> struct HeldDevice : HeldBase {
    std::unique_ptr<Device> device;
};
using Held = HeldDevice<OneDevice>;

template <class Hot> struct Instance : Bindable<Hot> {
    double area = 1;
    double temp = 0;
    bool tempgiven = false;
    double width = 1; // of a two-dimensional device, a factor of the model's
    bool off = false;
    bool save = false; // the reference's solution files, which are not written
    int32_t print = 0;
};

// "ic.file": the reference's state file to start from, which is not read (the device starts from
// its own operating point).
template <class Owner> int takestatefile(Owner&, const IFvalue& value)
{
    std::free(value.sValue);
    return 0;
}

// The instance rows both families begin their tables with; a two-dimensional device's add its width
// and its state file.
template <class Owner, bool Planar = false> constexpr auto instancerows()
{
    std::array<Parameter<Owner>, Planar ? 7 : 5> rows {
        field<&Owner::area>("area", AreaId, "Area factor").initially(1),
        field<&Owner::off>("off", OffId, "Device initially off"),
        field<&Owner::save>("save", SaveId, "Save solutions (no files are written)"),
        field<&Owner::print>("print", PrintId, "Print solutions (no files are written)"),
        field<&Owner::temp, &Owner::tempgiven>("temp", TemperatureId, "Instance temperature").in("degC"),
    };
    if constexpr (Planar) {
        rows[5] = field<&Owner::width>("w", WidthId, "Width factor").initially(1);
        rows[6] = settable<&takestatefile<Owner>>(
            "ic.file", StateFileId, IF_STRING, "Initial state file (not read)");
    }
    return rows;
}

// Allocates the device's states and `terminals` more after them; a failure code with its message
// when the model has no device or the states do not fit.
int allocatestates(
    IFcircuit& ckt, const Model& m, const char* name, HeldBase& h, int32_t terminals, bool planar);
template <class Device>
int allocatestates(IFcircuit& ckt, const Model& m, const char* name, HeldDevice<Device>& h, int32_t terminals)
{
    return allocatestates(ckt, m, name, h, terminals, isplanar<Device>);
}

// Builds the device afresh when the structure, temperature or size changed since it was built, then
// lets `reset` set up the family's own part and answer; a set-up that changes none of them keeps the
// device and its solution.
template <class Hot, class Device, class Reset>
int rebuildwhenchanged(IFcircuit& ckt, const Instance<Hot>& d, HeldDevice<Device>& h, Reset reset)
{
    Model& m = static_cast<Model&>(*d.model);
    const double kelvin = devicekelvin(ckt, d.tempgiven, d.temp);
    const double size = (d.area > 0 ? d.area : 1.0) * (d.width > 0 ? d.width : 1.0);
    if (h.device && h.structure == structureof(m, isplanar<Device>) && h.kelvin == kelvin && h.area == size)
        return 0;
    h.device = makedevice<Device>(ckt, m, d.name, kelvin, size);
    if (!h.device)
        return E_BADPARM;
    h.structure = structureof(m, isplanar<Device>);
    h.kelvin = kelvin;
    h.area = size;
    h.off = d.off;
    h.started = false;
    return reset();
}

// The first point of a transient starts from the operating point, also when it is taken again.
template <class Device> void starttransient(HeldDevice<Device>& h, const Transient& step)
{
    if (h.transientstarted)
        h.device->restorestart();
    else
        h.device->keepstart();
    h.transientstarted = true;
    h.device->starttransient(step);
}

// Solves equilibrium and the zero bias the device starts from.
template <class Device> void startfromequilibrium(HeldDevice<Device>& h)
{
    h.device->equilibrium(h.structure->iterations);
    h.device->bias(h.structure->iterations, nullptr);
}

// One Newton step of the device at a transient point; true when it converged.
template <class Device> bool transientstep(HeldDevice<Device>& h, const Transient& step)
{
    h.device->bias(0, &step);
    return h.device->finite() && h.device->transientconverged();
}

// Counts a limited or unsettled iterate as not converged, but for a device held off in INITFIX.
void countnonconvergence(IFcircuit& ckt, const HeldBase& h, bool limited);

// The hooks both families take unchanged.
struct Family {
    static constexpr bool Linear = false;
    using Model = numerical::Model;

    static constexpr auto modelparameters = parametertable<Model>({
        settable<&setdescription>("description", DescriptionId, IF_STRING, "Device description"),
    });

    template <class Hot> static Model& modelof(const Instance<Hot>& d)
    {
        return static_cast<Model&>(*d.model);
    }

    template <class Hot> static void begin(IFcircuit&, std::span<Hot> list)
    {
        for (HeldBase& h : list)
            h.transientstarted = false;
    }

    template <class Hot>
    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& h : list)
            test.limit(h.device->truncationstep(Transient { &ckt, h.state }));
    }
};

} // namespace nerith::numerical
