// The file page, which serves the data-file and the audio generators: the file chosen from the
// recently used ones or with a file selector, and for audio the amplitude, offset and channel.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/containers/proplist.h"
#include "core/files/pathopen.h"
#include "core/files/paths.h"
#include "core/windows/registry.h"
#include "platform/drelm/control.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/simdialogs/generator/genanalogpage.h"
#include "schematic/simdialogs/generator/genpagekinds.h"

namespace {

// Most recent files kept, stored under the registry values 00 to 19.
constexpr int RECENTFILES = 20;
// CHANNEL values by list index; a stored value is matched without regard to case.
const char* const channels[] = { "MONO", "LEFT", "RIGHT" };

// One class serves both forms: init decides audio from the FILELABEL text, and key, chosen,
// storeaudio and the file selector follow it.
class FILEPAGE final : public ANALOGPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        // audio must be set before recent() runs, since key() depends on it.
        audio = strcasestr(form.getctrl("FILELABEL")->text().c_str(), "audio") != nullptr;
        CONTROL* box = form.getctrl("FILE");
        for (const std::string& name : recent())
            box->additem(name.c_str(), 0);
        const char* file = genlookup(current, defaults, "FILE");
        box->settext(file ? file : "");
        if (!audio)
            return PAGE_READ;
        // An amplitude or offset the page cannot show hands over to manual editing; shownumber
        // names the failing key in badproperty.
        if (!initamplitude(form, current, defaults, 2)
            || !shownumber(form, "OFFSET", current, defaults, "VO,OFFSET"))
            return PAGE_MANUAL;
        const char* channel = genlookup(current, defaults, "CHANNEL");
        int index = 0;
        // A missing CHANNEL leaves index 0, MONO; an unknown value runs the index to 3 and hands
        // over to manual editing.
        while (channel && index < 3 && strcasecmp(channels[index], channel) != 0)
            ++index;
        if (index == 3) {
            badproperty = "CHANNEL";
            return PAGE_MANUAL;
        }
        form.getctrl("CHANNEL")->setvalue(index);
        return PAGE_READ;
    }

    int validate(FORM& form) override
    {
        // Number fields are checked before the file.
        if (GENPAGE::validate(form) == PAGE_REFUSE)
            return PAGE_REFUSE;
        // No file named yet: the generator may be given its file later.
        const std::string name = chosen(form);
        if (form.getctrl("FILE")->text().empty() || fileexists(name.c_str()))
            return 1;
        char text[1100];
        std::snprintf(text, sizeof text, MSG_GENFILE, audio ? "WAV audio" : "data", name.c_str());
        errbox(text);
        form.getctrl("FILE")->setfocus();
        return PAGE_REFUSE;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        // Audio values are stored even with no file named; an empty FILE leaves FILE and the
        // recent list as they were.
        storeaudio(form, list);
        if (form.getctrl("FILE")->text().empty())
            return;
        const std::string name = chosen(form);
        // Moves the chosen name to the front, dropping any entry equal to it without regard to
        // case, and keeps at most 20. Example: recent b, a, c with a chosen become a, b, c.
        std::vector<std::string> names = recent();
        names.erase(std::remove_if(names.begin(), names.end(),
                        [&](const std::string& n) { return strcasecmp(n.c_str(), name.c_str()) == 0; }),
            names.end());
        names.insert(names.begin(), name);
        names.resize(std::min<size_t>(names.size(), RECENTFILES));
        // Rewrites the values from 00 onwards in list order, newest first.
        for (int i = 0; i < int(names.size()); ++i) {
            char value[16];
            std::snprintf(value, sizeof value, "%02d", i);
            reg_putstr(key(), value, names[size_t(i)].c_str());
        }
        char folder[520];
        // The file's folder becomes the file selector's starting folder next time.
        reg_putstr(key(), "Last Path", pathtrim(folder, name.c_str()));
        genwrite(list, "FILE", name);
    }

    void storeaudio(FORM& form, PROPLIST& list)
    {
        if (!audio)
            return;
        storeamplitude(form, list);
        storenumber(form, list, "OFFSET", "OFFSET", "VO,OFFSET");
        // The list index is clamped to 0..2, so any value read writes one of the three channels.
        genwrite(list, "CHANNEL", channels[std::clamp<long>(form.getctrl("CHANNEL")->getvalue(), 0, 2)]);
    }

    void modechanged(FORM& form, int id, int value) override
    {
        // Only the browse button acts here.
        if (id != ID_BROWSE)
            return;
        char last[520] = "";
        reg_getstr(key(), "Last Path", last, sizeof last);
        FILESELECTOR selector(audio ? "Select Audio File" : "Select Data File",
            audio ? "WAV Files/*.WAV/All Files/*.*" : "All Files/*.*", audio ? "WAV" : nullptr,
            *last ? last : nullptr);
        // A selected path goes into the FILE box only; store writes it later.
        if (selector.open(form.gethwnd()))
            form.getctrl("FILE")->settext(selector.getpath(0));
    }

private:
    // Audio and data files keep separate recent lists.
    const char* key() const { return audio ? "Recent Audio Files" : "Recent Generator Files"; }

    // The recent files, newest first.
    std::vector<std::string> recent() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < RECENTFILES; ++i) {
            char value[16], name[520];
            std::snprintf(value, sizeof value, "%02d", i);
            // Missing or empty values are skipped, so a gap does not end the list.
            if (reg_getstr(key(), value, name, sizeof name) > 0 && *name)
                names.push_back(name);
        }
        return names;
    }

    // The file named, with the default extension WAV for audio.
    std::string chosen(FORM& form) const
    {
        const std::string name = form.getctrl("FILE")->text();
        if (!audio)
            return name;
        char withextension[520];
        return adddefext(withextension, name.c_str(), "WAV");
    }

    bool audio = false;
};

} // namespace

std::unique_ptr<GENPAGE> makefilepage(const char* formname)
{
    // Any other form name returns null so makegenpage can try the next maker.
    if (std::strcmp(formname, "cfg_file") == 0 || std::strcmp(formname, "cfg_audio") == 0)
        return std::make_unique<FILEPAGE>();
    return nullptr;
}
