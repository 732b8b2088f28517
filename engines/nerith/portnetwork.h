#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace nerith {

// The network parameters of an N-port from its ports' voltages and currents under N independent
// excitations, and the noise parameters of a two-port.

using Complex = std::complex<double>;

// A square complex matrix, by rows.
class PortMatrix {
public:
    explicit PortMatrix(int32_t size = 0)
        : n(size)
        , a(static_cast<std::size_t>(size) * static_cast<std::size_t>(size))
    {
    }
    int32_t size() const { return n; }
    Complex& operator()(int32_t i, int32_t j) { return a[index(i, j)]; }
    Complex operator()(int32_t i, int32_t j) const { return a[index(i, j)]; }
    // Every entry NaN: the matrix does not exist.
    void undefine();

private:
    std::size_t index(int32_t i, int32_t j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j);
    }
    int32_t n;
    std::vector<Complex> a;
};

// `a` times the inverse of `b` (x b = a) into *x; false, and x undefined, when `b` is singular to
// within rounding: a pivot below 1e-13 of its largest entry.
bool rightdivide(const PortMatrix& a, const PortMatrix& b, PortMatrix* x);

// The ports' voltages and currents (into the network) at column j when port j's source drives 1 V
// behind its Z0 and the others 0 V.
struct PortResponse {
    PortMatrix v;
    PortMatrix i;
};

// The S-, Y- and Z-matrices of the network; a matrix that does not exist (Z of a series element, Y
// of a shunt one) is undefined.
struct NetworkParameters {
    PortMatrix s;
    PortMatrix y;
    PortMatrix z;
};
// `z0` holds each port's reference impedance (ohm, above 0); the waves are the power waves
// (V +- Z0 I) / (2 sqrt(Z0)).
NetworkParameters networkparameters(const PortResponse& response, const std::vector<double>& z0);

// The noise of a two-port seen from a source of admittance `y0` (S, real) at port 1.
struct TwoPortNoise {
    double figure = 0; // dB, with the source y0
    double minimum = 0; // dB, with the optimum source
    double rn = 0; // equivalent noise resistance (ohm)
    Complex optimum; // the optimum source's reflection coefficient against y0
};
// From the admittance matrix `y` and the correlation matrix of the ports' short-circuit noise
// currents `cy` divided by 4kT (S), both 2 x 2.
TwoPortNoise twoportnoise(const PortMatrix& y, const PortMatrix& cy, double y0);

} // namespace nerith
