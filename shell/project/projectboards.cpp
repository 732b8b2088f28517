// The boards of a multi-board project, the board whose layout is open, and the selector bars of
// boards and variants that module windows show.

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "framework/appln/applnprocess.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/ombrel/stringlist.h"
#include "shell/project/vktproject.h"

namespace {

constexpr unsigned short selectorhints = 0x105;
constexpr unsigned short boardcommand = 594;

// Linear search by id that gives the first board with that id, or -1 when none matches.
int boardindex(CDBCORE& database, unsigned long id)
{
    for (int i = 0; i < database.numboards(); ++i)
        if (database.getboard(i)->id == id)
            return i;
    return -1;
}

} // namespace

COMBOBAR* VKTPROJECT::createselector(
    APPLNWINDOW* window, unsigned short command, COMBOBARSET& set, const STRINGLIST& items, int current, int shown)
{
    // Returns null when there is no window or the window has no native handle. current is the item
    // selected and shown is the bar's first visibility.
    if (!window || !window->hwnd)
        return nullptr;
    pushcontext();
    auto* bar = new COMBOBAR(window, selectorhints, command, &set);
    bar->setitems(items);
    bar->selectitem(current);
    bar->show(shown);
    popcontext();
    return bar;
}

unsigned long VKTPROJECT::currentboard()
{
    const BOARD* board = cdb->currentboard();
    // 0 when the database has no current board.
    return board ? board->id : 0;
}

int VKTPROJECT::ismultiboard()
{
    // A project with a single board counts as not multi-board, so its selectors stay hidden.
    return cdb->numboards() > 1;
}

void VKTPROJECT::getboardnames(STRINGLIST& names)
{
    for (int i = 0; i < cdb->numboards(); ++i) {
        const BOARD* board = cdb->getboard(i);
        // A board without a name is listed under its stem.
        names.add(board->name.empty() ? board->stem.c_str() : board->name.c_str());
    }
}

int VKTPROJECT::currentboardindex()
{
    return cdb->currentboardindex();
}

int VKTPROJECT::selectboardindex(int index)
{
    // Returns 0 for an index with no board or for the board already current. Only the database
    // changes here; chooseboard then makes the open layout follow.
    if (!cdb->getboard(index) || index == cdb->currentboardindex())
        return 0;
    cdb->selectboard(index);
    cdb->setmodified(1);
    return 1;
}

int VKTPROJECT::chooseboard(int index)
{
    if (!selectboardindex(index))
        return 0;
    reloadboards();
    return 1;
}

const char* VKTPROJECT::setlayoutfile(const BOARD* board)
{
    // A null or unknown board keeps the database's current board. Either way readcurrentboard
    // refreshes the board settings before layoutentry is returned.
    const int index = board ? boardindex(*cdb, board->id) : -1;
    if (index >= 0)
        cdb->selectboard(index);
    readcurrentboard();
    return layoutentry;
}

int VKTPROJECT::selectboard(unsigned long id)
{
    const int index = boardindex(*cdb, id);
    // Returns 0 when the id is unknown or no layout is open. The same board as boardid gives 1
    // with nothing done.
    if (index < 0 || !layoutserver)
        return 0;
    if (id == boardid)
        return 1;
    // The old board's layout waits in the archive until its board is chosen again or the project
    // is saved.
    if (*layoutentry)
        layoutserver->savedocument(layoutentry, *archive);
    layoutserver->closedocument();
    layoutserver = nullptr;
    setlayoutfile(cdb->getboard(index));
    // When the layout server cannot be had, this still returns 1 but leaves layoutserver null, so
    // later calls return 0 until a layout is open again.
    if (!(layoutserver = getdocserver("BRIX", 0)))
        return 1;
    // A board whose layout was never saved into the archive starts with a new, empty layout.
    if (archive->exists(layoutentry, nullptr)) {
        layoutserver->loaddocument(layoutentry, *archive);
    } else {
        cdb->newlayout();
        layoutserver->newdocument(layoutentry);
    }
    process->loadmodulewindow(layoutserver, 0, 0);
    return 1;
}

void VKTPROJECT::reloadboards()
{
    updateselectors();
    // The selectors are refreshed first. The open layout then follows the database's current
    // board, and selectboard returns early when it already matches.
    selectboard(currentboard());
}

void VKTPROJECT::updateselectors()
{
    STRINGLIST variants;
    getvariants(variants);
    variantselectors.setitemlist(variants);
    variantselectors.setcurrentitem(varianttoindex(currentvariant()));
    variantselectors.setvisible(hasvariants());
    STRINGLIST boards;
    getboardnames(boards);
    boardselectors.setitemlist(boards);
    boardselectors.setcurrentitem(currentboardindex());
    boardselectors.setvisible(ismultiboard());
}

int VKTPROJECT::createboard(int withwizard)
{
    // addboard makes the new board current, which is why the index read after it is the added
    // board.
    const int previous = cdb->currentboardindex();
    cdb->addboard();
    if (!withwizard)
        return 1;
    // When there is no wizard or the wizard declines, the added board is removed and the previous
    // board is selected again.
    if (newboardwizard && newboardwizard(*this))
        return 1;
    const int added = cdb->currentboardindex();
    cdb->selectboard(previous);
    cdb->removeboard(added);
    cdb->setmodified(1);
    return 0;
}

COMBOBAR* VKTPROJECT::createboardselector(APPLNWINDOW* window)
{
    // The callback is installed once, when the first board selector is created.
    if (!boardselectors.chosen)
        boardselectors.chosen = [this](int index) { chooseboard(index); };
    STRINGLIST names;
    getboardnames(names);
    return createselector(window, boardcommand, boardselectors, names, currentboardindex(), ismultiboard());
}
