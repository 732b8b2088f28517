// The model libraries' interface is binding: a library built against an older copy of
// activemodel.h calls the component by slot number and hands over records by offset, so a reordered
// or inserted operation breaks every library even when everything still compiles.

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "schematic/sim/active/activemodel.h"
#include "testsupport/vtableslot.h"

namespace {

// Each operation's vtable index, from slotof, must equal its place in this list. Inserting or
// moving a declaration shifts every later index and fails here, even though the code still
// compiles.
TEST(ActiveModelInterface, TheComponentsFortyThreeOperationsInTheirSlots)
{
    // The list's order is the binding order of declaration. Each overload is picked by a cast, so
    // each of the pair keeps its own slot.
    const std::vector<std::pair<std::ptrdiff_t, const char*>> slots {
        { slotof(&ICOMPONENT::getprop), "getprop" },
        { slotof(&ICOMPONENT::getproperties), "getproperties" },
        { slotof(&ICOMPONENT::setprop), "setprop" },
        { slotof(&ICOMPONENT::removeprop), "removeprop" },
        { slotof(&ICOMPONENT::setproperties), "setproperties" },
        { slotof(&ICOMPONENT::evalstate), "evalstate" },
        { slotof(&ICOMPONENT::changestate), "changestate" },
        { slotof(&ICOMPONENT::setscale), "setscale" },
        { slotof(static_cast<uintptr_t (ICOMPONENT::*)(int)>(&ICOMPONENT::createcache)), "createcache(int)" },
        { slotof(static_cast<uintptr_t (ICOMPONENT::*)(const BOX&)>(&ICOMPONENT::createcache)),
            "createcache(const BOX&)" },
        { slotof(&ICOMPONENT::drawcache), "drawcache" },
        { slotof(&ICOMPONENT::creategstyle), "creategstyle" },
        { slotof(&ICOMPONENT::selectgstyle), "selectgstyle" },
        { slotof(&ICOMPONENT::setpenwidth), "setpenwidth" },
        { slotof(&ICOMPONENT::setpencolour), "setpencolour" },
        { slotof(&ICOMPONENT::setbrush), "setbrush" },
        { slotof(&ICOMPONENT::drawline), "drawline" },
        { slotof(static_cast<void (ICOMPONENT::*)(const BOX&)>(&ICOMPONENT::drawbox)),
            "drawbox(const BOX&)" },
        { slotof(static_cast<void (ICOMPONENT::*)(int, int, int, int)>(&ICOMPONENT::drawbox)),
            "drawbox(int,int,int,int)" },
        { slotof(&ICOMPONENT::drawcircle), "drawcircle" },
        { slotof(&ICOMPONENT::drawbezier), "drawbezier" },
        { slotof(&ICOMPONENT::drawpolyline), "drawpolyline" },
        { slotof(&ICOMPONENT::drawpath), "drawpath" },
        { slotof(static_cast<void (ICOMPONENT::*)(int, int, int, int, int)>(&ICOMPONENT::plotsymbol)),
            "plotsymbol(int,int,int,int,int)" },
        { slotof(static_cast<void (ICOMPONENT::*)(int)>(&ICOMPONENT::plotsymbol)), "plotsymbol(int)" },
        { slotof(&ICOMPONENT::plotstate), "plotstate" },
        { slotof(&ICOMPONENT::getsymbolbox), "getsymbolbox" },
        { slotof(&ICOMPONENT::getmarker), "getmarker" },
        { slotof(&ICOMPONENT::createtstyle), "createtstyle" },
        { slotof(&ICOMPONENT::selecttstyle), "selecttstyle" },
        { slotof(&ICOMPONENT::setfont), "setfont" },
        { slotof(&ICOMPONENT::setheight), "setheight" },
        { slotof(&ICOMPONENT::setbold), "setbold" },
        { slotof(&ICOMPONENT::setitalic), "setitalic" },
        { slotof(&ICOMPONENT::setunderline), "setunderline" },
        { slotof(&ICOMPONENT::setcolour), "setcolour" },
        { slotof(&ICOMPONENT::drawtext), "drawtext" },
        { slotof(&ICOMPONENT::openpopup), "openpopup" },
        { slotof(&ICOMPONENT::closepopup), "closepopup" },
        { slotof(&ICOMPONENT::notifyhost), "notifyhost" },
        { slotof(&ICOMPONENT::error), "error" },
        { slotof(&ICOMPONENT::repaint), "repaint" },
        { slotof(&ICOMPONENT::registerkey), "registerkey" },
    };
    // The length of the list is fixed at forty-three before the indexes are checked, so an entry
    // dropped from the list cannot pass unnoticed.
    ASSERT_EQ(slots.size(), 43u);
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].first, std::ptrdiff_t(i)) << slots[i].second;
}

// The two reserved slots hold indexes 1 and 2, which keeps draw, animate and actuate at 3, 4 and
// 5.
TEST(ActiveModelInterface, TheModelsSixSlots)
{
    EXPECT_EQ(slotof(&ICOMPONENTMODEL::attach), 0);
    EXPECT_EQ(slotof(&ICOMPONENTMODEL::reservedslot2), 1);
    EXPECT_EQ(slotof(&ICOMPONENTMODEL::reservedslot3), 2);
    EXPECT_EQ(slotof(&ICOMPONENTMODEL::draw), 3);
    EXPECT_EQ(slotof(&ICOMPONENTMODEL::animate), 4);
    EXPECT_EQ(slotof(&ICOMPONENTMODEL::actuate), 5);
}

TEST(ActiveModelInterface, TheRecordsLayouts)
{
    // Twelve bytes with kind at 0 and both value and number at 4: the two overlap, and an
    // eight-byte value right after a four-byte kind leaves no padding.
    EXPECT_EQ(sizeof(STATEDATA), 12u);
    EXPECT_EQ(offsetof(STATEDATA, kind), 0u);
    EXPECT_EQ(offsetof(STATEDATA, value), 4u);
    EXPECT_EQ(offsetof(STATEDATA, number), 4u);
    // Libraries read the caption eight bytes into the record.
    EXPECT_EQ(offsetof(POPUPRECORD, caption), 8u) << "the caption follows two 32-bit fields";
    // POINT and BOX cross the interface by value or pointer, so their sizes are part of the
    // contract.
    EXPECT_EQ(sizeof(POINT), 8u);
    EXPECT_EQ(sizeof(BOX), 16u);
    // actuatekeyheld(i) is bit 20 + i: 0 gives 0x100000 and 9 gives 0x20000000.
    EXPECT_EQ(actuatekeyheld(0) | actuatekeyheld(9), 0x100000u | 0x20000000u);
}

} // namespace
