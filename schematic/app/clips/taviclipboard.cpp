// The design clipboard on the system's clipboard: a block copied goes there under its format (with
// a picture of it drawn as the print set-up draws), and a block found there is pasted.

#include "schematic/app/clips/taviclips.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/files/ramfile.h"
#include "framework/bars/statusbar.h"
#include "framework/editor/applneditor.h"
#include "platform/casq/devices.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/clips/taviblockhost.h"
#include "schematic/app/output/tavioutput.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/designclip.h"
#include "schematic/editing/clipboardops.h"
#include "schematic/objects/objectlist.h"

namespace {

constexpr int UNITSPERINCH = 2540000;
// How long the status bar says that the whole sheet was copied.
constexpr int SHEETCOPIEDSECONDS = 5;
// The edit status's mode word that asks for the picture of the first scope.
constexpr int MODEWORD_SCOPE1 = 128;

QClipboard* systemclipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

// Tells the module when the data it put on the clipboard is replaced; cut when the module goes.
QMetaObject::Connection clipwatch;

} // namespace

void TAVICLIPS::ondestroyclipboard()
{
    getdesign().tidycircuits();
}

void TAVICLIPS::forgetclipboard()
{
    QObject::disconnect(clipwatch);
}

int TAVICLIPS::canpaste()
{
    QClipboard* clipboard = systemclipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(DESIGNCLIPFORMAT);
}

int TAVICLIPS::copytoclipboard()
{
    APPLNEDITOR& editor = module.editor();
    TAVIBLOCKHOST host(editor);
    RAMFILE file;
    BOX area;
    const int written = copyblock(host, file, area);

    // The picture of what was copied, drawn as the print set-up draws its output.
    OCS settings {};
    settings.area = area;
    settings.colour_bpp = 1;
    BOX tagged;
    OBJECTLIST* objects = getobjectlist();
    OBJECTLIST* wires = getwirelist();
    settings.taggedonly = (objects && objects->getarea(1, &tagged)) || (wires && wires->getarea(1, &tagged));
    settings.scope = module.getmode() == MODEWORD_SCOPE1 ? 1 : area.isvoid() ? 2 : 0;
    settings.xcomp = 1.0F;
    settings.ycomp = 1.0F;
    int drawn = 0;
    {
        // The metafile device offers the picture on the clipboard as it ends.
        MFDVC picture(nullptr, nullptr, 0, RGB(255, 255, 255), UNITSPERINCH);
        drawn = module.getoutput().op_drawocs(settings, &picture, nullptr) == 0;
    }

    if (!written)
        return 1;
    QClipboard* clipboard = systemclipboard();
    if (!clipboard) {
        error(getapplnmessage(MSG_CANNOTPLACECLIP));
        return 1;
    }
    auto* data = new QMimeData;
    // The design block joins the picture rather than replacing it.
    if (const QMimeData* picture = drawn ? clipboard->mimeData() : nullptr)
        for (const QString& format : picture->formats())
            data->setData(format, picture->data(format));
    data->setData(DESIGNCLIPFORMAT, QByteArray(reinterpret_cast<const char*>(file.buffer), file.length));
    forgetclipboard();
    clipboard->setMimeData(data);
    clipwatch = QObject::connect(data, &QObject::destroyed, [this] { ondestroyclipboard(); });
    if ((editor.geteditstatus().command & 0xFFF) == CMD_CUT)
        ::blockdelete(host);
    else if (area.isvoid())
        tellsheetcopied();
    return 1;
}

void TAVICLIPS::tellsheetcopied()
{
    // Copy offers itself with nothing tagged: the user learns what it took.
    if (STATUSBAR* bar = module.editor().getstatusbar())
        bar->message('S', getapplnmessage(MSG_SHEETCOPIED), 0, 0, STATUSBAR_KEEPCOLOUR, STATUSBAR_KEEPCOLOUR,
            SHEETCOPIEDSECONDS);
}

int TAVICLIPS::pastefromclipboard()
{
    QClipboard* clipboard = systemclipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(DESIGNCLIPFORMAT))
        return 1;
    const QByteArray bytes = data->data(DESIGNCLIPFORMAT);
    TAVIBLOCKHOST host(module.editor());
    return pasteblock(host, bytes.constData(), size_t(bytes.size()));
}
