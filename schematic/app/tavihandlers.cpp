// The handlers of the Edit, Design and Help commands that are neither block operations nor tools:
// importing an image, the drawing order, selecting all, tidying, the sheets (new, remove, parent,
// previous and next, master) and the help files.

#include "schematic/app/tavihandlers.h"

#include <QBuffer>
#include <QImage>

#include "core/text/strutil.h"
#include "framework/appln/applnprocess.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/editor/applntoolbox.h"
#include "framework/menulook/menuitems.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/design/libraries.h"
#include "schematic/editing/editorpopup.h"
#include "schematic/objects/image.h"
#include "schematic/objects/objectlist.h"

namespace {

// The bytes of a BMP file's header, which the image keeps without.
constexpr int BMPFILEHEADER = 14;

// A sheet counts as a root when its module has no parent; a null sheet, or a sheet without a
// module, gives 0.
int isrootsheet(SHEET* sheet)
{
    return sheet && sheet->module && !sheet->module->parent;
}

// The root sheet above the sheet, through the modules' parent sheets.
SHEET* rootsheetof(SHEET* sheet)
{
    // The walk stops at a sheet without a module and returns that sheet; a null sheet returns
    // null.
    while (sheet && sheet->module && sheet->module->parent)
        sheet = sheet->module->parent;
    return sheet;
}

// A separator and the command as the menus name and picture it; nothing when they lack it.
void appendmenucommand(CMDINFOTABLE* table, HMENU menu, unsigned short id)
{
    // With a null table, no entry in the CTXMENU_MENUIMAGES group, or an entry without text, not
    // even the separator is added.
    const CMDINFO* entry = table ? table->find(CTXMENU_MENUIMAGES, id) : nullptr;
    if (!entry || !entry->text)
        return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, entry->id, entry->text);
    // The new item is the menu's last, so the owner-draw flag and bitmap are applied by that
    // position.
    const int position = GetMenuItemCount(menu) - 1;
    makeownerdrawn(menu, position);
    if (entry->bitmap)
        SetMenuItemBitmaps(menu, UINT(position), MF_BYPOSITION, entry->bitmap, entry->bitmap);
}

} // namespace

int TAVIAPP::edit_importimage()
{
    FILESELECTOR chooser(
        "Import Image File", "PNG Files/*.PNG/BMP Files/*.BMP/JPEG Files/*.JPEG;*.JPG/GIF Files/*.GIF/All Files/*.*");
    if (!chooser.open(hwnd))
        return 0;
    return importimage(chooser.getpath(0));
}

int TAVIAPP::importimage(const char* path)
{
    QImage image;
    // A null path or an unreadable file reports the message with an empty path when there is none,
    // and returns 0.
    if (!path || !image.load(QString::fromUtf8(path))) {
        char text[600];
        snprintf(text, sizeof text, getapplnmessage(MSG_CANNOTOPENIMAGE), path ? path : "");
        error(text);
        return 0;
    }
    // Only a resolution the file records counts; Qt fills in its own default otherwise (so a
    // file that records exactly that default counts as recording none).
    const QImage plain(1, 1, QImage::Format_RGB32);
    const bool recorded = image.dotsPerMeterX() != plain.dotsPerMeterX() || image.dotsPerMeterY() != plain.dotsPerMeterY();
    const BOX box = imagebox(image.width(), image.height(), recorded ? image.dotsPerMeterX() : 0,
        recorded ? image.dotsPerMeterY() : 0);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // The image is converted to RGB32 and saved as BMP into memory; a save that fails or yields no
    // more than the 14-byte file header is an error.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP") || bmp.size() <= BMPFILEHEADER) {
        char text[600];
        snprintf(text, sizeof text, getapplnmessage(MSG_CANNOTOPENIMAGE), path);
        error(text);
        return 0;
    }
    // The image starts on the cursor as the grid places it, so that it lands on the grid.
    POINT at;
    // Without a main device, the image lands on a default-constructed point.
    if (maindevice) {
        maindevice->setcursorpos(maindevice->getvisiblearea().centre());
        at = maindevice->getcursorpos();
    }
    BOX placed = box;
    placed.map(CTS(at));
    // The image keeps the bytes after the file header: a 1,000,054-byte BMP gives 1,000,040 bytes.
    // The new object is handed to placemade, whose result is returned.
    auto* object = new IMAGE(placed, bmp.constData() + BMPFILEHEADER, int(bmp.size() - BMPFILEHEADER));
    return placemade(object);
}

int TAVIAPP::edit_order()
{
    if (OBJECTLIST* objects = getobjectlist()) {
        // Only the low 12 bits of the command choose; any command other than send-to-back brings
        // the objects to the front.
        if ((editstatus.command & 0xFFF) == CMD_SENDTOBACK)
            objects->sendtoback();
        else
            objects->bringtofront();
    }
    return view_redraw();
}

int TAVIAPP::edit_selection()
{
    // Select-all tags every object in the list; any other command goes through cleartags, which
    // also untags the circuit's objects and wires.
    if ((editstatus.command & 0xFFF) == CMD_SELECTALL) {
        if (OBJECTLIST* objects = getobjectlist())
            objects->tagall();
    } else {
        cleartags();
    }
    refresh(0);
    return view_redraw();
}

int TAVIAPP::edit_nothing()
{
    error(getapplnmessage(MSG_NOTHINGTOEDIT));
    return 0;
}

int TAVIAPP::edit_tidy()
{
    if (!yesno(getapplnmessage(MSG_CONFIRMTIDY)))
        return 0;
    prompt(getapplnmessage(MSG_PERFORMINGTIDY));
    // The toolbox is refreshed after the purge so it lists what the library still holds.
    getdesign().purgelibrary(0);
    if (toolbox)
        toolbox->refresh(nullptr);
    view_redraw();
    return 1;
}

