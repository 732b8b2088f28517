/*
 * Computes and prints the Fourier analyses asked for by .four cards from a transient trace.
 * printfourier turns each requested vector into real values and hands them, with the trace's time
 * scale, to spectrum. spectrum resamples the last period of the fundamental onto an even grid
 * through interpolated and sums a discrete Fourier transform for each term. From those sums it
 * derives magnitudes, phases, normalised terms and THD, which cell formats for the table.
 */
#include "host/deckrun/fourier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace deckrun {

namespace {

// A number of the table: six digits, five when negative, as wide columns take them.
std::string cell(double x)
{
    // Negative numbers get one digit less so the sign keeps the width: 1.234567 gives "1.23457"
    // and -1.234567 gives "-1.2346", both seven characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", x < 0 ? 5 : 6, x);
    return text;
}

// The value at t of the points, linear between them; the time rises.
double interpolated(
    const std::vector<double>& time, const std::vector<double>& values, std::size_t& from, double t)
{
    // `from` is a cursor kept across calls made with rising t, so a whole resampling walks the
    // points once. It stops at the second-to-last point, keeping from + 1 in range, so a t beyond
    // the last time is extrapolated from the last two points.
    while (from + 2 < time.size() && time[from + 1] < t)
        ++from;
    const double a = time[from];
    const double b = time[from + 1];
    // Two points at one time would divide by zero, so the later value is taken instead. Example:
    // times 0, 1, 2 with values 0, 10, 30 and t = 1.5 stop at from = 1 and give 10 + 0.5 × 20 =
    // 20.
    return b == a ? values[from + 1] : values[from] + (t - a) * (values[from + 1] - values[from]) / (b - a);
}

} // namespace

std::optional<Spectrum> spectrum(const std::vector<double>& time, const std::vector<double>& values,
    double frequency, int32_t harmonics, int32_t points, std::string* problem)
{
    const double period = 1 / frequency;
    if (time.size() < 2 || time.back() - time.front() < period) {
        *problem = "the transient is shorter than a period of the fundamental";
        return std::nullopt;
    }
    // Only the last period is analysed. The n samples step by period / n from its start and leave
    // out its end, which for a periodic signal repeats the start.
    const double start = time.back() - period;
    const auto n = static_cast<std::size_t>(points);
    const auto count = static_cast<std::size_t>(harmonics);
    std::vector<double> sines(count, 0);
    std::vector<double> cosines(count, 0);
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double value = interpolated(
            time, values, from, start + static_cast<double>(i) * period / static_cast<double>(n));
        for (std::size_t j = 0; j < count; ++j) {
            // Term j of sample i sits at angle 2πji/n, a plain discrete Fourier transform costing
            // count × n sines and cosines.
            const double angle = 2 * std::numbers::pi * static_cast<double>(j * i) / static_cast<double>(n);
            sines[j] += value * std::sin(angle);
            cosines[j] += value * std::cos(angle);
        }
    }
    Spectrum s;
    s.frequency.assign(count, 0);
    s.magnitude.assign(count, 0);
    s.phase.assign(count, 0);
    s.normalmagnitude.assign(count, 0);
    s.normalphase.assign(count, 0);
    // The DC term is the samples' mean and keeps its sign; its frequency and phase stay 0.
    s.magnitude[0] = cosines[0] / static_cast<double>(n);
    for (std::size_t j = 1; j < count; ++j) {
        // Harmonics take twice the mean product. For a signal M·sin(ωt + φ), the sine sum gives
        // M·cos φ and the cosine sum gives M·sin φ, so atan2(cosine, sine) is φ. A pure unit sine
        // gives magnitude 1 and phase 0.
        const double sine = sines[j] * 2 / static_cast<double>(n);
        const double cosine = cosines[j] * 2 / static_cast<double>(n);
        s.frequency[j] = static_cast<double>(j) * frequency;
        s.magnitude[j] = std::hypot(sine, cosine);
        s.phase[j] = std::atan2(cosine, sine) * 180 / std::numbers::pi;
    }
    // Without a fundamental (round-off beside the largest term) nothing normalises: the normalised
    // terms stay 0.
    double largest = 0;
    for (const double m : s.magnitude)
        largest = std::max(largest, std::fabs(m));
    // Example: a DC term of 5 and a fundamental of 1e-13 fail the test, since 1e-13 < 5e-12, so
    // there is no fundamental.
    const bool fundamental = count > 1 && s.magnitude[1] > 1e-12 * largest;
    double distortion = 0;
    for (std::size_t j = 1; j < count; ++j) {
        if (fundamental)
            s.normalmagnitude[j] = s.magnitude[j] / s.magnitude[1];
        // Phases are made relative to the fundamental's even when there is no fundamental.
        s.normalphase[j] = s.phase[j] - s.phase[1];
        if (j > 1)
            distortion += s.normalmagnitude[j] * s.normalmagnitude[j];
    }
    // THD is the root sum of squares of the normalised harmonics from the second on, in percent. A
    // second harmonic at 0.1 of the fundamental and no others gives 10.
    s.thd = 100 * std::sqrt(distortion);
    return s;
}

void printfourier(const Controls& controls, const Trace& trace, std::FILE* out, std::FILE* err)
{
    // Only a transient's trace is analysed; any other trace prints nothing.
    if (trace.analysis != "tran")
        return;
    for (const FourierCard& card : controls.fouriers) {
        for (const Vector& v : card.vectors) {
            const auto found = trace.values.find(v.name);
            // This default message covers a missing vector; spectrum overwrites it when the time
            // is too short.
            std::string problem = "no vector " + v.name + " in the transient";
            std::vector<double> values;
            if (found != trace.values.end()) {
                // Each complex point becomes one real value through the vector's form.
                for (const std::complex<double>& x : found->second)
                    values.push_back(informed(v.form, x));
            }
            const std::optional<Spectrum> s = found == trace.values.end()
                ? std::nullopt
                : spectrum(
                    trace.scale, values, card.frequency, controls.nfreqs, controls.fourgridsize, &problem);
            if (!s) {
                std::fprintf(
                    err, "warning: line %d: .four %s: %s\n", card.line, v.name.c_str(), problem.c_str());
                continue;
            }
            std::fprintf(out, "\nFourier analysis for %s:\n", v.name.c_str());
            // The interpolation degree is 1 because the samples are taken linearly between points.
            std::fprintf(out, "  No. Harmonics: %d, THD: %g %%, Gridsize: %d, Interpolation Degree: 1\n\n",
                controls.nfreqs, s->thd, controls.fourgridsize);
            std::fprintf(out, "Harmonic %-11s %-11s %-11s %-11s %-11s\n", "Frequency", "Magnitude", "Phase",
                "Norm. Mag", "Norm. Phase");
            std::fprintf(out, "-------- %-11s %-11s %-11s %-11s %-11s\n", "---------", "---------", "-----",
                "---------", "-----------");
            for (std::size_t j = 0; j < s->frequency.size(); ++j) {
                std::fprintf(out, " %-4zu    %-11s %-11s %-11s %-11s %-11s\n", j,
                    cell(s->frequency[j]).c_str(), cell(s->magnitude[j]).c_str(), cell(s->phase[j]).c_str(),
                    cell(s->normalmagnitude[j]).c_str(), cell(s->normalphase[j]).c_str());
            }
        }
    }
}

} // namespace deckrun
