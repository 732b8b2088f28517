// The loose pin dialog: name, number, type and the pin's flags, stepping through the sheet's pins.
#include <algorithm>
#include <regex>
#include <vector>

#include "platform/drelm/control.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/dialogs/dialogforms.h"
#include "schematic/dialogs/formstate.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinobj.h"
#include "framework/context/applncontext.h"

using namespace objectdialogs;

namespace {

constexpr int ID_NEXT = 152;
constexpr int ID_PREVIOUS = 153;
// The type shown last in the list is stored as the no-connect type.
constexpr int NCINDEX = 8;
constexpr int NCTYPE = 17;

// The check boxes of the pin's flags.
const struct {
    const char* name;
    uint32_t flag;
} FLAGS[] = { { "SHOWNAME", PIN_NAMESHOWN }, { "SHOWNUM", PIN_NUMBERSHOWN }, { "SHOWSYMBOL", PIN_DRAWN },
    { "SQUARESUFFIX", PIN_SQUARESUFFIX }, { "TURNNAME", PIN_NAMETURNED }, { "TURNNUM", PIN_NUMBERTURNED },
    { "BUS", PIN_BUS } };

struct PINEDIT {
    PINOBJ* pin = nullptr;
    std::string suffix; // the name's part from '{', kept
    int following = 0; // the number follows the name
    int changed = 0;
};

// The sheet's pins with a name and a number, by the centres of their areas: x rising, then y falling.
std::vector<PINOBJ*> sheetpins()
{
    std::vector<PINOBJ*> pins;
    OBJECTLIST* objects = getobjectlist();
    for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext()) {
        auto* pin = dynamic_cast<PINOBJ*>(item);
        if (pin && *pin->getprop("NAME") && *pin->getprop("NUM"))
            pins.push_back(pin);
    }
    auto centre = [](PINOBJ* pin) { return pin->getarea(AREACODES(AREA_ALL)).centre(); };
    std::stable_sort(pins.begin(), pins.end(), [&](PINOBJ* a, PINOBJ* b) {
        const POINT p = centre(a), q = centre(b);
        return p.x != q.x ? p.x < q.x : p.y > q.y;
    });
    return pins;
}

void show(FORM& form, PINEDIT& edit)
{
    PIN& record = edit.pin->getpinrecord();
    const std::string name = record.getname(nullptr);
    const size_t brace = name.find('{');
    edit.suffix = brace == std::string::npos ? "" : name.substr(brace);
    form.getctrl("NAME")->settext(name.substr(0, brace).c_str());
    form.getctrl("NUM")->settext(record.getnumber(nullptr));
    edit.following = name.substr(0, brace) == record.getnumber(nullptr);
    const int type = record.gettype();
    form.getctrl("TYPE")->setvalue(type == NCTYPE ? NCINDEX : type);
    for (const auto& item : FLAGS)
        form.getctrl(item.name)->check((record.flags & item.flag) != 0);
}

void store(FORM& form, PINEDIT& edit)
{
    PIN& record = edit.pin->getpinrecord();
    record.setname((form.getctrl("NAME")->text() + edit.suffix).c_str());
    record.setnumber(form.getctrl("NUM")->text().c_str());
    const int type = int(form.getctrl("TYPE")->getvalue());
    record.settype(type == NCINDEX ? NCTYPE : type);
    for (const auto& item : FLAGS)
        record.flags = form.getctrl(item.name)->ischecked() ? (record.flags | item.flag) : (record.flags & ~item.flag);
    edit.pin->changed();
    edit.changed = 1;
}

// 0 when the name suits the bus flag, else the message that says why not.
unsigned long busrangefault(const std::string& name, int bus)
{
    static const std::regex range(R"(\[(\d+)\.\.(\d+)\])");
    std::smatch found;
    const bool has = std::regex_search(name, found, range);
    if (bus && !(has && std::stol(found[1]) <= std::stol(found[2])))
        return MSG_BADBUSRANGE;
    if (!bus && has)
        return MSG_BUSRANGEONPIN;
    return 0;
}

void step(FORM& form, PINEDIT& edit, int by)
{
    const std::vector<PINOBJ*> pins = sheetpins();
    auto at = std::find(pins.begin(), pins.end(), edit.pin);
    if (at == pins.end())
        return;
    const long index = long(at - pins.begin()) + by;
    if (index < 0 || index >= long(pins.size()))
        return;
    store(form, edit);
    edit.pin->untag();
    edit.pin = pins[size_t(index)];
    edit.pin->tag();
    show(form, edit);
}

} // namespace

DLGCODES pinproc(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    if (msg == DLGM_START) {
        keepstate(form);
        if (auto* edit = state<PINEDIT>(form))
            show(form, *edit);
        return DLG_DEFAULT;
    }
    auto* edit = state<PINEDIT>(form);
    if (!edit)
        return DLG_DEFAULT;
    if (msg == DLGM_COMMAND && (wparam == ID_NEXT || wparam == ID_PREVIOUS)) {
        step(form, *edit, wparam == ID_NEXT ? 1 : -1);
    } else if (msg == DLGM_UPDATE && int(wparam) == form.getctrlid("NAME")) {
        if (edit->following)
            form.getctrl("NUM")->settext(form.getctrl("NAME")->text().c_str());
    } else if (msg == DLGM_UPDATE && int(wparam) == form.getctrlid("NUM")) {
        edit->following = form.getctrl("NUM")->text() == form.getctrl("NAME")->text();
    } else if (msg == DLGM_VALIDATE) {
        if (unsigned long fault = busrangefault(form.getctrl("NAME")->text(), form.getctrl("BUS")->ischecked())) {
            errbox(getapplnmessage(fault));
            return DLG_HANDLED;
        }
    } else if (msg == DLGM_CLOSING && wparam == IDOK) {
        store(form, *edit);
    }
    return DLG_DEFAULT;
}

int editpinform(PINOBJ& pin)
{
    PINEDIT edit;
    edit.pin = &pin;
    FORM form(nullptr, "pinobj_edit", pinproc);
    const int answer = form.open(DLG_MODAL, LT_VARARGS, &edit);
    return answer == IDOK || edit.changed;
}
