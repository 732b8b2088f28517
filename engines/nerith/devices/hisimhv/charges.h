#pragma once

#include "engines/nerith/devices/hisimhv/channel.h"
#include "engines/nerith/devices/hisimhv/overlap.h"
#include "engines/nerith/devices/hisimhv/roles.h"

// The charges of the channel and of what the internal biases hold under the gate's overlaps, the
// gate's overlap of the body and the lateral field's, in the channel's frame.

namespace nerith::hisimhv {

struct ChannelCharges {
    D g, d, s; // on the gate and the channel's drain and source; the body's is the rest
};

// The charges at the biases `vgs`, `vds` and `vbs` of the channel solved there, `reverse` where
// the channel's drain is the geometric source; the channel's own where `intrinsic` (else they lag
// on nodes of their own), then the overlaps'; `drainoverlap` the geometric drain's overlap surface
// where the caller solved it at these biases (else null).
ChannelCharges channelcharges(const Model& m, const Sized& s, const Heated<double>& h, const Channel& ch,
    const D& vgs, const D& vds, const D& vbs, bool reverse, bool intrinsic,
    const OverlapSurface* drainoverlap);

// The charges of the overlaps' outer share (CVDSOVER) at the gate's, the outer drain's and the
// outer source's voltages `vgb`, `vdb` and `vsb` against the channel's body: on the gate and the
// outer drain and source; the body's is the rest.
template <class V> struct OuterOverlapCharges {
    V g, d, s;
};
template <class V>
OuterOverlapCharges<V> outeroverlapcharges(
    const Model& m, const Sized& s, const Heated<double>& h, const V& vgb, const V& vdb, const V& vsb);

// Whether a geometric side's overlap is a constant capacitance to its outer node (COOVLP or COOVLPS
// 0), or one added beside the other models where CGDO or CGSO is given, and its value (F).
double outeroverlap(const Model& m, const Sized& s, bool drain);

} // namespace nerith::hisimhv
