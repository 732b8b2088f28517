#pragma once

// The safe-operating-area checks of a deck of ours under edits: how many warnings (the reference's
// count on the same deck, where its check is not mended) and some of them word for word.

#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace decktest {

struct SafeAreaCase {
    std::vector<std::pair<std::string, std::string>> edits; // text of the deck replaced, first match
    std::size_t count;
    std::vector<std::string> some; // warnings there are, without "warning: "
};

inline void expectsafearea(const char* deck, std::span<const SafeAreaCase> cases)
{
    for (const SafeAreaCase& c : cases) {
        std::string text = deckfile(deck);
        std::string named = deck;
        for (const auto& [from, to] : c.edits) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
            named += " [" + from + " -> " + to + "]";
        }
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << named << "\n" << r.err;
        const std::vector<std::string> list = r.warnings(" (model ");
        EXPECT_EQ(list.size(), c.count) << named << "\n" << r.err;
        for (const std::string& one : c.some)
            EXPECT_NE(std::find(list.begin(), list.end(), one), list.end()) << named << ": " << one << "\n"
                                                                            << r.err;
    }
}

} // namespace decktest
