/*
 * Sets up the process's fatal-error path and provides helpers for the message pump, timed waits,
 * message text and module versions. installfatalhandlers runs its set-up only once. A failed
 * operator new goes through nomemory to onnomemory, which throws a fatal text. Structured
 * exceptions reach fatalexit through onsystemexception, and a char* that nobody catches reaches it
 * through onterminate. fatalexit fills the shared crashreport record, lets only its first caller
 * run the record's callback, then beeps, shows the text and ends the process. pumpmessages reads
 * the thread-local dialog that setmodelessdialog and getmodelessdialog manage.
 */
#include "core/windows/process.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "core/text/strutil.h"
#include "core/windows/applncontext.h"
#include "core/windows/stringtable.h"
#include "platform/win/dialogmessage.h"
#include "platform/win/handles.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/modules.h"
#include "platform/win/system.h"
#include "platform/win/toolhelp.h"
#include "platform/win/version.h"

namespace {

// The code onnomemory hands to throwfatal together with the out-of-memory text.
constexpr uint32_t outofmemory = 0xC000008C;
// Size of writeapplnmessage's stack buffer, so vsnprintf keeps at most 1023 characters plus the
// NUL.
constexpr size_t messagebuffer = 1024;
// Path buffer for getversioninfo; the name copy keeps at most 260 characters, so the last byte
// stays NUL.
constexpr size_t modulepathbuffer = 261;

// Kept per thread, so each thread's pumpmessages hands messages only to the dialog that same
// thread registered.
thread_local HWND modelessdialog = nullptr;
// The handler that set_terminate replaced; onterminate chains to it for anything other than a
// thrown char*.
std::terminate_handler previousterminate = nullptr;

// Has std::new_handler's no-argument shape; because onnomemory does not return, operator new never
// retries the allocation.
void nomemory()
{
    onnomemory(0);
}

// A fatal text thrown and never caught ends the process as a fault would, without a report.
[[noreturn]] void onterminate()
{
    // Only a thrown const char* becomes a fatal exit, with LANGUAGEEXCEPTION so fatalexit skips
    // exceptionreport; other exception types are caught and dropped here and fall through to the
    // previous handler.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const char*) {
            fatalexit(crashreport, LANGUAGEEXCEPTION, nullptr);
        } catch (...) {
        }
    }
    // abort ends the process when there is no previous handler or when that handler returns.
    if (previousterminate)
        previousterminate();
    std::abort();
}

// True for client mouse messages up to WM_XBUTTONDBLCLK, non-client mouse messages and the four
// key messages; character messages are not listed.
bool isuserinput(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_XBUTTONDBLCLK)
        || (message >= WM_NCMOUSEFIRST && message <= WM_NCMOUSELAST) || message == WM_KEYDOWN
        || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

} // namespace

void installfatalhandlers()
{
    // call_once makes every call after the first do nothing, concurrent first calls included.
    static std::once_flag once;
    std::call_once(once, [] {
        // Clears the shared record before initcrashreports sees it, so no stale text, callback or
        // flags remain.
        CRASHREPORT& record = crashreport;
        record.text[0] = '\0';
        record.faultaddress = 0;
        record.callback = nullptr;
        record.passon = 0;
        record.handled = 0;
        record.code = 0;
        record.quiet = 0;
        initcrashreports(record);
        std::set_new_handler(nomemory);
        _set_se_translator(onsystemexception);
        // The replaced handler is stored so onterminate can call it.
        previousterminate = std::set_terminate(onterminate);
    });
}

void onnomemory(size_t)
{
    throwfatal(crashreport, outofmemory, "Internal exception: out of memory.");
}

void onsystemexception(unsigned code, EXCEPTION_POINTERS* info)
{
    fatalexit(crashreport, code, info);
}

int fatalexit(CRASHREPORT& record, unsigned code, EXCEPTION_POINTERS* info)
{
    // A language exception has no fault record to read. Otherwise code and address come from the
    // exception record when one is given; without one, code stays as passed and the address stays
    // null.
    if (code != LANGUAGEEXCEPTION) {
        void* address = nullptr;
        if (info && info->ExceptionRecord) {
            code = info->ExceptionRecord->ExceptionCode;
            address = info->ExceptionRecord->ExceptionAddress;
        }
        exceptionreport(record, code, info, address);
    }
    // The atomic exchange lets only the first fatal exit run the callback and honour passon; every
    // later one, on any thread, goes straight to the message box and termination.
    if (!__atomic_exchange_n(&record.handled, 1, __ATOMIC_SEQ_CST)) {
        if (record.callback)
            record.callback(&record);
        // Returning 0 keeps the process running, and this can only happen on the first fatal exit.
        if (record.passon)
            return 0;
    }
    if (!record.quiet) {
        MessageBeep(0);
        MessageBoxA(nullptr, record.text, "Fatal Error", MB_ICONHAND | MB_TASKMODAL);
    }
    // TerminateProcess on the current process does not come back, so the return below is never
    // reached.
    TerminateProcess(GetCurrentProcess(), 1);
    return 0;
}

