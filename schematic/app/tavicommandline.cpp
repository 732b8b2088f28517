// The module's command line and the compiles it runs through the library tools: placed parts into a
// device library, and sub-circuits into their model files.

#include <cstdio>
#include <memory>
#include <string>

#include "core/files/pathopen.h"
#include "core/files/paths.h"
#include "framework/appln/applnmodule.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/messageboxes.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/lunder/dlib.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/modulecommandline.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimessages.h"
#include "schematic/libtools/librarycompile.h"
#include "schematic/libtools/packagemessages.h"
#include "schematic/objects/device.h"

namespace {

// The device library of that name along the library folders, open; null when it cannot be.
std::unique_ptr<DLIB> opendevicelibrary(const char* name)
{
    char path[PATHBUFFER];
    if (!pathfind(library_paths, name, path))
        return nullptr;
    auto library = std::make_unique<DLIB>(path, 1, classifydevice);
    std::string error;
    if (library->open("DEVICE LIBRARY", "", error) != DLIB::OPENED)
        return nullptr;
    return library;
}

} // namespace

// The window, then the compiles the command line (modulecommandline.h) asks for, after which the
// run ends with exit code 1 when each succeeded, else 2. A refused switch is told and nothing after
// it is read.
void TAVIAPP::run(APPLNFRAME* frame, char* commandline)
{
    APPLNEDITOR::run(frame, commandline);
    // The base run leaves the module's context; the messages below are looked up in it.
    MODULESCOPE scope(this);
    const MODULECOMMANDLINE read = readmodulecommandline(commandline);
    int succeeded = 1;
    for (const MODULECOMPILE& compile : read.compiles) {
        const LIBRARYCOMPILEOPTIONS options { compile.allsheets, compile.hideproperties, compile.hidepins };
        if (compile.kind == 'M') {
            succeeded &= librarytools->compilemodels(compile.name.c_str(), compile.allsheets);
            continue;
        }
        char name[PATHBUFFER];
        adddefext(name, compile.name.c_str(), "LIB");
        const std::unique_ptr<DLIB> library = opendevicelibrary(name);
        if (!library) {
            errbox(messagetext(getapplnmessage(MSG_CANNOTOPENLIBRARY), name).c_str());
            succeeded = 0;
            continue;
        }
        succeeded &= librarytools->compiledevice(*library, options);
    }
    if (!read.refused.empty())
        errbox(messagetext(getapplnmessage(MSG_BADCOMMANDLINE), read.refused.c_str()).c_str());
    if (!read.compiles.empty() && getprocess()) {
        getprocess()->setexitcode(succeeded ? 1 : 2);
        getprocess()->abort();
    }
}
