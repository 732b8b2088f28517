#pragma once

// What the schematic module's feature parts (output/, tools/) ask of the module: the framework's
// editor it is (edit status, output forms, undo frames, refresh, window), its editing state and its
// report viewer. The module implements it; each part holds it rather than the module's own members.

class APPLNEDITOR;
class PROPTOOL;
class TAVIREPORTVIEWER;

class ITAVIMODULE {
public:
    // The framework's editor the module is.
    virtual APPLNEDITOR& editor() = 0;
    // The editing mode (schematic/editing/editmodes.h); the mode made current as though the user
    // chose it.
    virtual int getmode() const = 0;
    virtual void setmode(int mode) = 0;
    // The property assignment tool the editing modes apply; a change of mode resets it.
    virtual PROPTOOL& getproptool() = 0;
    // Whether the master sheet shows behind the other sheets.
    virtual int getrds() const = 0;
    // The module's report viewer (tools/tavireportviewer.h).
    virtual TAVIREPORTVIEWER& reports() = 0;

protected:
    ~ITAVIMODULE() = default;
};
