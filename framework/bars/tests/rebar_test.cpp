/*
 * Tests docking bars into a frame's four rebars. Each rebar keeps a placeholder band that hides
 * while any bar is docked and shows again once the last one leaves. A bar shows and hides its own
 * band. A drag moves a bar to the end of another rebar only when its vertical-docking flag allows.
 * Save writes each band's id, style and size under a per-window, per-side registry key, and
 * restore docks bars again from those keys. Each test builds a TESTFRAME in a fresh Qt state,
 * makes PLAINBARs parented to the frame, and reads bands back through test.band(side, index),
 * where index 0 is the placeholder.
 */
#include "framework/bars/ctrlbar.h"

#include <array>

#include "framework/bars/tests/bartest.h"
#include "platform/win/window.h"

using namespace bartest;

namespace {

// A plain bar of a given size.
struct PLAINBAR : CTRLBAR {
    // verticaldocking goes straight to CTRLBAR; the drag test shows that the left rebar refuses a
    // bar made with 0 and takes one made with 1.
    PLAINBAR(BASEHWND* parent, unsigned id, int width, int height, int verticaldocking)
        : CTRLBAR(parent, id, verticaldocking)
    {
        sizeto(width, height, 0);
    }
};

// Indexed like the frame's rebars: 0 top, 1 bottom, 2 left, 3 right, as the save keys checked
// below show for sides 0, 1 and 3.
constexpr const char* sides[] = { "Top", "Bottom", "Left", "Right" };

// Reads one saved DWORD from under HKEY_CURRENT_USER and then puts the previous root key back, so
// later registry calls in the test are unaffected; a missing value fails the expectation and
// returns 0.
unsigned long savedvalue(const char* key, const char* name)
{
    unsigned long value = 0;
    HKEY previous = reg_setrootkey(HKEY_CURRENT_USER);
    EXPECT_TRUE(reg_getval(key, name, &value)) << key << " " << name;
    reg_setrootkey(previous);
    return value;
}

TEST(Rebar, AnEmptyRebarKeepsItsPlaceholderUntilABarDocksAndAfterTheLastLeaves)
{
    wintest::FreshQt fresh;
    TESTFRAME test;
    REBAR& top = *test.frame.getrebar(0);
    // An empty top rebar is 4 pixels tall and horizontal, while side 2 stands upright.
    EXPECT_EQ(top.height(), 4);
    EXPECT_TRUE(top.isempty());
    EXPECT_FALSE(top.isvertical());
    EXPECT_TRUE(test.frame.getrebar(2)->isvertical());

    auto* bar = new PLAINBAR(&test.frame, 0x2001, 100, 20, 1);
    auto* other = new PLAINBAR(&test.frame, 0x2002, 80, 24, 1);
    // A new bar is registered with the frame by its id before it is docked anywhere.
    EXPECT_EQ(test.frame.getctrlbar(0x2001), bar);
    bar->attach(&top, -1);
    EXPECT_EQ(bar->getrebar(), &top);
    EXPECT_EQ(GetParent(bar->gethwnd()), top.gethwnd());
    EXPECT_TRUE(IsWindowVisible(bar->gethwnd()));
    EXPECT_FALSE(top.isempty());
    // Band 0 is the placeholder; docking appends the bar as band 1, with the bar's pointer in
    // lParam.
    EXPECT_TRUE(test.band(0, 0).fStyle & RBBS_HIDDEN) << "the placeholder hides";
    EXPECT_EQ(test.band(0, 1).lParam, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(
        test.band(0, 1).fStyle & (RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS), RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS);
    EXPECT_EQ(top.height(), 20 + 4) << "the bar's height inside the child edges";

    // Attaching a bar that is already docked elsewhere is ignored, so the bottom rebar keeps only
    // its placeholder.
    bar->attach(test.frame.getrebar(1), -1);
    EXPECT_EQ(test.bands(1), 1) << "a docked bar stays where it is";
    // The frame docks by side index, so the top rebar now holds the placeholder and both bars:
    // three bands.
    test.frame.attach(other, 0, -1);
    EXPECT_EQ(test.bands(0), 3);
    // Detaching reparents the bar to the frame and hides its window.
    top.detach(bar);
    EXPECT_EQ(bar->getrebar(), nullptr);
    EXPECT_EQ(GetParent(bar->gethwnd()), test.frame.gethwnd()) << "back in the window it was made in";
    EXPECT_FALSE(IsWindowVisible(bar->gethwnd()));
    EXPECT_TRUE(test.band(0, 0).fStyle & RBBS_HIDDEN) << "another bar is still there";
    // Only when the last bar leaves does the placeholder show again and the rebar fall back to 4
    // pixels.
    test.frame.detach(other);
    EXPECT_FALSE(test.band(0, 0).fStyle & RBBS_HIDDEN);
    EXPECT_EQ(top.height(), 4);

    bar->attach(&top, -1);
    other->attach(&top, -1);
    // detachall takes out the extra dummy band as well as both bars, leaving only the visible
    // placeholder.
    top.adddummyband();
    top.detachall();
    EXPECT_EQ(test.bands(0), 1);
    EXPECT_FALSE(test.band(0, 0).fStyle & RBBS_HIDDEN);
    EXPECT_EQ(other->getrebar(), nullptr);

    // A bar that goes while docked takes its band with it.
    other->attach(&top, -1);
    // Destroying a docked bar's window removes its band and unregisters it from the frame, so id
    // 0x2002 no longer resolves.
    DestroyWindow(other->gethwnd());
    EXPECT_EQ(test.bands(0), 1);
    EXPECT_EQ(test.frame.getctrlbar(0x2002), nullptr);
}

TEST(Rebar, ABarShowsAndHidesItsBandAndKeepsTheFlag)
{
    wintest::FreshQt fresh;
    TESTFRAME test;
    auto* bar = new PLAINBAR(&test.frame, 0x2001, 100, 20, 1);
    // The bar is hidden before docking; attaching shows it again.
    bar->hide();
    EXPECT_FALSE(bar->isVisible());
    bar->attach(test.frame.getrebar(1), -1);
    EXPECT_TRUE(bar->isVisible()) << "docking shows the bar";
    // show(0) hides the band, through RBBS_HIDDEN, and the window, and isVisible follows the flag;
    // show(1) clears the band's flag.
    bar->show(0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(test.band(1, 1).fStyle & RBBS_HIDDEN);
    EXPECT_FALSE(IsWindowVisible(bar->gethwnd()));
    bar->show(1);
    EXPECT_FALSE(test.band(1, 1).fStyle & RBBS_HIDDEN);
}

// The drag of a bar between rebars, with the pointer taken to a point of the frame.
struct DRAG {
    TESTFRAME& test;
    CTRLBAR& bar;
    // Posts a move with the left button held to the centre of the given side's rebar, addressed to
    // the dragged bar, then drains the queue so the drag has handled the move before the test
    // reads the cursor.
    void to(int side)
    {
        RECT area {};
        GetWindowRect(test.rebarwindow(side), &area);
        tagPOINT middle { (area.left + area.right) / 2, (area.top + area.bottom) / 2 };
        win::postmouse(WM_MOUSEMOVE, middle, MK_LBUTTON, 0, bar.gethwnd());
        while (win::deliverqueued()) { }
    }
    void drop()
    {
        // Releases the button at the cursor's current position, which ends the drag and drops the
        // bar there.
        tagPOINT at {};
        GetCursorPos(&at);
        win::postmouse(WM_LBUTTONUP, at, 0, 0, bar.gethwnd());
        while (win::deliverqueued()) { }
    }
};

TEST(Rebar, ADraggedBarDropsAtTheEndOfAnotherRebarThatMayTakeIt)
{
    wintest::FreshQt fresh;
    TESTFRAME test;
    // flat cannot dock at the sides because its verticaldocking is 0, while upright can; resident
    // already holds band 1 of the left rebar.
    auto* flat = new PLAINBAR(&test.frame, 0x2001, 100, 20, 0);
    auto* upright = new PLAINBAR(&test.frame, 0x2002, 100, 20, 1);
    auto* resident = new PLAINBAR(&test.frame, 0x2003, 20, 60, 1);
    flat->attach(test.frame.getrebar(0), -1);
    upright->attach(test.frame.getrebar(0), -1);
    resident->attach(test.frame.getrebar(2), -1);

    // begindrag captures the mouse for the bar until the drop.
    flat->begindrag();
    EXPECT_EQ(GetCapture(), flat->gethwnd());
    DRAG drag { test, *flat };
    drag.to(2);
    // Over a rebar that refuses the bar the cursor becomes IDC_NO, and dropping there leaves the
    // bar where it was.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_NO)) << "a flat bar does not dock at the side";
    drag.drop();
    EXPECT_EQ(flat->getrebar(), test.frame.getrebar(0));
    EXPECT_EQ(GetCapture(), nullptr);

    upright->begindrag();
    DRAG second { test, *upright };
    second.to(0);
    // Over its own rebar the cursor is not the hand; over another rebar that accepts the bar it is
    // IDC_HAND.
    EXPECT_NE(GetCursor(), LoadCursorA(nullptr, IDC_HAND)) << "over its own rebar the band moves";
    second.to(2);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
    second.drop();
    EXPECT_EQ(upright->getrebar(), test.frame.getrebar(2));
    // The left rebar holds placeholder 0, resident 1 and upright appended as 2; the top rebar is
    // left with the placeholder and flat.
    EXPECT_EQ(test.band(2, 2).lParam, reinterpret_cast<LPARAM>(upright)) << "appended as the last band";
    EXPECT_EQ(test.bands(0), 2);
}

TEST(Rebar, TheBandsAreSavedPerWindowAndSideAndComeBackAfterARestart)
{
    // The same four bars in each run of the program.
    auto makebars = [](TESTFRAME& test) {
        // The ids stay the same in both runs, since restore finds bars by their saved Id.
        return std::array<CTRLBAR*, 4> { new PLAINBAR(&test.frame, 0x2001, 100, 20, 1),
            new PLAINBAR(&test.frame, 0x2002, 120, 22, 1), new PLAINBAR(&test.frame, 0x2003, 20, 90, 1),
            new PLAINBAR(&test.frame, 0x2004, 200, 18, 0) };
    };
    {
        wintest::FreshQt fresh;
        TESTFRAME test;
        auto [a, b, c, d] = makebars(test);
        a->attach(test.frame.getrebar(0), -1);
        b->attach(test.frame.getrebar(0), -1);
        c->attach(test.frame.getrebar(3), -1);
        d->attach(test.frame.getrebar(1), -1);
        // d is hidden while docked, so its saved Style carries RBBS_HIDDEN.
        d->hide();
        // Keys run Rebars\<window>\<side>\BandN with N counting from 1, so the placeholder is not
        // saved; Size matches the band's cx.
        for (int side = 0; side < 4; ++side)
            test.frame.getrebar(side)->save("TESTWIN", sides[side]);
        EXPECT_EQ(savedvalue("Rebars\\TESTWIN\\Top\\Band1", "Id"), 0x2001u);
        EXPECT_EQ(savedvalue("Rebars\\TESTWIN\\Top\\Band2", "Id"), 0x2002u);
        EXPECT_EQ(savedvalue("Rebars\\TESTWIN\\Right\\Band1", "Id"), 0x2003u);
        EXPECT_TRUE(savedvalue("Rebars\\TESTWIN\\Bottom\\Band1", "Style") & RBBS_HIDDEN);
        EXPECT_EQ(savedvalue("Rebars\\TESTWIN\\Top\\Band2", "Size"), test.band(0, 2).cx);
        // Saving again replaces what was there.
        b->hide();
        // b leaves the top rebar, so saving Top again writes no Band2 for it.
        test.frame.getrebar(0)->detach(b);
        test.frame.getrebar(0)->save("TESTWIN", "Top");
    }
    // A second fresh frame, as after a restart: the same bars, none of them docked, with d hidden
    // before the restore.
    wintest::FreshQt fresh;
    TESTFRAME test;
    auto [a, b, c, d] = makebars(test);
    d->hide();
    for (int side = 0; side < 4; ++side)
        test.frame.getrebar(side)->restore("TESTWIN", sides[side]);
    EXPECT_EQ(a->getrebar(), test.frame.getrebar(0));
    EXPECT_TRUE(a->isRestored());
    EXPECT_EQ(b->getrebar(), nullptr) << "left out of the second save";
    EXPECT_EQ(c->getrebar(), test.frame.getrebar(3));
    EXPECT_EQ(d->getrebar(), test.frame.getrebar(1));
    EXPECT_FALSE(d->isVisible()) << "a hidden bar comes back hidden";
    EXPECT_TRUE(test.band(1, 1).fStyle & RBBS_HIDDEN);
    EXPECT_TRUE(a->isVisible());
}

TEST(Rebar, TheRestoreWalkStopsAtAMissingIdOrAfterTheEndMarkAndSkipsUnknownBars)
{
    wintest::FreshQt fresh;
    TESTFRAME test;
    auto* a = new PLAINBAR(&test.frame, 0x2001, 100, 20, 1);
    auto* b = new PLAINBAR(&test.frame, 0x2002, 100, 20, 1);
    auto* c = new PLAINBAR(&test.frame, 0x2003, 100, 20, 1);
    auto* d = new PLAINBAR(&test.frame, 0x2004, 100, 20, 1);
    // The registry layout is written by hand so that each rule of the walk can be checked on its
    // own.
    struct {
        const char* band;
        unsigned long id;
        long size; // -1: none saved
    } saved[] = {
        { "Band1", 0x2003, 150 },
        { "Band2", 0x2001, -1 }, // takes the size read for the band before
        { "Band3", 0x2777, 300 }, // no such bar: skipped, nothing read
        { "Band4", 0x2004, 130 },
        { "Band5", 0xFFFFFFFF, 10 }, // ends the walk after itself
        { "Band6", 0x2002, 90 },
    };
    HKEY previous = reg_setrootkey(HKEY_CURRENT_USER);
    // Removes what earlier runs left under WALK, so only the keys below exist.
    reg_removekey("Rebars\\WALK");
    for (const auto& band : saved) {
        std::string key = std::string("Rebars\\WALK\\Top\\") + band.band;
        reg_putval(key.c_str(), "Id", static_cast<DWORD>(band.id));
        if (band.size >= 0)
            reg_putval(key.c_str(), "Size", static_cast<DWORD>(band.size));
        reg_putval(key.c_str(), "Style", RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS);
    }
    // Bottom has a Band2 but no Band1, so its walk ends before it reads anything.
    reg_putval("Rebars\\WALK\\Bottom\\Band2", "Id", 0x2002);
    reg_setrootkey(previous);

    test.frame.getrebar(0)->restore("WALK", "Top");
    test.frame.getrebar(1)->restore("WALK", "Bottom");
    // The top rebar holds the placeholder plus c, a and d: Band3 is skipped and Band5 ends the
    // walk, so b from Band6 is never docked.
    ASSERT_EQ(test.bands(0), 4);
    EXPECT_EQ(test.band(0, 1).lParam, reinterpret_cast<LPARAM>(c));
    EXPECT_EQ(test.band(0, 2).lParam, reinterpret_cast<LPARAM>(a));
    // a has no saved Size, so it carries the 150 read for Band1.
    EXPECT_EQ(test.band(0, 2).cx, 150u);
    EXPECT_EQ(test.band(0, 3).lParam, reinterpret_cast<LPARAM>(d));
    EXPECT_EQ(b->getrebar(), nullptr) << "after the end mark, and on a side without a first band";
}

} // namespace

// Bars docked at their default places (the first of a side at its head), saved as a window goes and
// restored as it comes back, then docked at their defaults again as the window's bars are: each run
// of that cycle keeps them where they were, each saved once.
TEST(Rebar, BarsDockedAtTheirDefaultPlacesKeepThemAcrossEverySaveAndRestore)
{
    wintest::FreshQt fresh;
    TESTFRAME test;
    // setdefpos(2, n) puts both bars on the left side, first at position 0 ahead of second at
    // position 1.
    REBAR& left = *test.frame.getrebar(2);
    auto* first = new PLAINBAR(&test.frame, 0x2001, 20, 120, 1);
    auto* second = new PLAINBAR(&test.frame, 0x2002, 20, 60, 1);
    first->setdefpos(2, 0);
    second->setdefpos(2, 1);
    // Docks each bar at its default side and position. After a restore the bars are already docked
    // and attaching a docked bar is ignored, so the restored order stands.
    const auto dockdefaults = [&] {
        for (CTRLBAR* bar : { first, second })
            test.frame.attach(bar, bar->getdefside(), bar->getdefpos());
    };
    // Returns the index of the left-rebar band that holds the bar, or -1 when the bar is not
    // docked there.
    const auto bandof = [&test](CTRLBAR* bar) {
        for (int n = 0; n < test.bands(2); ++n)
            if (test.band(2, n).lParam == reinterpret_cast<LPARAM>(bar))
                return n;
        return -1;
    };
    dockdefaults();
    for (int cycle = 0; cycle < 3; ++cycle) {
        // In each cycle the order is checked, each bar is saved once with first as Band1, all bars
        // are taken off, then they are restored and the defaults are applied again.
        ASSERT_GE(bandof(first), 0);
        ASSERT_LT(bandof(first), bandof(second)) << "cycle " << cycle;
        left.save("TESTWIN", "Left");
        EXPECT_EQ(savedvalue("Rebars\\TESTWIN\\Left\\Band1", "Id"), 0x2001u) << "cycle " << cycle;
        EXPECT_EQ(savedvalue("Rebars\\TESTWIN\\Left\\Band2", "Id"), 0x2002u) << "cycle " << cycle;
        left.detachall();
        left.restore("TESTWIN", "Left");
        dockdefaults();
    }
}
