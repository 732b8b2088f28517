// A wire while a simulation animates it: its colour by the voltage or logic state and its arrows by
// the current's sense, each only as the animation's flags ask; redrawn only when either changes.

#include <gtest/gtest.h>

#include "schematic/objects/drawsettings.h"
#include "schematic/objects/tests/wiresheet.h"

namespace {

class WireAnimation : public WireSheet {
protected:
    // `animflags` lives in the shared draw settings, so it is zeroed here before the sheet is torn
    // down, keeping it from reaching later tests.
    void TearDown() override
    {
        drawsettings().animflags = 0;
        WireSheet::TearDown();
    }
    static ANIMSTATE analog(double volts, double amperes)
    {
        // Only kind, voltage and current are set; the logic state test builds its own state
        // instead.
        ANIMSTATE state;
        state.kind = ANIM_ANALOG;
        state.voltage = volts;
        state.current = amperes;
        return state;
    }
};

TEST_F(WireAnimation, ColourAndArrowsFollowTheFlags)
{
    WIRE* w = wire(pinat(POINT(0, 0)), pinat(POINT(10 * G, 0)), { POINT(0, 0), POINT(10 * G, 0) });
    ANIMSTATE logic;
    logic.kind = ANIM_LOGICSTATE;
    logic.state = 3;
    // Colour appears only under `ANIM_WIRECOLOURS` and arrows only under `ANIM_WIREARROWS`. Arrows
    // follow the current's sign, +1 for 1e-3 A and -1 for -1e-3 A, while 1e-7 A is too small for
    // any. A logic state gets a colour but no arrows, and no flags give neither.
    const struct {
        int flags;
        ANIMSTATE state;
        COLORREF colour;
        int arrows;
    } rows[] = {
        { ANIM_WIRECOLOURS, analog(12, 1e-3), 0x0000FF, 0 },
        { ANIM_WIREARROWS, analog(12, 1e-3), ANIM_NOCOLOUR, 1 },
        { ANIM_WIREARROWS, analog(12, -1e-3), ANIM_NOCOLOUR, -1 },
        { ANIM_WIREARROWS, analog(12, 1e-7), ANIM_NOCOLOUR, 0 },
        { ANIM_WIRECOLOURS | ANIM_WIREARROWS, analog(0, -1e-3), 0x60A060, -1 },
        { ANIM_WIRECOLOURS | ANIM_WIREARROWS, logic, 0x4040FF, 0 },
        { 0, analog(12, 1e-3), ANIM_NOCOLOUR, 0 },
    };
    for (const auto& row : rows) {
        drawsettings().animflags = row.flags;
        // One wire is animated row after row, so each row's result must not depend on the row
        // before.
        w->animate(&row.state, nullptr);
        EXPECT_EQ(w->getanimcolour(), row.colour) << row.flags << " " << row.state.voltage;
        EXPECT_EQ(w->getarrows(), row.arrows) << row.flags << " " << row.state.current;
    }
}

TEST_F(WireAnimation, OnlyAChangeRedrawsAndTheEndPutsThePlainWireBack)
{
    WIRE* w = wire(pinat(POINT(0, 0)), pinat(POINT(10 * G, 0)), { POINT(0, 0), POINT(10 * G, 0) });
    drawsettings().animflags = ANIM_WIRECOLOURS | ANIM_WIREARROWS;
    const BOX plain = w->getarea(AREACODES(AREA_BODY));
    const ANIMSTATE state = analog(3, 1e-3);
    w->animate(&state, nullptr);
    EXPECT_TRUE(w->ischanged());
    EXPECT_TRUE(w->getarea(AREACODES(AREA_BODY)).contains(plain));
    // The arrows need room beyond the plain wire, so the body area grows past its top while still
    // containing the plain area.
    EXPECT_GT(w->getarea(AREACODES(AREA_BODY)).y2, plain.y2) << "the arrows' room";
    settle();
    w->clearflags(OBJ_CHANGED); // as drawing it does
    w->animate(&state, nullptr);
    // With colour and arrows as before, `animate` leaves the changed flag clear.
    EXPECT_FALSE(w->ischanged()) << "the same colour and arrows draw nothing";
    // A null state ends the animation: colour and arrows are dropped, and that drop counts as a
    // change.
    w->animate(nullptr, nullptr);
    EXPECT_TRUE(w->ischanged());
    EXPECT_EQ(w->getanimcolour(), ANIM_NOCOLOUR);
    EXPECT_EQ(w->getarrows(), 0);
}

} // namespace
