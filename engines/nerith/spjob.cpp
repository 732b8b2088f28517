#include "engines/nerith/ckt.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/ports.h"
#include "engines/nerith/noise.h"
#include "engines/nerith/output.h"
#include "engines/nerith/portnetwork.h"
#include "engines/nerith/report.h"
#include "engines/nerith/smallsignal.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace nerith {

namespace {

enum : int32_t { Sweep = 1, DoNoise = 7 };

struct SpSettings : SweepSettings {
    int32_t donoise;
};

constexpr auto sweep = sweeprows<SpSettings>("start", "stop", Sweep);
constexpr auto parameters = parametertable<SpSettings>({
    sweep[0],
    sweep[1],
    sweep[2],
    sweep[3],
    sweep[4],
    sweep[5],
    field<&SpSettings::donoise>("donoise", DoNoise, "1: the noise correlation of the ports too"),
});

// The S-parameter analysis: at each frequency of the sweep, the circuit linearised at its operating
// point is driven at one port after the other, each port a voltage source behind its Z0, every other
// source off; the ports' voltages and currents give the S-, Y- and Z-matrices. With DONOISE, every
// device's noise generators carried to the terminated ports through the adjoint system give the
// correlation matrix Cy of the ports' short-circuit noise currents (A^2/Hz), and of a two-port its
// noise figure with port 1's Z0 as the source, the least noise figure, the optimum source's
// reflection and the noise resistance. The plot holds S_i_j, Y_i_j, Z_i_j, then Cy_i_j, NF, SOpt,
// NFmin and Rn, i the port measured and j the port driven.
struct SpJob final : IFjob {
    SpSettings settings;
    std::vector<double> points;
    std::size_t next = 0; // the point the run goes on with after a stop
    std::vector<RadioPort> ports; // by number
    std::vector<double> z0;
    NoiseSources sources;
    Plot plot;
    // The vectors' names; they live as long as the job, as the front end may keep them.
    std::vector<std::string> names;
    std::vector<IFuid> uids;
    std::vector<IFcomplex> data;
    std::vector<std::vector<Complex>> adjoints; // by port: the transfer to its voltage from each equation

    SpJob() { parameters.defaults(settings); }

    int set(IFtask&, int32_t id, const IFvalue& value) override
    {
        return parameters.set(settings, id, value);
    }
    int ask(IFcircuit& ckt, IFtask&, int32_t id, IFvalue& value) override
    {
        return parameters.ask(ckt, settings, id, value);
    }

    int32_t count() const { return static_cast<int32_t>(ports.size()); }

    // The ports, by number 1..N each once, each with a Z0 above 0.
    int findports(IFcircuit& ckt)
    {
        ports = radioports(ckt);
        if (ports.empty())
            return fail(
                E_BADVALUE, "%s: the circuit has no port: no voltage source has a PORTNUM", name.c_str());
        for (const RadioPort& p : ports) {
            if (!(p.z0 > 0) || !std::isfinite(p.z0))
                return fail(E_BADVALUE, "%s: port %s has Z0 %g ohm; it must be above 0", name.c_str(),
                    p.device->name, p.z0);
        }
        std::stable_sort(ports.begin(), ports.end(),
            [](const RadioPort& a, const RadioPort& b) { return a.number < b.number; });
        for (std::size_t k = 0; k < ports.size(); ++k) {
            if (k > 0 && ports[k].number == ports[k - 1].number)
                return fail(E_BADVALUE, "%s: ports %s and %s both have number %d", name.c_str(),
                    ports[k - 1].device->name, ports[k].device->name, ports[k].number);
            if (ports[k].number < 1 || ports[k].number > count())
                return fail(E_BADVALUE,
                    "%s: port %s has number %d; the ports must be numbered 1 to %d, each once", name.c_str(),
                    ports[k].device->name, ports[k].number, count());
        }
        z0.clear();
        for (const RadioPort& p : ports)
            z0.push_back(p.z0);
        return 0;
    }

