#include "schematic/app/tests/e2e/activesheet.h"

#include <cstdio>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "schematic/app/simhost.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/active/activecomponent.h"
#include "shell/project/ivktproject.h"

namespace e2e {

namespace {

// The schematic's command that simulates the design alone, which the Debug menu's Run posts.
constexpr unsigned short CMD_RUN = 82;

} // namespace

bool saveproject(TAVIAPP& editor, const std::string& project)
{
    auto* files = static_cast<IVKTPROJECT*>(editor.getprocess()->getmoduleinterface(nullptr, 2));
    return files && files->save(project.c_str());
}

void startrun(TAVIAPP& editor)
{
    PostMessageA(editor.getprocess()->getframe(0)->hwnd, WM_COMMAND, CMD_RUN, 0);
}

bool stopped(ISIMULATIONHOST& host, int waited, std::ostream& out)
{
    if (host.issimulating() && waited < PATIENCE)
        return false;
    out << "ended=" << !host.issimulating() << '\n';
    return true;
}

COMPONENT* placedpart(const char* device)
{
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* found = dynamic_cast<COMPONENT*>(item);
            found && found->getdevice() && std::string(found->getdevice()->name) == device)
            return found;
    return nullptr;
}

ACTIVECOMPONENT* activepart(const char* device)
{
    return dynamic_cast<ACTIVECOMPONENT*>(placedpart(device));
}

std::string stateof(ACTIVECOMPONENT* part)
{
    const char* value = part ? part->getprop("STATE") : nullptr;
    return value ? value : "none";
}

std::string colourof(const WIRE* wire)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", wire ? unsigned(wire->getanimcolour()) : 0xFFFFFFFFu);
    return text;
}

WIRE* wireon(OBJECT* object, int pin)
{
    PINCONN* connection = object ? object->getpin(pin) : nullptr;
    return connection ? connection->getwire() : nullptr;
}

void clicktoggle(TAVIAPP& editor, ACTIVECOMPONENT& part)
{
    const BOX marker = part.markerbox(MARKER_TOGGLE);
    const POINT middle((marker.x1 + marker.x2) / 2, (marker.y1 + marker.y2) / 2);
    pointat(*editor.getmaindevice(), middle);
    click(*editor.getmaindevice(), middle);
}

} // namespace e2e
