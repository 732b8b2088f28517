#include "host/zmvdebug/batchrun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/zmvdebug/messagewindow.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/modules.h"
#include "platform/win/replacefile.h"
#include "platform/win/structs.h"
#include "platform/win/window.h"
#include "simulator/kernel/exports.h"
#include "simulator/kernel/hostlink.h"

namespace {

constexpr char RUNWINDOWCLASS[] = "ZmvdebugRun";
constexpr char BARPREFIX[] = "HELIXSIM : ";

struct KERNEL {
    SIMULATEPROC simulate = nullptr;
    SIGNALABORTPROC signalabort = nullptr;
};

// HELIXSIM stays loaded for the rest of the process: its globals hold what the last run left.
const KERNEL* loadkernel(std::string& error)
{
    static KERNEL kernel;
    if (kernel.simulate)
        return &kernel;
    HMODULE module = LoadLibraryA("HELIXSIM");
    if (!module) {
        error = std::string("The simulator cannot be loaded: ") + moduleloaderror();
        return nullptr;
    }
    kernel.simulate = reinterpret_cast<SIMULATEPROC>(GetProcAddress(module, "simulate"));
    kernel.signalabort = reinterpret_cast<SIGNALABORTPROC>(GetProcAddress(module, "signalabort"));
    if (!kernel.simulate || !kernel.signalabort) {
        kernel.simulate = nullptr;
        error = "The simulator lacks its batch run.";
        return nullptr;
    }
    return &kernel;
}

// The run whose worker is the calling thread: its window lives on that thread.
thread_local std::atomic<int>* runprogress = nullptr;
thread_local HWND runnotify = nullptr;

// The percentage in a progress bar's text (" 42% " inside the bar); -1 when it holds none.
int barpercent(const char* text, size_t length)
{
    const std::string line(text, length);
    if (line.compare(0, sizeof BARPREFIX - 1, BARPREFIX) != 0)
        return -1;
    const size_t sign = line.find('%');
    if (sign == std::string::npos)
        return -1;
    size_t digits = sign;
    while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9')
        --digits;
    return digits < sign ? std::atoi(line.c_str() + digits) : -1;
}

LRESULT runprocedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || data->dwData != WM_HOSTTEXT || !data->lpData || !data->cbData)
        return 1;
    const int percent = barpercent(static_cast<const char*>(data->lpData), data->cbData - 1);
    if (percent >= 0 && runprogress && runprogress->exchange(percent) != percent && runnotify)
        PostMessageA(runnotify, BATCHRUN::WM_RUNNOTIFY, 0, 0);
    return 1;
}

} // namespace

BATCHRUN::~BATCHRUN()
{
    stop();
    wait();
}

bool BATCHRUN::start(const std::string& netlist, const std::string& logfile, HWND window, std::string& error)
{
    if (worker.joinable() && !done)
        return false;
    wait();
    if (!loadkernel(error))
        return false;
    notify = window;
    done = false;
    stopasked = false;
    progress = -1;
    result = 3;
    worker = std::thread(&BATCHRUN::body, this, netlist, logfile);
    return true;
}

void BATCHRUN::body(std::string netlist, std::string logfile)
{
    std::string error;
    const KERNEL* kernel = loadkernel(error);
    // The run's own file: a link or a pipe at its name is replaced, never written through.
    const int log = clearownfileplace(logfile)
        ? ::open(logfile.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0644)
        : -1;
    runprogress = &progress;
    runnotify = notify;
    HWND window = makemessagewindow(RUNWINDOWCLASS, runprocedure);
    // A stop asked before the kernel signed on would be forgotten by its sign-on; it is asked
    // again from the user-interface thread until the run ends (stop).
    result = log >= 0 && kernel ? kernel->simulate(netlist.c_str(), log, window) : 3;
    endmessagewindow(window, RUNWINDOWCLASS);
    if (log >= 0)
        ::close(log);
    runprogress = nullptr;
    runnotify = nullptr;
    done = true;
    if (notify)
        PostMessageA(notify, WM_RUNNOTIFY, 1, 0);
}

void BATCHRUN::stop()
{
    if (!worker.joinable() || done)
        return;
    stopasked = true;
    std::string error;
    if (const KERNEL* kernel = loadkernel(error))
        kernel->signalabort();
}

int BATCHRUN::wait()
{
    if (worker.joinable())
        worker.join();
    return result.load();
}