    void gathernoise(IFcircuit& ckt)
    {
        sources = NoiseSources {};
        for (auto& family : ckt.families)
            family->noise(ckt, sources);
    }

    int begin(IFcircuit& ckt)
    {
        const int32_t n = count();
        names.clear();
        std::vector<const char*> matrices { "S", "Y", "Z" };
        if (settings.donoise)
            matrices.push_back("Cy");
        for (const char* matrix : matrices) {
            for (int32_t i = 1; i <= n; ++i) {
                for (int32_t j = 1; j <= n; ++j)
                    names.push_back(std::string(matrix) + "_" + std::to_string(i) + "_" + std::to_string(j));
            }
        }
        if (settings.donoise && n == 2)
            names.insert(names.end(), { "NF", "SOpt", "NFmin", "Rn" });
        uids.clear();
        for (const std::string& text : names)
            uids.push_back(text.c_str());
        data.assign(names.size(), IFcomplex {});
        return plot.begin(
            ckt, *this, "frequency", static_cast<int32_t>(uids.size()), uids.data(), IF_COMPLEX);
    }

    Complex solved(const IFcircuit& ckt, int32_t equation) const
    {
        const auto k = static_cast<std::size_t>(equation);
        return { ckt.rhs[k], ckt.irhs[k] };
    }

    void clearrhs(IFcircuit& ckt) const
    {
        std::fill(ckt.rhs.begin(), ckt.rhs.end(), 0.0);
        std::fill(ckt.irhs.begin(), ckt.irhs.end(), 0.0);
    }

    // The ports' voltages and currents with each port's source driven in turn, from the factored system.
    PortResponse respond(IFcircuit& ckt) const
    {
        const int32_t n = count();
        PortResponse r { PortMatrix(n), PortMatrix(n) };
        for (int32_t j = 0; j < n; ++j) {
            clearrhs(ckt);
            ckt.rhs[static_cast<std::size_t>(ports[static_cast<std::size_t>(j)].branch)] = 1;
            solvesmallsignal(ckt);
            for (int32_t i = 0; i < n; ++i) {
                const RadioPort& p = ports[static_cast<std::size_t>(i)];
                r.v(i, j) = solved(ckt, p.pos) - solved(ckt, p.neg);
                // The source's current runs from its positive end through it: into the network, -I.
                r.i(i, j) = -solved(ckt, p.branch);
            }
        }
        return r;
    }

    // The correlation of the ports' short-circuit noise currents at `frequency`. Each generator's
    // voltages at the terminated ports, v, come from the adjoint system; the currents that give them
    // into the network and its terminations are (Y + 1/Z0) v.
    PortMatrix correlation(IFcircuit& ckt, double frequency, const PortMatrix& y)
    {
        const int32_t n = count();
        adjoints.resize(ports.size());
        for (std::size_t p = 0; p < ports.size(); ++p) {
            clearrhs(ckt);
            ckt.rhs[static_cast<std::size_t>(ports[p].pos)] += 1;
            ckt.rhs[static_cast<std::size_t>(ports[p].neg)] -= 1;
            solvesmallsignal(ckt, true);
            adjoints[p].resize(ckt.rhs.size());
            for (std::size_t k = 0; k < ckt.rhs.size(); ++k)
                adjoints[p][k] = { ckt.rhs[k], ckt.irhs[k] };
        }
        PortMatrix cy(n);
        std::vector<Complex> v(ports.size());
        std::vector<Complex> current(ports.size());
        for (const NoiseGenerator& g : sources.generators()) {
            const auto a = static_cast<std::size_t>(g.a);
            const auto b = static_cast<std::size_t>(g.b);
            const auto pa = static_cast<std::size_t>(g.c); // the partner's nodes
            const auto pb = static_cast<std::size_t>(g.d);
            for (std::size_t p = 0; p < ports.size(); ++p) {
                v[p] = noiseamplitude(
                    g, frequency, adjoints[p][a] - adjoints[p][b], adjoints[p][pa] - adjoints[p][pb]);
            }
            for (int32_t d = 0; d < n; ++d) {
                Complex sum = v[static_cast<std::size_t>(d)] / z0[static_cast<std::size_t>(d)];
                for (int32_t s = 0; s < n; ++s)
                    sum += y(d, s) * v[static_cast<std::size_t>(s)];
                current[static_cast<std::size_t>(d)] = sum;
            }
            for (int32_t d = 0; d < n; ++d) {
                for (int32_t s = 0; s < n; ++s)
                    cy(d, s) += current[static_cast<std::size_t>(d)]
                        * std::conj(current[static_cast<std::size_t>(s)]);
            }
        }
        return cy;
    }

