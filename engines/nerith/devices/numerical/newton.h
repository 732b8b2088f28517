#pragma once

#include "engines/nerith/ckt.h"
#include "engines/nerith/devices/numerical/banded.h"
#include "engines/nerith/devices/numerical/meshnode.h"
#include "engines/nerith/devices/numerical/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// The solution a numerical device shares whatever its mesh: Newton over the bias system with its
// steps damped by the residual, the relaxation of equilibrium by Poisson's equation, and the time
// derivatives of the integrated states. The device (Device, deriving from Newton<Device>) gives
// its equations and unknowns:
//   load(bool jacobian, const Transient*), equilibriumload(bool jacobian), initialguess(),
//   converged() (whether the step just taken is small enough), eachdensity(f) (f on each
//   density unknown), takesolution() (the nodes take the solution), eachsolved(f) (f on each
//   node with unknowns, and its index), commonterms(const Transient*).

namespace nerith::numerical {

// The transient at the point being solved, as the device integrates its densities: a view of the
// circuit's integration and of the states of the device in its history.
struct Transient {
    IFcircuit* ckt = nullptr;
    int32_t state = 0; // the device's first state
};

inline double maxnorm(const std::vector<double>& v)
{
    double largest = 0;
    for (double x : v)
        largest = std::max(largest, std::fabs(x));
    return largest;
}

// What a load adds to the bias system: Jacobian entries while it is being built, right-hand
// side entries always; an unknown -1 (a contact's, or one not solved) takes nothing.
struct Stamp {
    BandMatrix<double>& jacobian;
    std::vector<double>& rhs;
    bool withjacobian = false;

