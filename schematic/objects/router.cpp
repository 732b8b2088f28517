/*
 * Keeps sheet obstacles and text boxes in R-trees and runs a best-first search between them.
 * Obstacles are marked either at once or a tile at a time as the search reaches them, and every
 * entry's hash is added into one order-free digest. route() runs attempt() once keeping clear of
 * text, and again across text only when text changed what the first run met, then tidies the
 * corners. attempt() seeds the search at the start node. search() pops the cheapest node,
 * steplength() works out how far each direction may run, and makechild() queues the child and
 * records its run in the explored tree. readback() walks the parents back from the goal; start,
 * target, box and avoidtext are set by each public entry before any line test reads them.
 */
#include "schematic/objects/router.h"

#include <algorithm>
#include <typeinfo>

#include "platform/ombrel/shapes.h"
#include "schematic/objects/base.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/objectlist.h"

namespace {

constexpr int64_t G = ROUTEGRID;
// How far beside a probe an obstacle still stops it at its far edge.
constexpr int64_t BESIDE = 2 * G;
// The side of the tiles in which the items of the lists are marked as the search reaches them.
constexpr int64_t TILE = 10 * G;

// Floor division, so negative coordinates fall into the tile below: -1 gives -((1 + TILE - 1) /
// TILE) = -1, not 0.
int64_t tileof(int64_t a)
{
    return a >= 0 ? a / TILE : -((-a + TILE - 1) / TILE);
}

// Each tile index is cut to 32 bits; revealtile sign-extends each half to get negative indexes
// back.
uint64_t tilekey(int64_t x, int64_t y)
{
    return uint64_t(uint32_t(x)) << 32 | uint32_t(y);
}

// A mixing step of a 64-bit hash.
uint64_t mix(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
    hash ^= hash >> 31;
    hash *= 0xBF58476D1CE4E5B9ULL;
    return hash ^ (hash >> 29);
}

// The largest grid line strictly below a, and the smallest strictly above it.
int64_t snapbelow(int64_t a)
{
    // Floors a to the grid, then steps down one line when a already lies on one: 300000 gives
    // 254000, 254000 gives 0, -1 gives -254000.
    int64_t line = (a >= 0 ? a / G : -((-a + G - 1) / G)) * G;
    return line == a ? line - G : line;
}

int64_t snapabove(int64_t a)
{
    // Ceiling counterpart: 1 gives 254000, and 254000 gives 508000.
    int64_t line = (a >= 0 ? (a + G - 1) / G : -(-a / G)) * G;
    return line == a ? line + G : line;
}

bool horizontal(int direction)
{
    return direction == 1 || direction == 3;
}

int forwards(int direction)
{
    return direction == 1 || direction == 2 ? 1 : -1;
}

int reverseof(int direction)
{
    // 1 and 3 swap, and so do 2 and 4 ((4 + 1) % 4 + 1 = 2); 0 stays 0.
    return direction ? (direction + 1) % 4 + 1 : 0;
}

int64_t along(POINT p, int direction)
{
    return horizontal(direction) ? p.x : p.y;
}

POINT stepped(POINT p, int direction, int64_t length)
{
    // Moves only the coordinate of the direction's axis, backwards for 3 and 4.
    const int64_t to = along(p, direction) + forwards(direction) * length;
    return horizontal(direction) ? POINT(int32_t(to), p.y) : POINT(p.x, int32_t(to));
}

} // namespace

int stepdirection(POINT a, POINT b)
{
    if (a.y == b.y && a.x != b.x)
        return b.x > a.x ? 1 : 3;
    if (a.x == b.x && a.y != b.y)
        return b.y > a.y ? 2 : 4;
    return 0;
}

WIREROUTER::WIREROUTER(uint32_t seed)
    : obstacles(seed)
    , explored(seed)
{
}

WIREROUTER::~WIREROUTER() = default;

void WIREROUTER::addobstacle(const BOX& area, BASE* owner)
{
    // Invalid boxes enter neither the digest nor the tree.
    if (!area.isvalid())
        return;
    // Its class too: what blocks a probe is the owner's to answer.
    digestentry(area, owner, owner ? uint64_t(reinterpret_cast<uintptr_t>(&typeid(*owner))) : 0);
    if (!digestonly)
        obstacles.insert(area, owner);
}

