// The module's two exports, which the framework finds by name once it has loaded the library.

#include <new>

#include "host/zmvdebug/zmvdebug.h"

extern "C" APPLNMODULE* createmoduleinstance(APPLNPROCESS* process, const char*)
{
    return new (std::nothrow) ZMVDEBUG(process);
}

extern "C" void deletemoduleinstance(APPLNMODULE* module)
{
    delete module;
}
