#pragma once

// The schematic window as the block operations and the clipboard see it: its view, tags and undo
// frames, its message boxes and its selector pages.

#include "framework/editor/applneditor.h"
#include "schematic/editing/blockops.h"

class TAVIBLOCKHOST final : public BLOCKHOST {
public:
    explicit TAVIBLOCKHOST(APPLNEDITOR& editor)
        : editor(editor)
    {
    }

    APPLNVIEWDVC* getview() override { return editor.getmaindevice(); }
    APPLNVIEWHOST* getviewhost() override { return &editor; }
    APPLNEDITSTATUS& getstatus() override { return editor.geteditstatus(); }
    // The cursor, while the pointer is over the view.
    int getinvocation(POINT& at) override;
    POINT getviewcentre() override;
    void openframe() override;
    // The wires of the current sheet follow, routed within the editor's extent; then a refresh.
    void followwires(const BOX* area, const POINT* offset) override;
    void refresh(int redraw) override;
    void error(const char* text) override;
    int confirm(const char* text) override;
    void refreshselector() override;

private:
    APPLNEDITOR& editor;
};
