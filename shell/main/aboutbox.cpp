/*
 * Gathers the About box texts: release line, website, pin count, free memory, operating system and
 * toolkit description. abouttexts takes the memory figure as an argument, and showabout supplies
 * the live sysconf value. showabout then opens the HELP_ABOUT form through rm_get with those
 * texts, and help_about colours its WEBSITE and MEMORY controls when the form starts.
 */
#include "shell/main/aboutbox.h"

#include <QGuiApplication>
#include <QString>
#include <QSysInfo>
#include <QtGlobal>
#include <gnu/libc-version.h>
#include <unistd.h>

#include "framework/context/applncontext.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/system.h"
#include "shell/main/vktcommandids.h"

namespace {

// Text colour given to the WEBSITE and MEMORY controls in help_about.
constexpr COLORREF highlight = 0xC00000;
constexpr const char* website = "https://www.venthorne.example/corvane";

// The window system the toolkit draws on, as users know it; empty without one.
std::string windowsystem()
{
    // xcb maps to X11 and any wayland variant to Wayland; other platform names pass through
    // unchanged, and an empty name gives an empty string.
    const QString platform = QGuiApplication::platformName();
    if (platform == "xcb")
        return "X11";
    if (platform.startsWith("wayland"))
        return "Wayland";
    return platform.toStdString();
}

unsigned long long availablememory()
{
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    // Pages times page size, computed in unsigned 64-bit; a failed sysconf (-1) or a zero gives 0.
    return pages > 0 && size > 0 ? static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size) : 0;
}

} // namespace

std::string memorytext(unsigned long long bytes)
{
    // More than 2147483647 bytes shows as "> 2G". Otherwise commas go in every three digits from
    // the right: "1234567" gets one at 4, giving "1234,567", then one at 1, giving "1,234,567".
    if (bytes > 0x7FFFFFFFull)
        return "> 2G";
    std::string digits = std::to_string(bytes);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

ABOUTTEXTS abouttexts(const VERSIONINFO& version, unsigned long long freememory)
{
    ABOUTTEXTS texts;
    texts.release = releaseline(getapplnstring(STR_RELEASE), version);
    texts.website = website;
    // The pins of the design's netlist are counted once the schematic has a netlist server.
    texts.pins = "0";
    texts.memory = memorytext(freememory);
    texts.system = QSysInfo::prettyProductName().toStdString() + " (" + QSysInfo::kernelType().toStdString() + " "
        + QSysInfo::kernelVersion().toStdString() + ")";
    // What the windows are made of: the toolkit on its window system, over the C library.
    const std::string shownon = windowsystem();
    // An empty window system drops the " on …" part, leaving "(Qt <version>, GNU C Library
    // <version>)".
    texts.controls = "(Qt " + std::string(qVersion()) + (shownon.empty() ? "" : " on " + shownon)
        + ", GNU C Library " + gnu_get_libc_version() + ")";
    return texts;
}

void showabout()
{
    VERSIONINFO version {};
    getversioninfo(programfile().c_str(), &version);
    const ABOUTTEXTS texts = abouttexts(version, availablememory());
    rm_get("HELP_ABOUT", getapplntitle(), texts.release.c_str(), texts.website.c_str(), texts.pins.c_str(),
        texts.memory.c_str(), texts.system.c_str(), texts.controls.c_str());
}

DLGCODES help_about(FORM& form, unsigned msg, unsigned, long)
{
    // Only the start message does anything; every other message gets the default handling.
    if (msg != DLGM_START)
        return DLG_DEFAULT;
    for (const char* name : { "WEBSITE", "MEMORY" })
        if (CONTROL* control = form.getctrl(name))
            control->settextcolour(highlight);
    return DLG_DEFAULT;
}