int TAVIAPP::dsn_newsheet()
{
    getdesign().addrootsheet();
    followdesign();
    return 1;
}

int TAVIAPP::dsn_removesheet()
{
    DESIGN& design = getdesign();
    char text[1024];
    // The question names the current sheet; a no returns 0 before anything is checked or changed.
    snprintf(text, sizeof text, getapplnmessage(MSG_REMOVESHEET), design.getsheetname(design.getcurrentsheet()));
    if (!yesno(text))
        return 0;
    // Refused before the editor lets go of anything: its tags are the design's too.
    if (!design.canremoverootsheet()) {
        error(getapplnmessage(MSG_CANNOTREMOVESHEET));
        return 0;
    }
    // What the editor holds of the sheet goes before the sheet does.
    forgethover();
    cleartags();
    design.removerootsheet();
    followdesign();
    return 1;
}

int TAVIAPP::dsn_parentsheet()
{
    getdesign().gotoparentsheet();
    followdesign();
    return 1;
}

int TAVIAPP::dsn_mastersheet()
{
    getdesign().initmastersheet(1);
    followdesign();
    return 1;
}

int TAVIAPP::dsn_stepsheet()
{
    DESIGN& design = getdesign();
    CDBCORE* cdb = design.getcdb();
    if (!cdb)
        return 1;
    // On the master sheet, either direction goes to the first listed sheet; with an empty list the
    // view only follows the design.
    if (design.ismastersheet()) {
        std::vector<std::string> names;
        std::vector<SHEET*> sheets;
        int current = -1;
        design.getsheetlist(cdb->getroot(), names, sheets, current);
        if (!sheets.empty())
            design.selectsheet(sheets.front());
        followdesign();
        return 1;
    }
    std::vector<std::string> names;
    std::vector<SHEET*> sheets;
    int current = -1;
    design.getsheetlist(cdb->getroot(), names, sheets, current);
    // A current sheet that is not in the list leaves everything as it is.
    if (current < 0)
        return 1;
    const unsigned short command = editstatus.command;
    // The low 12 bits choose the direction; any nonzero upper bits restrict stepping to root
    // sheets.
    const int direction = (command & 0xFFF) == CMD_PREVIOUSSHEET ? -1 : 1;
    const int rootsonly = (command >> 12) != 0;
    std::vector<int> roots;
    int start = current;
    // The step starts from the current sheet's root in the list; if that root is not listed, it
    // starts from the current sheet.
    SHEET* root = rootsheetof(sheets[size_t(current)]);
    for (size_t i = 0; i < sheets.size(); ++i) {
        roots.push_back(isrootsheet(sheets[i]));
        if (sheets[i] == root)
            start = int(i);
    }
    const SHEETSTEP step = stepsheet(roots, current, start, direction, rootsonly);
    // An unchanged index means there was nowhere to step, so nothing is selected; a step that
    // wrapped around the list beeps first.
    if (step.index != current) {
        if (step.wrapped)
            MessageBeep(0);
        design.selectsheet(sheets[size_t(step.index)]);
        followdesign();
    }
    return 1;
}

int TAVIAPP::dsn_rootsheet(int index)
{
    const std::vector<SHEET*>& roots = getdesign().getrootsheets();
    // An index outside the root list returns 0 and leaves the sheet unchanged.
    if (index < 0 || index >= int(roots.size()))
        return 0;
    getdesign().selectsheet(roots[size_t(index)]);
    followdesign();
    return 1;
}

int TAVIAPP::help_open()
{
    const char* key = "TAVI";
    // The low 12 bits choose the help key; any other command opens "TAVI".
    switch (editstatus.command & 0xFFF) {
    case CMD_SIMULATIONHELP:
        key = "WUNO";
        break;
    case CMD_MODELHELP:
        key = "ZMVSDK";
        break;
    case CMD_HELP116:
        key = "README";
        break;
    case CMD_TUTORIAL:
        key = "TAVITUT";
        break;
    default:
        break;
    }
    if (APPLNPROCESS* process = getprocess())
        process->launchhelp(key, 0, nullptr, hwnd);
    return 1;
}

void TAVIAPP::appendsheetmenu(HMENU menu, int position, int contextmenu)
{
    // Every item from position onward is deleted first, so repeated calls rebuild the tail of the
    // menu instead of appending to it again.
    while (GetMenuItemCount(menu) > position)
        DeleteMenu(menu, UINT(position), MF_BYPOSITION);
    DESIGN& design = getdesign();
    SHEET* current = design.getcurrentsheet();
    // From a root sheet, or from a sheet without a module, the root sheets are listed up to
    // SHEETMENUMAX, the current one checked; the third root gets id CMD_ROOTSHEETFIRST + 2, its
    // index in getrootsheets, the list dsn_rootsheet indexes.
    if (!current || !current->module || !current->module->parent) {
        const std::vector<SHEET*>& roots = design.getrootsheets();
        if (roots.empty())
            return;
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        for (int i = 0; i < int(roots.size()) && i < SHEETMENUMAX; ++i) {
            SHEET* sheet = roots[size_t(i)];
            const UINT checked = sheet == current ? MF_CHECKED : MF_UNCHECKED;
            AppendMenuA(menu, MF_STRING | checked, CMD_ROOTSHEETFIRST + UINT(i),
                numberedmenulabel(i, design.getsheetname(sheet)).c_str());
        }
    } else if (contextmenu) {
        // From a child sheet, only a context menu gets the exit-to-parent command; otherwise
        // nothing follows position.
        appendmenucommand(getcmdinfotable(), menu, CMD_EXITTOPARENT);
    }
}
