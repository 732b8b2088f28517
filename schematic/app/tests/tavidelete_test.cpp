// Objects taken off the sheet by every path a user has (an object's or a wire's context menu, the
// Delete key, a block delete, a cut, the undo of a placement): whatever the editor keeps (the tags,
// the context objects, the highlight, the hover choice, the object placed last) lets go of them,
// and the menus built next ask only objects still on the sheet.

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <set>
#include <string>

#include "framework/bars/statusbar.h"
#include "framework/documents/applnarchive.h"
#include "platform/win/keys.h"
#include "platform/win/menutracking.h"
#include "platform/win/messages.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/rc/keycodes.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/drawncircuit.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/component.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"
#include "shell/project/idocserver.h"

namespace {

using tavitest::CIRCUIT;
using tavitest::onwire;

constexpr int G = tavitest::G;

// What the editor keeps that is no longer on the sheet, named; empty when it keeps only what is.
std::string stale(TAVIAPP& tavi)
{
    APPLNEDITSTATUS& status = tavi.geteditstatus();
    std::set<const APPLNOBJECT*> onsheet { &status.tags };
    for (OBJECTLIST* list : { getobjectlist(), getwirelist() })
        for (BASE* item = list->first(); item; item = item->getnext())
            onsheet.insert(item);
    std::string found;
    auto check = [&](const char* what, const APPLNOBJECT* object) {
        if (object && !onsheet.count(object))
            found += std::string(what) + " ";
    };
    for (int i = 0; i < status.tags.count(); ++i)
        check("tag", status.tags.getobject(i));
    check("single", status.tags.getsingle());
    check("ctxobject", status.ctxobject);
    check("nextctxobject", status.nextctxobject);
    check("highlight", status.highlight);
    check("drawnhighlight", status.drawnhighlight);
    for (const HIGHLIGHTOBJECT& entry : tavi.gethighlights())
        check("highlights", entry.object);
    if (const HOVERED* hovered = tavi.gethover().gethovered()) {
        check("hovered", hovered->item);
        check("hovered object", hovered->object);
        check("hovered wire", hovered->wire);
    }
    check("placed", tavi.getplacement().getplaced());
    return found;
}

// The Delete key as the keyboard gives it (an extended key).
void pressdelete(TAVIAPP& tavi)
{
    MSG message { tavi.getmaindevice()->gethwnd(), WM_KEYDOWN, VK_DELETE, LPARAM(1) << 24, 0, {} };
    tavi.onwantkey(VK_DELETE | KEY_EXTENDED, &message);
    inputtest::deliver();
}

TEST(TaviDelete, EveryWayOfDeletingLeavesTheEditorNothingThatIsGone)
{
    const struct {
        const char* how;
        // Deletes with the mouse and keys; what it deleted is no longer on the sheet.
        std::function<void(TAVIAPP&, CIRCUIT&)> act;
        int objects; // left on the sheet
        int wires;
    } rows[] = {
        { "Delete Object from the part's menu",
            [](TAVIAPP& tavi, CIRCUIT& circuit) {
                tavitest::choosefrommenu(tavi, circuit.left->getplacement().offset(), CTXCMD_DELETE);
            },
            1, 0 },
        { "Delete Wire from the wire's menu",
            [](TAVIAPP& tavi, CIRCUIT& circuit) {
                tavitest::choosefrommenu(tavi, onwire(*circuit.wire), CTXCMD_DELETE);
            },
            2, 0 },
        { "the Delete key on the tagged part",
            [](TAVIAPP& tavi, CIRCUIT& circuit) {
                const POINT at = circuit.right->getplacement().offset();
                tavitest::runat(tavi, EDITCMD_LEFTCLICK, at, {});
                pressdelete(tavi);
            },
            1, 0 },
        { "Block Delete of everything",
            [](TAVIAPP& tavi, CIRCUIT&) {
                tavi.docommand(CMD_SELECTALL);
                tavi.docommand(CMD_BLOCKDELETE);
            },
            0, 0 },
        { "Cut of the tagged part",
            [](TAVIAPP& tavi, CIRCUIT& circuit) {
                tavitest::runat(tavi, EDITCMD_LEFTCLICK, circuit.left->getplacement().offset(), {});
                tavi.docommand(CMD_CUT);
            },
            1, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        tavitest::withcircuit([&](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
            tavi.setmode(MODE_SELECTION);
            row.act(tavi, circuit);
            EXPECT_EQ(getobjectlist()->count(), row.objects);
            EXPECT_EQ(getwirelist()->count(), row.wires);
            EXPECT_EQ(stale(tavi), "");
            // The next menu asks the tagged objects and the context object for its items' states.
            for (unsigned short id :
                { CTXCMD_DELETE, CMD_ROTATECLOCKWISE, CMD_BLOCKDELETE, CMD_CUT, CMD_COPY }) {
                UISTATE state {};
                tavi.editor_getuistate(id, &state);
            }
            tavitest::choosefrommenu(tavi, POINT(0, -8 * G), 0);
            EXPECT_EQ(stale(tavi), "");
            // One undo step brings back all that went.
            tavi.docommand(EDITCMD_UNDO);
            EXPECT_EQ(getobjectlist()->count(), 2) << "undone";
            EXPECT_EQ(getwirelist()->count(), 1);
        });
    }
}

// Another sheet shown: the handles and the context object of the part tagged on the first stay
// behind with it.
TEST(TaviDelete, AnotherSheetShownLeavesTheEditorNothingOfTheSheetBefore)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
        APPLNEDITSTATUS& status = tavi.geteditstatus();
        status.ctxobject = circuit.right;
        status.nextctxobject = circuit.left;
        getdesign().addrootsheet();
        tavi.editor_preamble();
        EXPECT_EQ(status.ctxobject, nullptr);
        EXPECT_EQ(status.nextctxobject, nullptr);
        EXPECT_EQ(status.handles.count, 0);
    });
}

