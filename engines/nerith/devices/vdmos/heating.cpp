/*
 * Turns one self-heating iterate into its dissipated power, the power's partial derivatives mapped
 * from the folded voltages onto node columns, and each node current's change with temperature.
 */
#include "engines/nerith/devices/vdmos/heating.h"

namespace nerith::vdmos {

HeatCoupling heatcoupling(const HeatedIterate& it)
{
    const double type = it.type;
    const ChannelCurrent& ch = it.channel;
    HeatCoupling c;
    c.power = ch.id * it.vds + it.gdrain * it.vrd * it.vrd + it.idio * it.vd + it.gbody * it.vrb * it.vrb;
    // The heat's change with the folded voltages and the rise.
    const double pgs = ch.gm * it.vds;
    const double pds = ch.gds * it.vds + ch.id;
    const double prd = 2 * it.gdrain * it.vrd;
    const double pdio = it.gdio * it.vd + it.idio;
    const double prb = 2 * it.gbody * it.vrb;
    const double pt
        = it.didt * it.vds + it.dgdrain * it.vrd * it.vrd + it.didiodt * it.vd + it.dgbody * it.vrb * it.vrb;

    c.currents[RowD] = it.dgdrain * it.vrd - type * it.didiodt;
    c.currents[RowDp] = -it.dgdrain * it.vrd + type * it.didt;
    c.currents[RowSp] = -type * it.didt - it.dgsource * it.vrs;
    c.currents[RowS] = it.dgsource * it.vrs + it.dgbody * it.vrb;
    c.currents[RowB] = type * it.didiodt - it.dgbody * it.vrb;
    c.currents[RowG] = it.dggate * it.vrg;
    c.currents[RowGp] = -it.dggate * it.vrg;
    c.voltages[ColumnD] = type * pdio - prd;
    c.voltages[ColumnDp] = prd - type * pds;
    // Each column is minus the power's derivative by that node; vgs and vds each drop by type per
    // volt at the inner source, hence type (pgs + pds).
    c.voltages[ColumnSp] = type * (pgs + pds);
    c.voltages[ColumnGp] = -type * pgs;
    c.voltages[ColumnB] = prb - type * pdio;
    c.voltages[ColumnS] = -prb;
    c.temperature = -pt;
    // The power's voltage derivatives dotted with the iterate's voltages; subtracting it from
    // power leaves the constant term of the linearisation.
    c.linear = pgs * it.vgs + pds * it.vds + prd * it.vrd + pdio * it.vd + prb * it.vrb;
    return c;
}

} // namespace nerith::vdmos
