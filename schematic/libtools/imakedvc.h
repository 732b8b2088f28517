#pragma once

// The device-making side of the schematic module's automation object, which other modules call by
// vtable slot: the order of the operations below is what outside callers rely on (a test pins
// it). The shared module part comes first in every interface of the object; messages go to the
// caller's sink, warnings through its first reporting operation and errors through its second.
// Callers: the automation object of the schematic module (and modules outside it, through its
// interface 24).

#include <cstdint>

#include "framework/context/interfaces.h"

class DLIB;
class MLIB;
class PRIMITIVE;
class VGDVC;
struct CTS;

// A caller's message sink: printf-style reports after the module slot.
class IMESSAGESINK : public IMODULE {
public:
    virtual void warning(const char* format, ...) = 0;
    virtual void error(const char* format, ...) = 0;

protected:
    ~IMESSAGESINK() = default;
};

// The module part that every interface of the automation object shares (a virtual base).
class IAUTOMODULE : public IMODULE {
public:
    // The application object the automation object is bound to.
    virtual void* getowner() = 0;
    // The sink is the caller's and must outlive its registration.
    virtual void setmessagesink(IMESSAGESINK* sink) = 0;
    virtual void clearmessagesink() = 0;
    // The option word of the design (bit 0 set by the automation's design flag).
    virtual uint32_t getdesignflags() = 0;

protected:
    ~IAUTOMODULE() = default;
};

// Results are 1 for success and 0 for failure unless told otherwise.
class IMAKEDVC : public virtual IAUTOMODULE {
public:
    // The module's device library set.
    virtual MLIB* getmlib() = 0;
    // Draws each element made on device (null: none); empties what clear empties but the ports
    // and the legs collected.
    virtual int setpreview(VGDVC* device) = 0;
    // Forgets the preview device, then clears.
    virtual int reset() = 0;
    // Empties graphics, markers, ports, legs collected, pins and elements made; the packaging's
    // legs are unbound. The packaging and the preview device stay.
    virtual int clear() = 0;
    // "$PIN"/"$SCP" + name from the graphics; stored into library as well when given (may be
    // null). 1 also when the name exists (a warning).
    virtual int makepintype(const char* name, int moduleport, DLIB* library) = 0;
    // Names the packaging (upper case) and moves the collected legs into it.
    virtual int setpackaging(const char* name) = 0;
    // One element (count identical elements) from what was collected, or laid out from the
    // packaging when nothing was drawn.
    virtual int makeelement(int count) = 0;
    // Stores the elements made: through the store dialog when library is null and ask is set,
    // else into library (null: the default) replacing entries of those names.
    virtual int makedevice(const char* name, const char* properties, int ask, DLIB* library) = 0;
    // Takes the primitive.
    virtual int addgraphic(PRIMITIVE* primitive) = 0;
    // The marker "$MKR" + name; 0 (an error) when the symbol library lacks it.
    virtual int addmarker(const char* name, const CTS& placement) = 0;
    // A port of that name (case ignored); a known name adds nothing (warnings when it differs).
    virtual int addport(const char* name, int width, int type) = 0;
    // A package leg of a declared port; 0 (an error) for a port never declared.
    virtual int addleg(const char* port, int element, int busindex, const char* leg) = 0;
    // A device pin on "$PIN" + type; 0 when the symbol library lacks it. number may be null.
    virtual int placepin(const char* type, const char* port, const char* number, int electrical, int display,
        const CTS& placement)
        = 0;
    // The connection point of the symbol prefix + type ("$MKRNODE", else "$MKRBUSNODE"); the zero
    // transform when it has neither or does not exist.
    virtual CTS getpinnode(const char* type, const char* prefix) = 0;
    // The number of elements made.
    virtual int getelementcount() = 0;
    // Whether the element (-1: any) has a pin of that name.
    virtual int haspin(const char* name, int element) = 0;

protected:
    ~IMAKEDVC() = default;
};
