#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/bsimrows.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The model card of the BSIM4 (version 4.8) MOSFET: its selectors, and its values, each held with
// its length, width and product terms; the values that do not scale with the size use the first.

namespace nerith::bsim4 {

// The size-dependent parameters, in the order of their rows.
enum Binned : std::size_t {
    BSIM_ROWS_CHANNEL(BSIM_NAME) // cdsc to nsub
    Ndep,
    Nsd,
    Phin,
    BSIM_ROWS_BODYEFFECT(BSIM_NAME) // ngate to w0
    BSIM_ROWS_DVTP(BSIM_NAME) // dvtp0 to dvtp4
    Dvtp5,
    Lpe0,
    Lpeb,
    BSIM_ROWS_THRESHOLD(BSIM_NAME) // dvt0 to vth0
    Ua,
    Ua1,
    Ub,
    Ub1,
    Uc,
    Uc1,
    Ud,
    Ud1,
    Up,
    Lp,
    U0,
    Eu,
    Ucs,
    Ute,
    Ucste,
    Voff,
    Minv,
    Minvcv,
    Delta,
    Rdsw,
    Rsw,
    Rdw,
    Prwg,
    BSIM_ROWS_RESISTANCEDIBL(BSIM_NAME) // prwb to pdiblcb
    Fprout,
    Pdits,
    Pditsd,
    BSIM_ROWS_SUBSTRATECURRENT(BSIM_NAME) // pscbe1 to pvag
    BSIM_ROWS_CVFLATBAND(BSIM_NAME) // vfbcv to voffcv
    Xrcrg1,
    Xrcrg2,
    Lambda,
    Vtl,
    Xn,
    Vfbsdoff,
    Tvfbsdoff,
    Tvoff,
    Tnfactor,
    Teta0,
    Tvoffcv,
    BSIM_ROWS_WIDTHOVERLAP(BSIM_NAME) // wr to cgdl
    Ckappas,
    Ckappad,
    BSIM_ROWS_FRINGEIMPACT(BSIM_NAME) // cf to alpha1
    Beta0,
    BSIM_ROWS_GIDL(BSIM_NAME) // agidl to kgidl
    Fgidl,
    Egidl,
    Agisl,
    Bgisl,
    Cgisl,
    Rgisl,
    Kgisl,
    Fgisl,
    Egisl,
    Aigc,
    Bigc,
    Cigc,
    Aigsd,
    Bigsd,
    Cigsd,
    Aigs,
    Bigs,
    Cigs,
    Aigd,
    Bigd,
    Cigd,
    Aigbacc,
    Bigbacc,
    Cigbacc,
    Aigbinv,
    Bigbinv,
    Cigbinv,
    Nigc,
    Nigbinv,
    Nigbacc,
    Ntox,
    Eigbinv,
    Pigcd,
    Poxedge,
    Kvth0we,
    K2we,
    Ku0we,
    BinnedCount
};

// The parameters that do not scale with the size, held after the binned ones.
enum Plain : std::size_t {
    Toxe = BinnedCount,
    Toxp,
    Toxm,
    Toxref,
    Dtox,
    Epsrox,
    Xpart,
    BSIM_ROWS_LENGTHOFFSET(BSIM_NAME) // lint to lwlc
    Lmin,
    Lmax,
    BSIM_ROWS_WIDTHOFFSET(BSIM_NAME) // wint to wwlc
    Wmin,
    Wmax,
    Dwc,
    Dlc,
    Dwj,
    Xl,
    Xw,
    Dlcig,
    Dlcigd,
    Cgso,
    Cgdo,
    Cgbo,
    Rsh,
    Rdswmin,
    Rdwmin,
    Rswmin,
    Pditsl,
    Voffl,
    Voffcvl,
    Tnom,
    Lc,
    Ados,
    Bdos,
    Jss,
    Jsws,
    Jswgs,
    Pbs,
    Njs,
    Xtis,
    Mjs,
    Pbsws,
    Mjsws,
    Pbswgs,
    Mjswgs,
    Cjs,
    Cjsws,
    Cjswgs,
    Jsd,
    Jswd,
    Jswgd,
    Pbd,
    Njd,
    Xtid,
    Mjd,
    Pbswd,
    Mjswd,
    Pbswgd,
    Mjswgd,
    Cjd,
    Cjswd,
    Cjswgd,
    Tpb,
    Tcj,
    Tpbsw,
    Tcjsw,
    Tpbswg,
    Tcjswg,
    Ijthdfwd,
    Ijthsfwd,
    Ijthdrev,
    Ijthsrev,
    Xjbvd,
    Xjbvs,
    Bvd,
    Bvs,
    Jtss,
    Jtsd,
    Jtssws,
    Jtsswd,
    Jtsswgs,
    Jtsswgd,
    Jtweff,
    Njts,
    Njtssw,
    Njtsswg,
    Njtsd,
    Njtsswd,
    Njtsswgd,
    Xtss,
    Xtsd,
    Xtssws,
    Xtsswd,
    Xtsswgs,
    Xtsswgd,
    Tnjts,
    Tnjtssw,
    Tnjtsswg,
    Tnjtsd,
    Tnjtsswd,
    Tnjtsswgd,
    Vtss,
    Vtsd,
    Vtssws,
    Vtsswd,
    Vtsswgs,
    Vtsswgd,
    Dmcg,
    Dmci,
    Dmdg,
    Dmcgt,
    Gidlclamp,
    Idovvds,
    Noia,
    Noib,
    Noic,
    BSIM_ROWS_FLICKER(BSIM_NAME) // em to kf
    Lintnoi,
    Ntnoi,
    Rshg,
    Xgw,
    Xgl,
    Ngcon,
    Eot,
    Vddeot,
    Tempeot,
    Leffeot,
    Weffeot,
    Phig,
    Epsrgate,
    Easub,
    BSIM_ROWS_SUBSTRATEBAND(BSIM_NAME) // epsrsub to tbgbsub
    Gbmin,
    Rbdb,
    Rbpb,
    Rbsb,
    Rbps,
    Rbpd,
    Rbps0,
    Rbpsl,
    Rbpsw,
    Rbpsnf,
    Rbpd0,
    Rbpdl,
    Rbpdw,
    Rbpdnf,
    Rbpbx0,
    Rbpbxl,
    Rbpbxw,
    Rbpbxnf,
    Rbpby0,
    Rbpbyl,
    Rbpbyw,
    Rbpbynf,
    Rbsbx0,
    Rbsby0,
    Rbdbx0,
    Rbdby0,
    Rbsdbxl,
    Rbsdbxw,
    Rbsdbxnf,
    Rbsdbyl,
    Rbsdbyw,
    Rbsdbynf,
    BSIM_ROWS_STRESS(BSIM_NAME) // saref to lodeta0
    Web,
    Wec,
    Scref,
    Tnoia,
    Tnoib,
    Tnoic,
    Rnoia,
    Rnoib,
    Rnoic,
    BSIM_ROWS_SAFEAREA(BSIM_NAME) // vgs_max to vbdr_max
    ParameterCount
};

// The releases whose equations differ here, oldest first: 4.0 to 4.5 (ngspice runs all of them
// with 4.5's code), 4.6, 4.7, 4.8.0, then 4.8.1 and 4.8.2.
enum class Release { V45, V46, V47, V480, V481 };

// The release a VERSION text names, as ngspice reads it (4.8.1 also spelt 4.81, and so on); none
// given: 4.8.2.
inline Release releaseof(const std::string& version)
{
    auto starts = [&](const char* prefix) { return version.starts_with(prefix); };
    for (const char* older : { "4.0", "4.1", "4.2", "4.3", "4.4", "4.5" }) {
        if (starts(older))
            return Release::V45;
    }
    if (starts("4.6"))
        return Release::V46;
    if (starts("4.7"))
        return Release::V47;
    if (version.empty() || version == "4.8.1" || starts("4.81") || version == "4.8.2" || starts("4.82"))
        return Release::V481;
    return Release::V480;
}

// The four terms of a binned parameter: P = P0 + PL / Leff + PW / Weff + PP / (Leff Weff).
enum Term : std::size_t { Base, ByLength, ByWidth, ByArea };

struct Model : IFmodel {
    int32_t polarity = 1; // +1 N channel, -1 P channel
    int32_t mobmod = 0, capmod = 2, diomod = 1, rdsmod = 0, trnqsmod = 0, acnqsmod = 0, rbodymod = 0,
            rgatemod = 0, permod = 1, geomod = 0, rgeomod = 0, fnoimod = 1, tnoimod = 0, mtrlmod = 0,
            mtrlcompatmod = 0, igcmod = 0, igbmod = 0, tempmod = 0, gidlmod = 0, cvchargemod = 0,
            paramchk = 0, binunit = 1, wpemod = 0;
    std::string version; // empty: not given
    Release release = Release::V481;
    double bin[ParameterCount][4] {};
    bool given[ParameterCount] {}; // the base term was set

