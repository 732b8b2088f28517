/*
 * Collects the device kinds defined elsewhere into one list that callers walk in a fixed order.
 * The kinds are only declared here, so the list holds their addresses and each DeviceKind stays
 * the single object defined in its own file.
 */
#include "engines/nerith/device.h"

namespace nerith {

// Each kind has external linkage; a kind declared here but not defined anywhere in the program
// makes the link fail.
extern const DeviceKind resistorkind;
extern const DeviceKind vsourcekind;
extern const DeviceKind isourcekind;
extern const DeviceKind vcvskind;
extern const DeviceKind vccskind;
extern const DeviceKind capacitorkind;
extern const DeviceKind inductorkind;
extern const DeviceKind diodekind;
extern const DeviceKind bjtkind;
extern const DeviceKind jfetkind;
extern const DeviceKind jfet2kind;
extern const DeviceKind meskind;
extern const DeviceKind objitfkind;
extern const DeviceKind cccskind;
extern const DeviceKind ccvskind;
extern const DeviceKind mutualkind;
extern const DeviceKind switchkind;
extern const DeviceKind cswitchkind;
extern const DeviceKind asrckind;
extern const DeviceKind tranlinekind;
extern const DeviceKind urckind;
extern const DeviceKind ltrakind;
extern const DeviceKind mos1kind;
extern const DeviceKind mos2kind;
extern const DeviceKind mos3kind;
extern const DeviceKind mos6kind;
extern const DeviceKind bsim1kind;
extern const DeviceKind bsim2kind;
extern const DeviceKind bsim3kind;
extern const DeviceKind vdmoskind;
extern const DeviceKind mesakind;
extern const DeviceKind hfet1kind;
extern const DeviceKind hfet2kind;
extern const DeviceKind bsim4kind;
extern const DeviceKind txlkind;
extern const DeviceKind cplkind;
extern const DeviceKind mos9kind;
extern const DeviceKind b3soipdkind;
extern const DeviceKind vbickind;
extern const DeviceKind b4soikind;
extern const DeviceKind hicumkind;
extern const DeviceKind codemodelkind;
extern const DeviceKind numdkind;
extern const DeviceKind nbjtkind;
extern const DeviceKind b3soifdkind;
extern const DeviceKind b3soiddkind;
extern const DeviceKind hisim2kind;
extern const DeviceKind numd2kind;
extern const DeviceKind nbjt2kind;
extern const DeviceKind numoskind;
extern const DeviceKind soi3kind;
extern const DeviceKind hisimhvkind;

const std::vector<const DeviceKind*>& devicekinds()
{
    // This is a function-local static, so it is built once, on the first call, with thread-safe
    // initialization, and reused afterwards. It stores only addresses, which are fixed before the
    // pointed-to kinds are themselves initialized, so the list avoids static initialization order
    // problems. Its order differs from the declarations above, and callers see this order.
    static const std::vector<const DeviceKind*> kinds { &resistorkind, &capacitorkind, &inductorkind,
        &vsourcekind, &isourcekind, &vcvskind, &vccskind, &diodekind, &bjtkind, &jfetkind, &meskind,
        &objitfkind, &cccskind, &ccvskind, &mutualkind, &switchkind, &cswitchkind, &asrckind, &mos1kind,
        &mos2kind, &mos3kind, &mos6kind, &tranlinekind, &urckind, &bsim1kind, &bsim2kind, &bsim3kind,
        &ltrakind, &jfet2kind, &vdmoskind, &mesakind, &hfet1kind, &hfet2kind, &bsim4kind, &txlkind, &cplkind,
        &mos9kind, &b3soipdkind, &vbickind, &b4soikind, &hicumkind, &codemodelkind, &numdkind, &nbjtkind,
        &b3soifdkind, &b3soiddkind, &hisim2kind, &numd2kind, &nbjt2kind, &numoskind, &soi3kind,
        &hisimhvkind };
    // The reference stays valid until program exit, so callers may keep it.
    return kinds;
}

} // namespace nerith
