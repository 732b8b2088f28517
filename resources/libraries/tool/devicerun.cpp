#include "resources/libraries/tool/devicerun.h"

#include "core/containers/proplist.h"
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/win/pathboundary.h"
#include "resources/libraries/tool/deviceelement.h"
#include "schematic/objects/device.h"

#include <cstdio>
#include <sys/wait.h>

namespace {

// A quoted word of a shell command line.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Whether the log tells of a problem: a warning, error or fatal line of the kernel ("#W:", "#E:",
// "#F:" at the start of a line).
bool complains(const std::string& output)
{
    for (const char* mark : { "#W:", "#E:", "#F:" })
        for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1))
            if (at == 0 || output[at - 1] == '\n')
                return true;
    return false;
}

} // namespace

DEVICERUN rundevice(
    const DEVICE& device, const std::string& simrun, const std::string& models, const std::string& folder)
{
    const std::string name = device.getbasename();
    NETLIST netlist;
    netlist.setdesignname(name.c_str());
    netlist.setdsnstats(4, 0, 0, nullptr, nullptr);
    netlist.fmtdprop("SIMTYPE", "%s", "TRANSIENT");
    netlist.fmtdprop("PARTITION", "%s", "DEVICE");
    netlist.fmtdprop("TSTOP", "%s", "1u");
    netlist.fmtdprop("NUMSTEPS", "%d", 10);
    NET_PART* element = adddeviceelement(netlist, device, "U1");
    // The last analog pin is grounded, so that the circuit has a reference, and every other analog
    // net is held to ground by a resistor, so that no net floats whatever the device joins.
    int grounded = -1;
    for (int i = 0; i < device.numpins(); ++i)
        if (device.getpin(i)->gettype() == ET_PASSIVE)
            grounded = i;
    for (int i = 0; i < device.numpins(); ++i) {
        netlist.newnet();
        adddevicepin(netlist, element, device, i);
        if (i == grounded) {
            netlist.addlabel(nullptr, nullptr, "GND", ET_POWERTERM);
        } else if (device.getpin(i)->gettype() == ET_PASSIVE) {
            const std::string load = "RLOAD" + std::to_string(i + 1);
            NET_PART* resistor = netlist.addelement(
                load.c_str(), "RESISTOR", PROPLIST("VALUE=1Meg,PRIMITIVE=ANALOG"), nullptr, 0);
            netlist.addpin(resistor, "1", nullptr, ET_PASSIVE, 0);
            netlist.addnet();
            netlist.newnet();
            netlist.addpin(resistor, "2", nullptr, ET_PASSIVE, 0);
            netlist.addlabel(nullptr, nullptr, "GND", ET_POWERTERM);
        }
        netlist.addnet();
    }
    return runnetlist(netlist, simrun, models, folder);
}

DEVICERUN runnetlist(
    NETLIST& netlist, const std::string& simrun, const std::string& models, const std::string& folder)
{
    // A device whose model is a model file takes the file's circuit in its place.
    if (!models.empty())
        netlist.resolve(towindowspath(models).c_str());
    netlist.validate();
    return runfinishednetlist(netlist, simrun, models, folder);
}

DEVICERUN runfinishednetlist(
    const NETLIST& netlist, const std::string& simrun, const std::string& models, const std::string& folder)
{
    DEVICERUN run;
    run.netlist = folder + "/" + netlist.getdesignname() + ".net";
    if (!net_gen(netlist, run.netlist.c_str(), NETFORMAT_SDF, TARGETKIND::OWNFILE)) {
        run.output = "the netlist could not be written";
        return run;
    }
    std::string line = "cd " + quoted(folder) + " && RESULTS=" + quoted(folder)
        + (models.empty() ? std::string() : " MODELS=" + quoted(models)) + " " + quoted(simrun) + " "
        + quoted(run.netlist) + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) {
        run.output = "the run tool could not be started";
        return run;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    int status = pclose(pipe);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.accepted = (code == 0 || code == 1) && !complains(run.output);
    return run;
}
