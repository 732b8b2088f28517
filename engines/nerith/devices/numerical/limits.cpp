#include "engines/nerith/devices/numerical/limits.h"

namespace nerith::numerical {

namespace {

// A junction's voltage: forward it may rise by `rise` and fall by `fall`, and is stopped at 0
// when it would swing through it from just above; reverse biased it may fall by `reversefall`
// and climb back by a volt, reaching at most 0 in one move.
double junctionstep(
    double vnew, double vold, double rise, double fall, double reversefall, double reverserise, bool& limited)
{
    limited = false;
    if (vold >= 0.0) {
        if (vnew > vold) {
            if (vnew < vold + rise)
                return vnew;
            limited = true;
            return vold + rise;
        }
        if (vnew == vold)
            return vnew;
        if (vnew < 0.0 && vold <= 0.05 && vold > 0.0) {
            limited = true;
            return 0.0;
        }
        if (vold - fall > vnew) {
            limited = true;
            return vold - fall;
        }
        return vnew;
    }
    if (vnew < vold) {
        if (vold - reversefall > vnew) {
            limited = true;
            return vold - reversefall;
        }
        return vnew;
    }
    if (vnew < 0.0) {
        if (vnew < vold + 1.0)
            return vnew;
        limited = true;
        return vold + 1.0;
    }
    limited = true;
    const double v = vold + reverserise;
    return v > 0.0 ? 0.0 : v;
}

// A voltage that may move a volt at a time, falling by only `fall` from a positive value and
// reaching at most 0 in one move from a negative one.
double rampstep(double vnew, double vold, double fall, bool& limited)
{
    limited = false;
    if (vold >= 0.0) {
        const double bound = vnew > vold ? vold + 1.0 : vold - fall;
        limited = vnew > vold ? vnew >= bound : bound > vnew;
        return limited ? bound : vnew;
    }
    if (vnew < vold) {
        limited = vold - 1.0 > vnew;
        return limited ? vold - 1.0 : vnew;
    }
    if (vnew < 0.0) {
        limited = vnew >= vold + 1.0;
        return limited ? vold + 1.0 : vnew;
    }
    limited = true;
    const double v = vold + 1.0;
    return v > 0.0 ? 0.0 : v;
}

} // namespace

double limitjunction(double vnew, double vold, bool& limited)
{
    return junctionstep(vnew, vold, vold > 0.65 ? 0.05 : 0.1, 0.1, 0.5, 1.0, limited);
}

double limitbaseemitter(double vnew, double vold, bool& limited)
{
    const double rise = vold > 0.9 ? 0.01 : vold > 0.85 ? 0.025 : vold > 0.65 ? 0.05 : 0.10;
    return junctionstep(vnew, vold, rise, 0.1, 0.1, 1.0, limited);
}

double limitcollectoremitter(double vnew, double vold, bool& limited)
{
    return rampstep(vnew, vold, 0.5, limited);
}

double limitgate(double vnew, double vold, bool& limited)
{
    return rampstep(vnew, vold, 0.2, limited);
}

double limitresistor(double vnew, double vold, bool& limited)
{
    limited = (vnew > vold && vnew >= vold + 0.5) || (vnew < vold && vnew <= vold - 0.5);
    if (!limited)
        return vnew;
    return vnew > vold ? vold + 0.5 : vold - 0.5;
}

} // namespace nerith::numerical
