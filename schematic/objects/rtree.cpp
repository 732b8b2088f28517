/*
 * Builds the R-tree that rtree.h describes. An insert goes down to the leaf whose box would grow
 * least. An overfull node splits into itself and a new sibling, and that sibling is passed up so
 * the parent adopts it or splits in turn. A split that reaches the root puts a new root above the
 * two halves. The tree owns every node, and clear frees them through destroy.
 */
#include "schematic/objects/rtree.h"

#include <vector>

namespace {

double boxarea(const BOX& box)
{
    // A void box has no area, so the growth of a void box is the whole area of the box added to
    // it.
    return box.isvoid() ? 0.0 : double(box.width()) * double(box.height());
}

// How much the box's area grows when the other is added to it.
double growth(const BOX& box, const BOX& added)
{
    BOX grown = box;
    grown |= added;
    // Example: a 10 by 10 box (area 100) grown to cover a neighbour becomes 20 by 10 (area 200),
    // so the growth is 100.
    return boxarea(grown) - boxarea(box);
}

// A separation ratio of the split; a zero span (boxes of no size stand in one line) counts as none.
double separation(int64_t gap, int64_t span)
{
    return span == 0 ? 0.0 : double(gap) / double(span);
}

} // namespace

void RTREE::insert(const BOX& box, void* tag)
{
    // The first insert makes an empty root, which counts as a leaf because it has no entries.
    if (!root)
        root = new NODE;
    NODE* sibling = insertat(root, ENTRY { box, tag, nullptr });
    if (!sibling)
        return;
    // The root split, so a new root adopts the old root and its sibling; the tree grows by one
    // level at the top and every leaf stays at the same depth.
    auto* top = new NODE;
    adopt(top, ENTRY { root->cover, nullptr, root });
    adopt(top, ENTRY { sibling->cover, nullptr, sibling });
    root = top;
}

void RTREE::clear()
{
    destroy(root);
    root = nullptr;
}

void RTREE::destroy(NODE* node)
{
    if (!node)
        return;
    for (int i = 0; i < node->count; ++i)
        destroy(node->entries[i].child);
    delete node;
}

void RTREE::adopt(NODE* node, const ENTRY& entry)
{
    // No room check is made here: callers adopt only into a node below CAPACITY, or into a split's
    // halves, where the first seed plus at most four others is five.
    node->entries[node->count++] = entry;
    node->cover |= entry.box;
    if (entry.child)
        entry.child->parent = node;
}

RTREE::NODE* RTREE::insertat(NODE* node, const ENTRY& entry)
{
    if (node->isleaf()) {
        if (node->count < CAPACITY) {
            adopt(node, entry);
            return nullptr;
        }
        return split(node, entry);
    }
    // Ties keep the lower index, since only strictly smaller growth replaces the best.
    int best = 0;
    double least = growth(node->entries[0].box, entry.box);
    for (int i = 1; i < node->count; ++i) {
        const double grows = growth(node->entries[i].box, entry.box);
        if (grows < least) {
            least = grows;
            best = i;
        }
    }
    NODE* child = node->entries[best].child;
    NODE* sibling = insertat(child, entry);
    // After a split below, the child's cover is that of the half it kept, so its entry box is
    // refreshed; this node's own cover only ever widens.
    node->entries[best].box = child->cover;
    node->cover |= entry.box;
    if (!sibling)
        return nullptr;
    const ENTRY added { sibling->cover, nullptr, sibling };
    if (node->count < CAPACITY) {
        adopt(node, added);
        return nullptr;
    }
    return split(node, added);
}

RTREE::NODE* RTREE::split(NODE* node, const ENTRY& extra)
{
    // The five held entries and the extra one are pooled: six to share between two nodes.
    std::vector<ENTRY> all(node->entries, node->entries + node->count);
    all.push_back(extra);
    // Strict comparisons keep the earliest index on ties.
    size_t lowx2 = 0, highx1 = 0, lowy2 = 0, highy1 = 0;
    for (size_t i = 1; i < all.size(); ++i) {
        const BOX& b = all[i].box;
        if (b.x2 < all[lowx2].box.x2)
            lowx2 = i;
        if (b.x1 > all[highx1].box.x1)
            highx1 = i;
        if (b.y2 < all[lowy2].box.y2)
            lowy2 = i;
        if (b.y1 > all[highy1].box.y1)
            highy1 = i;
    }
    const BOX &bx = all[lowx2].box, &ax = all[highx1].box, &vy = all[lowy2].box, &wy = all[highy1].box;
    // Gap between the two extreme boxes over the distance they span. Example: boxes at x 0..10 and
    // 30..40 give a gap of 20 over a span of 40, so 0.5.
    const double alongx = separation(int64_t(ax.x1) - bx.x2, int64_t(ax.x2) - bx.x1);
    const double alongy = separation(int64_t(wy.y1) - vy.y2, int64_t(wy.y2) - vy.y1);
    // The axis with the greater separation picks the seeds; a tie goes to y.
    size_t first = alongx > alongy ? lowx2 : lowy2;
    size_t second = alongx > alongy ? highx1 : highy1;
    // One entry can be both extremes, for example when all six boxes are equal, so the second seed
    // falls back to entry 0 or 1 to keep the seeds distinct.
    if (first == second)
        second = first == 0 ? 1 : 0;

    auto* sibling = new NODE;
    node->count = 0;
    node->cover = all[first].box;
    sibling->cover = all[second].box;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i == first || i == second)
            continue;
        const ENTRY& entry = all[i];
        const double mine = growth(node->cover, entry.box), theirs = growth(sibling->cover, entry.box);
        bool tosibling;
        if (mine != theirs)
            tosibling = theirs < mine;
        else if (boxarea(node->cover) != boxarea(sibling->cover))
            tosibling = boxarea(sibling->cover) < boxarea(node->cover);
        else if (node->count != sibling->count)
            tosibling = sibling->count < node->count;
        else
            tosibling = (coin() & 1) == 0;
        adopt(tosibling ? sibling : node, entry);
    }
    // The seeds are adopted last because the covers already start from their boxes; adopt still
    // sets a seed child's parent.
    adopt(node, all[first]);
    adopt(sibling, all[second]);
    // The caller adopts the sibling into this same parent, or at the root insert makes a new root
    // over both.
    sibling->parent = node->parent;
    return sibling;
}
