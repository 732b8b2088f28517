#include "engines/nerith/devices/hisimhv/junction.h"

#include <cmath>

namespace nerith::hisimhv {

R junctioncurrent(const Model& m, const Sized& s, const Heated<double>& h, bool drain, const R& v)
{
    using std::exp;
    constexpr double ExpThreshold = 34;
    const Heated<double>::Junction& j = drain ? h.drain : h.source;
    const double cvb = m[drain ? Cvbd : Cvbs], cisb = m[drain ? Cisbd : Cisbs];
    const double cisbk = s.p[drain ? Cisbkd : Cisbks], divx = m[drain ? Divxd : Divxs];
    const R reverse = exp(-v * cvb * j.nvtinverse);
    R i = j.saturation2 * cisb * j.exptemp * (reverse - 1) + cisbk * (reverse - 1) + divx * j.saturation2 * v;
    if (v.v < j.linear) {
        const R x = v * j.nvtinverse;
        i = i + j.saturation * ((x.v < -3 * ExpThreshold ? R(0) : exp(x)) - 1);
    } else {
        i = i + j.saturation * (j.linearexp - 1) + j.saturation * j.nvtinverse * j.linearexp * (v - j.linear);
    }
    return i;
}

} // namespace nerith::hisimhv
