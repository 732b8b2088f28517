#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

std::span<const Behaviour> devicebehaviours()
{
    return {};
}

} // namespace nerith::codemodels
