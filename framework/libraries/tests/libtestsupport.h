#pragma once

// What the library tests share: a window that records the messages it receives, and a stand-in
// for the pick dialogs that records how it was made and runs a script once it is shown.

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "framework/libraries/libbrowser.h"
#include "platform/tirsk/basewin.h"
#include "platform/win/window.h"

namespace libtest {

struct SEEN {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text; // what wParam points at for a pick
};

class RECORDINGWINDOW : public BASEWIN {
public:
    explicit RECORDINGWINDOW(HWND parent = nullptr)
    {
        bind(CreateWindowExA(0, cls_noDC, "recorder", parent ? WS_CHILD : WS_OVERLAPPED, 10, 20, 300, 200, parent,
            nullptr, nullptr, nullptr));
    }
    ~RECORDINGWINDOW() override
    {
        HWND window = hwnd;
        unbind();
        DestroyWindow(window);
    }

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND || message == WM_CONTEXTMENU || message == WM_LIBRARYPICK || message == WM_GETPICKAREA
            || message >= WM_USER) {
            std::string text = message == WM_LIBRARYPICK && wParam ? reinterpret_cast<const char*>(wParam) : "";
            seen.push_back({ message, wParam, lParam, text });
            if (message == WM_GETPICKAREA && answerarea) {
                *reinterpret_cast<BOX*>(lParam) = area;
                return 1;
            }
        }
        return BASEWIN::msghlr(window, message, wParam, lParam);
    }

    std::vector<SEEN> of(UINT message) const
    {
        std::vector<SEEN> found;
        for (const SEEN& s : seen)
            if (s.message == message)
                found.push_back(s);
        return found;
    }

    std::vector<SEEN> seen;
    bool answerarea = false;
    BOX area;
};

// A pick dialog that runs the script (with itself and how it was made) once its loop runs.
class STANDINPICKFORM : public QDialog {
public:
    STANDINPICKFORM(const PICKFORMARGS& made, std::function<void(STANDINPICKFORM&)> script)
        : args(made)
        , caption(made.caption ? made.caption : "")
    {
        QTimer::singleShot(0, this, [this, script] {
            if (script)
                script(*this);
            if (isVisible())
                done(0);
        });
    }

    PICKFORMARGS args;
    std::string caption;
};

// Registers the stand-in for the symbol and the device and package kinds while it lives.
class PICKFORMS {
public:
    explicit PICKFORMS(std::function<void(STANDINPICKFORM&)> run)
        : script(std::move(run))
    {
        auto make = [this](const PICKFORMARGS& made) -> QDialog* {
            ++opened;
            last = made;
            return new STANDINPICKFORM(made, script);
        };
        setpickformmaker(BROWSE_SYMBOLS, make);
        setpickformmaker(BROWSE_DEVICES, make);
    }
    ~PICKFORMS()
    {
        setpickformmaker(BROWSE_SYMBOLS, nullptr);
        setpickformmaker(BROWSE_DEVICES, nullptr);
    }

    std::function<void(STANDINPICKFORM&)> script;
    int opened = 0;
    PICKFORMARGS last {};
};

} // namespace libtest
