#pragma once

#include "engines/mavro/mavro.h"

#include <optional>
#include <string>
#include <vector>

namespace deckrun {

// A number with its scale suffix and unit, as the parser reads one; nullopt for anything else.
std::optional<double> number(const std::string& word);

// How a vector's values print: a complex value by its magnitude unless the form says else.
enum class Form { Value, Magnitude, Decibel, Phase, Real, Imaginary };

// A vector a ".print" card names: v(node), v(node,node) or i(device), each with a form letter after
// its own (vm, vdb, vp, vr, vi; im, idb, ip, ir, ii), or a vector of a noise, transfer-function or
// sensitivity plot by its name.
struct Vector {
    std::string name; // as the card writes it, without blanks: "vdb(out)"
    // 'v' a node voltage, 'i' a branch current, 'n' a vector of the plot by name, '@' a device's
    // parameter ("@m1[gm]": `first` the device, `second` the parameter)
    char kind = 'v';
    Form form = Form::Value;
    std::string first; // node, device or the plot's vector
    std::string second; // the reference node of v(a,b); empty for ground
    std::string analysis; // the card's analysis ("tran", "ac", ...); empty: every analysis
};

struct TranCard {
    double tstep = 0;
    double tstop = 0;
    double tstart = 0;
    double tmax = 0;
    bool uic = false;
};

// "dec|oct|lin points fstart fstop"
struct FrequencySweep {
    std::string spacing;
    int32_t points = 0;
    double start = 0;
    double stop = 0;
};

// "source start stop step" of a ".dc" card
struct DcSweep {
    std::string name;
    double start = 0;
    double stop = 0;
    double step = 0;
};

// An analysis card; `kind` names it as the analysis's .print cards do.
struct AnalysisCard {
    std::string kind; // "op", "tran", "ac", "dc", "tf", "noise", "disto", "sens", "pz", "sp"
    TranCard tran;
    FrequencySweep sweep; // of .ac, .noise, .disto, .sp and an AC .sens (none: a DC one)
    std::vector<DcSweep> sources; // of .dc: one or two
    Vector output; // of .tf, .noise and .sens: v(node[,node]) or, for .tf and .sens, i(source)
    std::string input; // of .tf and .noise
    int32_t ptspersum = 0; // of .noise
    std::optional<double> f2overf1; // of .disto
    std::vector<std::string> ports; // of .pz: the input's nodes + and -, then the output's
    std::string transfer; // of .pz: "vol" or "cur", the input a voltage or a current
    std::string roots; // of .pz: "pol", "zer" or "pz"
    bool donoise = false; // of .sp
};

// Which crossing of a level an event is: the n-th rise, fall or crossing, or the last one; none
// given: the first crossing either way.
struct Crossing {
    char edge = 0; // 'r' rise, 'f' fall, 'c' cross; 0: none given
    int32_t count = 0; // 0: the last
};

// Where a measure looks: a vector reaching a level (a value or another vector), or a point given by
// AT; and the stretch of the sweep it looks in. Values are kept as written (numbers, parameters or
// expressions of earlier measures) and evaluated when the measure is taken; empty: not given.
struct Condition {
    std::optional<Vector> vector;
    std::optional<Vector> other; // "when v(a)=v(b)"
    std::string value; // VAL= or the level after "when v(a)="
    std::string at;
    std::string td;
    std::string from;
    std::string to;
    Crossing crossing;
};

// ".meas[ure] tran|ac|dc name function ...": the function TRIG (or DELAY) with its TARG, FIND,
// WHEN, AVG, MIN, MAX, MIN_AT, MAX_AT, PP, RMS, INTEG, DERIV or PARAM.
struct MeasureCard {
    int32_t line = 0;
    std::string analysis;
    std::string name;
    std::string function;
    Vector vector; // of FIND, DERIV and the functions over a stretch
    Condition trig; // TRIG, WHEN or AT, and the stretch of the functions over one
    Condition targ;
    std::string expression; // of PARAM
};

// ".four frequency vectors...": each vector's Fourier analysis over the transient's last period.
struct FourierCard {
    int32_t line = 0;
    double frequency = 0;
    std::vector<Vector> vectors;
};

// What the runner reads from the deck's control cards; the parser reads the rest.
struct Controls {
    // ".op", ".tran tstep tstop [tstart [tmax]] [uic]", ".ac dec|oct|lin n fstart fstop",
    // ".dc src start stop step [src2 start2 stop2 step2]", ".tf v(n[,m])|i(vsrc) src",
    // ".noise v(n[,m]) src dec|oct|lin n fstart fstop [ptspersum]",
    // ".disto dec|oct|lin n fstart fstop [f2overf1]",
    // ".sens v(n[,m])|i(vsrc) [dc | ac dec|oct|lin n fstart fstop]",
    // ".pz in+ in- out+ out- vol|cur pol|zer|pz", ".sp dec|oct|lin n fstart fstop [donoise]", in card
    // order
    std::vector<AnalysisCard> analyses;
    std::vector<Vector> prints; // ".print [analysis] vectors...", in card order
    std::vector<std::pair<std::string, double>> ics; // ".ic v(node)=value ..."
    std::vector<std::pair<std::string, double>> nodesets; // ".nodeset v(node)=value ..."
    std::vector<MeasureCard> measures; // in card order
    std::vector<FourierCard> fouriers;
    int32_t nfreqs = 10; // ".options nfreqs=n": the Fourier analyses' harmonics, the DC term counted
    int32_t fourgridsize = 200; // ".options fourgridsize=n": their points over the period
    std::optional<int32_t> itl4; // ".options ... itl4=n ...": the transient iteration limit set, the last one
    std::vector<std::string> notes; // warnings ("line %d: ..."): what was left out
};

// "v(a)", "v(a,b)" or "i(x)" with a form after the letter ("vdb(a)"); nullopt when the word is none
// of them.
std::optional<Vector> readvector(const std::string& word);

// Reads the control cards of the deck; a card that does not read gets its message on its error
// text and in *errors ("line %d: ...").
Controls readcontrols(SPICECARD* deck, std::vector<std::string>* errors);

} // namespace deckrun
