/*
 * Answers the Win32 calls for the user's temporary, documents, application data and cache folders
 * from the XDG variables and HOME. Each public call first finds a POSIX folder, falling back from
 * a variable to a fixed place below the home. It then turns that folder into a Windows path and
 * checks it against the caller's buffer or MAX_PATH. Without a usable home, the answers are empty
 * or failures.
 */
#include "platform/win/userfolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/win/files.h"
#include "platform/win/pathboundary.h"
#include "platform/win/privatefolder.h"
#include "platform/win/winerror.h"

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset, empty or relative value reads as empty, so a relative HOME counts as no home at
    // all.
    return value && *value == '/' ? value : std::string();
}

std::string home()
{
    return environment("HOME");
}

// The variable's folder, else the one of that name below the home; empty without either.
std::string userfolder(const char* variable, const char* belowhome)
{
    const std::string folder = environment(variable);
    return folder.empty() && !home().empty() ? home() + belowhome : folder;
}

std::string cachehome()
{
    return userfolder("XDG_CACHE_HOME", "/.cache");
}

std::string datahome()
{
    return userfolder("XDG_DATA_HOME", "/.local/share");
}

// The folder the desktop's user-dirs.dirs gives the key ("$HOME/..." or absolute, in quotes);
// empty when it gives none.
std::string desktopfolder(const char* key)
{
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() && !home().empty())
        config = home() + "/.config";
    FILE* file = config.empty() ? nullptr : std::fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!file)
        return {};
    const std::string prefix = std::string(key) + "=\"";
    std::string found;
    char line[1024];
    // Stops at the first key line that yields a folder; a line naming a relative folder is passed
    // over and the search goes on.
    while (found.empty() && std::fgets(line, sizeof line, file)) {
        std::string text(line);
        const size_t end = text.rfind('"');
        // end < prefix.size() holds when the only quote is the opening one, so a value without a
        // closing quote is skipped.
        if (text.compare(0, prefix.size(), prefix) != 0 || end < prefix.size())
            continue;
        text = text.substr(prefix.size(), end - prefix.size());
        // substr(5) keeps the slash: "$HOME/Docs" with HOME=/u gives /u/Docs.
        if (text.compare(0, 6, "$HOME/") == 0 && !home().empty())
            found = home() + text.substr(5);
        else if (!text.empty() && text[0] == '/')
            found = text;
    }
    std::fclose(file);
    return found;
}

std::string temporaryfolder()
{
    // A folder that outlives a crash of the machine: autosaves are recovered from it at the next
    // start, so the runtime folder, emptied at logout, serves only without a home.
    const std::string cache = cachehome();
    if (!cache.empty() && makeprivatefolder(cache + "/vkt/tmp"))
        return cache + "/vkt/tmp";
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && makeprivatefolder(runtime + "/vkt"))
        return runtime + "/vkt";
    return {};
}

DWORD copyout(const std::string& text, DWORD size, char* buffer)
{
    // A null buffer, or one without room for the terminating zero, copies nothing and returns the
    // full size: 10 characters with size 10 return 11, while size 11 copies 11 bytes and returns
    // 10.
    if (!buffer || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

} // namespace

DWORD GetTempPathA(DWORD size, char* buffer)
{
    const std::string folder = temporaryfolder();
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    return copyout(towindowspath(folder) + "\\", size, buffer);
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, char* path)
{
    if (!path || (folder != CSIDL_PERSONAL && folder != CSIDL_LOCAL_APPDATA))
        return E_INVALIDARG;
    // This is the whole answer for local application data; for documents it is replaced below by
    // the variable, then user-dirs.dirs, then ~/Documents.
    std::string found = datahome();
    if (folder == CSIDL_PERSONAL) {
        found = environment("XDG_DOCUMENTS_DIR");
        if (found.empty())
            found = desktopfolder("XDG_DOCUMENTS_DIR");
        if (found.empty() && !home().empty())
            found = home() + "/Documents";
    }
    if (found.empty())
        return E_FAIL;
    const std::string windows = towindowspath(found);
    // Refusing MAX_PATH or more leaves room for the terminator, so path must hold MAX_PATH bytes.
    if (windows.size() >= MAX_PATH)
        return E_FAIL;
    std::strcpy(path, windows.c_str());
    return S_OK;
}

std::string usercachefolder()
{
    const std::string windows = towindowspath(cachehome());
    return windows.size() < MAX_PATH ? windows : std::string();
}

std::string expandeduserfolder(const std::string& path)
{
    static const struct {
        const char* name;
        std::string (*folder)();
    } named[] = { { "$XDG_DATA_HOME", datahome }, { "$XDG_CACHE_HOME", cachehome }, { "$HOME", home } };
    for (const auto& [name, folder] : named) {
        const size_t length = std::strlen(name);
        // The name must end the path or be followed by '/': "$HOME/vkt" with HOME=/u becomes
        // /u/vkt, while "$HOMES" passes through untouched.
        if (path.compare(0, length, name) != 0 || (path.size() > length && path[length] != '/'))
            continue;
        const std::string found = folder();
        // An empty folder makes the whole answer empty rather than keeping the bare suffix.
        return found.empty() ? found : found + path.substr(length);
    }
    return path;
}

void SHAddToRecentDocs(UINT, const void*)
{
}
