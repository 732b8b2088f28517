#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

std::span<const Behaviour> sourcebehaviours()
{
    return {};
}

} // namespace nerith::codemodels