    void J(int32_t row, int32_t column, double value) const
    {
        if (withjacobian)
            jacobian.add(row, column, value);
    }
    void R(int32_t row, double value) const
    {
        if (row >= 0)
            rhs[static_cast<std::size_t>(row)] += value;
    }
    // The continuity equations' generation and, in a transient, time derivatives at node `n` with
    // electron and hole unknowns `en`, `ep` over its `size` (length or area); `pertime` is the
    // normalised coefficient of the present value in a time derivative.
    void continuity(
        int32_t en, int32_t ep, double size, const MeshNode& n, bool transient, double pertime) const
    {
        J(en, en, -size * n.dudn);
        J(en, ep, -size * n.dudp);
        J(ep, ep, size * n.dudp);
        J(ep, en, size * n.dudn);
        R(en, size * n.unet);
        R(ep, -size * n.unet);
        if (transient) {
            J(en, en, -size * pertime);
            J(ep, ep, size * pertime);
            R(en, size * n.dndt);
            R(ep, -size * n.dpdt);
        }
    }
};

template <class Device> class Newton {
public:
    // Whether the last solve's residual stayed finite.
    bool finite() const { return std::isfinite(residual); }

    // The solution under the present contact conditions from the present guess: Newton with at
    // most `limit` iterations (one for a transient point); whether it converged and stayed finite.
    bool bias(int32_t limit, const Transient* step)
    {
        if (fresh) {
            self().initialguess();
            fresh = false;
        }
        solveequations(limit, step);
        if (broken)
            return false;
        if (!solved && limit > 1)
            return false;
        self().takesolution();
        if (solved) {
            self().commonterms(step);
        } else if (step) {
            // The one Newton step of a transient iteration: the states hold its result.
            std::vector<double>& now = step->ckt->states[0];
            self().eachsolved([&](auto& n, int32_t k) {
                n.cpsi = n.psi;
                n.cn = n.n;
                n.cp = n.p;
                const auto s = static_cast<std::size_t>(step->state + 5 * k);
                now[s] = n.psi;
                now[s + 1] = n.n;
                now[s + 3] = n.p;
            });
        }
        return solved && std::isfinite(residual);
    }

    // The next solve starts from the nodes' values and the Jacobian is theirs, for the
    // projections that follow.
    void restart()
    {
        self().initialguess();
        self().load(true, nullptr);
        broken = !jacobian.factor();
    }

protected:
    Newton(double kelvin, double abstol_, double reltol_, double dampingresidual_, double residualtol_ = 0)
        : scale(scalesat(kelvin))
        , abstol(abstol_)
        , residualtol(std::max(residualtol_, abstol_))
        , reltol(reltol_)
        , dampingresidual(dampingresidual_)
    {
    }

    // Relaxes the first `size` unknowns, the potentials the device put there, by Poisson's equation
    // alone, with at most `iterations` iterations after the first.
    void relax(std::size_t size, int32_t iterations)
    {
        std::vector<double> step(size);
        bool done = false;
        int32_t settled = 0;
        broken = false;
        for (int32_t iteration = 1; !done && iteration <= iterations + 1; ++iteration) {
            self().equilibriumload(true);
            if (!poisson.factor()) {
                broken = true;
                break;
            }
            std::copy(rhs.begin(), rhs.begin() + static_cast<std::ptrdiff_t>(size), step.begin());
            poisson.solve(step);
            for (std::size_t k = 0; k < size; ++k)
                solution[k] += step[k];
            if (iteration == 1)
                continue;
            done = true;
            for (std::size_t k = 0; k < size && done; ++k)
                done = within(step[k], solution[k]);
            if (done) {
                self().equilibriumload(false);
                double norm = 0;
                for (std::size_t k = 0; k < size; ++k)
                    norm = std::max(norm, std::fabs(rhs[k]));
                done = norm <= abstol || ++settled >= 5;
            }
        }
        fresh = true;
        solved = false;
    }

    // The bias system cleared for a load.
    Stamp startload(bool withjacobian)
    {
        std::fill(rhs.begin(), rhs.end(), 0.0);
        if (withjacobian)
            jacobian.clear();
        return Stamp { jacobian, rhs, withjacobian };
    }

    // Whether the change `step` of `x` is within the tolerances.
    bool within(double step, double x) const
    {
        return std::fabs(step) <= abstol + reltol * std::max(std::fabs(x), std::fabs(x + step));
    }
    // Whether Newton's last step moved no unknown beyond its tolerance.
    bool stepsettled() const
    {
        for (std::size_t i = 0; i < solution.size(); ++i) {
            const double x = solution[i];
            if (std::fabs(delta[i]) > abstol + reltol * std::max(std::fabs(x), std::fabs(x + delta[i])))
                return false;
        }
        return true;
    }

    // The normalised coefficient of the present value in a time derivative.
    double timeslope(const Transient& step) const { return step.ckt->integration.slope() * scale.time; }
    // The normalised time derivative of a state, kept in the state after it.
    double integrate(const Transient& step, int32_t state) const
    {
        IFcircuit& ckt = *step.ckt;
        const auto s = static_cast<std::size_t>(state);
        const double rate = ckt.integration.slope() * ckt.states[0][s] + history(ckt, state);
        ckt.states[0][s + 1] = rate;
        return rate * scale.time;
    }

    Scales scale;
    double abstol = 0;
    // The residual a solution whose steps have stopped moving it may be left at: rounding keeps the
    // fluxes of fine meshes from settling below some 1e-8.
    double residualtol = 0;
    double reltol = 0;
    int32_t equations = 0;
    BandMatrix<double> jacobian;
    std::vector<double> solution;
    std::vector<double> delta;
    std::vector<double> copied;
    std::vector<double> rhs;
    double residual = 0;
    bool solved = false;
    bool broken = false;
    bool fresh = true; // equilibrium was solved since the last bias: start from the node values
    // The Poisson system of equilibrium.
    BandMatrix<double> poisson;

private:
    static constexpr int32_t DampingSteps = 10;

    Device& self() { return static_cast<Device&>(*this); }

    // Shortens Newton's step until the residual falls (Fibonacci fractions); true when it never did.
    bool dampdelta()
    {
        copied = solution;
        for (std::size_t i = 0; i < solution.size(); ++i)
            solution[i] += delta[i];
        self().load(false, nullptr);
        double norm = maxnorm(rhs);
        double lambda = 1.0;
        bool failed = false;
        if (residual <= abstol) {
            lambda = 0.0;
            norm = residual;
        } else if (norm >= residual) {
            double next = 1.0;
            double previous = 1.0;
            for (int32_t attempt = 1;; ++attempt) {
                if (attempt > DampingSteps) {
                    failed = true;
                    lambda = 0.0;
                }
                const double older = previous;
                previous = next;
                next += older;
                lambda *= previous / next;
                for (std::size_t i = 0; i < solution.size(); ++i)
                    solution[i] = copied[i] + lambda * delta[i];
                self().load(false, nullptr);
                norm = maxnorm(rhs);
                if (failed || norm <= residual)
                    break;
            }
        }
        residual = norm;
        solution = copied;
        for (double& d : delta)
            d *= lambda;
        return failed;
    }

    void solveequations(int32_t limit, const Transient* step)
    {
        solved = false;
        broken = false;
        bool quit = false;
        int32_t settled = 0;
        for (int32_t iteration = 1; !solved && !quit && iteration <= limit + 1; ++iteration) {
            self().load(true, step);
            residual = maxnorm(rhs);
            if (!jacobian.factor()) {
                broken = true;
                residual = std::numeric_limits<double>::quiet_NaN();
                return;
            }
            delta = rhs;
            jacobian.solve(delta);
            // Steps are damped only while the residual is above the device's threshold.
            if (limit > 0 && !step && residual > dampingresidual && dampdelta()) {
                quit = true;
                continue;
            }
            for (std::size_t i = 0; i < solution.size(); ++i)
                solution[i] += delta[i];
            if (iteration != 1)
                solved = self().converged();
            if (solved && !step) {
                self().load(false, nullptr);
                residual = maxnorm(rhs);
                if (residual > abstol)
                    solved = false;
                if (++settled >= 2 && residual < 1e3 * abstol) {
                    solved = true;
                } else if (settled >= 5) {
                    solved = residual < 1e3 * residualtol;
                    quit = !solved;
                }
            }
            if (!solved)
                continue;
            self().eachdensity([&](double& density) {
                if (density >= 0.0)
                    return;
                solved = false;
                if (step)
                    quit = true;
                else
                    density = 0.0;
            });
            if (!solved) {
                self().load(false, step);
                residual = maxnorm(rhs);
            }
        }
    }

    double dampingresidual = 0;
};

} // namespace nerith::numerical
