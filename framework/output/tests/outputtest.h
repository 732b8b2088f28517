#pragma once

// What the output tests share: a print mix-in that draws the demo editor's drawing.

#include "framework/appln/applnmodule.h"
#include "framework/context/applncontext.h"
#include "framework/output/applnprint.h"
#include "framework/tests/demoeditor/demodrawing.h"
#include "framework/tests/demoeditor/demooutput.h"
#include "platform/casq/devices.h"

namespace outputtest {

// The framework's messages and strings, in a module context of the test's that is current while
// it lives.
class TEXTS : public APPLNMODULE {
public:
    TEXTS()
        : APPLNMODULE(nullptr)
    {
        pushcontext();
        messagetable.load("QJLIBMESSAGES", getapplnlanguageinstance());
        stringtable.load("QJLIBSTRINGS", getapplnlanguageinstance());
        context.messagetable = &messagetable;
        context.stringtable = &stringtable;
    }
    ~TEXTS() override { popcontext(); }
};

class DEMOPRINT : public APPLNPRINT {
public:
    explicit DEMOPRINT(int cells = 40)
        : drawing(cells)
    {
    }
    void op_initocs(OCS& settings) override { demoinitocs(settings, drawing.extent()); }

    // The whole drawing at the chosen scale and turn, on one page.
    int op_drawocs(OCS& settings, VGDVC* device, char* filename) override
    {
        ++draws;
        lastpreview = settings.preview;
        return demodrawocs(settings, *device, filename, drawing.extent(),
            [&] { drawing.draw(*device, drawing.extent()); });
    }

    void op_generatesvg(OCS& settings, SSVGDVC* device, char* filename) override
    {
        op_drawocs(settings, device, filename);
    }

    DEMODRAWING drawing;
    int draws = 0;
    int lastpreview = -1;
};

} // namespace outputtest
