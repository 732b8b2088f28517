// Goto Sheet: the design's boards with their sheets in a tree ("DSN_GOTOSHEET"), sized to its
// items within half the work area, opened and closed level by level; the tree's state is kept for
// the next time on the same design, and the chosen sheet or board becomes current.

#include "schematic/app/designcommands/tavidesigncommands.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/editor/applneditor.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/monitors.h"
#include "platform/win/window.h"
#include "schematic/app/designcommands/designarithmetic.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"

namespace {

constexpr int EXPANDONE = 194;
constexpr int COLLAPSEONE = 195;
constexpr int EXPANDALL = 196;
constexpr COLORREF IMAGEMASK = 0xC0C0C0;

// The strip's cells, each kind shown normally and (four cells on) selected.
constexpr int IMAGEROOTSHEET = 0;
constexpr int IMAGECHILDSHEET = 1;
constexpr int IMAGEPARENTSHEET = 2;
constexpr int IMAGEBOARD = 3;
constexpr int IMAGESELECTED = 4;

// One item of the tree, in the order the items are added.
struct GOTOITEM {
    int level; // 0 a board, 1 its root sheets, one more for each module below
    std::string text;
    MODULE* board; // the board's root module
    SHEET* sheet; // null for a board
    int parent; // the item above, -1 for a board
};

class GOTOSHEETFORM final : public IFORMHANDLER {
public:
    GOTOSHEETFORM(HINSTANCE module, std::vector<GOTOITEM>& items, GOTOSHEETMEMORY& memory,
        const std::string& path, int start)
        : module(module)
        , items(items)
        , memory(memory)
        , path(path)
        , start(start)
    {
        for (const GOTOITEM& item : items)
            maxdepth = std::max(maxdepth, item.level);
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long) override
    {
        CONTROL* tree = form.getctrl("TV");
        if (!tree)
            return DLG_DEFAULT;
        switch (msg) {
        case DLGM_START:
            filltree(form, *tree);
            return DLG_HANDLED;
        case DLGM_COMMAND:
            if (wparam == EXPANDONE || wparam == COLLAPSEONE || wparam == EXPANDALL) {
                const int open = opendepth(*tree);
                if (wparam == EXPANDONE)
                    expandto(*tree, open + 1);
                else if (wparam == COLLAPSEONE)
                    expandto(*tree, open - 1);
                else
                    expandto(*tree, open >= maxdepth ? 1 : maxdepth);
                enablebuttons(form, *tree);
                return DLG_HANDLED;
            }
            return DLG_DEFAULT;
        case DLGM_CLOSING:
            memory.path = path;
            memory.expanded.clear();
            for (size_t i = 0; i < items.size(); ++i)
                memory.expanded.push_back(tree->isexpanded(int(i)));
            chosen = int(tree->getvalue());
            return DLG_DEFAULT;
        default:
            return DLG_DEFAULT;
        }
    }

    int getchosen() const { return chosen; }

private:
    bool hasbranch(size_t i) const { return i + 1 < items.size() && items[i + 1].level > items[i].level; }

