#pragma once

// The schematic module's automation object: other modules draw schematics with it (components,
// terminals, graphics, scripts, sub-circuits and wires; sheets; properties) and make devices
// through its device-making side (MAKEDVC). The module registers it as its interfaces 24 and 32.
// Outside callers reach the operations by vtable slot: the order below is fixed (a test pins it).
// What is named but missing (a device, symbol, object, pin, sheet or element) gives 0, null or
// VOIDBOX, reporting nothing; an object the sheet refuses is deleted at once.

#include "framework/appln/proxymodule.h"
#include "platform/kelmar/xstyles.h"
#include "platform/ombrel/box.h"
#include "schematic/libtools/makedvc.h"

class LABEL;
class OBJECT;
class TAVIAPP;

// A label of a wire drawn by the automation: the list ends at an entry with a null text.
struct AUTOLABEL {
    const char* text;
    CTS placement;
    int flags;
};

// Results are 1 for success unless a box or a pointer is named.
class IAUTODRAW : public virtual IAUTOMODULE {
public:
    // Opens the project's design and records an undo frame of the whole design.
    virtual int begindrawing() = 0;
    // The sheet tidied, refreshed and put away; the object placed last forgotten.
    virtual int enddrawing() = 0;
    virtual int reserved() = 0;
    // The component's box; reference and value may be null (a text in braces is set hidden).
    virtual BOX placecomponent(const char* reference, const char* value, const char* device, const CTS& at)
        = 0;
    virtual BOX placesubcircuit(const char* name, const char* circuit, const BOX& box) = 0;
    virtual BOX placeterminal(const char* type, const char* label, const CTS& at, int moduleport) = 0;
    // Takes the primitive.
    virtual BOX placegraphic(PRIMITIVE* primitive) = 0;
    virtual BOX placescript(const char* text, POINT at) = 0;
    // route (count points) and labels may be null; a wire from a point to itself places junction
    // dots only.
    virtual int placewire(
        POINT start, POINT end, const POINT* route, int count, int flag, const AUTOLABEL* labels)
        = 0;
    virtual int connectpins(
        const char* reference1, const char* pin1, const char* reference2, const char* pin2)
        = 0;
    // The object setter of the object with the reference; 0 when none has it.
    virtual int setproperty(
        const char* reference, const char* section, const char* name, const char* value, int flags)
        = 0;
    virtual BOX getdevicebox(const char* device) = 0;
    // Of the object with the reference (null: the object placed last); null when none.
    virtual LABEL* getlabel(const char* reference, const char* name) = 0;
    // point in: where to look nearest; out: the pin's position.
    virtual int findpinpos(const char* reference, const char* pin, POINT* point) = 0;
    virtual GSTYLE_ENTRY* getgraphicstyle(const char* name) = 0;
    virtual TSTYLE_ENTRY* gettextstyle(const char* name) = 0;
    virtual int refresh() = 0;
    virtual int addrootsheet() = 0;
    virtual int setsheetname(const char* name) = 0;
    // null: the master sheet; else 0 when no sheet has the name.
    virtual int selectsheet(const char* name) = 0;
    virtual int enterchildsheet(const char* reference) = 0;
    virtual int leavechildsheet() = 0;
    // 0 when no object has the reference.
    virtual uint32_t getelementid(const char* reference) = 0;
    virtual int setelementproperty(uint32_t id, const char* name, const char* value) = 0;
    // Each dimension from 2,540,000 to 1,000,000,000 units resizes the sheet about its centre.
    virtual int setsheetsize(int width, int height) = 0;
    virtual int setdesignflag(int on) = 0;
    virtual int setmoduleflag(int on) = 0;
    virtual const char* getapplnname() = 0;
    virtual const char* getapplntitle() = 0;
    virtual MODULECONTEXT* getapplncontext() = 0;
    virtual CMDINFOTABLE* getcmdinfotable() = 0;
    virtual KEYTRANSLATOR* getkeytranslator() = 0;
    virtual HINSTANCE getmoduleinstance() = 0;

protected:
    ~IAUTODRAW() = default;
};

class ITAVIAUTODRAW : public IAUTODRAW, public virtual IMAKEDVC {
protected:
    ~ITAVIAUTODRAW() = default;
};

class TAVIAUTODRAW final : public PROXYMODULE<ITAVIAUTODRAW>, public MAKEDVC {
public:
    // Registered with the module under both its ids.
    explicit TAVIAUTODRAW(TAVIAPP& app);
    ~TAVIAUTODRAW() override;

    void* getowner() override;
    uint32_t getdesignflags() override;
    MLIB* getmlib() override;

    int begindrawing() override;
    int enddrawing() override;
    int reserved() override { return 0; }
    BOX placecomponent(const char* reference, const char* value, const char* device, const CTS& at) override;
    BOX placesubcircuit(const char* name, const char* circuit, const BOX& box) override;
    BOX placeterminal(const char* type, const char* label, const CTS& at, int moduleport) override;
    BOX placegraphic(PRIMITIVE* primitive) override;
    BOX placescript(const char* text, POINT at) override;
    int placewire(
        POINT start, POINT end, const POINT* route, int count, int flag, const AUTOLABEL* labels) override;
    int connectpins(
        const char* reference1, const char* pin1, const char* reference2, const char* pin2) override;
    int setproperty(
        const char* reference, const char* section, const char* name, const char* value, int flags) override;
    BOX getdevicebox(const char* device) override;
    LABEL* getlabel(const char* reference, const char* name) override;
    int findpinpos(const char* reference, const char* pin, POINT* point) override;
    GSTYLE_ENTRY* getgraphicstyle(const char* name) override;
    TSTYLE_ENTRY* gettextstyle(const char* name) override;
    int refresh() override;
    int addrootsheet() override;
    int setsheetname(const char* name) override;
    int selectsheet(const char* name) override;
    int enterchildsheet(const char* reference) override;
    int leavechildsheet() override;
    uint32_t getelementid(const char* reference) override;
    int setelementproperty(uint32_t id, const char* name, const char* value) override;
    int setsheetsize(int width, int height) override;
    int setdesignflag(int on) override;
    int setmoduleflag(int on) override;

protected:
    int storedevice(DEVICE*& device, DLIB* library, int replace) override;
    int storeinteractively(const char* name, PROPTEXT& text) override;
    void selectdevice(const char* name) override;
    void entermodule() override;
    void leavemodule() override;

private:
    // Links the object into the sheet and remembers it: its area box; else deletes it: VOIDBOX.
    BOX link(OBJECT* object);
    // The object of the sheet whose pin is nearest the point within half a junction dot: the
    // point snapped to it. skip is passed over. A dot placed on the pin of a candidate that does
    // not take the wire there; a dot linked at the point where no object is; null when none took.
    OBJECT* endobject(POINT& point, int pointonly, OBJECT* skip);
    OBJECT* findref(const char* reference);

    TAVIAPP& app;
    OBJECT* last = nullptr; // placed last; on the sheet's list
};
