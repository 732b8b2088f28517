#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

std::span<const Behaviour> dynamicbehaviours()
{
    return {};
}

} // namespace nerith::codemodels
