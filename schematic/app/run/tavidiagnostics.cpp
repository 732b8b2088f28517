// The diagnostics dialog ("dbg_diagnostics") on the design's interactive option list: the system
// categories and the traced components of every sheet in a tree, each entry's image its level (the
// strip "TMWIDGETS", an overlay when it suspends the run), the selected entry's level and
// suspension, and the logging window.

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include <algorithm>
#include <array>

#include "framework/editor/applneditor.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/qt/winqt.h"
#include "schematic/app/diagnostics.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"

namespace {

// Tree items carry the entry they show: -1 a group, a system category by its index, a component's
// trace property by COMPONENTBASE x (component + 1) + its index.
constexpr intptr_t GROUP = -1;
// The trace index must stay below 1000 so entryof can recover it. Example: component 2, trace 5 is
// stored as 1000×3+5 = 3005, and 3005/1000−1 = 2, 3005%1000 = 5.
constexpr intptr_t COMPONENTBASE = 1000;
constexpr int CELL = 16;
// Pixels of this colour, with alpha ignored, are made fully transparent in the strip.
constexpr QRgb MASKCOLOUR = 0xC0C0C0;
const QColor DISABLEDTEXT(0x80, 0x80, 0x80);

// The strip's images, the mask colour clear; each image also with the suspension's overlay.
class TREEIMAGES {
public:
    explicit TREEIMAGES(HINSTANCE module)
    {
        // The strip starts transparent and eight cells wide, so if the bitmap fails to load, every
        // icon is blank but still present.
        QImage strip(int(plain.size()) * CELL, CELL, QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        // As a DIB section: the file's alpha stays.
        if (auto* bitmap = static_cast<HBITMAP>(LoadImageA(module, "TMWIDGETS", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
            strip = winqt::toimage(bitmap).convertToFormat(QImage::Format_ARGB32);
            DeleteObject(bitmap);
        }
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if ((strip.pixel(x, y) & 0xFFFFFF) == MASKCOLOUR)
                    strip.setPixel(x, y, 0);
        // The overlay cell is cut after masking, so its cleared pixels let the image beneath show
        // through.
        const QImage overlay = strip.copy(DIAGIMAGE_SUSPEND * CELL, 0, CELL, CELL);
        for (size_t i = 0; i < plain.size(); ++i) {
            // The cell is premultiplied so the QPainter can draw the overlay onto it.
            QImage cell = strip.copy(int(i) * CELL, 0, CELL, CELL).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            plain[i] = QPixmap::fromImage(cell);
            // Only the first four images get a suspended version; the others stay plain.
            if (i >= suspended.size())
                continue;
            QPainter painter(&cell);
            painter.drawImage(0, 0, overlay);
            painter.end();
            suspended[i] = QPixmap::fromImage(cell);
        }
    }
    QIcon icon(int image, int suspend) const
    {
        // Falls back to the plain image when there is no suspended version. The image must be
        // below 8, the size of the plain array.
        return QIcon(suspend && image < int(suspended.size()) ? suspended[size_t(image)] : plain[size_t(image)]);
    }

private:
    std::array<QPixmap, 8> plain;
    std::array<QPixmap, 4> suspended;
};

// Edits the caller's DIAGNOSTICS in place while the form is open. Only diagnosticsdialog's store
// after OK carries the changes into the design.
class DIAGNOSTICSFORM final : public IFORMHANDLER {
public:
    // The focus's entry, when it lies on the current sheet, is selected and opened.
    DIAGNOSTICSFORM(DIAGNOSTICS& working, HINSTANCE module, const COMPONENT* focus, const SHEET* current)
        : working(working)
        , images(module)
        , focus(focus)
        , current(current)
    {
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        // Only command and update messages carry a control id in wparam. For any other message the
        // name stays empty.
        CONTROL* control = msg == DLGM_COMMAND || msg == DLGM_UPDATE ? form.getctrl(int(wparam)) : nullptr;
        const std::string name = control ? control->getname() : "";
        switch (msg) {
        case DLGM_START:
            filltree(form);
            form.setctrltext("LOGSTART", working.logstart);
            form.setctrltext("LOGTIME", working.logtime);
            showitem(form, nullptr);
            return DLG_HANDLED;
        case DLGM_UPDATE:
        case DLGM_COMMAND:
            // A change of selection in the tree refreshes the level and suspend controls. A change
            // in either control writes back to the selected entry.
            if (name == "MSGTREE")
                showitem(form, selected(form));
            else if (name == "LEVEL" || name == "SUSPEND")
                changeitem(form, name);
            return DLG_HANDLED;
        case DLGM_VALIDATE:
            // The log fields reach the working copy only on validation, not as they are typed.
            working.logstart = form.ctrltext("LOGSTART");
            working.logtime = form.ctrltext("LOGTIME");
            return DLG_DEFAULT;
        default:
            return DLG_DEFAULT;
        }
    }

private:
    static QTreeWidget* treeof(FORM& form)
    {
        CONTROL* control = form.getctrl("MSGTREE");
        // Gives null when the control is missing or its widget is not a QTreeWidget; every caller
        // checks for this.
        return control ? qobject_cast<QTreeWidget*>(control->getwidget()) : nullptr;
    }

    // An entry's item: its level's image with the suspension's overlay; grey text when disabled
    // (a selected item is drawn in the selection's colours all the same).
    void showlevel(QTreeWidgetItem& item, const DIAGLEVEL& entry) const
    {
        item.setIcon(0, images.icon(entry.level, entry.suspend));
        item.setForeground(0, entry.level == 0 ? QBrush(DISABLEDTEXT) : QBrush());
    }

    void filltree(FORM& form)
    {
        QTreeWidget* tree = treeof(form);
        if (!tree)
            return;
        auto group = [&](const std::string& label, int image) {
            auto* item = new QTreeWidgetItem(tree, { QString::fromStdString(label) });
            // Groups carry GROUP, so entryof returns null for them and the level controls stay
            // disabled.
            item->setData(0, Qt::UserRole, qlonglong(GROUP));
            item->setIcon(0, images.icon(image, 0));
            return item;
        };
        auto add = [&](QTreeWidgetItem* under, const DIAGLEVEL& entry, intptr_t data) {
            auto* item = new QTreeWidgetItem(under, { QString::fromStdString(entry.label) });
            item->setData(0, Qt::UserRole, qlonglong(data));
            showlevel(*item, entry);
        };
        QTreeWidgetItem* system = group("SYSTEM (TAVI/HELIXSIM)", DIAGIMAGE_GROUP);
        for (size_t i = 0; i < working.system.size(); ++i)
            add(system, working.system[i], intptr_t(i));
        for (size_t c = 0; c < working.components.size(); ++c) {
            const DIAGCOMPONENT& entry = working.components[c];
            QTreeWidgetItem* top = group(entry.label, entry.image);
            for (size_t t = 0; t < entry.traces.size(); ++t)
                add(top, entry.traces[t], COMPONENTBASE * intptr_t(c + 1) + intptr_t(t));
            const std::vector<SHEET*>& sheets = entry.traced.sheets;
            // The focus's group is made current and expanded only when that component is traced on
            // the sheet open now.
            if (focus && entry.traced.component == focus && std::find(sheets.begin(), sheets.end(), current) != sheets.end()) {
                tree->setCurrentItem(top);
                top->setExpanded(true);
            }
        }
    }

    DIAGLEVEL* entryof(intptr_t data)
    {
        if (data < 0)
            return nullptr;
        // System entries use their plain index; a bad index from either range yields null rather
        // than an entry.
        if (data < COMPONENTBASE)
            return size_t(data) < working.system.size() ? &working.system[size_t(data)] : nullptr;
        const size_t c = size_t(data / COMPONENTBASE - 1);
        const size_t t = size_t(data % COMPONENTBASE);
        if (c >= working.components.size() || t >= working.components[c].traces.size())
            return nullptr;
        return &working.components[c].traces[t];
    }

    DIAGLEVEL* selected(FORM& form)
    {
        QTreeWidget* tree = treeof(form);
        QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
        return item ? entryof(intptr_t(item->data(0, Qt::UserRole).toLongLong())) : nullptr;
    }

    // A group leaves the level and suspension disabled; suspension only above level 0.
    static void showitem(FORM& form, const DIAGLEVEL* item)
    {
        if (CONTROL* level = form.getctrl("LEVEL")) {
            level->enable(item != nullptr);
            if (item)
                level->setvalue(item->level);
        }
        if (CONTROL* suspend = form.getctrl("SUSPEND")) {
            // Suspension can be set only on an entry whose level is above 0; for a group or a
            // cleared selection, the box is unchecked.
            suspend->enable(item && item->level != 0);
            suspend->check(item && item->suspend);
        }
    }

    void changeitem(FORM& form, const std::string& name)
    {
        DIAGLEVEL* item = selected(form);
        QTreeWidget* tree = treeof(form);
        if (!item || !tree)
            return;
        if (name == "LEVEL")
            item->level = int(form.getctrl("LEVEL")->getvalue()) & 3;
        else
            item->suspend = form.getctrl("SUSPEND")->ischecked() != 0;
        // Level 0 also clears the suspension, so an entry that is switched off never suspends the
        // run.
        if (item->level == 0)
            item->suspend = 0;
        // currentItem is non-null here, because selected() found an entry through it.
        showlevel(*tree->currentItem(), *item);
        showitem(form, item);
    }

    DIAGNOSTICS& working;
    TREEIMAGES images;
    const COMPONENT* focus;
    const SHEET* current;
};

} // namespace

int TAVIRUN::configurediagnostics()
{
    // Opens the dialog with no focus, so nothing is preselected or expanded.
    return diagnosticsdialog(nullptr);
}

int TAVIRUN::diagnosticsdialog(const COMPONENT* focus)
{
    APPLNEDITOR& editor = module.editor();
    editor.pushcontext();
    DESIGN& design = getdesign();
    // The working copy is built from the design's option list, its traced components and its
    // database. The design sees changes only when store is called.
    DIAGNOSTICS working(design.simoptions, tracedcomponents(design), design.getcdb());
    DIAGNOSTICSFORM handler(working, editor.getmoduleinstance(), focus, design.getcurrentsheet());
    FORM form(editor.gethwnd(), "DBG_DIAGNOSTICS", &handler);
    // Any ending other than IDOK discards the working copy's changes and leaves the design
    // unmodified.
    const int confirmed = form.open(DLG_MODAL, LT_NONE) == IDOK;
    if (confirmed) {
        working.store();
        editor.geteditstatus().modified = 1;
    }
    // Pairs with the pushcontext above. The function has a single return, so the pair always
    // matches.
    editor.popcontext();
    return confirmed;
}
