/*
 * Edits a graph's settings in the form chosen for its kind. GRAPHFORM's constructor lists a FIELD
 * per control, each bound to a graph member or to a staging member of the handler. show fills the
 * controls when the form starts. On OK, stage reads and checks every control, and only when all
 * pass does commit write them back, followed by the frequency reference, the audio lists and a
 * layout refresh. The buttons act on the graph at once, apart from the staged fields.
 * graphdialogforms exposes this form and the trace form, and setgeneratorlist supplies the source
 * drop-downs.
 */
#include "schematic/graphs/window/grapheditdialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <iterator>
#include <string>

#include "core/containers/proplist.h"
#include "framework/context/applncontext.h"
#include "platform/drelm/control.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/pathboundary.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/audiowave.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/window/tracedialog.h"
#include "schematic/graphs/window/yscaledialog.h"
#include "schematic/simdialogs/simoptionsdialog.h"

using namespace tavi;

namespace {

// Ids of the buttons every form shares.
constexpr int BUTTON_SPICEOPTIONS = 201;
constexpr int BUTTON_YSCALES = 202;
constexpr int BUTTON_STORE = 203;
constexpr int BUTTON_RESET = 204;
// Play and export are enabled only for an audio graph with something to play.
constexpr int BUTTON_PLAYAUDIO = 205;
constexpr int BUTTON_EXPORTAUDIO = 206;

// The audio graph's sample rates in the order of its form's list.
constexpr int AUDIORATES[] = { 11025, 22050, 44100 };

// The module's string that titles the simulator options dialog.
constexpr unsigned long STR_SIMOPTIONS = 9572;

// A function-local static, created at first use. It is empty until setgeneratorlist fills it, and
// it is tested for that before being called for its list.
GENERATORLIST& generators()
{
    static GENERATORLIST list;
    return list;
}

// One control of a form and the graph field it edits. Values are staged while OK checks them and
// written only when all of them passed.
struct FIELD {
    // TEXT uses get and set; NUMBER uses number and its limits; COUNT, CHECK and CHOICE use
    // integer; SOURCE uses source and choices.
    enum KIND { TEXT, NUMBER, COUNT, CHECK, CHOICE, SOURCE };

    const char* control = nullptr;
    KIND kind = TEXT;
    std::function<std::string()> get; // TEXT
    std::function<void(const std::string&)> set;
    double* number = nullptr; // NUMBER
    // The default limits are infinite, so an unlimited number passes any range check and needs no
    // caption.
    double low = -HUGE_VAL;
    double high = HUGE_VAL;
    const char* caption = nullptr; // of a limited number, for the message
    int* integer = nullptr; // COUNT, CHECK, CHOICE
    OPERAND* source = nullptr; // SOURCE
    bool optional = false; // a source that may be left empty

    // stage compares the control's text with this to tell an untouched number from an edited one.
    std::string shown; // the number's text as the form showed it
    // Built anew by each show. The index staged from the control points into this list, and commit
    // reads it there.
    std::vector<OPERAND> choices; // a source's drop-down
    std::string text; // staged
    double value = 0;
    int index = 0;
};

// A range of the form that must run upwards: its two number fields and what the user is told.
struct ORDER {
    // Control names of two NUMBER fields, looked up through find when the form is checked.
    const char* low;
    const char* high;
    const char* message;
};

class GRAPHFORM final : public IFORMHANDLER {
public:
    GRAPHFORM(GRAPH& edited, double& from, double& to);
    int run();
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override;

private:
    FIELD& add(const char* control, FIELD::KIND kind);
    void text(const char* control, std::function<std::string()> get, std::function<void(const std::string&)> set);
    FIELD& number(const char* control, double& target);
    void integer(const char* control, FIELD::KIND kind, int& target);
    void source(const char* control, OPERAND& target, bool optional);
    void common(int axislabels);
    void frequencyfields(FREQUENCY& frequency);
    void audiofields(AUDIO& shown);
    // The audio graph's Play takes the loop time the form shows; Cancel puts the graph's back.
    void playaudio(FORM& form);
    void exportaudio(FORM& form);

