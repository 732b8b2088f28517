// Another simulator's diode, resistor and back-annotation cards as the reference's "lt"
// compatibility mode reads them: the translation's cards against the reference's listing of the
// same cards (spaces aside), the modes that ask for it, and a bridge of such diodes beside ngspice-39.
#include "host/deckrun/deck.h"
#include "host/deckrun/ltcards.h"
#include "host/deckrun/tests/modedecks.h"
#include "host/deckrun/tests/rundeck.h"
#include "simulator/kernel/spicedeck/spicedeck.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The cards of `deck` (one a line, numbered from 1, the title first) as the translation leaves them.
std::string translate(const std::string& deck, const std::set<int32_t>* only = nullptr)
{
    std::vector<deckrun::LineText> cards;
    std::istringstream lines("title\n" + deck);
    int32_t number = 0;
    for (std::string line; std::getline(lines, line);)
        cards.push_back({ ++number, line });
    std::string out;
    for (const deckrun::LineText& card : deckrun::translatelt(cards, only))
        if (card.line > 1)
            out += card.text + "\n";
    return out;
}

} // namespace

TEST(LtCards, TranslatesAsTheReference)
{
    struct Case {
        const char* cards;
        const char* translated;
    };
    const Case cases[] = {
        // Any of the other simulator's parameters makes a sidiode; the D card's further words go.
        { "d1 a k sd 2 off\n.model sd d(ron=0.7 vfwd=1 noiseless)\n",
            "ad1 a k asd\n.model asd sidiode(ron=0.7 vfwd=1 )\n" },
        { ".model sd d (revilimit = 7)\nd2 a k sd\n", ".model asd sidiode (revilimit = 7)\nad2 a k asd\n" },
        // A plain diode, a parameter's name inside another's, and another device type stay.
        { "d1 a k pn\n.model pn d(is=1e-14 n=1.2 noiseless)\n",
            "d1 a k pn\n.model pn d(is=1e-14 n=1.2 noiseless)\n" },
        { "d1 a k pn\n.model pn d(ronx=1)\n.model q npn(ron=1)\n",
            "d1 a k pn\n.model pn d(ronx=1)\n.model q npn(ron=1)\n" },
        // A subcircuit's model serves its own D cards; a top model serves them all.
        { ".subckt s a k\nd1 a k in\nd2 a k top\n.model in d(roff=1meg)\n.ends\n.subckt t a k\nd1 a k "
          "in\n.ends\n"
          ".model top d(epsilon=0.1)\nd3 a k in\n",
            ".subckt s a k\nad1 a k ain\nad2 a k atop\n.model ain sidiode(roff=1meg)\n.ends\n.subckt t a "
            "k\nd1 a k "
            "in\n.ends\n.model atop sidiode(epsilon=0.1)\nd3 a k in\n" },
        // NOISELESS as a word of its own on an R card; .backanno left as a note.
        { "r1 a b 1k noiseless\nr2 a b 1k noiselessly\n.backanno\n",
            "r1 a b 1k noisy=0\nr2 a b 1k noiselessly\n* .backanno\n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(translate(c.cards), c.translated) << c.cards;

    // Cards outside `only` (as the mode without "a" leaves the deck's own) stay as they are.
    const std::set<int32_t> included { 4 };
    EXPECT_EQ(translate("d1 a k sd\n.model sd d(ron=1)\nr1 a b 1 noiseless\n", &included),
        "d1 a k sd\n.model sd d(ron=1)\nr1 a b 1 noisy=0\n");
}

// The deck reader translates in mode "lt": with "a" the deck's own cards, else only those of the
// files it includes; another mode leaves them alone. A deck without subcircuits that a mode
// translates is read whole, where the translations are made.
TEST(LtCards, DeckTranslatesWhenItsFolderAsks)
{
    const std::string deck
        = "diodes\nd1 1 0 own\n.model own d(ron=1)\n.include lib.inc\n.tran 1n 10n\n.end\n";
    const std::string library = "d2 1 0 lib\n.model lib d(vfwd=0.5)\n";
    struct Case {
        const char* modes;
        bool own;
        bool included;
        bool whole;
    };
    const Case cases[]
        = { { "set ngbehavior=lta\n", true, true, true }, { "set ngbehavior=lt\n", false, true, true },
              { "set ngbehavior=psa\n", false, false, true }, { "", false, false, false } };
    for (const Case& c : cases) {
        deckrun::Deck reader;
        std::string error;
        ASSERT_TRUE(reader.read(decktest::writemodedeck("ltcards", c.modes, deck, library), &error)) << error;
        EXPECT_EQ(reader.hierarchical(), c.whole) << c.modes;
        const std::string cards = decktest::expandedcards(reader);
        EXPECT_EQ(cards.find("ad1 1 0 aown") != std::string::npos, c.own) << c.modes << cards;
        EXPECT_EQ(cards.find("ad2 1 0 alib") != std::string::npos, c.included) << c.modes << cards;
    }
}

// A bridge of sidiodes, one model in a subcircuit, its output through uplim and a source through
// dnlim_tanh, each in and beyond its corner; values are ngspice-39's at those times.
TEST(LtCards, BridgeOfSidiodesFollowsTheReference)
{
    const decktest::Result r { 0, decktest::runbeside("lt/cm_ltdiodes.cir"), "" };
    decktest::expectattimes(r,
        { { 0.15e-3, 2.713400, 2.689764, 4.044684 }, { 0.2e-3, 3.419688, 2.996530, 4.754810 },
            { 0.25e-3, 3.663152, 3.0, 4.999503 }, { 0.4e-3, 1.614487, 1.614487, 2.938632 },
            { 0.6e-3, 1.614489, 1.614489, -1.999944 }, { 0.75e-3, 3.663152, 3.0, -2.0 } },
        1e-3, 1e-6);
}