// Another design loaded in place of the one shown (a project or a sample opened): the tags, the
// handles and the current object of the design before go with it, where the next refresh asked the
// freed object for its handles and painted them over the new design.
TEST(TaviDelete, AnotherDesignLoadedLeavesTheEditorNothingOfTheDesignBefore)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
        auto* server = static_cast<IDOCSERVER*>(tavi.queryinterface(IID_DOCSERVER));
        APPLNARCHIVE archive;
        ASSERT_TRUE(server->savedocument("ROOT.DSN", archive));
        tavi.setmode(MODE_SELECTION);
        tavitest::runat(tavi, EDITCMD_LEFTCLICK, circuit.right->getplacement().offset(), {});
        ASSERT_TRUE(circuit.right->istagged());
        APPLNEDITSTATUS& status = tavi.geteditstatus();
        status.ctxobject = circuit.right;
        status.nextctxobject = circuit.left;
        ASSERT_TRUE(server->loaddocument("ROOT.DSN", archive));
        EXPECT_EQ(status.ctxobject, nullptr);
        EXPECT_EQ(status.nextctxobject, nullptr);
        EXPECT_EQ(status.tags.count(), 0);
        EXPECT_EQ(status.handles.count, 0);
        EXPECT_EQ(tavi.getplacement().getplaced(), nullptr);
    });
}

// A placement undone takes the new part off the sheet while the pointer still rests on it and the
// editor still holds it as the part placed last; redo brings it back.
TEST(TaviDelete, UndoingAPlacementLeavesTheEditorNothingThatIsGone)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
        tavi.setmode(MODE_SELECTION);
        tavitest::runat(tavi, EDITCMD_LEFTCLICK, circuit.right->getplacement().offset(), {});
        ASSERT_TRUE(circuit.right->istagged());

        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(getwirelist()->count(), 0) << "the wire drawn last is undone";
        EXPECT_EQ(stale(tavi), "");
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(getobjectlist()->count(), 1) << "then the part placed last";
        EXPECT_EQ(stale(tavi), "");
        tavitest::choosefrommenu(tavi, POINT(8 * G, 4 * G), 0);
        EXPECT_EQ(stale(tavi), "");
        tavi.docommand(CMD_REDO);
        EXPECT_EQ(getobjectlist()->count(), 2);
        EXPECT_EQ(stale(tavi), "");
    });
}

