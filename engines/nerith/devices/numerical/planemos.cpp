/*
 * Maps the three MOSFET terminal voltages, in the order drain, source, gate, onto the plane
 * device's contacts 0, 2 and 1. It returns currents, conductances and small-signal admittances in
 * that same order. Voltages are divided by scale.vt before they reach the contacts, and results
 * are scaled back with amperes() and siemens(). The delta, basedelta and gatedelta vectors are the
 * per-contact vectors that contactderivative fills. mosconductances refills them before use, and
 * projectmos and updatemos read them to carry the solution along with a voltage change.
 */
#include "engines/nerith/devices/numerical/planedevice.h"

#include <array>

namespace nerith::numerical {

namespace {

// The contacts of the drain, source and gate, in the order of the MOSFET's voltages.
constexpr std::array<int32_t, 3> MosContacts { 0, 2, 1 };

} // namespace

void PlaneDevice::setmos(const double v[3])
{
    for (Node& n : node) {
        for (std::size_t k = 0; k < MosContacts.size(); ++k) {
            // A node on one of the three contacts is set to its equilibrium potential plus the
            // terminal voltage in thermal-voltage units. Other nodes are left as they are.
            if (n.contact == MosContacts[k])
                n.psi = n.psi0 + v[k] / scale.vt;
        }
    }
}

void PlaneDevice::projectmos(const double dv[3])
{
    std::vector<double>* derivatives[3] = { &delta, &basedelta, &gatedelta };
    // Every contact is moved before any projection, so each call to project runs with all three
    // terminals already at their new values.
    for (std::size_t k = 0; k < MosContacts.size(); ++k)
        movecontact(MosContacts[k], dv[k] / scale.vt);
    for (std::size_t k = 0; k < MosContacts.size(); ++k)
        project(MosContacts[k], dv[k] / scale.vt, *derivatives[k], k > 0);
}

void PlaneDevice::updatemos(const double dv[3])
{
    const std::vector<double>* derivatives[3] = { &delta, &basedelta, &gatedelta };
    for (std::size_t k = 0; k < MosContacts.size(); ++k) {
        // Unlike projectmos, each contact here is moved and followed in turn before the next one.
        movecontact(MosContacts[k], dv[k] / scale.vt);
        follow(*derivatives[k], dv[k] / scale.vt, false, k > 0);
    }
}

void PlaneDevice::moscurrents(const Transient* step, double current[3]) const
{
    // With no step (a DC point) pertime is zero, so contactchange adds no time-derivative part.
    const double pertime = step ? timeslope(*step) : 0.0;
    for (std::size_t k = 0; k < MosContacts.size(); ++k) {
        const int32_t c = MosContacts[k];
        // The terminal current is the contact's present current plus its change along delta.
        current[k]
            = (contactcurrent(c, step != nullptr) + contactchange(c, delta, pertime, false)) * amperes();
    }
}

void PlaneDevice::mosconductances(const Transient* step, double g[3][3])
{
    const double pertime = step ? timeslope(*step) : 0.0;
    std::vector<double>* derivatives[3] = { &delta, &basedelta, &gatedelta };
    for (std::size_t k = 0; k < MosContacts.size(); ++k)
        contactderivative(MosContacts[k], *derivatives[k]);
    for (std::size_t i = 0; i < MosContacts.size(); ++i) {
        for (std::size_t j = 0; j < MosContacts.size(); ++j)
            g[i][j] = contactchange(MosContacts[i], *derivatives[j], pertime, i == j) * siemens();
    }
}

void PlaneDevice::mosadmittances(std::complex<double> s, std::complex<double> y[3][3])
{
    // The frequency is brought into normalised time before the complex system is assembled.
    s *= scale.time;
    admittancesystem(s);
    for (std::size_t j = 0; j < MosContacts.size(); ++j) {
        // One solve per column: exciting contact j and solving gives every contact's response, so
        // each pass fills column j of y.
        contactexcitation(MosContacts[j], complexrhs);
        complexjacobian.solve(complexrhs);
        for (std::size_t i = 0; i < MosContacts.size(); ++i)
            y[i][j] = contactchange(MosContacts[i], complexrhs, s, i == j) * siemens();
    }
}

} // namespace nerith::numerical
