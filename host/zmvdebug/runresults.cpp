/*
 * Scans a run's log for each "Results written to" line, takes the quoted path after it, and opens
 * a partition named by that file's base name; only partitions whose header opens are added to the
 * list.
 */
#include "host/zmvdebug/runresults.h"

#include <memory>

#include "platform/hulvane/results/partition.h"

namespace {

constexpr char RESULTSLINE[] = "#I:Results written to '";

// The partition name of a results file: its name without folder and extension.
std::string partitionname(const std::string& path)
{
    // "out/run/SIM.PAR" gives "SIM"; a name with no dot is kept whole.
    const size_t level = path.find_last_of("/\\");
    std::string name = path.substr(level == std::string::npos ? 0 : level + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

void openresults(const std::string& log, GDPA<PARTITION>& partitions)
{
    for (size_t at = log.find(RESULTSLINE); at != std::string::npos; at = log.find(RESULTSLINE, at + 1)) {
        // The sizeof of the array counts its terminating null, so subtracting one puts begin just
        // past the opening quote.
        const size_t begin = at + sizeof RESULTSLINE - 1;
        const size_t end = log.find('\'', begin);
        if (end == std::string::npos)
            break;
        // The unique pointer frees a partition that fails to open; the list takes ownership only
        // on success.
        auto partition = std::make_unique<PARTITION>(partitionname(log.substr(begin, end - begin)).c_str());
        if (partition->open(PARTITION::MODE_READHEADER))
            partitions.add(partition.release());
    }
}
