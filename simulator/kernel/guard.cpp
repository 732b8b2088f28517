/*
 * Keeps a per-thread chain of guard frames, so that a fault, abort or stall inside guarded code
 * jumps back to the innermost frame with siglongjmp. The first enterguard on a thread saves the
 * host's actions for the fault signals, installs the translators and starts the stall watch; the
 * leaveguard that empties the chain undoes all of this. recordexception, recordoutofmemory and the
 * translators fill crashreport. guardfailed then turns crashreport into a log line and sets
 * simstatus to 3.
 */
#include "simulator/kernel/guard.h"

#include "core/windows/crashreport.h"
#include "core/windows/process.h"
#include "simulator/kernel/runstate.h"
#include "simulator/kernel/simlog.h"
#include "simulator/kernel/stallwatch.h"

#include <csignal>
#include <cstdio>

namespace {

constexpr int faultsignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
constexpr uint32_t OUTOFMEMORY = 0xC000008C;
// The crash record's code for a run the stall watch ended (the system's time-out status), and for
// one it ended on a stop the run did not answer (the system's cancelled status).
constexpr uint32_t STALLED = 0x00000102;
constexpr uint32_t STOPPED = 0xC0000120;

thread_local GUARDFRAME* innermost = nullptr;
// Filled when the outermost frame is entered and put back when it is left.
struct sigaction hostactions[std::size(faultsignals)];

void translatefault(unsigned code, EXCEPTION_POINTERS* info)
{
    GUARDFRAME* frame = innermost;
    // Without a frame on this thread the translator does nothing.
    if (!frame)
        return;
    // The report is taken before the jump, while the fault's context is still at hand.
    exceptionreport(crashreport, code, info, info ? info->ExceptionRecord->ExceptionAddress : nullptr);
    siglongjmp(frame->jump, 1);
}

// The stall watch's: the guard ends the run; its message is written once out of the handler.
void translatestall(uintptr_t where, int stopped)
{
    GUARDFRAME* frame = innermost;
    if (!frame)
        return;
    crashreport.code = stopped ? STOPPED : STALLED;
    crashreport.faultaddress = where;
    siglongjmp(frame->jump, 1);
}

}  // namespace

void enterguard(GUARDFRAME& frame)
{
    if (!innermost) {
        for (size_t i = 0; i < std::size(faultsignals); ++i)
            sigaction(faultsignals[i], nullptr, &hostactions[i]);
        _set_se_translator(translatefault);
        translateabort();
        startstallwatch(stallseconds, translatestall);
    }
    // Frames nest by saving the previous innermost, so leaveguard calls must come in the reverse
    // order of enterguard calls.
    frame.outer = innermost;
    innermost = &frame;
}

void leaveguard(GUARDFRAME& frame)
{
    innermost = frame.outer;
    if (innermost)
        return;
    stopstallwatch();
    _set_se_translator(nullptr);
    for (size_t i = 0; i < std::size(faultsignals); ++i)
        sigaction(faultsignals[i], &hostactions[i], nullptr);
}

void recordexception(const char* what)
{
    crashreport.code = LANGUAGEEXCEPTION;
    snprintf(crashreport.text, sizeof crashreport.text, "Internal Exception: %s.", what);
}

void recordoutofmemory()
{
    crashreport.code = OUTOFMEMORY;
    snprintf(crashreport.text, sizeof crashreport.text, "Internal exception: out of memory.");
}

void guardfailed()
{
    // The stall codes get their text here, outside the handler, after findfaultmodule has named
    // the module.
    if (crashreport.code == STALLED || crashreport.code == STOPPED) {
        findfaultmodule(crashreport);
        if (crashreport.code == STOPPED)
            snprintf(crashreport.text, sizeof crashreport.text,
                "The simulation was stopped as asked while module '%s' was not answering.", crashreport.modulename);
        else
            snprintf(crashreport.text, sizeof crashreport.text,
                "The simulation made no progress for %u seconds (in module '%s') and was stopped.", stallseconds,
                crashreport.modulename);
    }
    // A code of 1 writes nothing to the log, but simstatus is still set.
    if (crashreport.code != 1)
        simlog()->logtext('X', crashreport.text);
    simstatus = 3;
}
