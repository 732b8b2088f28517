#pragma once

// One batch run of a netlist file through HELIXSIM on a worker thread, so that the user interface
// stays responsive: the kernel keeps module globals, so one run at a time. The kernel's log lines
// go to a file; its progress texts reach a window the worker makes on its own thread, and from
// there the latest percentage for the user-interface thread to show. `notify` is posted to (a
// window of the user-interface thread; null: none) whenever the progress changes and once the
// run has ended.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win/handletypes.h"
#include "platform/win/scalars.h"

class BATCHRUN {
public:
    // The message posted to `notify`.
    static constexpr UINT WM_RUNNOTIFY = 0x8000 + 0x571;

    BATCHRUN() = default;
    // Stops a run still going and waits for it.
    ~BATCHRUN();
    BATCHRUN(const BATCHRUN&) = delete;
    BATCHRUN& operator=(const BATCHRUN&) = delete;

    // Loads HELIXSIM (once) and starts the run; false with the reason in `error` when it cannot.
    bool start(const std::string& netlist, const std::string& logfile, HWND notify, std::string& error);
    // Asks the run to stop at the kernel's next pause test; the run then ends as not completed.
    void stop();
    bool stopping() const { return stopasked.load(); }
    bool finished() const { return done.load(); }
    // Waits for the run's end; its result code (0 or 1 success, 2 not completed, 3 failed).
    int wait();
    // The percentage the run has reached, -1 before the first report.
    int percent() const { return progress.load(); }

private:
    void body(std::string netlist, std::string logfile);

    std::thread worker;
    std::atomic<bool> done { false };
    std::atomic<bool> stopasked { false };
    std::atomic<int> progress { -1 };
    std::atomic<int> result { 3 };
    HWND notify = nullptr;
};
