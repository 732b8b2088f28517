#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

struct IFinstance;

namespace nerith {

// One noise current of a device between the equations `a` and `b`: its density (A^2/Hz) is
// `white` plus `flicker` / f.
struct NoiseGenerator {
    const char* suffix = ""; // the generator's name after its device's
    int32_t a = 0;
    int32_t b = 0;
    double white = 0;
    double flicker = 0; // the flicker density at 1 Hz
    double exponent = 1; // the flicker density's falls as the frequency to this power
    // A second source between `c` and `d`, fully correlated with the first and a quarter period ahead
    // of it, of density `partner` times (w sigma)^2 / (1 + (w sigma)^2) at angular frequency w; none
    // where `partner` is 0. Where `d` is `b`, `share` of its current returns through `a` instead.
    int32_t c = 0;
    int32_t d = 0;
    double partner = 0;
    double sigma = 0;
    double share = 0;
};

// A generator's density at `frequency`, its partner's aside: without flicker noise its white
// density whatever the frequency, 0 Hz included.
double noisedensity(const NoiseGenerator& n, double frequency);
// The noise a generator drives to a point whose transfers from unit currents between its nodes are
// `ab` and, for its partner, `cd`: its magnitude squared is the density there.
std::complex<double> noiseamplitude(
    const NoiseGenerator& n, double frequency, std::complex<double> ab, std::complex<double> cd);

// The thermal noise density of a conductance at a temperature (4kTG) and the shot noise density
// of a current (2q|I|).
double thermalnoise(double kelvin, double conductance);
double shotnoise(double current);

// The noise generators of a circuit's devices, gathered once for a noise analysis, and the entries
// of its report: every generator, and the total of each device that has several.
class NoiseSources {
public:
    // The generators of one device. One alone is reported under the device's name; several under
    // "<device>_<suffix>" each, followed by the device's total under its name.
    void add(const IFinstance& device, std::span<const NoiseGenerator> generators);
    void add(const IFinstance& device, std::initializer_list<NoiseGenerator> generators)
    {
        add(device, std::span<const NoiseGenerator>(generators.begin(), generators.size()));
    }

    const std::vector<NoiseGenerator>& generators() const { return list; }
    const std::vector<std::string>& entries() const { return names; }
    // The report's values from the generators' (a total sums its device's).
    void report(const double* pergenerator, double* perentry) const;

private:
    struct Span {
        std::size_t first;
        std::size_t count;
    };
    std::vector<NoiseGenerator> list;
    std::vector<std::string> names; // of the report's entries
    std::vector<Span> spans; // the generators each entry sums
};

// The integral from f0 to f1 of a density that follows a power of the frequency through (f0, n0)
// and (f1, n1).
double powerintegral(double f0, double n0, double f1, double n1);

} // namespace nerith
