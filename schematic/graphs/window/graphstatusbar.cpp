/*
 * Draws the readout line that the graph's readout gives, in two layouts. A non-empty banner is
 * centred over the whole bar. Otherwise the left texts run from the left edge and the right texts
 * end at the right edge. The font and background mode are restored after painting, so the base
 * painter still finds the device context as it left it.
 */
#include "schematic/graphs/window/graphstatusbar.h"

#include <algorithm>
#include <string>

#include "platform/drelm/dialoglook.h"
#include "platform/tirsk/drawhelpers.h"
#include "platform/win/gdi.h"
#include "platform/win/window.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/readout.h"
#include "schematic/graphs/window/graphwin.h"

GRAPHSTATUSBAR::GRAPHSTATUSBAR(GRAPHWIN* owner, unsigned id)
    : STATUSBAR(owner, id)
    , window(owner)
{
    // The bold font copies the dialog font's description with the weight raised to bold. It lives
    // as long as the bar, and the destructor deletes it.
    LOGFONTA font {};
    GetObjectA(dlg_globalfont, sizeof font, &font);
    font.lfWeight = 700;
    boldfont = CreateFontIndirectA(&font);
    setmsgcolour(RGB(192, 192, 192));
    sethintcolour(RGB(192, 192, 192));
}

GRAPHSTATUSBAR::~GRAPHSTATUSBAR()
{
    DeleteObject(boldfont);
}

void GRAPHSTATUSBAR::onpaint(HDC dc)
{
    if (message() || !window->getgraph()) {
        STATUSBAR::onpaint(dc);
        return;
    }
    RECT client {};
    GetClientRect(gethwnd(), &client);
    fillsolid(dc, client, RGB(0, 0, 0));
    const READOUTLINE line = readoutline(window->getgraph()->getreadout());
    HGDIOBJ oldfont = SelectObject(dc, boldfont);
    const int oldmode = SetBkMode(dc, TRANSPARENT);
    auto width = [&](const std::string& text) {
        SIZE size {};
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
        return int(size.cx);
    };
    auto put = [&](const READOUTTEXT& t, LONG left) {
        SetTextColor(dc, t.colour);
        RECT box { left, client.top, client.right, client.bottom };
        DrawTextA(dc, t.text.c_str(), int(t.text.size()), &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return left + width(t.text);
    };
    if (!line.banner.empty()) {
        SetTextColor(dc, READOUT_BANNER);
        DrawTextA(dc, line.banner.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        LONG x = client.left + 4;
        for (const READOUTTEXT& t : line.left)
            x = put(t, x);
        int total = 0;
        for (const READOUTTEXT& t : line.right)
            total += width(t.text);
        // The right group ends 4 pixels in from the edge, but starts no less than 8 pixels after
        // the left group. With right 400, right texts 120 wide and the left group ending at 150,
        // it starts at max(158, 276) = 276. If the left group ended at 300, it would start at 308.
        x = std::max<LONG>(x + 8, client.right - 4 - total);
        for (const READOUTTEXT& t : line.right)
            x = put(t, x);
    }
    SetBkMode(dc, oldmode);
    SelectObject(dc, oldfont);
}
