#include "framework/libraries/objselector.h"

#include <cstring>

#include "core/containers/didx.h"
#include "platform/drelm/selector.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"

namespace {

constexpr int LISTID = 4096;

} // namespace

OBJSELECTOR::OBJSELECTOR(HWND parent, unsigned id, const char* title, const char* namesprefix, DIDX* names)
    : index(names)
    , prefix(namesprefix && *namesprefix ? namesprefix : nullptr)
{
    HWND window = CreateWindowExA(0, cls_dclk_noDC, title, WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (!window || !bind(window))
        return;
    list = std::make_unique<SELECTOR>(window, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, LISTID);
    for (int i = 0; index && i < index->count; ++i)
        list->additem(itemname(i), i);
}

OBJSELECTOR::~OBJSELECTOR()
{
    list.reset();
    HWND window = hwnd;
    unbind();
    if (window)
        DestroyWindow(window);
}

LRESULT OBJSELECTOR::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && list)
        MoveWindow(list->gethwnd(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return BASEWIN::msghlr(window, message, wParam, lParam);
}

void OBJSELECTOR::locate(const BOX& area, unsigned flags)
{
    BASEWIN::locate(area.x1, area.y1, int(area.width()), int(area.height()), flags);
}

int OBJSELECTOR::selecteditem() const
{
    return list ? int(list->getvalue()) : -1;
}

void OBJSELECTOR::select(int item)
{
    if (list)
        list->setvalue(item);
}

const char* OBJSELECTOR::itemname(int item) const
{
    if (!inbounds(item))
        return nullptr;
    const char* name = index->key(item);
    size_t skipped = prefix ? std::strlen(prefix) : 0;
    return skipped && std::strncmp(name, prefix, skipped) == 0 ? name + skipped : name;
}

int OBJSELECTOR::hasfocus() const
{
    return list && list->hasfocus();
}

int OBJSELECTOR::inbounds(int item) const
{
    return index && item >= 0 && item < index->count;
}

int OBJSELECTOR::isempty() const
{
    return !index || index->count == 0;
}
