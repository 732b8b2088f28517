#pragma once

// What the Make Device dialog's tests and screenshots share: the module's messages in a module
// context of the test's that is current while it lives, and the dialog's forms made by name.

#include <strings.h>

#include "framework/appln/applnmodule.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/modules.h"
#include "schematic/libdialogs/bodypage.h"
#include "schematic/libdialogs/makedevicepages.h"

class MODULEMESSAGES : public APPLNMODULE {
public:
    MODULEMESSAGES()
        : APPLNMODULE(nullptr)
    {
        pushcontext();
        messagetable.load("APPLNMESSAGES", GetModuleHandleA(nullptr));
        context.messagetable = &messagetable;
    }
    ~MODULEMESSAGES() override { popcontext(); }
};

// The tabbed forms, their pages and the body editor's page; null for another name.
inline FORMPROC makedeviceformproc(const char* name)
{
    if (strcasecmp(name, "edit_body") == 0)
        return edit_body_hlr;
    for (int i = 0; i < MAKEDEVICEFORMCOUNT; ++i)
        if (strcasecmp(MAKEDEVICEFORMS[i].name, name) == 0)
            return MAKEDEVICEFORMS[i].proc;
    return nullptr;
}

// The dialog's forms made by the tests' form factory, their boxes recorded and the module's
// messages found, while it lives.
struct MAKEDEVICETESTBED {
    MAKEDEVICETESTBED() { factory.callbacks = makedeviceformproc; }

    drelmtest::Started started;
    drelmtest::RecordedBoxes recorded;
    drelmtest::Factory factory;
    MODULEMESSAGES messages;
};
