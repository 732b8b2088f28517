#pragma once

// The equations of the vertical power MOSFET that stand apart from the circuit: its channel current,
// its drain resistance under quasi-saturation and its nonlinear gate-drain capacitance.

namespace nerith::vdmos {

// What the channel current takes, at the device's temperature and with its polarity folded in.
struct ChannelParameters {
    double beta = 0; // KP times M
    double threshold = 0; // VTO at the temperature, times the polarity
    double slope = 0; // KSUBTHRES at the temperature: the width of the weak-inversion knee
    double shift = 0; // SUBSHIFT
    double lambda = 0;
    double theta = 0;
    double mtriode = 1;
};

// The current from the inner drain to the inner source and its derivatives by vgs and vds.
struct ChannelCurrent {
    double id = 0;
    double gm = 0; // d id / d vgs
    double gds = 0; // d id / d vds
};

// The channel at inner gate-source `vgs` and drain-source `vds` (polarity folded in). Square law in
// a gate overdrive that weak inversion rounds into an exponential tail (the overdrive taken as
// slope * ln(1 + e^((vgst - shift) / slope))); the triode region's drain voltage times MTRIODE;
// BETA times (1 + LAMBDA vds) / (1 + THETA vgs). Below vds = 0 the drain acts as the source in
// the overdrive and the triode voltage, LAMBDA and THETA keep the terminals' own vds and vgs.
ChannelCurrent channelcurrent(const ChannelParameters& p, double vgs, double vds);

// The drain resistance RD + RQ vdsn / (vdsn + VQ) of quasi-saturation at the outer drain-source
// voltage `vdsn`, and its derivative by vdsn; below vdsn = 0 the resistance is RD.
struct DrainResistance {
    double r = 0;
    double slope = 0;
};
DrainResistance quasisaturation(double rd, double rq, double vq, double vdsn);

// The gate-drain capacitance at `vgd`: from CGDMIN, far below, toward CGDMAX, far above, by an
// arctangent below 0 and a hyperbolic tangent above, steep by A. `slope` is its derivative.
struct GateDrainCapacitance {
    double c = 0;
    double slope = 0;
};
GateDrainCapacitance gatedraincapacitance(double vgd, double cgdmin, double cgdmax, double a);

} // namespace nerith::vdmos
