#pragma once

// The Make Device engine: a device described piece by piece (graphics, markers, ports, package
// legs, pins) becomes library devices, one DEVICE per element, with a device text that carries a
// pinout script generated from the legs. The state lasts between calls until a clearing operation
// runs. The host (the automation object) stores the devices and runs the store dialog; the engine
// reports to the caller's message sink and to nothing when none is registered.
//
// The legs of a port are bound to its pins when the device text is built: a port with no pins
// keeps its legs unbound (a not-connected port's legs go on the "NC=" line), one pin takes every
// leg, and as many pins as legs bind in order; any other count fails the build. A pin's pad list
// in the script has one item per element and, within it, per bus bit: the legs bound to a pin of
// that name in that element and bit, joined by '/', or '*' when there is none.
//
// An element asked for with nothing drawn is laid out from the packaging by the body editor: the
// next element's legs become "DEFAULT" pins of their ports around a rectangle (makedvcbody.h).
// Callers: the automation object of the schematic module; tests through IMAKEDVC.

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/didx.h"
#include "platform/kelmar/primitive.h"
#include "platform/ombrel/cts.h"
#include "schematic/libtools/bodyeditor.h"
#include "schematic/libtools/imakedvc.h"

class DEVICE;
class GRAPHIC;
class PIN;
class PROPTEXT;

class MAKEDVC : public virtual IMAKEDVC {
public:
    struct PORT {
        std::string name; // at most 50 characters
        int width = 1; // bus bits; 1 for a plain pin
        int type = 0; // electrical type, 0 to 17 (17 not connected)
        std::vector<PIN*> pins; // borrowed from the pins, then from the elements made
    };
    struct LEG {
        std::shared_ptr<PORT> port; // kept alive for the packaging's legs when the ports are cleared
        PIN* pin = nullptr; // bound by the leg check; null before it
        int element = 0; // 0 = element A
        int busindex = 0;
        std::string name; // the package pin number, at most 30 characters
    };

    MAKEDVC();
    virtual ~MAKEDVC();

    // IMAKEDVC, but getmlib, which the host answers.
    int setpreview(VGDVC* device) override;
    int reset() override;
    int clear() override;
    int makepintype(const char* name, int moduleport, DLIB* library) override;
    int setpackaging(const char* name) override;
    int makeelement(int count) override;
    int makedevice(const char* name, const char* properties, int ask, DLIB* library) override;
    int addgraphic(PRIMITIVE* primitive) override;
    int addmarker(const char* name, const CTS& placement) override;
    int addport(const char* name, int width, int type) override;
    int addleg(const char* port, int element, int busindex, const char* leg) override;
    int placepin(const char* type, const char* port, const char* number, int electrical, int display,
        const CTS& placement) override;
    CTS getpinnode(const char* type, const char* prefix) override;
    int getelementcount() override { return static_cast<int>(elements.size()); }
    int haspin(const char* name, int element) override;

    void setmessagesink(IMESSAGESINK* sink) override { messages = sink; }
    void clearmessagesink() override { messages = nullptr; }

    // The device text of the elements made: the blocks DEVICE, INDEX, PROPDEFS and COMPONENT of
    // text, then the pinout script when an element was made; text replaced on success. 0, text
    // as it was, when the legs do not match the pins (an error to the sink).
    int builddevicetext(PROPTEXT& text);
    // Stores each real element under name ("name:A"... for several) with the text, through the
    // host. 0 at the first failure.
    int storedevices(const char* name, const PROPTEXT& text, DLIB* library, int replace);
    // The pins of every element made, for the store dialog's pages (borrowed).
    std::vector<PIN*> elementpins() const;
    // The packaging's name, upper case; empty when none was set.
    const std::string& getpackaging() const { return packaging; }
    // The pin table of the packaging, named after it: a pin of its port's name, number and type
    // for each leg, grouped by the legs' elements.
    BODYEDITOR packagingbody() const;

protected:
    // The host's device store (the module's storedevice): 1 unless the user declined to replace;
    // device set to null when the module kept it.
    virtual int storedevice(DEVICE*& device, DLIB* library, int replace) = 0;
    // The interactive store: the Make Device form on name and text; its result.
    virtual int storeinteractively(const char* name, PROPTEXT& text) = 0;
    // Several elements were stored: the module's device selector shows the first.
    virtual void selectdevice(const char* name) = 0;
    // Around every operation that touches the module's objects or libraries.
    virtual void entermodule() { }
    virtual void leavemodule() { }

    void warning(const char* format, ...);
    void error(const char* format, ...);
    void report(int iserror, const char* format, va_list args);

private:
    class ENGINESCOPE;

    std::shared_ptr<PORT> findport(const char* name) const;
    void mergeports();
    int checklegs();
    void writepinout(std::string& script) const;
    std::string pinnumberlist(const char* pin, int width) const;
    void emptydrawing();
    void emptyelements();
    void unbindlegs();
    int layoutelement(int count);

    IMESSAGESINK* messages = nullptr; // the caller's
    VGDVC* preview = nullptr; // the caller's
    std::vector<std::unique_ptr<GRAPHIC>> graphics;
    GDIDX<MARKER> markers;
    std::vector<std::shared_ptr<PORT>> ports; // in alnumicmp order of their names
    std::vector<LEG> legs; // collected until setpackaging
    std::string packaging; // upper case, at most 64 characters
    std::vector<LEG> packaginglegs;
    std::vector<std::unique_ptr<PIN>> pins;
    std::vector<std::unique_ptr<DEVICE>> elements; // identical elements after the first are null
    CTS origin;
};
