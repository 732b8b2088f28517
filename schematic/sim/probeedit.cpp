// The probes' edit dialogs: what each shows of the probe, and what a confirmed edit writes back.
#include <strings.h>

#include <cstdio>
#include <sstream>

#include "core/containers/didx.h"
#include "core/text/format.h"
#include "core/text/values.h"
#include "schematic/objects/modelservices.h"
#include "schematic/sim/probe.h"
#include "schematic/sim/probedialog.h"

namespace tavi {

namespace {

// Indexed by BREAKPOINTKIND; the disabled kind has no key, so slot 0 is null and is never looked
// up.
constexpr const char* BREAKPOINTKEYS[] = { nullptr, "RTDBREAK", "RTVBREAK" };

// The brace form of the first property of that name: how it shows on the sheet.
int visibilityof(const TEXTBLOCK& block, const char* name)
{
    // The parsed items are kept only to read their brace flags; zap releases them before
    // returning.
    GDIDX<PROPITEM> items(0, DIDX::KEEPALL);
    parseprops(block.gettext(), nullptr, items, 1);
    int visibility = SHOW_ALL;
    for (PROPITEM* item : items)
        if (item->name && strcasecmp(item->name, name) == 0) {
            // Masking with HIDE_ALL leaves one of the PROPVISIBILITY values, e.g. flags with bit 1
            // set give HIDE_VALUE (2). An absent property reads as SHOW_ALL.
            visibility = item->flags & HIDE_ALL;
            break;
        }
    items.zap();
    return visibility;
}

// An absent property and an empty value both give "", so callers that must tell them apart test
// presence separately, as showrecording does.
std::string valueof(TEXTBLOCK& block, const char* name)
{
    const char* value = block.getproptext()[name];
    return value ? value : "";
}

// The text without the blanks at its end.
std::string withoutendblanks(const std::string& text)
{
    // "out.dat \t" gives "out.dat"; a text of blanks only gives an empty string.
    const size_t end = text.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

void showrecording(TEXTBLOCK& block, RECORDING& recording)
{
    // Presence alone ticks the box, even when RECORD has no file.
    recording.record = block.getproptext()["RECORD"] != nullptr;
    recording.filename = valueof(block, "RECORD");
    recording.visibility = visibilityof(block, "RECORD");
}

// RECORD while it is asked for with a file name, else none.
void writerecording(TEXTBLOCK& block, const RECORDING& recording)
{
    // An unticked box or a blank file name passes a null value, which removes RECORD from the
    // text.
    const std::string file = withoutendblanks(recording.filename);
    const bool kept = recording.record && !file.empty();
    block.getproptext().add(nullptr, "RECORD", kept ? file.c_str() : nullptr, uint16_t(recording.visibility));
}

// "VALUE [AFTER TIME]" into the trigger value and the arming time.
void readbreakpoint(const std::string& text, VPROBEEDIT& values)
{
    // Only the first word becomes the trigger. armtime keeps its earlier value unless "AFTER" and
    // a time that getval parses follow.
    std::istringstream words(text);
    std::string word;
    words >> values.trigger;
    if (words >> word && strcasecmp(word.c_str(), "AFTER") == 0 && words >> word) {
        char* cursor = word.data();
        double time = 0;
        if (getval(&cursor, &time))
            values.armtime = time;
    }
}

void writebreakpoint(TEXTBLOCK& block, const VPROBEEDIT& values)
{
    PROPTEXT& text = block.getproptext();
    // The kind not chosen is removed each time, so at most one of RTDBREAK and RTVBREAK remains.
    // BREAK_DISABLED removes both.
    for (int kind : { BREAK_DIGITAL, BREAK_ANALOG }) {
        if (kind != values.breakpoint) {
            text.remove(nullptr, BREAKPOINTKEYS[kind]);
            continue;
        }
        // A breakpoint without a trigger value is no breakpoint: "AFTER" would read back as one.
        std::string value = withoutendblanks(values.trigger);
        if (value.empty()) {
            text.remove(nullptr, BREAKPOINTKEYS[kind]);
            continue;
        }
        // An arming time of 0 writes no AFTER part; 0.002 with trigger "1" writes "1 AFTER 0.002".
        if (values.armtime != 0) {
            char after[64];
            std::snprintf(after, sizeof after, " AFTER %lg", values.armtime);
            value += after;
        }
        text.add(nullptr, BREAKPOINTKEYS[kind], value.c_str(), uint16_t(values.breakpointvisibility));
    }
}

} // namespace

void PROBE::takeedit(const std::string& name)
{
    // The comparison ignores case, so retyping "out" over "OUT" leaves the old name and manualname
    // as they were.
    if (strcasecmp(name.c_str(), getname()) != 0) {
        setname(name.c_str());
        manualname = 1;
    }
    props.changed();
    changed();
}

int VPROBE::edit(POINT at, LABEL* label)
{
    // Without installed dialogs the edit is refused and the probe is left untouched.
    IPROBEDIALOGS* dialogs = modelservices().probedialogs;
    if (!dialogs)
        return 0;
    VPROBEEDIT values;
    values.name = getname();
    PROPTEXT& text = props.getproptext();
    if (text["LOAD"]) {
        values.load = 1;
        char* cursor = text["LOAD"];
        double load = 0;
        if (getval(&cursor, &load))
            values.loadvalue = load;
        values.loadvisibility = visibilityof(props, "LOAD");
    }
    showrecording(props, values.recording);
    // Analog is read first, so when both keys are present the digital one's values overwrite it
    // and the dialog shows the digital breakpoint.
    for (int kind : { BREAK_ANALOG, BREAK_DIGITAL })
        if (text[BREAKPOINTKEYS[kind]]) {
            values.breakpoint = kind;
            readbreakpoint(valueof(props, BREAKPOINTKEYS[kind]), values);
            values.breakpointvisibility = visibilityof(props, BREAKPOINTKEYS[kind]);
        }
    values.isolate = isolate;
    // A copy of the values as shown; after confirmation it tells whether the load value was
    // changed.
    const VPROBEEDIT shown = values;
    const std::string loadtext = valueof(props, "LOAD");
    if (!dialogs->editvprobe(values))
        return 0;
    // A load left as it was keeps its text: written again it would lose digits (2.21k as 2.2k).
    char load[24];
    // Only a load that existed before can keep its text. A changed visibility alone still keeps
    // the old text.
    const bool sameload = shown.load && values.loadvalue == shown.loadvalue;
    text.add(nullptr, "LOAD",
        !values.load ? nullptr
            : sameload ? loadtext.c_str()
                       : fmtval(values.loadvalue, 2, 0, load),
        uint16_t(values.loadvisibility));
    writerecording(props, values.recording);
    writebreakpoint(props, values);
    isolate = values.isolate;
    takeedit(values.name);
    return 1;
}

int IPROBE::edit(POINT at, LABEL* label)
{
    IPROBEDIALOGS* dialogs = modelservices().probedialogs;
    if (!dialogs)
        return 0;
    IPROBEEDIT values;
    values.name = getname();
    showrecording(props, values.recording);
    if (!dialogs->editiprobe(values))
        return 0;
    writerecording(props, values.recording);
    takeedit(values.name);
    return 1;
}

int TAPE::edit(POINT at, LABEL* label)
{
    IPROBEDIALOGS* dialogs = modelservices().probedialogs;
    if (!dialogs)
        return 0;
    // Indexed by tapemode: automatic (0) has no file key.
    static constexpr const char* FILEKEYS[] = { nullptr, "PLAY", "RECORD" };
    TAPEEDIT values;
    values.name = getname();
    values.mode = tapemode;
    // The mode's file shows in its own field, the other properties as text.
    PROPTEXT text(props.gettext());
    int visibility = SHOW_ALL;
    if (values.mode == 1 || values.mode == 2) {
        visibility = visibilityof(props, FILEKEYS[values.mode]);
        values.filename = valueof(props, FILEKEYS[values.mode]);
        text.remove(nullptr, FILEKEYS[values.mode]);
    }
    values.properties = text.text ? text.text : "";
    if (!dialogs->edittape(values))
        return 0;
    // The edited text replaces the whole block and the file key is added back after it. A PLAY or
    // RECORD typed into the properties stays there.
    props.settext(values.properties.c_str());
    const std::string file = withoutendblanks(values.filename);
    if ((values.mode == 1 || values.mode == 2) && !file.empty())
        props.getproptext().add(nullptr, FILEKEYS[values.mode], file.c_str(), uint16_t(visibility));
    // The mode is read back from the properties, not taken from the dialog. Mode 1 with a blank
    // file therefore becomes 0 unless the typed properties hold PLAY or RECORD, and PLAY wins when
    // both are present.
    tapemode = modeofprops();
    takeedit(values.name);
    return 1;
}

} // namespace tavi
