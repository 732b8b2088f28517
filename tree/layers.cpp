/*
 * Checks that product sources include only folders that come earlier in the layer order of
 * ARCHITECTURE.md. readlayerorder takes the folder paths from the first cell of each table row
 * under the "## Layout" heading. layerfaults maps each source and each quoted include to the
 * deepest listed folder that holds it, and builds a folder graph from all includes. It then
 * reports every include whose folder does not come before its file's folder, adding the cycle when
 * the graph leads back. A source in a folder the order does not cover is reported once per folder
 * and its includes are not read.
 */
#include "tree/layers.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tree/sources.h"

namespace vkt::tree {

namespace {

// The deepest folder of the order that holds path; empty when none does.
std::string folderof(const std::vector<std::string>& order, const std::string& path)
{
    // The longest matching prefix wins: with "tree/" and "tree/sub/" listed, "tree/sub/a.h"
    // belongs to "tree/sub/".
    std::string best;
    for (const std::string& folder : order)
        if (path.starts_with(folder) && folder.size() > best.size())
            best = folder;
    return best;
}

bool listssubfolders(const std::vector<std::string>& order, const std::string& folder)
{
    return std::any_of(order.begin(), order.end(),
        [&folder](const std::string& other) { return other.size() > folder.size() && other.starts_with(folder); });
}

struct INCLUDE {
    std::string file;
    std::string target;
};

// The path of folders from `from` to `to` along the includes, "a/ -> b/ -> c/"; empty when there
// is none.
std::string pathbetween(const std::map<std::string, std::set<std::string>>& edges, const std::string& from,
    const std::string& to)
{
    // A breadth-first search, so the path found has the fewest folder hops; cameFrom both marks
    // visited folders and records each folder's predecessor, the start's predecessor being empty.
    std::map<std::string, std::string> cameFrom { { from, "" } };
    std::vector<std::string> frontier { from };
    while (!frontier.empty()) {
        std::vector<std::string> next;
        for (const std::string& folder : frontier) {
            const auto found = edges.find(folder);
            if (found == edges.end())
                continue;
            for (const std::string& target : found->second) {
                if (cameFrom.count(target))
                    continue;
                cameFrom[target] = folder;
                if (target == to) {
                    std::string path = to;
                    // Walks the predecessors back: with edges a/->b/ and b/->c/, from a/ to c/,
                    // the path grows "c/", then "b/ -> c/", then "a/ -> b/ -> c/", and stops at
                    // a/'s empty predecessor.
                    for (std::string at = folder; !at.empty(); at = cameFrom[at])
                        path = at + " -> " + path;
                    return path;
                }
                next.push_back(target);
            }
        }
        frontier = std::move(next);
    }
    return {};
}

} // namespace

std::vector<std::string> readlayerorder(const std::string& architecture)
{
    // One or more name segments, each ending in '/', so "tree/" and "framework/appln/" match but a
    // bare word does not.
    static const std::regex folder(R"(([A-Za-z0-9_.-]+/)+)");
    std::vector<std::string> order;
    std::istringstream lines(architecture);
    std::string line;
    bool inlayout = false;
    while (std::getline(lines, line)) {
        // Any level-two heading ends the layout section, and only the heading "## Layout" starts
        // it.
        if (line.starts_with("## ")) {
            inlayout = line == "## Layout";
            continue;
        }
        // Lines that are no table row, the separator row and the header row are skipped.
        if (!inlayout || !line.starts_with("|") || line.starts_with("|---") || line.starts_with("| folder |"))
            continue;
        // Only the first cell is read; a row without a closing bar is read to the end of the line.
        const size_t cellend = line.find('|', 1);
        const std::string cell = line.substr(1, cellend == std::string::npos ? std::string::npos : cellend - 1);
        for (auto match = std::sregex_iterator(cell.begin(), cell.end(), folder); match != std::sregex_iterator(); ++match)
            order.push_back(match->str());
    }
    return order;
}

std::vector<LAYERFAULT> layerfaults(const std::filesystem::path& top)
{
    const std::vector<std::string> order = readlayerorder(readtext(top / "ARCHITECTURE.md"));
    if (order.empty())
        return { { "ARCHITECTURE.md", "", "has no layout section to read the layer order from" } };
    // For a folder listed twice, emplace keeps the rank of its first listing.
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i)
        rank.emplace(order[i], i);

    std::vector<LAYERFAULT> faults;
    std::vector<INCLUDE> includes;
    std::set<std::string> unlisted;
    for (const std::string& file : productsources(top)) {
        const std::string folder = folderof(order, file);
        // A file at the top has no '/', so rfind's npos plus one gives an empty parent.
        const std::string parent = file.substr(0, file.rfind('/') + 1);
        // With "tree/" and "tree/sub/" listed, "tree/x/y.cpp" falls to "tree/" but sits in an
        // unlisted subfolder, so it is reported; "tree/a.cpp" is checked.
        if (folder.empty() || (parent != folder && listssubfolders(order, folder))) {
            // insert reports a new parent only once, so each unlisted folder gives one fault
            // whatever its number of sources.
            if (unlisted.insert(parent).second)
                faults.push_back({ file, "", "its folder " + parent + " is not in the layer order of ARCHITECTURE.md" });
            continue;
        }
        for (const std::string& target : quotedincludes(readtext(top / file)))
            includes.push_back({ file, target });
    }

    // The graph is built from all includes before any is judged, so the cycle search can see every
    // edge. Targets in no listed folder and includes within one folder add no edge.
    std::map<std::string, std::set<std::string>> edges;
    for (const INCLUDE& include : includes) {
        const std::string from = folderof(order, include.file);
        const std::string to = folderof(order, include.target);
        if (!to.empty() && to != from)
            edges[from].insert(to);
    }
    for (const INCLUDE& include : includes) {
        const std::string from = folderof(order, include.file);
        const std::string to = folderof(order, include.target);
        // Includes downward in the order pass; distinct listed folders have distinct ranks, so
        // every remaining include points to a later folder.
        if (to.empty() || to == from || rank[to] < rank[from])
            continue;
        std::string reason = "points up the order: " + to + " comes after " + from;
        // Searching from the target back to the including folder finds the path that this
        // include's edge closes into a loop.
        if (const std::string cycle = pathbetween(edges, to, from); !cycle.empty())
            reason += ", and closes the cycle " + from + " -> " + cycle;
        faults.push_back({ include.file, include.target, reason });
    }
    return faults;
}

} // namespace vkt::tree
