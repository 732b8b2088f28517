// Quick Pick: a part found by name across every library of its type, previewed, and picked
// through the type's selector page as its own pick dialog would.

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/windows/registry.h"
#include "framework/editor/applneditor.h"
#include "framework/libraries/libselector.h"
#include "framework/libraries/previewwidget.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/lunder/dlib.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/libtools/quickpick.h"
#include "schematic/objects/device.h"

namespace {

constexpr const char* PICKSEARCHMODE = "PickSearchMode";
constexpr const char* PICKNUMERICCOMPARE = "PickNumericCompare";
// A match list's row: the compared part and the library, cut as the list takes it.
constexpr size_t MATCHROWLENGTH = 326;

// The part types in the dialog's order: where they are kept, the prefix of their entries, the mode
// (and selector page) a pick sets and the pick command that chooses the type.
struct PICKTYPE {
    bool devices;
    const char* prefix;
    int mode;
    unsigned short command;
};
constexpr PICKTYPE PICKTYPES[] = {
    { true, "", 1, CMD_PICKDEVICE },
    { false, "", 38, CMD_PICKSYMBOL },
    { false, "$TER", 16, CMD_PICKTERMINAL },
    { false, "$SCP", 6, CMD_PICKPORT },
    { false, "$PIN", 17, CMD_PICKDEVICEPIN },
};
constexpr int PICKTYPECOUNT = int(std::size(PICKTYPES));

class QUICKPICKFORM final : public IFORMHANDLER {
public:
    explicit QUICKPICKFORM(int type)
        : type(type)
    {
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        switch (msg) {
        case DLGM_START:
            start(form);
            return DLG_HANDLED;
        case DLGM_COMMAND:
            search(form);
            return DLG_DEFAULT;
        case DLGM_UPDATE:
            if (int(wparam) == form.getctrlid("MATCHES"))
                select(form, int(lparam));
            return DLG_DEFAULT;
        case DLGM_DBLCLK:
            if (int(wparam) == form.getctrlid("MATCHES"))
                form.pressbutton(IDOK);
            return DLG_HANDLED;
        case DLGM_VALIDATE:
            if (selected < 0) {
                MessageBeep(MB_OK);
                return DLG_HANDLED;
            }
            return DLG_DEFAULT;
        case DLGM_CLOSING:
            reg_putval(nullptr, PICKSEARCHMODE, DWORD(std::max(0L, form.getctrl("MODE")->getvalue())));
            reg_putbool(nullptr, PICKNUMERICCOMPARE, form.getctrl("NCMP")->ischecked());
            return DLG_HANDLED;
        default:
            return DLG_DEFAULT;
        }
    }

    // The record picked when the form ended with OK; null when none was selected.
    const QUICKPICKRECORD* picked() const
    {
        return selected < 0 ? nullptr : &matches.records[size_t(selected)];
    }
    int pickedtype() const { return type; }

private:
    void start(FORM& form)
    {
        form.getctrl("TYPE")->setvalue(type);
        form.getctrl("MODE")->setvalue(
            long(std::min<DWORD>(reg_getdw(nullptr, PICKSEARCHMODE, PICK_EXACTLY), PICK_ENDING)));
        form.getctrl("NCMP")->check(reg_getbool(nullptr, PICKNUMERICCOMPARE, 0));
        QWidget* frame = form.getroot()->findChild<QWidget*>("BROWSER");
        preview = new PreviewWidget(frame);
        preview->setShowText(false);
        (new QVBoxLayout(frame))->addWidget(preview);
        preview->show();
        // The search follows every key typed, not only a committed text.
        if (auto* text = form.getroot()->findChild<QLineEdit*>("TEXT"))
            QObject::connect(text, &QLineEdit::textChanged, preview, [this, &form] { search(form); });
        search(form);
    }

    void search(FORM& form)
    {
        type = std::clamp(int(form.getctrl("TYPE")->getvalue()), 0, PICKTYPECOUNT - 1);
        const std::string text = form.ctrltext("TEXT");
        CONTROL* digits = form.getctrl("NCMP");
        CONTROL* mode = form.getctrl("MODE");
        digits->enable(digitsonlyallowed(text));
        mode->enable(!haswildcard(text));
        const PICKTYPE& kind = PICKTYPES[type];
        QUICKPICKQUERY query { text, int(std::max(0L, mode->getvalue())), digits->ischecked() != 0,
            kind.prefix };
        matches = quickpick(kind.devices ? devicelibraries() : symbollibraries(), query);

        CONTROL* list = form.getctrl("MATCHES");
        list->clearitems();
        const QFontMetrics metrics(list->getwidget()->font());
        int tabstop = 0;
        for (size_t i = 0; i < matches.records.size(); ++i) {
            const QUICKPICKRECORD& record = matches.records[i];
            // The name without the prefix, also when only its digits were compared: rows of
            // "7400" alone would not tell 74LS00 from 74HC00.
            const std::string name = record.entry.substr(std::strlen(kind.prefix));
            tabstop = std::max(tabstop, metrics.horizontalAdvance(QString::fromStdString(name)));
            std::string row = name + "\t(" + record.library->name + ")";
            row.resize(std::min(row.size(), MATCHROWLENGTH));
            list->additem(row.c_str(), intptr_t(i));
        }
        list->settabstop(tabstop + metrics.averageCharWidth());
        form.setctrltext("MATCHTXT", quickpickcaption(matches));
        const int first = quickpickselection(matches, text);
        list->setvalue(first);
        select(form, first);
    }

    void select(FORM& form, int row)
    {
        selected = row >= 0 && row < int(matches.records.size()) ? row : -1;
        form.enable(IDOK, selected >= 0);
        const QUICKPICKRECORD* record = picked();
        const PICKTYPE& kind = PICKTYPES[type];
        RLIB_BASE* set
            = kind.devices ? static_cast<RLIB_BASE*>(getdesign().devices.get()) : getdesign().symbols.get();
        if (record)
            preview->setLibraryObject(record->library, set, record->entry.c_str(), nullptr);
        else
            preview->setLibraryObject(nullptr, nullptr, nullptr, nullptr);
    }

    int type;
    QUICKPICKRESULT matches;
    int selected = -1;
    PreviewWidget* preview = nullptr; // the form's
};

} // namespace

int TAVILIBRARYTOOLS::lib_quickpick()
{
    QUICKPICKFORM handler(0);
    FORM form(module.editor().gethwnd(), "EDIT_PICK", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK || !handler.picked())
        return 0;
    // The pick goes through the type's own page, which loads the entry and shows it chosen.
    const PICKTYPE& kind = PICKTYPES[handler.pickedtype()];
    auto* page = dynamic_cast<LIBSELECTOR*>(module.getselector(kind.mode));
    if (!page)
        return 0;
    const QUICKPICKRECORD& record = *handler.picked();
    page->getbrowser()->pickobject(record.entry.c_str(), -1, record.library, module.editor().gethwnd());
    module.setmode(kind.mode);
    return 1;
}
