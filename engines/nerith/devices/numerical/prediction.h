#pragma once

#include <cstdint>

struct IFcircuit;

// The densities' history over the circuit's accepted time points, as the numerical devices
// predict and judge them.

namespace nerith::numerical {

// The order the history supports: the step's, or lower while the run has too few points.
int32_t usableorder(const IFcircuit& ckt);
// Lagrange's weights that extrapolate the accepted points 1 .. order + 1 to the point being
// solved (MaxOrder + 2 of them).
void predictorcoefficients(const IFcircuit& ckt, double* coefficients);
// A state extrapolated by those weights.
double predictedstate(const IFcircuit& ckt, int32_t state, const double* coefficients);
// The share of the difference from the prediction that is the step's truncation error.
double truncationshare(const IFcircuit& ckt);

} // namespace nerith::numerical
