#pragma once

// The wire router: an orthogonal path from a start point to a target inside a routing box, around
// the objects and wires of the sheet. A best-first search over probe steps on the 0.1 inch grid,
// each step running to a stop line near the target's coordinates or to the grid line before an
// obstacle, with an R-tree of obstacle boxes and one of the segments already explored; then a
// tidying pass takes out U-turns, Z bends and staircases. Text (the parts' labels) is kept clear of
// where a route around it exists, and crossed where none does. One run per router, made on the
// stack:
//     WIREROUTER router;
//     router.markobstacles(getwirelist(), getobjectlist());
//     if (router.route(start, target, box, path, 0, 0, ROUTEPOINTS)) ...
// Wires stay orthogonal: where no route exists at all, square() gives one corner through whatever
// lies between. Directions: 1 +x, 2 +y, 3 -x, 4 -y, 0 none.

#include <cstdint>
#include <deque>
#include <span>
#include <unordered_set>
#include <vector>

#include "platform/ombrel/box.h"
#include "schematic/objects/rtree.h"

class BASE;
class OBJECTLIST;
struct LINE;

constexpr int ROUTEGRID = 254000; // the grid the router steps on (0.1 inch)
constexpr int ROUTEPOINTS = 11; // the point limit every caller passes
constexpr int ROUTEEXPANSIONS = 1500; // the search gives up after this many without a goal

// What the searches of a router met of the lists it marks as they reach them: the tiles whose
// items were marked, and a digest of the obstacles and text those items put there. A search
// between the same ends in the same box that meets the same digest over the same tiles runs alike.
struct ROUTEREACH {
    std::vector<uint64_t> tiles;
    uint64_t digest = 0;
};

class WIREROUTER {
public:
    // The seed of the coin that breaks ties of the R-trees' splits, so that routes repeat.
    explicit WIREROUTER(uint32_t seed = 1);
    WIREROUTER(const WIREROUTER&) = delete;
    WIREROUTER& operator=(const WIREROUTER&) = delete;
    ~WIREROUTER();

    // A box the router keeps wires out of, asking the owner (null: always blocks).
    void addobstacle(const BOX& box, BASE* owner);
    // A text as it is shown: kept clear of while a route around it exists. Void texts are left out.
    void addtext(const BOX& shown);
    // markobstacle of every item of the lists (either may be null), the first list first: with an
    // area only of the items that may lie in it (those farther away cannot block inside it), and
    // never of the item left out. With an area the items are marked as the search reaches them,
    // a tile at a time, so that a route costs what lies near its search, not what the area holds.
    void markobstacles(OBJECTLIST* first, OBJECTLIST* second, const BOX* within = nullptr, const BASE* except = nullptr);

    // Appends the route from start to target to the path (whose points so far become obstacles):
    // one clear of text where there is one, else one across it; 0 when there is none (the path
    // unchanged).
    int route(POINT start, POINT target, const BOX& box, std::vector<POINT>& path, int direction, int bias,
        int limit);
    // Appends one corner and the target to the path, each unless it repeats the path's last point:
    // the corner of the two whose legs are clear (horizontal first before vertical first), else the
    // horizontal one through whatever lies between. For wires that no route reaches.
    void square(POINT start, POINT target, std::vector<POINT>& path);
    // One corner between start and target, the first leg along the direction's axis (vertical for
    // 2 and 4); appended when neither leg is blocked. 0 when blocked.
    int onecorner(POINT start, POINT target, const BOX& box, std::vector<POINT>& path, int direction);
    // Whether the horizontal or vertical segment is blocked by an obstacle or text (its ends at the
    // start or target point do not count); other segments are never blocked.
    int linetest(POINT a, POINT b);
    // Whether no horizontal or vertical segment of the points is blocked; their first and last
    // points are taken as the pins at the ends.
    int pathtest(const std::vector<POINT>& points);

    // How many nodes the last route expanded.
    int getexpansions() const { return expansions; }
    // How many searches the last route ran: a second, across text, only where text changed what
    // the first met.
    int getsearches() const { return searches; }
    // What the searches so far met.
    ROUTEREACH getreach() const;
    // The digest of what the lists put over the tiles now, for a router that has searched nothing
    // yet; it is left as it was.
    uint64_t digestover(const std::vector<uint64_t>& tiles);

private:
    struct NODE {
        POINT at;
        uint64_t cost = 0;
        uint64_t distance = 0;
        int bends = 0;
        int direction = 0;
        NODE* parent = nullptr;
        uint64_t order = 0; // arrival order among equal costs
    };

    // The path's points so far as obstacles without an object, in the obstacle index or the
    // explored one.
    static void fixpath(const std::vector<POINT>& path, RTREE& index);
    // A list whose items are marked as the search reaches them.
    struct SOURCE {
        OBJECTLIST* list;
        BOX within;
        const BASE* except;
    };

    // Marks the items of the sources that may lie in the area, those of every tile it meets.
    void reveal(const BOX& area);
    void revealtile(uint64_t tile);
    // An entry of the obstacle or the text index into the digest.
    void digestentry(const BOX& box, const void* owner, uint64_t kind);
    // One search from the start with text kept clear of or not; the corners found, start first, or
    // none.
    std::vector<POINT> attempt(const std::vector<POINT>& path);
    void search();
    // The length of the step from the node in the direction; 0 when none.
    int64_t steplength(const NODE& node, int direction);
    void makechild(NODE* parent, int direction, int64_t length);
    // The corners of the route found, start first.
    std::vector<POINT> readback() const;
    void tidy(std::vector<POINT>& points);
    // Whether every new segment of the points from first to last (indexes) passes the line test.
    int clear(const std::vector<POINT>& points, size_t first, size_t last);

    RTREE obstacles;
    RTREE texts;
    RTREE explored;
    std::vector<SOURCE> sources;
    std::unordered_set<uint64_t> revealed; // the tiles whose items are marked
    std::unordered_set<const BASE*> marked;
    std::vector<BASE*> met;
    uint64_t digest = 0; // of every entry the sources' items made
    bool digestonly = false; // entries go into the digest alone
    int avoidtext = 1;
    // Whether text changed what a search or a line test found: only then can a search across text
    // find what one clear of it did not.
    bool textmattered = false;
    POINT start;
    POINT target;
    BOX box;
    int bendlimit = 0;
    uint64_t distancelimit = 0;
    std::deque<NODE> nodes;
    std::vector<NODE*> open; // a heap on (cost, order)
    NODE* goal = nullptr;
    uint64_t arrivals = 0;
    int expansions = 0;
    int searches = 0;
};

// The direction of the step from a to b along one axis; 0 when they are equal or not aligned.
int stepdirection(POINT a, POINT b);

// For items that keep wires out of boxes of their own (a body, a point) and leave their pins, which
// lie outside them, free to route from: whether the probe meets any of the parts, the union of those
// it meets as the box. Void parts are left out.
int blockingparts(const LINE& probe, std::span<const BOX> parts, BOX* box);
