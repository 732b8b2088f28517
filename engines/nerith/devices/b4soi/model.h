#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/bsimrows.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// The model card of the SOI MOSFET (version 4.4): its selectors, and its values, each held with its
// length, width and product terms; the values that do not scale with the size use the first.

namespace nerith::b4soi {

// The size-dependent parameters, in the order of their rows.
enum Binned : std::size_t {
    BSIM_ROWS_SWING(BSIM_NAME) // cdsc to nfactor
    Vsat,
    At,
    BSIM_ROWS_BULKSAT(BSIM_NAME) // a0 to a2
    Keta,
    Nsub,
    Nch,
    Ngate,
    Nsd,
    K1,
    BSIM_ROWS_THRESHOLDTEMPERATURE(BSIM_NAME) // kt1 to kt2
    K2,
    K3,
    K3b,
    W0,
    Lpe0,
    Lpeb,
    BSIM_ROWS_SHORTCHANNEL(BSIM_NAME) // dvt0 to drout
    Dsub,
    Vth0,
    Vfb,
    BSIM_ROWS_MOBILITY(BSIM_NAME) // ua to ub1
    Uc,
    Uc1,
    U0,
    Eu,
    Ute,
    Ucs,
    Ucste,
    Ud,
    Ud1,
    Voff,
    Delta,
    Rdsw,
    Rsw,
    Rdw,
    Prwg,
    BSIM_ROWS_RESISTANCEDIBL(BSIM_NAME) // prwb to pdiblcb
    Pvag,
    Xj,
    Egidl,
    BSIM_ROWS_GIDL(BSIM_NAME) // agidl to kgidl
    Fgidl,
    Egisl,
    Agisl,
    Bgisl,
    Cgisl,
    Rgisl,
    Kgisl,
    Fgisl,
    Ndiode,
    Ndioded,
    Xbjt,
    Xdif,
    Xrec,
    Xtun,
    Xdifd,
    Xrecd,
    Xtund,
    BSIM_ROWS_WIDTHOVERLAP(BSIM_NAME) // wr to cgdl
    Ckappa,
    Alpha0,
    BSIM_ROWS_DVTP(BSIM_NAME) // dvtp0 to dvtp4
    Minv,
    Pdits,
    Pditsd,
    Fprout,
    BSIM_ROWS_SOIIMPACT(BSIM_NAME) // k1w1 to fbjtii
    Ebjtii,
    Cbjtii,
    Vbci,
    Abjtii,
    Mbjtii,
    Esatii,
    Ntun,
    Ntund,
    Nrecf0,
    Nrecf0d,
    Nrecr0,
    Nrecr0d,
    Isbjt,
    Idbjt,
    Isdif,
    Iddif,
    Isrec,
    Idrec,
    Istun,
    Idtun,
    Vrec0,
    Vrec0d,
    Vtun0,
    Vtun0d,
    BSIM_ROWS_SOIBIPOLAR(BSIM_NAME) // nbjt to ahli
    Ahlid,
    Ndif,
    Vsdfb,
    Vsdth,
    Ntrecf,
    Ntrecr,
    BSIM_ROWS_CENTROID(BSIM_NAME) // acde to noff
    Delvt,
    Kb1,
    Alphagb1,
    Betagb1,
    Alphagb2,
    Betagb2,
    Aigbcp2,
    Bigbcp2,
    Cigbcp2,
    Aigc,
    Bigc,
    Cigc,
    Aigsd,
    Bigsd,
    Cigsd,
    Nigc,
    Pigcd,
    Poxedge,
    Xrcrg1,
    Xrcrg2,
    Minvcv,
    Voffcv,
    Nlx,
    Ngidl,
    BinnedCount
};

// The parameters that do not scale with the size, held after the binned ones.
enum Plain : std::size_t {
    Eot = BinnedCount,
    Epsrox,
    BSIM_ROWS_SUBSTRATEBAND(BSIM_NAME) // epsrsub to tbgbsub
    Phig,
    Easub,
    Leffeot,
    Weffeot,
    Vddeot,
    Tempeot,
    Ados,
    Bdos,
    Epsrgate,
    Version,
    Tox,
    Toxp,
    Toxm,
    Dtoxcv,
    Gamma1,
    Gamma2,
    Vbx,
    Vbm,
    Xt,
    Tnom,
    Cgso,
    Cgdo,
    Xpart,
    Rsh,
    Rswmin,
    Rdwmin,
    Tbox,
    Tsi,
    Etsi,
    Rth0,
    Cth0,
    Cfrcoeff,
    Pbswg,
    Pbswgd,
    Mjswg,
    Mjswgd,
    Cjswg,
    Cjswgd,
    BSIM_ROWS_LENGTHOFFSET(BSIM_NAME) // lint to lwlc
    BSIM_ROWS_WIDTHOFFSET(BSIM_NAME) // wint to wwlc
    Cf,
    Clc,
    Cle,
    Dwc,
    Dlc,
    Noia,
    Noib,
    Noic,
    Tnoia,
    Tnoib,
    Rnoia,
    Rnoib,
    Ntnoi,
    BSIM_ROWS_STRESS(BSIM_NAME) // saref to lodeta0
    Gbmin,
    Rbdb,
    Rbsb,
    Bf,
    W0flk,
    Frbody,
    Pditsl,
    BSIM_ROWS_FLICKER(BSIM_NAME) // em to kf
    Noif,
    Dwbc,
    Tii,
    Tvbci,
    Ln,
    Ldif0,
    Rbody,
    Rbsh,
    Cgeo,
    Tt,
    Csdmin,
    Asd,
    Csdesw,
    Dlcb,
    Fbody,
    Tcjswg,
    Tpbswg,
    Tcjswgd,
    Tpbswgd,
    Dlbg,
    Toxqm,
    Wth0,
    Rhalo,
    Ntox,
    Toxref,
    Ebg,
    Vevb,
    Vgb1,
    Vecb,
    Vgb2,
    Voxh,
    Deltavox,
    Dlcig,
    Vbs0pd,
    Vbs0fd,
    Vbsa,
    Nofffd,
    Vofffd,
    K1b,
    K2b,
    Dk2b,
    Dvbd0,
    Dvbd1,
    Moinfd,
    Rshg,
    Ngcon,
    Xgw,
    Xgl,
    Vsce,
    Cdsbs,
    BSIM_ROWS_SAFEAREA(BSIM_NAME) // vgs_max to vbdr_max
    ParameterCount
};

// The four terms of a binned parameter: P = P0 + PL / Leff + PW / Weff + PP / (Leff Weff).
enum Term : std::size_t { Base, ByLength, ByWidth, ByArea };

// The initial value of a parameter whose default is worked out from others (or from the polarity, the
// selectors, the circuit's temperature) when it is not given: no set can store it.
inline constexpr double Unset = std::numeric_limits<double>::quiet_NaN();

struct Model : IFmodel {
    int32_t polarity = 1; // +1 N channel, -1 P channel
    int32_t mtrlmod = 0, vgstcvmod = 1, gidlmod = 0, iiimod = 0, capmod = 2, mobmod = 1, paramchk = 0,
            binunit = 1, shmod = 0, fnoimod = 1, tnoimod = 0, igbmod = 0, igcmod = 0, soimod = 0,
            rgatemod = 0, rbodymod = 0, rdsmod = 0, fdmod = 0;
    double bin[ParameterCount][4] {};
    bool given[ParameterCount] {}; // the base term was set

    double operator[](std::size_t k) const { return bin[k][Base]; }
    // Term `t` of `k` when it was given (or has a default of its own), else `fallback`.
    double orelse(std::size_t k, double fallback, std::size_t t = Base) const
    {
        return std::isnan(bin[k][t]) ? fallback : bin[k][t];
    }
    // The model's warnings were given: they are given once per model.
    mutable bool warned = false;
};

} // namespace nerith::b4soi
