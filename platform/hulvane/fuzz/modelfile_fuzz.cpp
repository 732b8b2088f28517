// Feeds arbitrary text to the netlist as the model file a part names, then finishes and writes the
// netlist. Run: build-fuzz/bin/hulvane_modelfile_fuzz on a copy of
// platform/hulvane/tests/fixtures/modelfile.
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/win/pathboundary.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Returns 0 unless a generator fails, and then traps so the fuzzer records a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once per process; every input overwrites the same file in that folder.
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/modelfile_fuzz_XXXXXX";
        return std::filesystem::path(mkdtemp(pattern));
    }();
    // The input becomes FUZZ.MDF, the file the part's MODFILE=FUZZ property names in the folder
    // given to resolve.
    std::ofstream(folder / "FUZZ.MDF", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    NETLIST netlist;
    netlist.setdsnstats(4, 4, 0, nullptr, nullptr);
    NET_PART* part = netlist.addelement("U1", "DEV", PROPLIST("VALUE=1k,MODFILE=FUZZ"), nullptr, 0);
    netlist.newnet();
    netlist.addpin(part, "IN", "1", ET_INPUT, 0);
    netlist.addnet();
    netlist.newnet();
    netlist.addpin(part, "OUT", "2", ET_OUTPUT, 0);
    netlist.addlabel(nullptr, nullptr, "OUT", ET_LABEL);
    netlist.addnet();
    // The folder is handed over as a Windows path, the form resolve searches for model files.
    netlist.resolve(towindowspath(folder.string()).c_str());
    netlist.validate();
    std::ostringstream out;
    // Writes both formats into one stream; a failure of either traps.
    if (!net_gen(netlist, out, NETFORMAT_SDF) || !net_gen(netlist, out, NETFORMAT_DUMP))
        __builtin_trap();
    return 0;
}
