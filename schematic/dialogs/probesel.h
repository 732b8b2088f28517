#pragma once

// PROBESEL, the probe selector: a drop-down list of the design's probes or generators
// (probelist.h). Its template text gives the bound kind and, after a comma, the selection mode, or
// '*' for the mode from the form's next argument: "I,0" binds an int (the index), "T,129" a
// std::string (the name, empty for none), "R,0" a PROBE_INSTANCE (the empty record for none); "-"
// binds nothing. The bound variable is the form's next argument after the mode. It shows the bound
// value when made and stores the choice when its form ends with OK.
// Callers: the module's form factory (form control type 2).

#include <memory>
#include <vector>

#include "platform/drelm/control.h"
#include "schematic/dialogs/probelist.h"

class COMBOBOX;

constexpr int CTRLTYPE_PROBESEL = 2;

class PROBESEL : public CONTROL {
public:
    PROBESEL(FORM& form, HWND window, const char* text);
    ~PROBESEL() override;

    // The record of the chosen entry; the empty record when none is chosen.
    PROBE_INSTANCE getselection() const;
    // Chooses the entry of that name as shown ("<NONE>" too), without regard to case; nothing when
    // there is none.
    void select(const char* name);
    // 1 shows the bound value again, else stores the choice into it.
    void update(int direction) override;
    int getmode() const { return mode; }
    const std::vector<PROBE_INSTANCE>& getentries() const { return entries; }

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void fill();

    std::unique_ptr<COMBOBOX> combo;
    std::vector<PROBE_INSTANCE> entries; // in list order
    char kind = '-';
    int mode = 0;
    void* bound = nullptr;
};
