#pragma once

// What the schematic module's feature parts (output/, ...) ask of the module: the framework's
// editor it is (edit status, output forms, refresh, window), its editing state and its report
// viewer. The module implements it; each part holds it rather than the module's own members.

class APPLNEDITOR;
class FILESELECTOR;

class ITAVIMODULE {
public:
    // The framework's editor the module is.
    virtual APPLNEDITOR& editor() = 0;
    // The editing mode (schematic/editing/editmodes.h).
    virtual int getmode() const = 0;
    // Whether the master sheet shows behind the other sheets.
    virtual int getrds() const = 0;
    // The module's report viewer: a report (text not null) replaces the one before, saved through
    // the selector (borrowed, null: not saved) with the extension (null: "TXT"); open shows it.
    virtual void showreport(
        const char* title, const char* text, FILESELECTOR* selector, const char* extension, int open)
        = 0;

protected:
    ~ITAVIMODULE() = default;
};
