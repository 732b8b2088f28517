#pragma once

// The channel of the heterostructure FET as plain functions: the drain current of a two-
// dimensional electron gas whose sheet density follows the gate voltage smoothly from
// subthreshold to saturation, limited by velocity saturation and series resistances inside the
// channel, and the gate capacitances shared between source and drain.

namespace nerith::hfet {

// What the channel's equations take at the device's temperature, the polarity folded in.
struct ChannelParameters {
    double vt = 0; // kT/q
    double threshold = 0;
    double sigma0 = 0, vsigmat = 0, vsigma = 0; // the threshold's shift by the drain (DIBL)
    double lambda = 0;
    double deltasquare = 0; // smoothing of the effective overdrive
    double eta = 0; // subthreshold ideality
    double n0 = 0; // the subthreshold sheet density's scale (1/m2)
    bool secondlayer = false; // a second channel layer in series with the first
    double n02 = 0, eta2 = 0, vt2 = 0;
    double nmax = 0, gamma = 0; // the sheet density's saturation
    double gchi0 = 0; // the intrinsic channel's conductance per sheet density
    double rsi = 0, rdi = 0; // intrinsic source and drain resistances
    double vl = 0; // VS L / MU: the voltage of velocity saturation
    double imax = 0; // the current of the saturated sheet at the saturation velocity
    double knee = 0, kneecap = 0; // M and MC
    double p = 0; // the gate-drain capacitance's share in saturation
    double cf = 0; // fringing capacitance to each side
    double area = 0; // W L
    double d1overepsi = 0, eta1 = 0, vt1 = 0; // the barrier layer's charge
};

// The drain current, its slopes in vgs and vds, the capacitances, and the intermediate values the
// thermionic gate current builds on: the effective saturation voltage and its slope in the
// overdrive, the overdrive's slope in vgs, the DIBL factor and the effective overdrive with its
// slope.
struct ChannelPoint {
    double i = 0, gm = 0, gds = 0;
    double capgs = 0, capgd = 0;
    double vsate = 0, dvsate = 0;
    double dvgt = 0, sigma = 0;
    double vgte = 0, dvgte = 0;
};

// The channel at gate-source voltage vgs and drain-source voltage vds >= 0.
ChannelPoint channelpoint(const ChannelParameters& c, double vgs, double vds);

} // namespace nerith::hfet
