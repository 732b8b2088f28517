#include "engines/nerith/devices/hisimhv/model.h"

namespace nerith::hisimhv {

namespace {

// A value's default where it was not given: its base and, for a size-dependent one, each term
// not given.
void follow(Model& m, Value value, Value leader)
{
    const std::size_t terms = value < BinnedCount ? 4 : 1;
    for (std::size_t t = 0; t < terms; ++t) {
        if (!m.termgiven[value][t])
            m.bin[value][t] = m.bin[leader][t];
    }
}

void orelse(Model& m, Value value, double fallback)
{
    if (!m.given[value])
        m.bin[value][Base] = fallback;
}

// HiSIM_HV 1: its own defaults, the selectors and values of version 2 it lacks held at what leaves
// its equations (and a junction's drain and source values its common ones), and its overlap length,
// of which the source side's LOVER sets where given.
void completefirst(Model& m)
{
    m.cordrift = 0;
    m.codep = 0;
    m.coddlt = 0;
    for (const Value absent : { Ptl, Gdl, Gdsleak, Qovadd, Subld1l, Ibpc1l, Xpdv })
        m.bin[absent][Base] = 0;
    for (const Follower& f : followers) {
        for (bool& given : m.termgiven[f.value])
            given = false;
    }
    orelse(m, Tox, 30e-9);
    orelse(m, Rdslp1, 1);
    orelse(m, Novers, 0);
    orelse(m, Xqy2, 0);
    orelse(m, Rd, 5e-3);
    orelse(m, Nsubc, 5e17);
    orelse(m, Lp, 0);
    orelse(m, Scp1, 1);
    orelse(m, Sc1, 1);
    orelse(m, Mueph1, m.polarity > 0 ? 25e3 : 9e3);
    orelse(m, Muesr1, 1e16);
    orelse(m, Nsti, 1e17);
    orelse(m, Npext, 1e17);
    orelse(m, Clm1, 0.7);
    orelse(m, Qme2, 0);
    orelse(m, Glksd2, 5e6);
    orelse(m, Glksd3, -5e6);
    if (m.given[Lover])
        m.bin[Lovers][Base] = m[Lover];
    if (m.cosym != 0 && !m.given[Lovers])
        m.bin[Lovers][Base] = m[Loverld];
}

} // namespace

void complete(Model& m)
{
    m.generation = m.version.starts_with("1") ? 1 : 2;
    if (m.codep != 0 && m.codep != 1)
        m.codep = 0;
    if (m.coddlt != 0 && m.coddlt != 1)
        m.coddlt = 1;
    if (m.corbnet != 0 && m.corbnet != 1)
        m.corbnet = 0;
    orelse(m, Mueph1, m.polarity > 0 ? 20e3 : 9e3);
    orelse(m, Bb, m.polarity > 0 ? 2 : 1);
    orelse(m, Vgsmin, -100.0 * m.polarity);
    if (m.generation == 1)
        completefirst(m);
    // The depletion-mode device's own defaults.
    if (m.codep != 0) {
        orelse(m, Vfbc, -0.2);
        orelse(m, Nsubc, 5e16);
        orelse(m, Lp, 0);
        orelse(m, Nsubp, 1e17);
        orelse(m, Muesr1, 5e15);
        m.copprv = 0;
    }
    for (const Follower& f : followers)
        follow(m, f.value, f.leader);
    // A symmetric device takes the drain side's overlap, drift and resistance for the source's.
    if (m.cosym != 0) {
        orelse(m, Rs, m[Rd]);
        if (!m.coovlpsgiven)
            m.coovlps = m.coovlp;
        orelse(m, Novers, m[Nover]);
        orelse(m, Lover, m[Loverld]);
        orelse(m, Ldrift1s, m[Ldrift1]);
        orelse(m, Ldrift2s, m[Ldrift2]);
        if (!m.given[Cgso]) {
            for (std::size_t t = 0; t < 4; ++t) {
                if (!m.termgiven[Cgso][t])
                    m.bin[Cgso][t] = m.bin[Cgdo][t];
            }
            m.given[Cgso] = m.given[Cgdo];
        }
    }
    if (m.generation == 2)
        orelse(m, Lovers, m[Lover]);
    // The drift region's resistance replaces the series resistances inside the equations.
    if (m.cordrift != 0)
        m.corsrd = 0;
}

} // namespace nerith::hisimhv