void findfaultmodule(CRASHREPORT& record)
{
    // These defaults stay when the snapshot fails or no module contains the address.
    strcpy(record.modulename, "UNKNOWN");
    record.modulebase = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    MODULEENTRY32 entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
        auto base = reinterpret_cast<uintptr_t>(entry.modBaseAddr);
        // A module matches when the fault address lies after its base and before base plus size;
        // the first match in snapshot order wins.
        if (base < record.faultaddress && base + entry.modBaseSize > record.faultaddress) {
            // Copies one character fewer than the field holds, leaving room for the NUL.
            strnzcpy(record.modulename, entry.szModule, sizeof record.modulename - 1);
            record.modulebase = base;
            break;
        }
    }
    CloseHandle(snapshot);
}

HWND setmodelessdialog(HWND dialog)
{
    HWND previous = modelessdialog;
    modelessdialog = dialog;
    return previous;
}

HWND getmodelessdialog()
{
    return modelessdialog;
}

int pumpmessages(int all, int wait, UINT first, UINT last)
{
    MSG message;
    // With wait, GetMessage blocks and gives 0 on WM_QUIT or -1 on error, and either ends the
    // loop. Without wait, PeekMessage ends it once no message in first..last is queued.
    auto fetch = [&] {
        return wait ? GetMessageA(&message, nullptr, first, last) > 0
                    : PeekMessageA(&message, nullptr, first, last, PM_REMOVE) != FALSE;
    };
    int dispatched = 0;
    while (fetch()) {
        // Held-back input has already been removed from the queue, so it is lost rather than
        // deferred, and it does not count as dispatched.
        if (!all && isuserinput(message.message))
            continue;
        // A message that IsDialogMessage takes has already been handled by the dialog, so it is
        // neither translated nor dispatched again.
        if (!modelessdialog || !IsDialogMessageA(modelessdialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        dispatched = 1;
    }
    return dispatched;
}

void waitticks(unsigned ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction survives the tick count's wrap: a start of 4294967290 and a current
        // tick of 10 give 16 elapsed.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return;
        // Waits for the time left or for any input; with no handles, WAIT_OBJECT_0 means a message
        // arrived.
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT) == WAIT_OBJECT_0) {
            // A message came and stays queued: note it as seen, so that waiting goes on until
            // the next one or the end of the time.
            MSG seen;
            PeekMessageA(&seen, nullptr, 0, 0, PM_NOREMOVE);
        }
    }
}

std::ostream& writeapplnmessage(std::ostream& out, unsigned long id, ...)
{
    // Without a string table the format is empty, so only an empty text is written.
    const STRINGTABLE* table = getapplncontext()->stringtable;
    const char* format = table ? table->string(id) : "";
    char text[messagebuffer];
    va_list arguments;
    va_start(arguments, id);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const char* line = text;
    // Each piece before a line feed is written without the feed and ended with endl, which also
    // flushes: "a\nb" writes a, endl, then b.
    for (const char* feed; (feed = strchr(line, '\n')); line = feed + 1)
        out.write(line, feed - line) << std::endl;
    return out << line;
}

int getversioninfo(const char* module, VERSIONINFO* info)
{
    char path[modulepathbuffer] = {};
    // The name serves as the path when no loaded module has it; for a loaded module
    // GetModuleFileName replaces it with the full path.
    strnzcpy(path, module, modulepathbuffer - 1);
    if (HMODULE loaded = GetModuleHandleA(module))
        GetModuleFileNameA(loaded, path, modulepathbuffer);
    DWORD handle = 0;
    // handle is passed back unchanged to GetFileVersionInfoA; a size of 0 means there is no
    // version resource.
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (!size)
        return 0;
    std::vector<BYTE> block(size);
    void* fixed = nullptr;
    UINT length = 0;
    // Querying the root "\\" yields the fixed VS_FIXEDFILEINFO block inside the version data.
    if (!GetFileVersionInfoA(path, handle, size, block.data())
        || !VerQueryValueA(block.data(), "\\", &fixed, &length))
        return 0;
    // Major and minor are the high and low words of dwFileVersionMS, build and revision those of
    // dwFileVersionLS: MS 0x00020003 and LS 0x00040005 give 2.3.4.5.
    const auto* version = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    *info = { HIWORD(version->dwFileVersionMS), LOWORD(version->dwFileVersionMS),
        HIWORD(version->dwFileVersionLS), LOWORD(version->dwFileVersionLS) };
    return 1;
}

std::string releaseline(const char* format, const VERSIONINFO& version)
{
    char line[256];
    // The uint16_t parts promote to int for %d; a longer result is cut to 255 characters.
    std::snprintf(line, sizeof line, format ? format : "Release %d.%d SP%d (Build %d)", version.major,
        version.minor, version.build, version.revision);
    return line;
}
