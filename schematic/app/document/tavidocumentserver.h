#pragma once

// The schematic module's document server (interface 3): how the project makes, reads, saves and
// lets go of the module's one design, what it tells the module of its other members, and the
// module's group of the project wizards, whose template page (wizard/taviwizardpage.h) it owns and
// makes the next new design from; with it the design properties of older files (interface 30).
// The module owns it; its queryinterface is the module's. Each operation runs in the module's
// context, and what the editor holds of the design is let go before it is replaced and bound again
// after (ITAVIMODULE's enddesign and followdocument). Its entry points are the interfaces' virtual
// ones, so that what reaches them through the object needs no symbol of the module.

#include <memory>

#include "shell/project/idocserver.h"
#include "shell/project/ilegacyinfo.h"

class ITAVIMODULE;
class TAVIWIZARDPAGE;

class TAVIDOCUMENTSERVER : public IDOCSERVER, public ILEGACYINFO {
public:
    explicit TAVIDOCUMENTSERVER(ITAVIMODULE& module);
    virtual ~TAVIDOCUMENTSERVER();
    TAVIDOCUMENTSERVER(const TAVIDOCUMENTSERVER&) = delete;
    TAVIDOCUMENTSERVER& operator=(const TAVIDOCUMENTSERVER&) = delete;

    IMODULE* queryinterface(unsigned id) override;
    APPLNDOCUMENT* getdocument() override;
    // A new design from the wizard's template (forgotten once used), else the default template.
    void newdocument(const char* entry) override;
    // The design in its entry of the project archive; an older design file becomes the document.
    // The view state a project keeps with the design goes to the editor.
    int loaddocument(const char* entry, APPLNARCHIVE& archive) override;
    int importfile(const char* path) override;
    // The design, with the editor's view state when "Save Context" is on.
    int savedocument(const char* entry, APPLNARCHIVE& archive) override;
    void closedocument() override;
    // A member of the project changed: after the database ("CDB") the sheets are taken anew and
    // the view redrawn; after the database or a design ("DSN") the netlist is out of date.
    void onmodified(APPLNDOCUMENT* document) override;
    // The netlist is out of date; another module's frame may have replaced the database: the
    // sheets are taken anew.
    void onrestore(UNDOFRAME* frame) override;
    // The wizard's group: the template page.
    IWIZARDPAGES* getwizardpages() override;

    // ILEGACYINFO (id 30).
    int readlegacystyles(const char* path, PROPLIST& properties) override;

private:
    ITAVIMODULE& module;
    std::unique_ptr<TAVIWIZARDPAGE> wizardpage;
};
