#pragma once

// The schematic window as the block operations and the clipboard see it: its view, tags and undo
// frames, its message boxes and its selector pages.

#include "schematic/app/taviapp.h"
#include "schematic/editing/blockops.h"

class TAVIBLOCKHOST final : public BLOCKHOST {
public:
    explicit TAVIBLOCKHOST(TAVIAPP& tavi)
        : tavi(tavi)
    {
    }

    APPLNVIEWDVC* getview() override { return tavi.getmaindevice(); }
    APPLNVIEWHOST* getviewhost() override { return &tavi; }
    APPLNEDITSTATUS& getstatus() override { return tavi.geteditstatus(); }
    // The cursor, while the pointer is over the view.
    int getinvocation(POINT& at) override;
    POINT getviewcentre() override;
    void openframe() override;
    void followwires(const BOX* area, const POINT* offset) override;
    void refresh(int redraw) override;
    void error(const char* text) override;
    int confirm(const char* text) override;
    void refreshselector() override;

private:
    TAVIAPP& tavi;
};
