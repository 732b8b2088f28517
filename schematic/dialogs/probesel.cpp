#include "schematic/dialogs/probesel.h"

#include <cstdlib>
#include <string>

#include <strings.h>

#include "platform/drelm/combobox.h"
#include "platform/drelm/form.h"
#include "platform/win/window.h"
#include "schematic/design/design.h"

namespace {

const char* shownname(const PROBE_INSTANCE& entry)
{
    return entry.instance.empty() ? PROBESEL_NONE : entry.instance.c_str();
}

} // namespace

PROBESEL::PROBESEL(FORM& form, HWND window, const char* text)
    : CONTROL(form, window, text)
{
    const std::string given = text ? text : "";
    kind = given.empty() ? '-' : char(toupper(static_cast<unsigned char>(given[0])));
    const size_t comma = given.find(',');
    const std::string modetext = comma == std::string::npos ? "0" : given.substr(comma + 1);
    if (modetext == "*") {
        const int* argument = static_cast<const int*>(form.nextarg());
        mode = argument ? *argument : 0;
    } else {
        mode = int(std::strtol(modetext.c_str(), nullptr, 0));
    }
    if (kind != '-')
        bound = form.nextarg();
    combo = std::make_unique<COMBOBOX>(hwnd, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 256);
    fill();
    update(1);
}

PROBESEL::~PROBESEL() = default;

void PROBESEL::fill()
{
    entries.clear();
    if (mode & PROBESEL_WITHNONE)
        entries.push_back({});
    for (PROBE_INSTANCE& entry : listprobes(getdesign(), mode))
        entries.push_back(std::move(entry));
    combo->clearitems();
    for (const PROBE_INSTANCE& entry : entries)
        combo->additem(shownname(entry), 0);
}

PROBE_INSTANCE PROBESEL::getselection() const
{
    const long chosen = combo->getvalue();
    return chosen >= 0 && size_t(chosen) < entries.size() ? entries[size_t(chosen)] : PROBE_INSTANCE {};
}

void PROBESEL::select(const char* name)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (strcasecmp(shownname(entries[i]), name ? name : "") == 0) {
            combo->setvalue(long(i));
            return;
        }
}

void PROBESEL::update(int direction)
{
    if (!bound)
        return;
    if (direction == 1) {
        if (kind == 'I')
            combo->setvalue(*static_cast<int*>(bound));
        else
            select(kind == 'T' ? static_cast<std::string*>(bound)->c_str()
                               : static_cast<PROBE_INSTANCE*>(bound)->instance.c_str());
        return;
    }
    if (kind == 'I')
        *static_cast<int*>(bound) = int(combo->getvalue());
    else if (kind == 'T')
        *static_cast<std::string*>(bound) = getselection().instance;
    else
        *static_cast<PROBE_INSTANCE*>(bound) = getselection();
}

LRESULT PROBESEL::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        RECT client {};
        GetClientRect(window, &client);
        MoveWindow(combo->gethwnd(), 0, 0, client.right, client.bottom, TRUE);
        break;
    }
    case WM_SETFOCUS:
        combo->setfocus();
        return 0;
    case WM_ENABLE:
        combo->enable(wParam != 0);
        break;
    case DLGM_UPDATE:
        // A choice in the list is the selector's own.
        return report(DLGM_UPDATE, getid(), long(lParam));
    default:
        break;
    }
    return CONTROL::msghlr(window, message, wParam, lParam);
}
