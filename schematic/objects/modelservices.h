#pragma once

// The services installed for the schematic's model: the edit dialogs of objects, graphs, generators
// and probes, the audio graph's output, the actuator keys, the handler of the faults no collector
// takes and the factory of junction dots (the module's), and the editing view's device (the editing
// layer's, while it is loaded). The model reads them here and never opens a window itself; a service
// left null is done without: an edit changes nothing, no wave plays, no actuator key is bound, a
// fault goes to standard error, a junction dot is a DOT, an object meets no device.
//
// Services are installed only through a MODELSERVICESCOPE, held for as long as they stand (the
// module's for its life, a test's for the test): its end puts back what stood before it, so that a
// test that stops half-way leaves no pointer of its own behind. Scopes end in the reverse order of
// their making. Installed on the user-interface thread.

class IGRAPHDIALOGS;
class IOBJECTDIALOGS;
class IVIEWDEVICE;
class ACTUATORKEYS;
class OBJECT;
struct MODELFAULT;
struct POINT;

namespace tavi {
class IAUDIOOUTPUT;
class IGENERATORDIALOG;
class IPROBEDIALOGS;
} // namespace tavi

using FAULTHANDLER = void (*)(const MODELFAULT& fault);
// A new junction dot at the point, on no list.
using DOTFACTORY = OBJECT* (*)(POINT at);

// Borrowed, every one: the installer keeps them alive while its scope stands.
struct MODELSERVICES {
    IOBJECTDIALOGS* objectdialogs = nullptr;
    IGRAPHDIALOGS* graphdialogs = nullptr;
    tavi::IGENERATORDIALOG* generatordialog = nullptr;
    tavi::IPROBEDIALOGS* probedialogs = nullptr;
    tavi::IAUDIOOUTPUT* audiooutput = nullptr;
    ACTUATORKEYS* actuatorkeys = nullptr;
    FAULTHANDLER faulthandler = nullptr;
    DOTFACTORY dotfactory = nullptr; // null: DOT
    IVIEWDEVICE* viewdevice = nullptr; // null: no device (viewdevice.h)
};

// The services installed now.
const MODELSERVICES& modelservices();

class MODELSERVICESCOPE {
public:
    // Changes nothing yet: what is installed is kept, and changed through -> for the scope's life.
    MODELSERVICESCOPE();
    // Installs the services, all of them.
    explicit MODELSERVICESCOPE(const MODELSERVICES& services);
    // Puts back what was installed when the scope was made.
    ~MODELSERVICESCOPE();
    MODELSERVICESCOPE(const MODELSERVICESCOPE&) = delete;
    MODELSERVICESCOPE& operator=(const MODELSERVICESCOPE&) = delete;

    // The installed services, to change while the scope stands.
    MODELSERVICES* operator->();

private:
    const MODELSERVICES kept;
};