void WIREROUTER::addtext(const BOX& shown)
{
    // Shrunk by one unit each side; a text too thin to survive that is left out.
    BOX area = shown;
    area.grow(-1);
    if (!area.isvalid())
        return;
    // Kind 1 with no owner tells text entries apart from obstacles in the digest.
    digestentry(area, nullptr, 1);
    if (!digestonly)
        texts.insert(area, nullptr);
}

void WIREROUTER::digestentry(const BOX& box, const void* owner, uint64_t kind)
{
    // Owner addresses are hashed, so digests only compare between runs over the same objects in
    // memory.
    uint64_t hash = mix(mix(0, uint64_t(uint32_t(box.x1)) << 32 | uint32_t(box.y1)),
        uint64_t(uint32_t(box.x2)) << 32 | uint32_t(box.y2));
    hash = mix(mix(hash, uint64_t(reinterpret_cast<uintptr_t>(owner))), kind);
    // A sum: the order the items are marked in does not count.
    digest += hash;
}

ROUTEREACH WIREROUTER::getreach() const
{
    // The tiles come from an unordered set, so their order is unspecified.
    return ROUTEREACH { std::vector<uint64_t>(revealed.begin(), revealed.end()), digest };
}

// Marks the tiles' items with entries feeding the digest alone, then zeroes the digest and clears
// the revealed and marked sets, leaving a fresh router as it was.
uint64_t WIREROUTER::digestover(const std::vector<uint64_t>& tiles)
{
    digestonly = true;
    for (uint64_t tile : tiles)
        if (revealed.insert(tile).second)
            revealtile(tile);
    const uint64_t found = digest;
    digestonly = false;
    digest = 0;
    revealed.clear();
    marked.clear();
    return found;
}

void WIREROUTER::markobstacles(OBJECTLIST* first, OBJECTLIST* second, const BOX* within, const BASE* except)
{
    // The marked set is not cleared here, so an item reached through both lists marks itself once.
    for (OBJECTLIST* list : { first, second }) {
        if (!list)
            continue;
        if (within) {
            sources.push_back(SOURCE { list, *within, except });
            revealed.clear(); // the tiles revealed so far hold this list's items too
            continue;
        }
        // Without an area every item but the excluded one marks itself at once.
        for (BASE* item = list->first(); item; item = item->getnext())
            if (item != except)
                item->markobstacle(*this);
    }
}

void WIREROUTER::reveal(const BOX& area)
{
    if (sources.empty() || area.isvoid())
        return;
    // Covers every tile the area touches, both ends included.
    for (int64_t ty = tileof(area.y1); ty <= tileof(area.y2); ++ty)
        for (int64_t tx = tileof(area.x1); tx <= tileof(area.x2); ++tx)
            if (const uint64_t tile = tilekey(tx, ty); revealed.insert(tile).second)
                revealtile(tile);
}

void WIREROUTER::revealtile(uint64_t key)
{
    const int64_t tx = int32_t(key >> 32), ty = int32_t(key & 0xFFFFFFFF);
    // The tile ends one unit before the next one starts; clampcoord keeps each corner in the
    // coordinate range.
    const BOX tile(clampcoord(tx * TILE), clampcoord(ty * TILE), clampcoord((tx + 1) * TILE - 1),
        clampcoord((ty + 1) * TILE - 1));
    for (const SOURCE& source : sources) {
        source.list->collect(tile, met, 1);
        for (BASE* item : met)
            if (item != source.except
                && (item->getrecordedarea().intersects(source.within) || (item->getflags() & OBJ_DRAW))
                && marked.insert(item).second)
                item->markobstacle(*this);
    }
}

int WIREROUTER::linetest(POINT a, POINT b)
{
    // Diagonal and zero-length segments never block.
    const int direction = stepdirection(a, b);
    if (!direction)
        return 0;
    // Ends on a pin are pulled in one unit so the pin's own obstacle does not block. For a
    // one-unit segment from start to target the ends cross over, and the next test reports it
    // clear.
    if (a == start || a == target)
        a = stepped(a, direction, 1);
    if (b == start || b == target)
        b = stepped(b, reverseof(direction), 1);
    if (stepdirection(a, b) != direction && a != b)
        return 0;
    const LINE probe(a, b);
    const BOX span(a, b);
    reveal(span);
    // The visitor stops the search at an untagged entry (a path segment) or at one whose owner
    // reports the probe blocked; search then returns false.
    const bool blocked = !obstacles.search(span, [&](const BOX&, void* tag) {
        BOX blocking;
        return tag && !static_cast<BASE*>(tag)->getobstacle(probe, &blocking);
    });
    if (blocked)
        return 1;
    // Any text entry over the span blocks; textmattered tells route that a search across text
    // could find more.
    if (avoidtext && !texts.search(span, [](const BOX&, void*) { return false; })) {
        textmattered = true;
        return 1;
    }
    return 0;
}

