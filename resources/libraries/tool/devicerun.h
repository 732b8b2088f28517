#pragma once

// A device simulated alone: a netlist file holding the one element made from the device
// (deviceelement.h), each pin on a net of its own, the last analog one grounded and each other
// analog one held to ground by a 1 megohm resistor; a device whose model is a model file takes it
// from the model folder as netlist compilation does. A short transient run by the run tool.
// Accepted when the run ends with success and its log holds no error and no warning.
// Callers: the library compiler's check of every device and the libraries' tests.

#include <string>

class DEVICE;
class NETLIST;

struct DEVICERUN {
    bool accepted = false;
    std::string netlist; // the file written
    std::string output; // what the run tool printed
};

// Writes the netlist into folder (an existing folder of this process's own) and runs it through
// simrun (the run tool's path), with models (the SPICE model folder, may be empty) as MODELS.
DEVICERUN rundevice(
    const DEVICE& device, const std::string& simrun, const std::string& models, const std::string& folder);
// Any netlist of a simulation (kind 4), finished as netlist compilation finishes it (model files
// resolved along models, then validated), written into folder as "<design>.net" and run alike.
DEVICERUN runnetlist(
    NETLIST& netlist, const std::string& simrun, const std::string& models, const std::string& folder);
// A netlist already finished (a design's, compiled with its model files resolved), written and run
// alike. Also the sample compiler's check of every graph.
DEVICERUN runfinishednetlist(
    const NETLIST& netlist, const std::string& simrun, const std::string& models, const std::string& folder);
