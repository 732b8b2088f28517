#pragma once

// The graph window's status bar: while it shows a message it is an ordinary status bar; otherwise
// it is filled black with the cursors' readout in its colours (readout.h), in a bold font it owns.

#include "framework/bars/statusbar.h"

class GRAPHWIN;

class GRAPHSTATUSBAR : public STATUSBAR {
public:
    GRAPHSTATUSBAR(GRAPHWIN* window, unsigned id);
    ~GRAPHSTATUSBAR() override;
    void onpaint(HDC dc) override;

private:
    GRAPHWIN* window; // not owned
    HFONT boldfont = nullptr;
};
