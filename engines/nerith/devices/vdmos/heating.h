#pragma once

#include "engines/nerith/devices/vdmos/channel.h"

#include <array>

// The heat a self-heating power MOSFET dissipates at an iterate, and how the heat and the device's
// currents move with its terminals' voltages and with the junction's temperature: its part of
// Newton's step and of the small signal.

namespace nerith::vdmos {

// An iterate: `type` the polarity; the inner gate-source and drain-source voltages and the body
// diode's, polarity folded in; the voltages across RD, RS, RG and RB, outer node minus inner; the
// channel's current, the body diode's static current and conductance, RD's and RB's conductances;
// and the change per kelvin of the channel's and the diode's currents and of the four conductances.
struct HeatedIterate {
    double type = 1;
    double vgs = 0, vds = 0, vd = 0;
    double vrd = 0, vrs = 0, vrg = 0, vrb = 0;
    ChannelCurrent channel;
    double idio = 0, gdio = 0, gdrain = 0, gbody = 0;
    double didt = 0, didiodt = 0, dgdrain = 0, dgsource = 0, dggate = 0, dgbody = 0;
};

// The outer and inner nodes, in the order of HeatCoupling's arrays.
enum HeatedRow : std::size_t { RowD, RowDp, RowSp, RowS, RowB, RowG, RowGp, HeatedRows };
enum HeatedColumn : std::size_t { ColumnD, ColumnDp, ColumnSp, ColumnGp, ColumnB, ColumnS, HeatedColumns };

// The heat of the channel, RD, the body diode and RB (W); each node's current's change with the
// junction's temperature (A/K, leaving the node); the heat's change with each node's voltage and
// with the temperature, negated as the junction's equation takes them (the heat flows into it); and
// the heat's terms in the voltages at the iterate, which its linearisation takes back out.
struct HeatCoupling {
    double power = 0;
    std::array<double, HeatedRows> currents {};
    std::array<double, HeatedColumns> voltages {};
    double temperature = 0;
    double linear = 0;
};

HeatCoupling heatcoupling(const HeatedIterate& it);

} // namespace nerith::vdmos