    double operator[](std::size_t k) const { return bin[k][Base]; }
    // The value of `k` when it was given, else `fallback`.
    double orelse(std::size_t k, double fallback) const { return given[k] ? bin[k][Base] : fallback; }
    // The model's warnings were given: they are given once per model.
    mutable bool warned = false;
};

// The selectors as the card's release runs them: one it does not know is taken for its default.
struct Selectors {
    int32_t mobmod = 0, tempmod = 0, tnoimod = 0, gidlmod = 0, cvchargemod = 0, mtrlmod = 0,
            mtrlcompatmod = 0;
};

inline Selectors selectorsof(const Model& m)
{
    const Release r = m.release;
    Selectors s { m.mobmod, m.tempmod, m.tnoimod, m.gidlmod, m.cvchargemod, m.mtrlmod, m.mtrlcompatmod };
    // Mobility models past 2 came with 4.6 (3) and 4.8 (4 to 6).
    if ((r < Release::V46 && s.mobmod > 2) || (r < Release::V480 && s.mobmod > 3))
        s.mobmod = 0;
    if (r < Release::V46) {
        if (s.tempmod == 3)
            s.tempmod = 0;
        s.cvchargemod = 0;
        s.mtrlmod = 0;
    }
    if (r < Release::V47) {
        if (s.tnoimod == 2)
            s.tnoimod = 0;
        s.gidlmod = 0;
        s.mtrlcompatmod = 0;
    }
    return s;
}

} // namespace nerith::bsim4
