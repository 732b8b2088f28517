#pragma once

// The router's R-tree of boxes, each entry tagged with an item of its user's (an obstacle's object,
// a search node, or nothing for a piece of a path already fixed). Nodes hold up to five entries;
// an overfull node splits around the two entries that lie farthest apart, and an entry that could
// go to either half goes where the cover grows least, then to the smaller cover, then to the half
// with fewer entries, then by a coin of its own generator, seeded so that runs repeat.

#include <cstdint>
#include <random>

#include "platform/ombrel/box.h"

class RTREE {
public:
    static constexpr int CAPACITY = 5;

    explicit RTREE(uint32_t seed = 1)
        : coin(seed)
    {
    }
    RTREE(const RTREE&) = delete;
    RTREE& operator=(const RTREE&) = delete;
    ~RTREE() { clear(); }

    void insert(const BOX& box, void* tag);
    // Calls visit(box, tag) for every entry whose box meets the area, until it answers false;
    // false when it was stopped.
    template <class F> bool search(const BOX& area, F&& visit) const { return search(root, area, visit); }
    void clear();
    int empty() const { return root == nullptr; }

private:
    struct NODE;
    struct ENTRY {
        BOX box;
        void* tag = nullptr;
        NODE* child = nullptr;
    };
    struct NODE {
        NODE* parent = nullptr;
        int count = 0;
        ENTRY entries[CAPACITY];
        BOX cover;
        bool isleaf() const { return count == 0 || entries[0].child == nullptr; }
    };

    // Inserts below the node; the new sibling when the node split, else null.
    NODE* insertat(NODE* node, const ENTRY& entry);
    // Splits the full node and the entry between it and a new sibling, which is answered.
    NODE* split(NODE* node, const ENTRY& extra);
    void adopt(NODE* node, const ENTRY& entry);
    static void destroy(NODE* node);

    template <class F> static bool search(const NODE* node, const BOX& area, F& visit)
    {
        if (!node)
            return true;
        for (int i = 0; i < node->count; ++i) {
            const ENTRY& entry = node->entries[i];
            if (!entry.box.intersects(area))
                continue;
            if (entry.child ? !search(entry.child, area, visit) : !visit(entry.box, entry.tag))
                return false;
        }
        return true;
    }

    NODE* root = nullptr;
    std::minstd_rand coin;
};
