#include "engines/nerith/devices/ltra.h"

namespace nerith {

namespace {

enum : int32_t {
    TxlLength = 1,
};

enum : int32_t {
    TxlResistance = 1,
    TxlInductance,
    TxlConductance,
    TxlCapacitance,
    TxlModelLength,
    TxlModelFlag,
};

// The single lossy line of Y cards: the O card's line under the names its model and card use, its
// length on the card or in the model, and shunt conductance with all of R, L and C.
struct Txl : Ltra {
    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::length, &Instance::lengthgiven>(
            "len", TxlLength, "Length of the line, over the model's")
            .in("m"),
    });

    static constexpr auto modelparameters = parametertable<Model>({
        field<&Model::r>("r", TxlResistance, "Resistance per length").in("ohm/m"),
        field<&Model::l>("l", TxlInductance, "Inductance per length").in("H/m"),
        field<&Model::g>("g", TxlConductance, "Conductance per length").in("S/m"),
        field<&Model::c>("c", TxlCapacitance, "Capacitance per length").in("F/m"),
        field<&Model::len, &Model::lengiven>("length", TxlModelLength, "Length of the line").in("m"),
        field<&Model::flag>("txl", TxlModelFlag, "Single lossy transmission line model"),
    });

    static int check(IFcircuit& ckt, Instance& t, Hot& h)
    {
        t.shuntloss = true;
        return Ltra::check(ckt, t, h);
    }
};

} // namespace

extern const DeviceKind txlkind;
constexpr DeviceKind txlkind = devicekind<Txl>("TXL", "Single lossy transmission line", 4);

} // namespace nerith
