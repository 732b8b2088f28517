#pragma once

// The power-rail dialog (form "DSN_RAILS", edit command 73): the rails of the design with the nets
// bound to each, edited through RAILEDITOR; names of new and renamed rails are asked by the forms
// "DSN_RAILS_NEW" and "DSN_RAILS_RENAME", refusals and confirmations shown in message boxes. OK
// saves the configuration into the project.

#include "platform/drelm/formcallback.h"
#include "schematic/design/raileditor.h"

class RAILSFORM : public IFORMHANDLER {
public:
    explicit RAILSFORM(DESIGN& design);
    virtual ~RAILSFORM() = default;

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override;
    RAILEDITOR& geteditor() { return editor; }

private:
    // The rail list, the net lists and the controls' enables after an edit.
    void fill(FORM& form);
    void shownets(FORM& form);
    // A name asked by the form of that name; empty when cancelled.
    static std::string askname(const char* formname);
    void command(FORM& form, const std::string& control);

    RAILEDITOR editor;
};
