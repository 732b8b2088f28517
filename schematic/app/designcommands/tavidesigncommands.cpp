// The handlers of the Edit, Design and Help commands that are neither block operations nor tools:
// importing an image, the drawing order, selecting all, tidying, the sheets (new, remove, parent,
// previous and next, master) and the help files.

#include "schematic/app/designcommands/tavidesigncommands.h"

#include <QBuffer>
#include <QImage>

#include "core/text/strutil.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/reporting.h"
#include "platform/tirsk/statusline.h"
#include "platform/win/messagebox.h"
#include "schematic/app/designcommands/designarithmetic.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/objects/image.h"
#include "schematic/objects/objectlist.h"

namespace {

// The bytes of a BMP file's header, which the image keeps without.
constexpr int BMPFILEHEADER = 14;

int isrootsheet(SHEET* sheet)
{
    // A null sheet, or one without a module, counts as not root.
    return sheet && sheet->module && !sheet->module->parent;
}

// The root sheet above the sheet, through the modules' parent sheets.
SHEET* rootsheetof(SHEET* sheet)
{
    // The climb stops at the first sheet whose module has no parent sheet, or at a sheet with no
    // module.
    while (sheet && sheet->module && sheet->module->parent)
        sheet = sheet->module->parent;
    return sheet;
}

} // namespace

TAVIDESIGNCOMMANDS::TAVIDESIGNCOMMANDS(ITAVIMODULE& module)
    : module(module)
{
}

TAVIDESIGNCOMMANDS::~TAVIDESIGNCOMMANDS() = default;

int TAVIDESIGNCOMMANDS::edit_importimage()
{
    FILESELECTOR chooser("Import Image File",
        "PNG Files/*.PNG/BMP Files/*.BMP/JPEG Files/*.JPEG;*.JPG/GIF Files/*.GIF/All Files/*.*");
    // Cancelling the chooser places nothing and answers 0.
    if (!chooser.open(module.editor().gethwnd()))
        return 0;
    return importimage(chooser.getpath(0));
}

int TAVIDESIGNCOMMANDS::importimage(const char* path)
{
    QImage image;
    // A null path and an unreadable file report the same message, formatted with the path or an
    // empty text.
    if (!path || !image.load(QString::fromUtf8(path))) {
        char text[600];
        snprintf(text, sizeof text, getapplnmessage(MSG_CANNOTOPENIMAGE), path ? path : "");
        error(text);
        return 0;
    }
    // Only a resolution the file records counts; Qt fills in its own default otherwise (so a
    // file that records exactly that default counts as recording none).
    const QImage plain(1, 1, QImage::Format_RGB32);
    const bool recorded
        = image.dotsPerMeterX() != plain.dotsPerMeterX() || image.dotsPerMeterY() != plain.dotsPerMeterY();
    const BOX box = imagebox(image.width(), image.height(), recorded ? image.dotsPerMeterX() : 0,
        recorded ? image.dotsPerMeterY() : 0);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // The image is saved in memory as a BMP of 32-bit pixels; a result no longer than the 14-byte
    // file header holds no image data and is refused.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP") || bmp.size() <= BMPFILEHEADER) {
        char text[600];
        snprintf(text, sizeof text, getapplnmessage(MSG_CANNOTOPENIMAGE), path);
        error(text);
        return 0;
    }
    // The image starts on the cursor as the grid places it, so that it lands on the grid.
    POINT at;
    // Without a main device the cursor is not moved and the image's box is mapped at the position
    // as constructed.
    if (APPLNVIEWDVC* maindevice = module.editor().getmaindevice()) {
        maindevice->setcursorpos(maindevice->getvisiblearea().centre());
        at = maindevice->getcursorpos();
    }
    BOX placed = box;
    placed.map(CTS(at));
    // Only the bytes after the file header reach the image object.
    auto* object = new IMAGE(placed, bmp.constData() + BMPFILEHEADER, int(bmp.size() - BMPFILEHEADER));
    // The answer is the placement's, so the drag's outcome decides the command's.
    return module.getplacement().placemade(object);
}

int TAVIDESIGNCOMMANDS::edit_order()
{
    APPLNEDITOR& editor = module.editor();
    if (OBJECTLIST* objects = getobjectlist()) {
        // Only the low 12 bits name the command; any id other than send to back brings to front.
        if ((editor.geteditstatus().command & 0xFFF) == CMD_SENDTOBACK)
            objects->sendtoback();
        else
            objects->bringtofront();
    }
    // The view is redrawn even when the sheet has no object list.
    return editor.view_redraw();
}

int TAVIDESIGNCOMMANDS::edit_selection()
{
    APPLNEDITOR& editor = module.editor();
    // Any id other than select all clears the tags.
    if ((editor.geteditstatus().command & 0xFFF) == CMD_SELECTALL) {
        if (OBJECTLIST* objects = getobjectlist())
            objects->tagall();
    } else {
        editor.cleartags();
    }
    editor.refresh(0);
    return editor.view_redraw();
}

