#pragma once

// The schematic module's window in a frame of the tests' process, its message boxes answered and
// recorded.

#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "platform/win/messagebox.h"
#include "platform/win/qt/tests/qttest.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/withtavi.h"

namespace tavitest {

class WINDOWED {
public:
    WINDOWED(appltest::TESTPROCESS& process, TAVIAPP& tavi)
        : tavi(tavi)
        , scope(&tavi)
    {
        current = this;
        previousbox = setmessageboxhook([](HWND, const char* text, const char* caption, UINT) {
            current->messages.push_back(text);
            current->captions.push_back(caption ? caption : "");
            return current->answer;
        });
        previousbeep = setmessagebeephook([](UINT) { ++current->beeps; });
        frame = process.getframe(0);
        MoveWindow(frame->hwnd, 20, 20, 960, 660, FALSE);
        ShowWindow(frame->hwnd, SW_SHOW);
        frame->loadwindow(tavi.getprimarywindow(frame, 0));
        frame->onresize();
        // As the main loop's first pass: the edit mode is established, and the window settles.
        tavi.editor_preamble();
        tavi.geteditstatus().modepending = 0;
        // A tenth of an inch, whatever snap an earlier test left in the settings.
        tavi.docommand(EDITCMD_SNAP | 0x2000);
        wintest::turnuntil([] { return false; }, 200);
    }
    ~WINDOWED()
    {
        tavi.destroywindow();
        tavi.getdocumentserver().closedocument();
        setmessageboxhook(previousbox);
        setmessagebeephook(previousbeep);
        current = nullptr;
    }
    SHEET* sheet() const { return getdesign().getcurrentsheet(); }

    TAVIAPP& tavi;
    MODULESCOPE scope; // the module's messages, as while one of its commands runs
    APPLNFRAME* frame = nullptr;
    std::vector<std::string> messages;
    std::vector<std::string> captions; // of the boxes: "Error", "Information", ...
    int answer = IDYES;
    int beeps = 0;
    inline static WINDOWED* current = nullptr;
    MESSAGEBOXHOOK previousbox = nullptr;
    MESSAGEBEEPHOOK previousbeep = nullptr;
};

} // namespace tavitest
