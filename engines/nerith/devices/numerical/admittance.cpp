/*
 * Computes the small-signal admittances of a one-dimensional numerical device at a complex
 * frequency. admittancesystem builds and factors the complex Jacobian. An excitation then fills
 * complexrhs with the right side for a unit change of a contact and solves it in place.
 * firstadmittance and lastadmittance read the contact currents from that response. The calls must
 * come in this order, since the readers use whatever complexrhs last held.
 */
#include "engines/nerith/devices/numerical/onedevice.h"

#include <algorithm>
#include <initializer_list>

namespace nerith::numerical {

// The Jacobian at the solution with the time derivatives of the densities at `s` (normalised),
// factored in the complex system; the real one is factored again for the solves that follow.
void OneDevice::admittancesystem(std::complex<double> s)
{
    load(true, nullptr);
    complexjacobian.assign(jacobian);
    for (int32_t e = 0; e < last; ++e) {
        const double h = 0.5 * element_[static_cast<std::size_t>(e)].dx;
        // Each element gives half its width to the storage term of both of its nodes, so a node
        // between widths 2 and 4 gets 3s on its diagonals; the electron and hole equations take it
        // with opposite signs.
        for (int32_t k : { e, e + 1 }) {
            if (contact(k))
                continue;
            complexjacobian.add(eq(k, 1), eq(k, 1), -h * s);
            complexjacobian.add(eq(k, 2), eq(k, 2), h * s);
        }
    }
    broken = !complexjacobian.factor() || !jacobian.factor();
}

std::complex<double> OneDevice::firstadmittance(std::complex<double> s) const
{
    const Element& el = element_.front();
    const auto at = static_cast<std::size_t>(psiequation(1));
    const std::complex<double> psi = complexrhs[at];
    const std::complex<double> y = psi * el.dJnDpsiP1 + complexrhs[at + 1] * el.dJnDnP1 + psi * el.dJpDpsiP1
        + complexrhs[at + 2] * el.dJpDpP1 - s * el.eps * el.rdx * psi;
    return -y * scale.conductance * area;
}

std::complex<double> OneDevice::lastadmittance(std::complex<double> s, bool moved) const
{
    const Element& el = element_.back();
    const auto at = static_cast<std::size_t>(psiequation(last - 1));
    const std::complex<double> psi = complexrhs[at];
    std::complex<double> y = -psi * el.dJnDpsiP1 + complexrhs[at + 1] * el.dJnDn - psi * el.dJpDpsiP1
        + complexrhs[at + 2] * el.dJpDp + s * el.eps * el.rdx * psi;
    // With the collector moved, the last element's current also depends on the contact's own
    // potential by a unit change.
    if (moved)
        y += el.dJnDpsiP1 + el.dJpDpsiP1 - s * el.eps * el.rdx;
    return -y * scale.conductance * area;
}

void OneDevice::collectorexcitation()
{
    std::fill(complexrhs.begin(), complexrhs.end(), 0.0);
    const Element& el = element_.back();
    const auto at = static_cast<std::size_t>(psiequation(last - 1));
    complexrhs[at] = el.eps * el.rdx;
    complexrhs[at + 1] = -el.dJnDpsiP1;
    complexrhs[at + 2] = -el.dJpDpsiP1;
    complexjacobian.solve(complexrhs);
}

std::complex<double> OneDevice::diodeadmittance(std::complex<double> s)
{
    s *= scale.time;
    admittancesystem(s);
    collectorexcitation();
    return firstadmittance(s);
}

void OneDevice::bipolaradmittances(std::complex<double> s, std::complex<double> y[4])
{
    s *= scale.time;
    admittancesystem(s);
    collectorexcitation();
    y[0] = firstadmittance(s);
    y[1] = lastadmittance(s, true);
    // The second excitation sits at the base node's electron equation for basetype > 0, or its
    // hole equation otherwise, and reuses the complex factors; the collector stays put, so moved
    // is false.
    std::fill(complexrhs.begin(), complexrhs.end(), 0.0);
    const Node& b = node[static_cast<std::size_t>(baseindex)];
    complexrhs[static_cast<std::size_t>(eq(baseindex, b.basetype > 0 ? 1 : 2))]
        = (b.basetype > 0 ? b.n : b.p) * b.eg;
    complexjacobian.solve(complexrhs);
    y[2] = firstadmittance(s);
    y[3] = lastadmittance(s, false);
}

} // namespace nerith::numerical
