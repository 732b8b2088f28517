/*
 * Holds the one installed set of services. Each scope saves the whole set when made and restores
 * it when it ends, undoing both full installs and changes made through ->.
 */
#include "schematic/objects/modelservices.h"

namespace {

MODELSERVICES installed;

} // namespace

const MODELSERVICES& modelservices()
{
    return installed;
}

MODELSERVICESCOPE::MODELSERVICESCOPE()
    : kept(installed)
{
}

MODELSERVICESCOPE::MODELSERVICESCOPE(const MODELSERVICES& services)
    : kept(installed)
{
    installed = services;
}

MODELSERVICESCOPE::~MODELSERVICESCOPE()
{
    installed = kept;
}

MODELSERVICES* MODELSERVICESCOPE::operator->()
{
    return &installed;
}