    void filltree(FORM& form, CONTROL& tree)
    {
        HBITMAP strip = static_cast<HBITMAP>(
            LoadImageA(module, "GOTOSHEET_BMPS", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        tree.setredraw(0);
        for (size_t i = 0; i < items.size(); ++i) {
            const GOTOITEM& item = items[i];
            const int index = tree.additem(item.text.c_str(), intptr_t(i), item.parent);
            const int image = !item.sheet ? IMAGEBOARD
                : hasbranch(i)            ? IMAGEPARENTSHEET
                : item.level == 1         ? IMAGEROOTSHEET
                                          : IMAGECHILDSHEET;
            tree.setitemimage(index, strip, image, image + IMAGESELECTED, IMAGEMASK);
        }
        tree.setredraw(1);
        if (strip)
            DeleteObject(strip);
        if (CONTROL* stats = form.getctrl("STATS")) {
            const std::string format = stats->text();
            char text[64];
            std::snprintf(text, sizeof text, format.c_str(), sheetcount());
            stats->settext(text);
        }
        fitheight(form, tree);
        if (!memory.path.empty() && strcasecmp(memory.path.c_str(), path.c_str()) == 0) {
            for (size_t i = 0; i < items.size() && i < memory.expanded.size(); ++i)
                tree.expanditem(int(i), memory.expanded[i]);
        } else {
            expandto(tree, std::min(maxdepth, 2));
        }
        memory = {};
        if (start >= 0) {
            tree.ensurevisible(start);
            tree.setvalue(start);
        }
        enablebuttons(form, tree);
    }

    int sheetcount() const
    {
        return int(
            std::count_if(items.begin(), items.end(), [](const GOTOITEM& item) { return item.sheet; }));
    }

    // The tree takes the height of its items; the buttons and notes below it move down with it
    // as the form's layout places them, and the form grows by the change.
    void fitheight(FORM& form, CONTROL& tree)
    {
        RECT work {}, outer {};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        HWND window = form.gethwnd();
        if (!window || !GetWindowRect(window, &outer))
            return;
        const int before = tree.getheight();
        const int dialog = outer.bottom - outer.top;
        const int height = gototreeheight(
            int(items.size()), tree.getitemheight(), dialog - before, work.bottom - work.top);
        if (height == before)
            return;
        tree.setheight(height);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, dialog + height - before,
            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Items above the depth are open, the others closed.
    void expandto(CONTROL& tree, int depth)
    {
        tree.setredraw(0);
        for (size_t i = 0; i < items.size(); ++i)
            tree.expanditem(int(i), items[i].level < depth);
        tree.setredraw(1);
    }

    // The depth down to which every branch is open.
    int opendepth(CONTROL& tree) const
    {
        int depth = maxdepth;
        for (size_t i = 0; i < items.size(); ++i)
            if (hasbranch(i) && !tree.isexpanded(int(i)))
                depth = std::min(depth, items[i].level);
        return depth;
    }

    void enablebuttons(FORM& form, CONTROL& tree)
    {
        const int open = opendepth(tree);
        form.enable(EXPANDONE, open < maxdepth);
        form.enable(COLLAPSEONE, open > 0);
    }

    HINSTANCE module;
    std::vector<GOTOITEM>& items;
    GOTOSHEETMEMORY& memory;
    const std::string& path;
    int start;
    int maxdepth = 0;
    int chosen = -1;
};

// Every board of the design with its sheets below it; the current sheet's item goes to start.
std::vector<GOTOITEM> listboards(DESIGN& design, int& start)
{
    std::vector<GOTOITEM> items;
    CDBCORE* cdb = design.getcdb();
    SHEET* current = design.getcurrentsheet();
    std::vector<MODULE*> roots;
    cdb->getrootmodules(roots);
    start = -1;
    for (MODULE* root : roots) {
        const BOARD* board = root->board;
        items.push_back({ 0, board && !board->name.empty() ? board->name : root->name, root, nullptr, -1 });
        std::vector<int> above { int(items.size()) - 1 }; // the last item of each level
        std::vector<std::string> names;
        std::vector<SHEET*> sheets;
        int at = -1;
        design.getsheetlist(root, names, sheets, at);
        for (size_t i = 0; i < sheets.size(); ++i) {
            const int level = (names[i].empty() ? 0 : int(names[i][0])) + 1;
            std::string text = names[i].empty() ? "" : names[i].substr(1);
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            above.resize(size_t(level) + 1, above.back());
            items.push_back({ level, text, root, sheets[i], above[size_t(level) - 1] });
            above[size_t(level)] = int(items.size()) - 1;
            if (sheets[i] == current)
                start = int(items.size()) - 1;
        }
    }
    return items;
}

} // namespace

int TAVIDESIGNCOMMANDS::dsn_gotosheet()
{
    DESIGN& design = getdesign();
    CDBCORE* cdb = design.getcdb();
    if (!cdb)
        return 0;
    int start = -1;
    std::vector<GOTOITEM> items = listboards(design, start);
    const std::string path = design.pathname() ? design.pathname() : "";
    APPLNEDITOR& editor = module.editor();
    GOTOSHEETFORM handler(editor.getmoduleinstance(), items, gotosheetmemory, path, start);
    FORM form(editor.gethwnd(), "DSN_GOTOSHEET", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK)
        return 0;
    const int chosen = handler.getchosen();
    if (chosen < 0 || chosen == start || chosen >= int(items.size()))
        return 1;
    const GOTOITEM& item = items[size_t(chosen)];
    if (item.board != cdb->getroot()) {
        design.rememberpage();
        cdb->selectroot(item.board);
        cdb->refresh(1);
        design.loadsheets();
    }
    if (item.sheet)
        design.selectsheet(item.sheet);
    module.renewsheetview();
    return 1;
}
