/*
 * Defines the device kind that registers Ltra under the name LTRA.
 */
#include "engines/nerith/devices/ltra.h"

namespace nerith {

// Without extern, a namespace-scope const would have internal linkage and be invisible to other
// files.
extern const DeviceKind ltrakind;
constexpr DeviceKind ltrakind = devicekind<Ltra>("LTRA", "Lossy transmission line", 4);

} // namespace nerith
