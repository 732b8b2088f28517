/*
 * Routes each reported fault to the innermost collector open on this thread, the collectors
 * chaining through their outer pointers as a stack. A collector that closes passes on what was not
 * taken to the one below it, or past the last one to the installed handler, else to standard
 * error.
 */
#include "schematic/objects/modelfaults.h"

#include <cstdarg>
#include <cstdio>

#include "schematic/objects/modelservices.h"

namespace {

// Thread-local, so a collector open on another thread never receives these faults.
thread_local FAULTCOLLECTOR* innermost = nullptr;

void unclaimed(const MODELFAULT& fault)
{
    if (const FAULTHANDLER installed = modelservices().faulthandler) {
        installed(fault);
        return;
    }
    std::fprintf(stderr, "%s\n", fault.text.c_str());
}

} // namespace

void reportfault(unsigned id, const char* format, ...)
{
    char text[4096] = "";
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    MODELFAULT fault { id, text };
    if (innermost)
        innermost->collected.push_back(std::move(fault));
    else
        unclaimed(fault);
}

FAULTCOLLECTOR::FAULTCOLLECTOR()
    : outer(innermost)
{
    innermost = this;
}

FAULTCOLLECTOR::~FAULTCOLLECTOR()
{
    // The outer collector becomes innermost again before the faults are passed on, so collectors
    // must close in the reverse order of their opening.
    innermost = outer;
    for (MODELFAULT& fault : collected) {
        if (outer)
            outer->collected.push_back(std::move(fault));
        else
            unclaimed(fault);
    }
}

MODELFAULTS FAULTCOLLECTOR::take()
{
    MODELFAULTS taken;
    taken.swap(collected);
    return taken;
}