    void show(FORM& form);
    bool stage(FORM& form);
    void commit();
    void enablebuttons(FORM& form);
    const FIELD* find(const char* control) const;

    GRAPH& graph;
    double& start;
    double& stop;
    std::vector<FIELD> fields;
    std::vector<ORDER> orders;
    // The control name of a field that stage requires to be above 0.
    const char* positive = nullptr; // a field that must be above 0 (a frequency)
    // A staged copy, because the graph keeps the reference's key and name as two separate members;
    // commit writes both back.
    OPERAND reference; // a frequency kind's reference, as the drop-down edits it
    FREQUENCY* frequency = nullptr;
    AUDIO* audio = nullptr;
    // Staged as list indices and turned back into the graph's own values only by commit.
    int audiomode = 0; // the audio graph's lists, as their indices
    int audiobits = 1;
    int audiorate = 1;
    // NAN means Play has not replaced the graph's loop time during this form.
    double keptloop = NAN; // the graph's loop time before Play took the form's
};

FIELD& GRAPHFORM::add(const char* control, FIELD::KIND kind)
{
    // The returned reference is valid only until the next add, because emplace_back may move the
    // vector; callers set limits on a field before adding another.
    FIELD& field = fields.emplace_back();
    field.control = control;
    field.kind = kind;
    return field;
}

void GRAPHFORM::text(const char* control, std::function<std::string()> get, std::function<void(const std::string&)> set)
{
    FIELD& field = add(control, FIELD::TEXT);
    field.get = std::move(get);
    field.set = std::move(set);
}

FIELD& GRAPHFORM::number(const char* control, double& target)
{
    FIELD& field = add(control, FIELD::NUMBER);
    field.number = &target;
    return field;
}

void GRAPHFORM::integer(const char* control, FIELD::KIND kind, int& target)
{
    add(control, kind).integer = &target;
}

void GRAPHFORM::source(const char* control, OPERAND& target, bool optional)
{
    FIELD& field = add(control, FIELD::SOURCE);
    field.source = &target;
    field.optional = optional;
}

// Title, axis labels (when the form has them), run options and user properties.
void GRAPHFORM::common(int axislabels)
{
    text("TITLE", [this] { return std::string(graph.gettitle()); }, [this](const std::string& t) { graph.settitle(t.c_str()); });
    if (axislabels) {
        // Axis 0 uses the control "LLABEL" and axis 1 "RLABEL".
        for (int axis = 0; axis < 2; ++axis)
            text(axis ? "RLABEL" : "LLABEL", [this, axis] { return std::string(graph.axislabel(axis).gettext()); },
                [this, axis](const std::string& t) { graph.axislabel(axis).settext(t.c_str()); });
    }
    integer("ALWAYS", FIELD::CHECK, graph.alwayssimulate);
    integer("LOGNET", FIELD::CHECK, graph.lognetlists);
    // The user properties are edited as the text of the property block "USER", read through a
    // stream and written back whole.
    text("USER",
        [this] {
            std::ostringstream out;
            graph.properties().getblock("USER", 0, out);
            return out.str();
        },
        [this](const std::string& t) { graph.properties().putblock("USER", t.c_str()); });
}

void GRAPHFORM::frequencyfields(FREQUENCY& shown)
{
    frequency = &shown;
    reference = { shown.referencekey, shown.referencename };
    // The reference is optional, so its drop-down starts with an empty entry.
    source("REFERENCE", reference, true);
    number("START", start);
    number("STOP", stop);
    integer("INTERVAL", FIELD::CHOICE, shown.interval);
    integer("STEPS", FIELD::COUNT, shown.steps);
    integer("DB", FIELD::CHECK, shown.db);
    orders.push_back({ "START", "STOP", "The stop frequency must be greater than the start frequency." });
    // A start frequency of 0 or below is refused even when it is less than the stop frequency.
    positive = "START";
}

void GRAPHFORM::audiofields(AUDIO& shown)
{
    audio = &shown;
    number("START", start);
    number("STOP", stop);
    orders.push_back({ "START", "STOP", "The stop time must be greater than the start time." });
    audiomode = shown.getplaymode();
    integer("MODE", FIELD::CHOICE, audiomode);
    // The loop time is limited to 0 to 10, the same range playaudio accepts.
    FIELD& loop = number("LOOP", shown.looptime);
    loop.low = 0;
    loop.high = 10;
    loop.caption = "Loop time";
    // 8-bit samples are index 0; any other sample size shows as index 1, which commit turns into
    // 16.
    audiobits = shown.samplebits == 8 ? 0 : 1;
    integer("BITS", FIELD::CHOICE, audiobits);
    // The index of the rate in AUDIORATES: 44100 gives 2, and a rate not in the table, such as
    // 48000, gives 3, which the next line replaces with 1 (22050).
    audiorate = int(std::find(std::begin(AUDIORATES), std::end(AUDIORATES), shown.samplerate) - std::begin(AUDIORATES));
    audiorate = audiorate < int(std::size(AUDIORATES)) ? audiorate : 1;
    integer("RATE", FIELD::CHOICE, audiorate);
    integer("LOCK", FIELD::CHECK, shown.locktimestep);
    integer("PRECHARGE", FIELD::CHECK, shown.initialdc);
}

void GRAPHFORM::playaudio(FORM& form)
{
    CONTROL* control = form.getctrl("LOOP");
    int valid = 0;
    // Without the control, valid stays 0 and the loop time is left as it is.
    const double loop = control ? control->getreal(&valid) : audio->looptime;
    // Only a valid loop time in range that differs from the current one is applied; the first
    // change keeps the graph's own time in keptloop, so Cancel can restore it.
    if (valid && loop >= 0 && loop <= 10 && loop != audio->looptime) {
        if (std::isnan(keptloop))
            keptloop = audio->looptime;
        audio->looptime = loop;
        // The wave is dropped so that play makes it anew with the new loop time.
        audio->dropwave();
    }
    audio->play(0);
}

void GRAPHFORM::exportaudio(FORM& form)
{
    FILESELECTOR chooser("Export Audio", "Wave Files/*.WAV/All Files/*.*", "WAV");
    if (chooser.save(form.gethwnd()))
        audio->makewave(pathforwriting(chooser.getpath(0)));
}

GRAPHFORM::GRAPHFORM(GRAPH& edited, double& from, double& to)
    : graph(edited)
    , start(from)
    , stop(to)
{
    const int kind = graph.classbyte();
    const int timekind = kind == GRAPH_TRANSIENT || kind == GRAPH_INTERACTIVE || kind == GRAPH_CONFORMANCE;
    // Axis labels are shown for the time kinds, DC sweep, Fourier and transfer graphs.
    common(timekind || kind == GRAPH_DCSWEEP || kind == GRAPH_FOURIER || kind == GRAPH_TRANSFER);
    if (auto* sound = dynamic_cast<AUDIO*>(&graph)) {
        audiofields(*sound);
    } else if (timekind) {
        number("START", start);
        number("STOP", stop);
        integer("PRECHARGE", FIELD::CHECK, static_cast<TRANSIENT&>(graph).initialdc);
        orders.push_back({ "START", "STOP", "The stop time must be greater than the start time." });
    } else if (auto* sweep = dynamic_cast<ACSWEEP*>(&graph)) {
        frequencyfields(*sweep);
        text("VARIABLE", [sweep] { return sweep->variable; }, [sweep](const std::string& t) { sweep->variable = t; });
        number("VSTART", sweep->sweepstart);
        number("VSTOP", sweep->sweepstop);
        number("VNOMINAL", sweep->nominal);
        integer("VSTEPS", FIELD::COUNT, sweep->sweepsteps);
    } else if (auto* noise = dynamic_cast<NOISE*>(&graph)) {
        frequencyfields(*noise);
        integer("LOGTOTAL", FIELD::CHECK, noise->logtotal);
        integer("LOGSPECTRAL", FIELD::CHECK, noise->logspectral);
    } else if (auto* distortion = dynamic_cast<DISTORTION*>(&graph)) {
        frequencyfields(*distortion);
        FIELD& ratio = number("RATIO", distortion->ratio);
        ratio.low = 0;
        ratio.high = 1;
        ratio.caption = "IM ratio";
    } else if (auto* plain = dynamic_cast<FREQUENCY*>(&graph)) {
        frequencyfields(*plain);
    } else if (auto* dc = dynamic_cast<DCSWEEP*>(&graph)) {
        // The swept variable names the x axis.
        text("VARIABLE", [dc] { return std::string(dc->getxname()); }, [dc](const std::string& t) { dc->setxname(t.c_str()); });
        number("START", start);
        number("STOP", stop);
        number("NOMINAL", dc->nominal);
        integer("STEPCOUNT", FIELD::COUNT, dc->steps);
        orders.push_back({ "START", "STOP", "The stop value must be greater than the start value." });
    } else if (auto* fourier = dynamic_cast<FOURIER*>(&graph)) {
        number("START", fourier->starttime);
        number("STOP", fourier->stoptime);
        FIELD& maximum = number("MAXFREQ", fourier->maxfrequency);
        maximum.low = 0.1;
        maximum.high = 1e12;
        maximum.caption = "Max Frequency";
        FIELD& resolution = number("RESOLUTION", fourier->resolution);
        resolution.low = 0.01;
        resolution.high = 1e11;
        resolution.caption = "Resolution";
        integer("WINDOW", FIELD::CHOICE, fourier->window);
        integer("DB", FIELD::CHECK, fourier->db);
        integer("PRECHARGE", FIELD::CHECK, fourier->initialdc);
        orders.push_back({ "START", "STOP", "The stop time must be greater than the start time." });
    } else if (auto* transfer = dynamic_cast<TRANSFER*>(&graph)) {
        // The transfer graph has two sources with their own ranges and step counts; only the
        // second may be left empty.
        for (int i = 0; i < 2; ++i) {
            source(i ? "SOURCE2" : "SOURCE1", transfer->source[i], i == 1);
            number(i ? "START2" : "START1", transfer->sourcestart[i]);
            number(i ? "STOP2" : "STOP1", transfer->sourcestop[i]);
            integer(i ? "STEPS2" : "STEPS1", FIELD::COUNT, transfer->sourcesteps[i]);
        }
    }
}

int GRAPHFORM::run()
{
    // A graph kind without a form opens nothing and returns 0.
    const char* name = grapheditform(graph);
    if (!name)
        return 0;
    FORM form(nullptr, name, this);
    const int confirmed = form.open(DLG_MODAL, LT_NONE) == IDOK ? 1 : 0;
    // After OK, commit has cleared keptloop, so the committed loop time stays; after Cancel the
    // time Play replaced is put back. Either way the wave is dropped.
    if (audio) {
        if (!std::isnan(keptloop))
            audio->looptime = keptloop;
        // The next play makes its wave again from what the form left.
        audio->dropwave();
    }
    return confirmed;
}

const FIELD* GRAPHFORM::find(const char* control) const
{
    // A linear search by control name; the names in orders and positive are always fields the
    // constructor added.
    for (const FIELD& field : fields)
        if (std::string(field.control) == control)
            return &field;
    return nullptr;
}

void GRAPHFORM::show(FORM& form)
{
    for (FIELD& field : fields) {
        CONTROL* control = form.getctrl(field.control);
        if (!control)
            continue;
        switch (field.kind) {
        case FIELD::TEXT:
            control->settext(field.get().c_str());
            break;
        case FIELD::NUMBER:
            control->setreal(*field.number);
            // The text is read back from the control, so it holds the number exactly as the
            // control formats it.
            field.shown = control->text();
            break;
        case FIELD::COUNT:
        case FIELD::CHOICE:
            control->setvalue(*field.integer);
            break;
        case FIELD::CHECK:
            control->check(*field.integer);
            break;
        case FIELD::SOURCE: {
            // An optional source may be left empty; the graph's own choice stays on offer when
            // the design no longer lists it. Not the probe selector control: that one offers only
            // what the sheets hold now and gives an instance name, where a graph keeps the
            // generator's netlist key with its name.
            field.choices.clear();
            if (field.optional)
                field.choices.push_back(OPERAND());
            // Generators come after the optional empty entry, so an index counts it too.
            if (generators())
                for (const OPERAND& g : generators()())
                    field.choices.push_back(g);
            int selected = -1;
            // If several generators share the key, the last one is selected.
            for (size_t i = 0; i < field.choices.size(); ++i)
                if (field.choices[i].key == field.source->key)
                    selected = int(i);
            // A source the generators no longer list is added at the end, so it stays selected and
            // OK keeps it.
            if (selected < 0 && !field.source->key.empty()) {
                field.choices.push_back(*field.source);
                selected = int(field.choices.size()) - 1;
            }
            control->clearitems();
            for (const OPERAND& choice : field.choices)
                control->additem(choice.name.c_str(), 0);
            // With nothing selected the control shows entry 0: the empty entry of an optional
            // source, or else the first generator.
            control->setvalue(std::max(selected, 0));
            break;
        }
        }
    }
}

bool GRAPHFORM::stage(FORM& form)
{
    for (FIELD& field : fields) {
        CONTROL* control = form.getctrl(field.control);
        if (!control)
            continue;
        switch (field.kind) {
        case FIELD::TEXT:
            field.text = control->text();
            break;
        case FIELD::NUMBER: {
            // An untouched number keeps the graph's exact value, so a value the control shows
            // rounded is not rounded by OK.
            if (control->text() == field.shown) {
                field.value = *field.number; // as shown: no digit lost to the display
                break;
            }
            int valid = 0;
            field.value = control->getreal(&valid);
            // The first field that fails stops staging with a message and takes the focus; nothing
            // is committed.
            if (!valid) {
                errbox(("'" + control->text() + "' is not a number.").c_str());
                control->setfocus();
                return false;
            }
            if (field.value < field.low || field.value > field.high) {
                char text[160];
                std::snprintf(text, sizeof text, "%s must lie between %g and %g.", field.caption, field.low, field.high);
                errbox(text);
                control->setfocus();
                return false;
            }
            break;
        }
        case FIELD::COUNT:
        case FIELD::CHOICE:
            field.index = int(control->getvalue());
            break;
        case FIELD::CHECK:
            field.index = control->ischecked() ? 1 : 0;
            break;
        case FIELD::SOURCE:
            field.index = int(control->getvalue());
            break;
        }
    }
    // Both checks run only after every field has been staged, so find returns staged values.
    if (positive && find(positive)->value <= 0) {
        errbox("The start frequency must be greater than zero.");
        return false;
    }
    for (const ORDER& order : orders) {
        // Equal values are refused too: a start of 5 with a stop of 5 fails.
        if (find(order.low)->value >= find(order.high)->value) {
            errbox(order.message);
            return false;
        }
    }
    return true;
}

void GRAPHFORM::commit()
{
    for (FIELD& field : fields) {
        switch (field.kind) {
        case FIELD::TEXT:
            field.set(field.text);
            break;
        case FIELD::NUMBER:
            *field.number = field.value;
            break;
        case FIELD::COUNT:
        case FIELD::CHOICE:
        case FIELD::CHECK:
            *field.integer = field.index;
            break;
        case FIELD::SOURCE:
            // An index outside the list built by show leaves the source unchanged.
            if (field.index >= 0 && size_t(field.index) < field.choices.size())
                *field.source = field.choices[size_t(field.index)];
            break;
        }
    }
    // This comes after the fields, because the SOURCE field has just written the chosen operand
    // into reference.
    if (frequency) {
        frequency->referencekey = reference.key;
        frequency->referencename = reference.name;
    }
    if (audio) {
        audio->setplaymode(audiomode);
        audio->samplebits = audiobits == 0 ? 8 : 16;
        // The rate index is clamped into the table before it is used.
        audio->samplerate = AUDIORATES[std::clamp(audiorate, 0, int(std::size(AUDIORATES)) - 1)];
        // Cleared so that run keeps the committed loop time instead of restoring the old one.
        keptloop = NAN;
    }
    graph.setlayoutdirty();
}

void GRAPHFORM::enablebuttons(FORM& form)
{
    auto* conformance = dynamic_cast<CONFORMANCE*>(&graph);
    // Store needs traces, and Reset needs stored results on a conformance graph.
    form.enable(BUTTON_STORE, graph.numtraces() > 0);
    form.enable(BUTTON_RESET, conformance && !conformance->stored.empty());
    const bool sound = audio && !audiorange(*audio).empty();
    form.enable(BUTTON_PLAYAUDIO, sound);
    form.enable(BUTTON_EXPORTAUDIO, sound);
}

DLGCODES GRAPHFORM::callback(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    switch (msg) {
    case DLGM_START:
        show(form);
        enablebuttons(form);
        return DLG_DEFAULT;
    case DLGM_COMMAND: {
        auto* conformance = dynamic_cast<CONFORMANCE*>(&graph);
        switch (int(wparam)) {
        case BUTTON_SPICEOPTIONS:
            editgraphoptions(graph, 0);
            return DLG_HANDLED;
        case BUTTON_YSCALES:
            // The y-scale dialog writes to the graph at once, so the graph is marked changed here,
            // not at OK.
            if (edityscales(graph))
                graph.setflags(OBJ_CHANGED);
            return DLG_HANDLED;
        case BUTTON_PLAYAUDIO:
            if (audio)
                playaudio(form);
            return DLG_HANDLED;
        case BUTTON_EXPORTAUDIO:
            if (audio)
                exportaudio(form);
            return DLG_HANDLED;
        case BUTTON_STORE:
        case BUTTON_RESET:
            if (!conformance)
                return DLG_HANDLED;
            if (int(wparam) == BUTTON_STORE)
                conformance->storeresults();
            else
                conformance->resetgraph();
            // Store and Reset change the graph at once, outside the staged fields, so Cancel does
            // not undo them; the buttons are then re-enabled from the new state.
            graph.setlayoutdirty();
            graph.setflags(OBJ_CHANGED);
            enablebuttons(form);
            return DLG_HANDLED;
        default:
            return DLG_DEFAULT;
        }
    }
    case DLGM_VALIDATE:
        // A failed check answers DLG_HANDLED instead of DLG_DEFAULT and commits nothing, so the
        // graph keeps its old values.
        if (!stage(form))
            return DLG_HANDLED;
        commit();
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

class GRAPHDIALOGS final : public IGRAPHDIALOGS {
public:
    int editgraph(GRAPH& graph, double& start, double& stop) override { return editgraphform(graph, start, stop); }
    int edittrace(TRACEFIELDS& fields) override { return edittraceform(fields); }
};

} // namespace

const char* grapheditform(const GRAPH& graph)
{
    // Transient and interactive graphs share one form; any other kind has none.
    switch (graph.classbyte()) {
    case GRAPH_TRANSIENT:
    case GRAPH_INTERACTIVE:
        return "tran_edit";
    case GRAPH_CONFORMANCE:
        return "verify_edit";
    case GRAPH_FREQUENCY:
        return "freq_edit";
    case GRAPH_ACSWEEP:
        return "acsw_edit";
    case GRAPH_DCSWEEP:
        return "dcsw_edit";
    case GRAPH_NOISE:
        return "noise_edit";
    case GRAPH_DISTORTION:
        return "disto_edit";
    case GRAPH_FOURIER:
        return "fft_edit";
    case GRAPH_AUDIO:
        return "audio_edit";
    case GRAPH_TRANSFER:
        return "transfer_edit";
    default:
        return nullptr;
    }
}

void setgeneratorlist(GENERATORLIST list)
{
    // Replaces the list that every later source drop-down is built from.
    generators() = std::move(list);
}

int editgraphform(GRAPH& graph, double& start, double& stop)
{
    return GRAPHFORM(graph, start, stop).run();
}

int editgraphoptions(GRAPH& graph, int always)
{
    PROPLIST options(0, 1);
    graph.properties().getprops("OPTIONS", options, 0, 1);
    // An empty module string gives no title, so the options dialog uses its own.
    const char* title = getapplnstring(STR_SIMOPTIONS);
    const int confirmed = editsimoptions(nullptr, *title ? title : nullptr, options);
    // With always set, the options are written back even after Cancel, in which case they are the
    // ones read above.
    if (confirmed || always)
        graph.properties().setprops("OPTIONS", options, 0, 0);
    return confirmed;
}

IGRAPHDIALOGS* graphdialogforms()
{
    // One static instance serves every caller for the whole run.
    static GRAPHDIALOGS dialogs;
    return &dialogs;
}