// Sets start and target so linetest exempts the end pins; returns 1 when clear, the reverse of
// linetest's sense.
int WIREROUTER::pathtest(const std::vector<POINT>& points)
{
    if (points.empty())
        return 1;
    start = points.front();
    target = points.back();
    for (size_t i = 1; i < points.size(); ++i)
        if (linetest(points[i - 1], points[i]))
            return 0;
    return 1;
}

void WIREROUTER::fixpath(const std::vector<POINT>& path, RTREE& index)
{
    for (size_t i = 1; i < path.size(); ++i) {
        POINT to = path[i];
        const int direction = stepdirection(path[i - 1], to);
        // The last segment stops one unit short, because its end is where the next route starts.
        if (i + 1 == path.size() && direction)
            to = stepped(to, reverseof(direction), 1);
        index.insert(BOX(path[i - 1], to), nullptr);
    }
}

int WIREROUTER::onecorner(POINT from, POINT to, const BOX& within, std::vector<POINT>& path, int direction)
{
    start = from;
    target = to;
    box = within;
    fixpath(path, obstacles);
    // Directions 2 and 4 give the vertical-first corner.
    const POINT corner = direction == 2 || direction == 4 ? POINT(from.x, to.y) : POINT(to.x, from.y);
    const int blocked = linetest(from, corner) || linetest(corner, to);
    explored.clear();
    if (blocked)
        return 0;
    for (POINT p : { corner, to })
        if (path.empty() || path.back() != p)
            path.push_back(p);
    return 1;
}

int WIREROUTER::route(POINT from, POINT to, const BOX& within, std::vector<POINT>& path, int, int, int limit)
{
    start = from;
    target = to;
    box = within;
    // A limit of 11 gives 10 bends; below 2 the search may never turn.
    bendlimit = limit < 2 ? 0 : limit - 1;
    // Twice width plus height: a 10G by 5G box allows a total run of 30G.
    distancelimit = 2 * uint64_t(std::max<int64_t>(0, within.width()) + std::max<int64_t>(0, within.height()));
    // The path so far stays among this router's obstacles for later calls.
    fixpath(path, obstacles);
    textmattered = false;
    searches = 1;
    std::vector<POINT> corners = attempt(path);
    // A second search runs only when text changed the first; avoidtext goes back to 1 afterwards
    // for later calls.
    if (corners.empty() && textmattered) {
        avoidtext = 0;
        searches = 2;
        corners = attempt(path);
    }
    if (!corners.empty())
        tidy(corners);
    avoidtext = 1;
    if (corners.empty())
        return 0;
    // Corners begin with the start, which is skipped when the path already ends there.
    for (POINT p : corners)
        if (path.empty() || path.back() != p)
            path.push_back(p);
    return 1;
}

std::vector<POINT> WIREROUTER::attempt(const std::vector<POINT>& path)
{
    nodes.clear();
    open.clear();
    goal = nullptr;
    arrivals = 0;
    expansions = 0;
    fixpath(path, explored);
    std::vector<POINT> corners;
    bool enclosed = true;
    // When a G step from the target is blocked in all four directions, the search is not run.
    for (int direction = 1; direction <= 4; ++direction)
        enclosed = enclosed && linetest(target, stepped(target, direction, G));
    if (!enclosed && start != target) {
        // nodes is a deque, so pointers into it stay valid as it grows.
        nodes.push_back(NODE { start });
        open.push_back(&nodes.back());
        search();
        if (goal)
            corners = readback();
    }
    explored.clear();
    nodes.clear();
    open.clear();
    return corners;
}

