#include "schematic/app/tests/e2e/stepmodule.h"

#include "framework/appln/applnprocess.h"
#include "platform/win/messagebox.h"
#include "schematic/app/taviapp.h"
#include "shell/project/ivktproject.h"

namespace e2e {

namespace {

int answeryes(HWND, const char*, const char*, UINT)
{
    return IDYES;
}

} // namespace

STEPMODULE::STEPMODULE(APPLNPROCESS* owner, const char* name, const char* title)
    : APPLNMODULE(owner)
{
    setapplnname(name, title);
}

void STEPMODULE::run(APPLNFRAME*, char* commandline)
{
    std::istringstream words(commandline ? commandline : "");
    words >> step >> reportpath >> projectpath;
    setmessageboxhook(answeryes);
    QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    timer.start(50);
}

APPLNFRAME* STEPMODULE::frame() const
{
    return process->getframe(0);
}

TAVIAPP* STEPMODULE::tavi() const
{
    APPLNMODULE* active = process->getactivemodule();
    if (!active || std::string(active->getapplnname()) != "TAVI")
        return nullptr;
    return static_cast<TAVIAPP*>(static_cast<IWINDOWMODULE*>(process->getmoduleinterface("TAVI", 0)));
}

IVKTPROJECT* STEPMODULE::project() const
{
    return static_cast<IVKTPROJECT*>(process->getmoduleinterface(nullptr, 2));
}

} // namespace e2e
