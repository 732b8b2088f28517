#include "engines/nerith/devices/acm.h"

namespace nerith::acm {

namespace {

// The width the diffusion runs along: the drawn width shrunk and offset.
double diffusionwidth(const Process& p, double w)
{
    return w * p.wmlt + p.xw;
}

// A given area and perimeter, shrunk with the layout.
Extent shrunk(const Process& p, const Side& s)
{
    return { s.area * p.wmlt * p.wmlt, s.perimeter * p.wmlt };
}

// The diffusion reaching HDIF from the gate on both sides of the contact (ACM 2 and 12), or as
// ACM 3 has it, its end along the gate not counted and half of it where it is shared.
Extent derived(const Process& p, double w, const Side& s, bool bygeo)
{
    const double width = diffusionwidth(p, w), h = p.hdif * p.wmlt;
    const Extent given = shrunk(p, s);
    Extent e;
    if (!bygeo) {
        e.area = s.areagiven ? given.area : 2 * h * width;
        e.perimeter = s.perimetergiven ? given.perimeter : 4 * h + 2 * width;
        return e;
    }
    e.area = s.areagiven ? given.area : s.shared ? h * width : 2 * h * width;
    e.perimeter = s.perimetergiven ? given.perimeter : s.shared ? 2 * h : 4 * h + width;
    return e;
}

// ACM 1 and 11: a strip of the diffusion's width, WMLT deep.
Extent strip(const Process& p, double w)
{
    const double width = diffusionwidth(p, w);
    return { width * p.wmlt, width };
}

} // namespace

bool known(int32_t method)
{
    return (method >= 0 && method <= 3) || (method >= 11 && method <= 13);
}

bool shared(int32_t geo, bool drain)
{
    return geo != 0 && geo != (drain ? 2 : 1);
}

double seriesresistance(const Process& p, double w, const Side& s)
{
    const double width = diffusionwidth(p, w);
    const double lightly = p.ld + p.ldif;
    const bool bysquares = p.method == 1 || p.method == 11 || s.squaresgiven;
    if (bysquares)
        return lightly / width * s.lightly + p.rsh * (s.squaresgiven ? s.squares : 0) + s.contact;
    return (lightly * s.lightly + p.hdif * p.wmlt * p.rsh) / width + s.contact;
}

Extent currentextent(const Process& p, double w, const Side& s)
{
    switch (p.method) {
    case 1:
    case 11:
        return strip(p, w);
    case 12:
        if (p.calcacm != 1)
            return { s.area, s.perimeter };
        return derived(p, w, s, false);
    case 2:
        return derived(p, w, s, false);
    case 3:
    case 13:
        return derived(p, w, s, true);
    default:
        return { s.area, s.perimeter };
    }
}

double saturationcurrent(const Extent& e, double js, double jsw)
{
    const double is = e.area * js + e.perimeter * jsw;
    return is > 0 ? is : 1e-14;
}

Capacitances capacitances(const Process& p, double w, const Side& s, double cj, double cjsw, double cjswg)
{
    const double width = diffusionwidth(p, w);
    // ACM 13 takes the given extent for the charges, whatever its current takes.
    const Extent e = p.method == 13 ? shrunk(p, s) : currentextent(p, w, s);
    Capacitances c;
    c.bottom = e.area * cj;
    switch (p.method) {
    case 1:
    case 11:
        c.sidewall = e.perimeter * cjsw;
        return c;
    case 3:
        c.sidewall = e.perimeter * cjsw;
        c.gateside = width * cjswg;
        return c;
    default:
        break;
    }
    // The part of the perimeter along the gate is the gate's side; ACM 2 charges a perimeter shorter
    // than the gate to the field side, at the gate's capacitance.
    if (e.perimeter > width) {
        c.sidewall = (e.perimeter - width) * cjsw;
        c.gateside = width * cjswg;
    } else if (p.method == 2) {
        c.sidewall = e.perimeter * cjswg;
    } else {
        c.gateside = e.perimeter * cjswg;
    }
    return c;
}

} // namespace nerith::acm