void WIREROUTER::square(POINT from, POINT to, std::vector<POINT>& path)
{
    start = from;
    target = to;
    const POINT corners[] = { POINT(to.x, from.y), POINT(from.x, to.y) };
    POINT chosen = corners[0];
    // Tries the horizontal-first corner before the vertical one, first avoiding text and then
    // across it. The early return leaves both loops, and if no corner is clear the
    // horizontal-first one is kept.
    [&] {
        for (avoidtext = 1; avoidtext >= 0; --avoidtext)
            for (POINT corner : corners)
                if (!linetest(from, corner) && !linetest(corner, to)) {
                    chosen = corner;
                    return;
                }
    }();
    avoidtext = 1;
    for (POINT p : { chosen, to })
        if (path.empty() || path.back() != p)
            path.push_back(p);
}

void WIREROUTER::search()
{
    // A min-heap on cost; equal costs go to the earlier arrival.
    auto after = [](const NODE* a, const NODE* b) { return a->cost != b->cost ? a->cost > b->cost : a->order > b->order; };
    for (expansions = 0; !open.empty(); ++expansions) {
        // The expansion cap applies only while no goal is found.
        if (expansions >= ROUTEEXPANSIONS && !goal)
            break;
        NODE* head = open.front();
        // Costs only grow along a path, so no node still open can beat a goal cheaper than the
        // head.
        if (goal && goal->cost < head->cost)
            break;
        std::pop_heap(open.begin(), open.end(), after);
        open.pop_back();
        int64_t lengths[5] = {};
        // All four lengths are taken before any child exists, because makechild adds to the
        // explored tree that steplength consults.
        for (int direction = 1; direction <= 4; ++direction)
            lengths[direction] = steplength(*head, direction);
        for (int direction = 1; direction <= 4; ++direction) {
            const size_t before = open.size();
            makechild(head, direction, lengths[direction]);
            if (open.size() > before)
                std::push_heap(open.begin(), open.end(), after);
        }
    }
}

int64_t WIREROUTER::steplength(const NODE& node, int direction)
{
    if (node.direction) {
        // Until bendlimit is reached a node may go any way but back; after that, only straight on.
        // The start node has no direction and may go any way.
        if (node.bends < bendlimit ? direction == reverseof(node.direction) : direction != node.direction)
            return 0;
    }
    const int sign = forwards(direction);
    const int64_t p = along(node.at, direction);
    const int64_t h = along(target, direction);
    const int64_t edge = horizontal(direction) ? (sign > 0 ? box.x2 : box.x1) : (sign > 0 ? box.y2 : box.y1);
    int64_t stop;
    // Runs stop at grid lines beside the target, or at the box edge. With G = 254000 and h =
    // 1000000, p = 0 stops at 746000, then 1000000, then 1254000, then at the edge.
    if (sign > 0)
        stop = std::min(p < h - G ? h - G : p < h ? h : p < h + G ? h + G : edge, edge);
    else
        stop = std::max(p > h + G ? h + G : p > h ? h : p > h - G ? h - G : edge, edge);
    int64_t length = (stop - p) * sign;
    if (length <= 0)
        return 0;
    // The first step from the start goes at most one grid step.
    if (!node.parent)
        length = std::min(length, G);

    POINT near = node.at, far = stepped(node.at, direction, length);
    if (near == start || near == target)
        near = stepped(near, direction, 1);
    if (far == start || far == target)
        far = stepped(far, reverseof(direction), 1);
    const LINE probe(near, far);
    const BOX span(near, far);
    // An entry met shortens the run: one that blocks to the grid line before it, one that does not
    // to a grid line beside it (before it, else past it), so that the search gains nodes there.
    auto shorten = [&](const BOX& entry, bool blocks, const BOX& blocking) {
        // A blocking entry is measured by the box its owner reported, any other by its own box.
        const BOX& edges = blocks ? blocking : entry;
        const int64_t low = horizontal(direction) ? edges.x1 : edges.y1;
        const int64_t high = horizontal(direction) ? edges.x2 : edges.y2;
        // Example: sign > 0, p = 0, low = 600000: snapbelow gives 508000, so before = 508000.
        const int64_t before = ((sign > 0 ? snapbelow(low) : snapabove(high)) - p) * sign;
        if (blocks) {
            // A blocking entry can cut the run to 0, which refuses the step.
            length = std::min(length, std::max<int64_t>(0, before));
            return;
        }
        // A non-blocking entry stops the run at the line before it if that shortens the run, else
        // at the line just past it.
        const int64_t past = ((sign > 0 ? snapabove(high) : snapbelow(low)) - p) * sign;
        if (before > 0 && before < length)
            length = before;
        else if (past > 0 && past < length)
            length = past;
    };
    reveal(span);
    obstacles.search(span, [&](const BOX& entry, void* tag) {
        BOX blocking = entry;
        // Untagged entries always block.
        shorten(entry, !tag || static_cast<BASE*>(tag)->getobstacle(probe, &blocking), blocking);
        return true;
    });
    // Text that leaves every step as the obstacles made it cannot change the search.
    auto textshortens = [&](const BOX& area, auto&& visit) {
        const int64_t before = length;
        texts.search(area, visit);
        textmattered = textmattered || length != before;
    };
    if (avoidtext)
        textshortens(span, [&](const BOX& entry, void*) {
            shorten(entry, true, entry);
            return true;
        });
    if (length <= 0)
        return 0;
    if (along(stepped(node.at, direction, length), direction) == edge) {
        // A run to the box's edge is refused. A node stopped before an obstacle stands up to a step
        // (and the unit its box was shrunk by) beside it, so its probe along the obstacle's side
        // meets nothing and would end there: the obstacles close beside the probe stop it as ones
        // it passes, or no route could get round them.
        BOX corridor = span;
        if (horizontal(direction)) {
            corridor.y1 = clampcoord(int64_t(corridor.y1) - BESIDE);
            corridor.y2 = clampcoord(int64_t(corridor.y2) + BESIDE);
        } else {
            corridor.x1 = clampcoord(int64_t(corridor.x1) - BESIDE);
            corridor.x2 = clampcoord(int64_t(corridor.x2) + BESIDE);
        }
        auto beside = [&](const BOX& entry, void*) {
            shorten(entry, false, entry);
            return true;
        };
        reveal(corridor);
        obstacles.search(corridor, beside);
        if (avoidtext)
            textshortens(corridor, beside);
    }
    const POINT to = stepped(node.at, direction, length);
    // A run that still reaches the edge is refused.
    if (along(to, direction) == edge)
        return 0;
    // Untagged path segments, and runs made by nodes with exactly one more bend, refuse the step.
    const bool crosses = !explored.search(BOX(node.at, to), [&](const BOX&, void* tag) {
        return tag && static_cast<NODE*>(tag)->bends == node.bends + 1;
    });
    return crosses ? 0 : length;
}

