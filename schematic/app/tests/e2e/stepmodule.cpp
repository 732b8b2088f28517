/*
 * Supplies the common base of the end-to-end step modules. run reads the step, the report path and
 * an optional project path from the command line, hooks message boxes so each one is answered yes
 * and its text kept, and starts the 50 ms timer that calls the subclass's tick.
 */
#include "schematic/app/tests/e2e/stepmodule.h"

#include "framework/appln/applnprocess.h"
#include "platform/win/messagebox.h"
#include "schematic/app/taviapp.h"
#include "shell/project/ivktproject.h"

namespace e2e {

namespace {

std::vector<std::string> answered;

int answeryes(HWND, const char* text, const char*, UINT)
{
    // A null text is kept as an empty string, so the list keeps one entry per box answered.
    answered.emplace_back(text ? text : "");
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
    // Words missing from the line leave the later strings empty.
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

const std::vector<std::string>& STEPMODULE::messages()
{
    return answered;
}

IVKTPROJECT* STEPMODULE::project() const
{
    return static_cast<IVKTPROJECT*>(process->getmoduleinterface(nullptr, 2));
}

} // namespace e2e
