#pragma once

#include "host/deckrun/controls.h"
#include "host/deckrun/printer.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace deckrun {

// A vector's Fourier coefficients: the DC term first, then each harmonic's magnitude and phase
// (degrees, of a sine), and both normalised to the fundamental's.
struct Spectrum {
    std::vector<double> frequency;
    std::vector<double> magnitude;
    std::vector<double> phase;
    std::vector<double> normalmagnitude;
    std::vector<double> normalphase;
    double thd = 0; // percent
};

// The spectrum of `harmonics` terms (the DC term counted) of the last period of 1/frequency of the
// values over `time`, interpolated linearly onto `points` even steps; nullopt with the problem when
// the time is shorter than a period.
std::optional<Spectrum> spectrum(const std::vector<double>& time, const std::vector<double>& values,
    double frequency, int32_t harmonics, int32_t points, std::string* problem);

// Prints the Fourier analyses of the ".four" cards from a transient's trace, each vector a table of
// its harmonics; one that cannot be made is a warning on `err` naming its card's line.
void printfourier(const Controls& controls, const Trace& trace, std::FILE* out, std::FILE* err);

} // namespace deckrun