    int point(IFcircuit& ckt, double frequency)
    {
        if (int code
            = factorsmallsignal(ckt, name.c_str(), 2 * std::numbers::pi * frequency, Excitation::None))
            return code;
        const NetworkParameters network = networkparameters(respond(ckt), z0);
        const int32_t n = count();
        std::size_t at = 0;
        auto put = [&](Complex x) { data[at++] = { x.real(), x.imag() }; };
        for (const PortMatrix* m : { &network.s, &network.y, &network.z }) {
            for (int32_t i = 0; i < n; ++i) {
                for (int32_t j = 0; j < n; ++j)
                    put((*m)(i, j));
            }
        }
        if (settings.donoise) {
            const PortMatrix cy = correlation(ckt, frequency, network.y);
            for (int32_t i = 0; i < n; ++i) {
                for (int32_t j = 0; j < n; ++j)
                    put(cy(i, j));
            }
            if (n == 2) {
                // The noise parameters are by the circuit's temperature, as the correlation's densities.
                PortMatrix normalised(n);
                const double fourkt = 4 * Boltzmann * (ckt.options.temp + KelvinOffset);
                for (int32_t i = 0; i < n; ++i) {
                    for (int32_t j = 0; j < n; ++j)
                        normalised(i, j) = cy(i, j) / fourkt;
                }
                const TwoPortNoise noise = twoportnoise(network.y, normalised, 1 / z0[0]);
                put(noise.figure);
                put(noise.optimum);
                put(noise.minimum);
                put(noise.rn);
            }
        }
        return plot.add(frequency, static_cast<int32_t>(data.size()), data.data());
    }

    int run(IFcircuit& ckt, IFtask&, bool resume) override
    {
        if (!resume) {
            next = 0;
            plot = Plot {};
            if (int code = frequencies(name.c_str(), settings, ckt.options.reltol, &points, true))
                return code;
            if (settings.donoise != 0 && settings.donoise != 1)
                return fail(E_BADVALUE, "%s: DONOISE must be 0 or 1, not %d", name.c_str(), settings.donoise);
        }
        if (finished())
            return 0;
        // A stop leaves the circuit to the caller: it is linearised afresh.
        bool byfrequency = false;
        if (int code = lineariseforsweep(ckt, name.c_str(), &byfrequency))
            return code;
        if (int code = findports(ckt))
            return code;
        if (settings.donoise)
            gathernoise(ckt);
        if (!plot.open()) {
            if (int code = begin(ckt))
                return code;
        }
        while (next < points.size()) {
            const double frequency = points[next++];
            if (int code = linearisedat(ckt, name.c_str(), frequency, byfrequency))
                return code;
            if (byfrequency && settings.donoise)
                gathernoise(ckt);
            if (int code = point(ckt, frequency))
                return code;
            if (int code = pointdone(ckt, plot, next == points.size()))
                return code;
        }
        return 0;
    }

    bool finished() const override { return next >= points.size(); }
};

std::unique_ptr<IFjob> makejob()
{
    return std::make_unique<SpJob>();
}

} // namespace

extern const AnalysisKind spkind;
const AnalysisKind spkind { { "SP", "S-parameter analysis", parameters.count(), parameters.parms() },
    &makejob };

} // namespace nerith
