/*
 * Hosts a plain widget in a form, kept over the given area for the control's lifetime, and
 * stretches one fill control over its client area on every resize; dialog updates and commands go
 * on to the form.
 */
#include "schematic/dialogs/areawindow.h"

#include <QWidget>

#include "platform/drelm/form.h"
#include "platform/win/window.h"

AREAWINDOW::AREAWINDOW(FORM& form, QWidget* area, int id)
    : HOSTEDCONTROL(form.gethwnd(), id, CK_WINDOW, new QWidget)
    , owner(form)
{
    form.followwidget(hwnd, area, lifetime());
}

void AREAWINDOW::setfill(CONTROL* control)
{
    fill = control;
    fit();
}

void AREAWINDOW::fit()
{
    RECT client {};
    GetClientRect(hwnd, &client);
    if (fill)
        MoveWindow(fill->gethwnd(), 0, 0, client.right, client.bottom, TRUE);
}

LRESULT AREAWINDOW::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == DLGM_UPDATE || message == DLGM_COMMAND)
        return owner.notify(message, unsigned(wParam), long(lParam));
    if (message == WM_SIZE)
        fit();
    return HOSTEDCONTROL::msghlr(window, message, wParam, lParam);
}