// The highlight the pointer raised about a part reaches past the part's own area, which is all its
// deletion repaints: the view shows after the Delete key what a repaint of it all shows.
TEST(TaviDelete, TheDeleteKeyLeavesNoHighlightOnTheView)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
        tavi.setmode(MODE_SELECTION);
        const HWND view = tavi.getmaindevice()->gethwnd();
        tavitest::runat(tavi, EDITCMD_LEFTCLICK, circuit.left->getplacement().offset(), {});
        ASSERT_TRUE(circuit.left->istagged());
        ASSERT_TRUE(wintest::turnuntil([&] {
            const auto& lit = tavi.gethighlights();
            return !lit.empty() && lit.front().strength >= 1000;
        })) << "the highlight rises under the pointer";
        UpdateWindow(view);

        pressdelete(tavi);
        UpdateWindow(view);
        const QImage shown = winqt::grabwindow(view);
        InvalidateRect(view, nullptr, FALSE);
        UpdateWindow(view);
        EXPECT_TRUE(shown == winqt::grabwindow(view));
    });
}

// A sheet removed or the whole design closed while the pointer's highlight stands on one of its
// parts: the highlight goes with them, never read once they are gone.
TEST(TaviDelete, ASheetRemovedOrTheDesignClosedUnderAHighlightLeavesNothingBehind)
{
    for (const bool removesheet : { true, false }) {
        SCOPED_TRACE(removesheet ? "sheet removed" : "design closed");
        tavitest::withcircuit([removesheet](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
            tavi.setmode(MODE_SELECTION);
            if (removesheet) {
                tavi.docommand(CMD_NEWSHEET);
                tavi.docommand(CMD_PREVIOUSSHEET);
            }
            tavitest::runat(tavi, EDITCMD_LEFTCLICK, circuit.left->getplacement().offset(), {});
            ASSERT_TRUE(wintest::turnuntil([&] { return !tavi.gethighlights().empty(); }));
            if (removesheet) {
                const MESSAGEBOXHOOK previous
                    = setmessageboxhook([](HWND, const char*, const char*, UINT) { return IDYES; });
                tavi.docommand(CMD_REMOVESHEET);
                setmessageboxhook(previous);
            } else {
                tavi.getdocumentserver().closedocument();
            }
            EXPECT_TRUE(tavi.gethighlights().empty());
            EXPECT_EQ(stale(tavi), "");
        });
    }
}

// A context menu's item tells what it does on the status bar while the pointer rests on it; the
// menu closed, chosen from or not, the hint goes with it.
TEST(TaviDelete, AContextMenusHintGoesWithTheMenu)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
        tavi.setmode(MODE_SELECTION);
        const struct {
            COMPONENT* part;
            unsigned short chosen; // 0: the menu dismissed
        } rows[] = { { circuit.left, 0 }, { circuit.right, CTXCMD_DELETE } };
        for (const auto& [part, chosen] : rows) {
            SCOPED_TRACE(chosen ? "chosen" : "dismissed");
            bool hinted = false;
            QTimer::singleShot(50, [&, chosen = chosen] {
                SendMessageA(win::menuowner(), WM_MENUSELECT, MAKEWPARAM(CTXCMD_DELETE, 0), 0);
                hinted = tavi.getstatusbar()->showhint();
                if (chosen)
                    win::menuchosen(chosen);
                else
                    win::menuclosed();
            });
            tavitest::runat(tavi, EDITCMD_RIGHTCLICK, part->getplacement().offset(), {});
            EXPECT_TRUE(hinted) << "\"Delete the object.\" while the item is under the pointer";
            EXPECT_FALSE(tavi.getstatusbar()->showhint());
        }
    });
}

} // namespace