int TAVIDESIGNCOMMANDS::edit_nothing()
{
    error(getapplnmessage(MSG_NOTHINGTOEDIT));
    return 0;
}

int TAVIDESIGNCOMMANDS::edit_tidy()
{
    // Declining leaves the design untouched and answers 0.
    if (!yesno(getapplnmessage(MSG_CONFIRMTIDY)))
        return 0;
    prompt(getapplnmessage(MSG_PERFORMINGTIDY));
    getdesign().purgelibrary(0);
    APPLNEDITOR& editor = module.editor();
    if (APPLNTOOLBOX* toolbox = editor.gettoolbox())
        toolbox->refresh(nullptr);
    editor.view_redraw();
    return 1;
}

int TAVIDESIGNCOMMANDS::dsn_newsheet()
{
    getdesign().addrootsheet();
    // Each sheet command ends with followdesign, after the design has changed its current sheet.
    module.followdesign();
    return 1;
}

int TAVIDESIGNCOMMANDS::dsn_removesheet()
{
    DESIGN& design = getdesign();
    char text[1024];
    // The question names the current sheet; the 1024-byte buffer truncates a longer text.
    snprintf(
        text, sizeof text, getapplnmessage(MSG_REMOVESHEET), design.getsheetname(design.getcurrentsheet()));
    if (!yesno(text))
        return 0;
    // Refused before the editor lets go of anything: its tags are the design's too.
    if (!design.canremoverootsheet()) {
        error(getapplnmessage(MSG_CANNOTREMOVESHEET));
        return 0;
    }
    // What the editor holds of the sheet goes before the sheet does.
    module.gethover().forgethover();
    module.editor().cleartags();
    design.removerootsheet();
    module.followdesign();
    return 1;
}

int TAVIDESIGNCOMMANDS::dsn_parentsheet()
{
    getdesign().gotoparentsheet();
    module.followdesign();
    return 1;
}

int TAVIDESIGNCOMMANDS::dsn_mastersheet()
{
    getdesign().initmastersheet(1);
    module.followdesign();
    return 1;
}

int TAVIDESIGNCOMMANDS::dsn_stepsheet()
{
    DESIGN& design = getdesign();
    CDBCORE* cdb = design.getcdb();
    // Without a circuit database there are no sheets to step through, and the command still
    // answers 1.
    if (!cdb)
        return 1;
    // From the master sheet either direction goes to the first sheet of the walk order.
    if (design.ismastersheet()) {
        std::vector<std::string> names;
        std::vector<SHEET*> sheets;
        int current = -1;
        design.getsheetlist(cdb->getroot(), names, sheets, current);
        if (!sheets.empty())
            design.selectsheet(sheets.front());
        module.followdesign();
        return 1;
    }
    std::vector<std::string> names;
    std::vector<SHEET*> sheets;
    int current = -1;
    design.getsheetlist(cdb->getroot(), names, sheets, current);
    // A current sheet outside the list leaves everything as it is.
    if (current < 0)
        return 1;
    const unsigned short command = module.editor().geteditstatus().command;
    const int direction = (command & 0xFFF) == CMD_PREVIOUSSHEET ? -1 : 1;
    // Any bits above the low 12 ask to step by root sheet.
    const int rootsonly = (command >> 12) != 0;
    std::vector<int> roots;
    int start = current;
    // start becomes the index of the current sheet's root; if the root is not in the list, the
    // search starts from the current sheet.
    SHEET* root = rootsheetof(sheets[size_t(current)]);
    for (size_t i = 0; i < sheets.size(); ++i) {
        roots.push_back(isrootsheet(sheets[i]));
        if (sheets[i] == root)
            start = int(i);
    }
    const SHEETSTEP step = stepsheet(roots, current, start, direction, rootsonly);
    // When nothing moves, no sheet is selected and followdesign is not called.
    if (step.index != current) {
        // A step that went round an end beeps but still moves.
        if (step.wrapped)
            MessageBeep(0);
        design.selectsheet(sheets[size_t(step.index)]);
        module.followdesign();
    }
    return 1;
}

int TAVIDESIGNCOMMANDS::dsn_rootsheet(int index)
{
    const std::vector<SHEET*>& roots = getdesign().getrootsheets();
    // An index outside the root list answers 0 and changes nothing.
    if (index < 0 || index >= int(roots.size()))
        return 0;
    getdesign().selectsheet(roots[size_t(index)]);
    module.followdesign();
    return 1;
}

int TAVIDESIGNCOMMANDS::help_open()
{
    APPLNEDITOR& editor = module.editor();
    const char* key = "TAVI";
    // Only the low 12 bits choose the key; any other command opens the "TAVI" key.
    switch (editor.geteditstatus().command & 0xFFF) {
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
    // Without a process no help opens, yet the command answers 1.
    if (APPLNPROCESS* process = editor.getprocess())
        process->launchhelp(key, 0, nullptr, editor.gethwnd());
    return 1;
}
