// The module's two exports, which the program finds by name once it has loaded the library.

#include <new>

#include "shell/startup/homepage.h"

extern "C" APPLNMODULE* createmoduleinstance(APPLNPROCESS* process, const char*)
{
    return new (std::nothrow) HOMEPAGE(process);
}

extern "C" void deletemoduleinstance(APPLNMODULE* module)
{
    delete module;
}
