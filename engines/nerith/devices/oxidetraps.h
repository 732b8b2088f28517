#pragma once

// The oxide trap densities of the flicker noise as the BSIM3 family defaults them.

namespace nerith::bsim {

// NOIA, NOIB and NOIC.
struct TrapDensities {
    double a, b, c;
};

// The densities of a model card: those given, else the defaults of its type.
template <class Model> TrapDensities trapdensities(const Model& m)
{
    const bool n = m.polarity > 0;
    return { m.noiagiven ? m.noia
            : n          ? 1e20
                         : 9.9e18,
        m.noibgiven ? m.noib
            : n     ? 5e4
                    : 2.4e3,
        m.noicgiven ? m.noic
            : n     ? -1.4e-12
                    : 1.4e-12 };
}

} // namespace nerith::bsim
