#include "schematic/app/tests/e2e/conformancerun.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/counter.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/conformancecheck.h"
#include "schematic/sim/generator.h"
#include "shell/project/ivktproject.h"

namespace e2e {

void checkcounterfolder(
    TAVIAPP& editor, IVKTPROJECT& project, SHEETUSER& user, const std::string& folder, std::ostream& out)
{
    drawcounter(user, out, "CONFORMANCE");
    auto* graph = graphlist().empty() ? nullptr : dynamic_cast<tavi::CONFORMANCE*>(graphlist().front());
    if (!graph)
        return;
    graph->storeresults();
    out << "stored=" << graph->stored.size() << '\n';
    const std::filesystem::path designs = std::filesystem::path(folder) / "designs";
    std::filesystem::create_directories(designs);
    out << "savedpass=" << project.save((designs / "counter-pass.vktprj").c_str()) << '\n';
    // The same stored results against a clock twice as fast.
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* clock = dynamic_cast<tavi::GENERATOR*>(item))
            clock->getprops().settext("{INIT=LOW}\n{START=0}\n{COUNT=-1}\n{CLOCK=2k}\n");
    out << "savedfail=" << project.save((designs / "counter-fail.vktprj").c_str()) << '\n';

    BATCHCALLS calls;
    calls.load = [&](const std::string& path, std::string&) { project.load(path.c_str()); };
    calls.check = [&] { return editor.checkconformance().result; };
    calls.now = [] {
        const std::time_t now = std::time(nullptr);
        std::tm at {};
        localtime_r(&now, &at);
        return at;
    };
    std::string report;
    out << "batch=" << checkfolder(designs.string(), 0, calls, report) << '\n';
    const std::filesystem::path written = std::filesystem::path(folder) / "conformance-report.txt";
    std::ofstream(written) << report;
    out << "report=" << written.string() << '\n';
}

} // namespace e2e
