/*
 * Saves and loads animation settings as words whose presence depends on the file version, and
 * keeps one shared default simulation option list. Doubles travel as their raw bit pattern, low
 * word first, and integers as their bits cast to u32.
 */
#include "schematic/design/simsettings.h"

#include <cstring>

#include "core/containers/proplist.h"
#include "core/files/vfnumbers.h"

namespace {

int putdouble(double value, VFILE& f)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The low 32 bits go first, then the high; getdouble puts them back in the same order.
    return vfputu32(static_cast<uint32_t>(bits), f) && vfputu32(static_cast<uint32_t>(bits >> 32), f);
}

int getdouble(double& value, VFILE& f)
{
    uint32_t low;
    uint32_t high;
    if (!vfgetu32(f, low) || !vfgetu32(f, high))
        return 0;
    uint64_t bits = static_cast<uint64_t>(high) << 32 | low;
    std::memcpy(&value, &bits, sizeof value);
    return 1;
}

int putint(int32_t value, VFILE& f)
{
    return vfputu32(static_cast<uint32_t>(value), f);
}

int getint(int32_t& value, VFILE& f)
{
    uint32_t read;
    if (!vfgetu32(f, read))
        return 0;
    value = static_cast<int32_t>(read);
    return 1;
}

} // namespace

int ANIMSETTINGS::write(VFILE& f, int version) const
{
    // singlestep is written from 471, maxspicestep from 681 and steprate from 750; the rest are
    // written in every version, in this order, which read must follow.
    return putint(framespersecond, f) && putdouble(timestep, f) && (version < 471 || putdouble(singlestep, f))
        && (version < 681 || putdouble(maxspicestep, f)) && (version < 750 || putint(steprate, f))
        && putdouble(maxvoltage, f) && putdouble(currentthreshold, f) && putint(flags, f);
}

int ANIMSETTINGS::read(VFILE& f, int version)
{
    // Read into a copy, so a short file leaves the settings as they were, and fields absent in
    // older versions keep their current values.
    ANIMSETTINGS read = *this;
    if (!getint(read.framespersecond, f) || !getdouble(read.timestep, f)
        || (version >= 471 && !getdouble(read.singlestep, f)) || (version >= 681 && !getdouble(read.maxspicestep, f))
        || (version >= 750 && !getint(read.steprate, f)) || !getdouble(read.maxvoltage, f)
        || !getdouble(read.currentthreshold, f) || !getint(read.flags, f))
        return 0;
    *this = read;
    return 1;
}

PROPLIST& defaultsimoptions()
{
    // Made on the first call and shared by every caller.
    static PROPLIST options(0, 1);
    return options;
}
