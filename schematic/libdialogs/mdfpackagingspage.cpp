// The Make Device dialog's "Packagings" page ("edit_packagings"): the device's packagings listed
// with what the user should do about them, a preview of the one chosen, and the package tool.
#include <QLabel>

#include <string>
#include <vector>

#include "core/text/proptext.h"
#include "framework/appln/applnprocess.h"
#include "framework/context/interfaces.h"
#include "platform/drelm/control.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libdialogs/mdfpage.h"
#include "schematic/libdialogs/packagetool.h"
#include "schematic/libtools/makedevicemessages.h"
#include "schematic/libtools/makedevicepackagings.h"
#include "schematic/libtools/packagepreview.h"

namespace {

// Id of the add/edit button. enter enables it by packagingseditable, and the handler compares the
// command's wparam with it directly.
constexpr int ID_ADD = 140;

// State made at DLGM_START. packagings is rebuilt on each enter and cleared at DLGM_DESTROY.
struct PACKAGINGSPAGE {
    const std::vector<const PIN*>* pins = nullptr; // borrowed from the form's caller
    PROPTEXT* text = nullptr; // borrowed
    const PINOUT* librarypinout = nullptr; // borrowed; may be null
    // Looked up once in start; the layout module's interface is cast to IPACKAGEPREVIEW.
    IPACKAGEPREVIEW* preview = nullptr; // the layout module's; null when it is not installed
    PACKAGINGS packagings;
};

std::string devicename(const PROPTEXT& text)
{
    // A missing DEVICE NAME entry reads as an empty string.
    const char* name = text.get("DEVICE", "NAME");
    return name ? name : "";
}

// The layout module draws the chosen package; without it, or without the package, the view says
// why.
void showpreview(FORM& form, PACKAGINGSPAGE& page)
{
    auto* view = qobject_cast<QLabel*>(form.getctrl("PREVIEW")->getwidget());
    const long chosen = form.getctrl("PKGS")->getvalue();
    // Draws only when the preview exists, the selection is in range and showpackage accepts the
    // package's name. Any other case falls through to a message.
    if (page.preview && chosen >= 0 && chosen < long(page.packagings.size())
        && page.preview->showpackage(page.packagings[size_t(chosen)]->name.c_str())) {
        view->clear();
        page.preview->draw();
        return;
    }
    // An empty packaging list gives MSG_MAKEDEVICE_NOPREVIEW. Every other failure, including a
    // missing layout module, gives MSG_MAKEDEVICE_NOPACKAGE.
    view->setText(QString::fromStdString(
        mdfmessage(page.packagings.empty() ? MSG_MAKEDEVICE_NOPREVIEW : MSG_MAKEDEVICE_NOPACKAGE)));
}

void enter(FORM& form, PACKAGINGSPAGE& page)
{
    const std::string name = devicename(*page.text);
    // Rebuilt from the device text on every enter, so changes other pages made to the text show up
    // here.
    makedevicepackagings(name, page.text->text ? page.text->text : "", page.packagings);
    form.setctrltext("TEXT", mdfmessage(packagingexplanation(name, int(page.packagings.size()))));
    CONTROL* list = form.getctrl("PKGS");
    list->clearitems();
    for (const auto& packaging : page.packagings)
        list->additem(packaging->name.c_str(), 0);
    // The first packaging is preselected; with none, nothing is selected.
    list->setvalue(page.packagings.empty() ? -1 : 0);
    form.enable(ID_ADD, packagingseditable(name));
    showpreview(form, page);
}

void addoredit(FORM& form, PACKAGINGSPAGE& page)
{
    // Works on a copy of the text. The device text is replaced, and the page rebuilt, only when
    // editpackagings reports success.
    std::string text = page.text->text ? page.text->text : "";
    const int chosen = int(form.getctrl("PKGS")->getvalue());
    if (!editpackagings(form.gethwnd(), page.packagings, page.pins ? *page.pins : std::vector<const PIN*>(),
            text, page.librarypinout, nullptr, 1, chosen))
        return;
    page.text->settext(text.c_str());
    enter(form, page);
}

void start(FORM& form, PACKAGINGSPAGE& page)
{
    // The form's arguments are read in a fixed order: pin list, device text, then the library
    // pinout.
    page.pins = static_cast<const std::vector<const PIN*>*>(form.nextarg());
    page.text = static_cast<PROPTEXT*>(form.nextarg());
    page.librarypinout = static_cast<const PINOUT*>(form.nextarg());
    page.preview = dynamic_cast<IPACKAGEPREVIEW*>(getmoduleinterface(LAYOUTMODULE, IID_PACKAGEPREVIEW));
    if (page.text && isshownpage(form))
        enter(form, page);
}

} // namespace

// DLGM_UPDATE on PKGS redraws the preview for the new selection; every case returns DLG_DEFAULT.
DLGCODES edit_packagings_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    PACKAGINGSPAGE* page = pagefor<PACKAGINGSPAGE>(form, msg, start);
    if (!page)
        return DLG_DEFAULT;
    switch (msg) {
    case MDFM_ENTER:
        enter(form, *page);
        return DLG_DEFAULT;
    case DLGM_UPDATE:
        if (int(wparam) == form.getctrlid("PKGS"))
            showpreview(form, *page);
        return DLG_DEFAULT;
    case DLGM_COMMAND:
        if (wparam == ID_ADD)
            addoredit(form, *page);
        return DLG_DEFAULT;
    case DLGM_DESTROY:
        page->packagings.clear();
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}
