#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

std::span<const Behaviour> limiterbehaviours()
{
    return {};
}

} // namespace nerith::codemodels