void WIREROUTER::makechild(NODE* parent, int direction, int64_t length)
{
    if (length <= 0 || parent->distance + uint64_t(length) > distancelimit)
        return;
    const POINT from = parent->at;
    // Moving toward the target costs 1 per unit, away 2, and a bend adds G. Example: from (3G, 0)
    // to target (5G, 0), a G step in +y is away and a bend, so it costs 2G + G = 3G.
    const bool approaches = direction == 1 ? from.x < target.x
        : direction == 2                  ? from.y < target.y
        : direction == 3                  ? target.x < from.x
                                          : target.y < from.y;
    const bool bend = parent->direction && parent->direction != direction;
    NODE child;
    child.at = stepped(from, direction, length);
    child.cost = parent->cost + uint64_t(length) * (approaches ? 1 : 2) + (bend ? uint64_t(G) : 0);
    child.distance = parent->distance + uint64_t(length);
    child.bends = parent->bends + (bend ? 1 : 0);
    child.direction = direction;
    child.parent = parent;
    child.order = arrivals++;
    // A goal is kept out of the open heap and the explored tree; only a cheaper arrival replaces
    // it.
    if (child.at == target) {
        if (!goal || child.cost < goal->cost) {
            nodes.push_back(child);
            goal = &nodes.back();
        }
        return;
    }
    nodes.push_back(child);
    NODE* made = &nodes.back();
    open.push_back(made);
    // The run is recorded up to one unit before the child's point and tagged with the child.
    explored.insert(BOX(from, stepped(child.at, reverseof(direction), 1)), made);
}

std::vector<POINT> WIREROUTER::readback() const
{
    // A parent's point is kept where the direction changes, and the start is always kept. For
    // start to A (+x), A to B (+x), B to goal (+y), the corners are start, B, goal.
    std::vector<POINT> corners { goal->at };
    for (const NODE* node = goal; node->parent; node = node->parent) {
        const NODE* parent = node->parent;
        if (!parent->parent || parent->direction != node->direction)
            corners.push_back(parent->at);
    }
    std::reverse(corners.begin(), corners.end());
    return corners;
}
