#pragma once

// The generator pages' reading and writing of property values: the value reader, the look-up
// through the current properties and the row's defaults, and the conversions the linked fields
// share (amplitude, peak-peak and RMS; frequency, period and cycles per graph).

#include <string>

class PROPLIST;

// A plain number with an optional engineering suffix, else an expression over PI; false for an
// evaluation error or text after the value.
bool readgenvalue(const char* text, double& value);

// The value of the first name of keys ("A,B": A first) present in the list; null when none is.
// The name found goes to *found when given.
const char* genfind(const PROPLIST& list, const char* keys, std::string* found = nullptr);
// As genfind in the current properties, then in the defaults.
const char* genlookup(
    const PROPLIST& current, const PROPLIST& defaults, const char* keys, std::string* found = nullptr);

// A value as the pages write it ("%.10g").
std::string genformat(double value);
// Rounded to 6 significant digits, as the converted fields show them.
double round6(double value);

// The amplitude group: 0 amplitude, 1 peak-peak, 2 RMS.
enum AMPMODE { AMP_AMPLITUDE, AMP_PEAK, AMP_RMS };
// The amplitude of a value given in a mode, and a given amplitude in a mode.
double amplitudeof(int mode, double value);
double amplitudein(int mode, double amplitude);
// The property written for a mode, and the names the group reads for each mode.
const char* amplitudekey(int mode);
const char* amplitudekeys(int mode);

// The timing group: 0 frequency, 1 period, 2 cycles per graph (PER=TSTOP/n).
enum TIMEMODE { TIME_FREQUENCY, TIME_PERIOD, TIME_CYCLES };
struct TIMING {
    int mode = TIME_FREQUENCY;
    double frequency = 1;
    double period = 1;
    double cycles = 1;
    std::string cyclestext = "1"; // as the PER text gave the count
};
// Reads FREQ, else PER; false when a value does not read. Without either the timing stays as given.
bool readtiming(const PROPLIST& current, const PROPLIST& defaults, TIMING& timing);

// Sets name to text unless the stored value is the same text, letter case aside: untouched values
// keep the user's spelling. Other names of the same property (alternatives) are removed.
void genwrite(PROPLIST& list, const char* name, const std::string& text, const char* alternatives = nullptr);
