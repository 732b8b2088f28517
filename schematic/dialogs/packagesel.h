#pragma once

// PACKAGESEL, the package selector: an editable list of package names (at most 63 characters,
// "(Not Specified)" while empty) and a find button at its right that opens the PCB layout
// module's package picker; the picker's choice becomes the text. Bound to a text, it shows it
// when made and stores what the list holds when its form ends with OK.
// Callers: the module's form factory (form control type 1, template text "T" to bind the form's
// next argument, a std::string*); the component dialog's package properties, made in code.

#include <memory>
#include <string>

#include "framework/context/interfaces.h"
#include "platform/drelm/control.h"

class COMBOBOX;
class HOSTEDCONTROL;

constexpr int CTRLTYPE_PACKAGESEL = 1;

// The PCB layout module's package picker (its interface 20). It tells the window that opened it
// with PACKAGESEL_PICKED: a non-zero wParam when a package was chosen, lParam its name (const
// char*, valid during the call).
class IPACKAGEPICKER : public IMODULE {
public:
    static constexpr unsigned ID = 20;
    static constexpr const char* MODULE = "BRIX";
    // Opens the picker over the window on the name; 0 when it cannot.
    virtual int open(HWND window, const char* name) = 0;
    // The picker is done with.
    virtual void release() = 0;

protected:
    ~IPACKAGEPICKER() = default;
};
constexpr UINT PACKAGESEL_PICKED = 0x52E;

class PACKAGESEL : public CONTROL {
public:
    static constexpr int COMBOID = 256;
    static constexpr int FINDID = 512;
    static constexpr int MOSTNAME = 63;
    static constexpr const char* NONETEXT = "(Not Specified)";

    // Over the window a form made for it.
    PACKAGESEL(FORM& form, HWND window, const char* text);
    // Made in code: a child of parent with the id.
    PACKAGESEL(HWND parent, int id);
    ~PACKAGESEL() override;

    // Adds each name of a comma-separated list to the list.
    void addnames(const char* names);
    // The text it shows and stores (not owned; null: unbound).
    void bind(std::string* text);
    // 1 shows the bound text, else stores the list's text into it.
    void update(int direction) override;
    std::string gettext() const;
    void settext(const char* text);

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void makeparts();
    void layout();
    void find();

    std::unique_ptr<COMBOBOX> combo;
    std::unique_ptr<HOSTEDCONTROL> button;
    IPACKAGEPICKER* picker = nullptr; // while it is open
    std::string* bound = nullptr;
};
