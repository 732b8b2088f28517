// The probe attached late, preloaded into the program (LD_PRELOAD) in place of naming it on the
// command line, so that the program starts as it does when no module is named there: once the
// first frame shows, the probe module (VKTPROBE) is loaded from the program's folder and run with
// the steps of VKT_TEST_STEPS.

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "platform/win/window.h"

namespace {

void attach(QTimer* timer)
{
    APPLNPROCESS* process = getapplnprocess();
    APPLNFRAME* frame = process ? process->getframe(0) : nullptr;
    if (!frame || !IsWindowVisible(frame->hwnd))
        return;
    timer->stop();
    const char* steps = std::getenv("VKT_TEST_STEPS");
    std::string line = steps ? steps : "";
    if (IMODULE* probe = process->getmoduleinterface("VKTPROBE", 0))
        static_cast<APPLNMODULE*>(static_cast<IWINDOWMODULE*>(probe))->run(frame, line.data());
}

void install()
{
    // Only the program takes the probe: the processes it starts must not load it.
    unsetenv("LD_PRELOAD");
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer] { attach(timer); });
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
