#include "host/deckrun/runner.h"

#include "engines/mavro/deck/codemodelcards.h"
#include "engines/mavro/deck/models.h"
#include "engines/mavro/mavro.h"
#include "engines/mavro/symtab.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/alter.h"
#include "host/deckrun/autobridge.h"
#include "host/deckrun/controls.h"
#include "host/deckrun/deck.h"
#include "host/deckrun/eventprint.h"
#include "host/deckrun/fourier.h"
#include "host/deckrun/jobs.h"
#include "host/deckrun/measure.h"
#include "host/deckrun/paths.h"
#include "host/deckrun/printer.h"
#include "simulator/kernel/spicedeck/spicedeck.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace deckrun {

namespace {

// A message of the engine or the parser that ends the run.
struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The run the front end's callbacks serve; they are plain functions, so it is reached from here.
struct Run {
    std::FILE* out = nullptr;
    std::FILE* err = nullptr;
    std::unique_ptr<Printer> printer;
    std::function<void()> plotended; // after the printer ends each plot
    int32_t iterations = 0; // Newton iterations of the run
    int32_t rejected = 0; // time steps
};

// Processor time (s) and peak memory (MB) of the run's phases, for the statistics.
struct Phase {
    double seconds = 0;
    double megabytes = 0;

    static Phase now()
    {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return { static_cast<double>(std::clock()) / CLOCKS_PER_SEC,
            static_cast<double>(usage.ru_maxrss) / 1024 };
    }
};

struct Phases {
    Phase start, read, built, done;
};
Run* present = nullptr;

std::string formatted(const char* format, va_list args)
{
    char text[2048];
    std::vsnprintf(text, sizeof text, format ? format : "Unspecified Error", args);
    return text;
}

namespace hooks {

int newuid(IFcircuit*, IFuid* out, IFuid old, const char* suffix, int32_t)
{
    const std::string text = old ? std::string(old) + "#" + (suffix ? suffix : "") : std::string(suffix ? suffix : "");
    *out = strdup(text.c_str());
    return *out ? 0 : E_NOMEM;
}

int deleteuid(IFcircuit*, IFuid uid, int32_t)
{
    std::free(const_cast<char*>(uid));
    return 0;
}

int pausetest()
{
    return 0;
}

double seconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

int error(int flags, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    if (flags != ERR_INFO && flags != ERR_WARNING)
        throw Fatal(text);
    std::fprintf(present->err, "%s: %s\n", flags == ERR_WARNING ? "warning" : "note", text.c_str());
    return 0;
}

int beginplot(IFcircuit*, IFjob*, IFuid analysis, IFuid reference, int32_t, int32_t count, IFuid* names,
    int32_t type, IFplot** plot)
{
    *plot = reinterpret_cast<IFplot*>(present);
    return present->printer->begin(analysis, reference, count, names, type);
}

int appenddata(IFplot*, IFvalue* reference, IFvalue* data)
{
    return present->printer->add(reference->rValue, *data);
}

int endplot(IFplot*)
{
    const int code = present->printer->end();
    if (present->plotended)
        present->plotended();
    return code;
}

} // namespace hooks

IFfrontEnd frontend()
{
    IFfrontEnd f {};
    f.newUid = hooks::newuid;
    f.deleteUid = hooks::deleteuid;
    f.pauseTest = hooks::pausetest;
    f.seconds = hooks::seconds;
    f.error = hooks::error;
    f.beginPlot = hooks::beginplot;
    f.appendData = hooks::appenddata;
    f.endPlot = hooks::endplot;
    return f;
}

// The parser, the engine's circuit and the task of one run, freed in reverse order.
class Session {
public:
    Session(IFsimulator* engine)
        : engine_(engine)
    {
    }
    ~Session()
    {
        if (ckt)
            engine_->deleteCircuit(ckt);
        INPkillMods();
        freecards(bridges);
        INPtabEnd(table);
        spice_terminate();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    IFcircuit* ckt = nullptr;
    INPtables* table = nullptr;
    IFtask* task = nullptr;
    IFjob* options = nullptr;
    SPICECARD* bridges = nullptr; // the automatic bridges' cards, which their models name
    std::unique_ptr<Deck> bridgedeck; // or the deck that holds them, where a bridge is a subcircuit

private:
    IFsimulator* engine_;
};

// Device cards handed to the parser at once.
constexpr std::size_t DeviceCardsAtOnce = 4096;

// The cards the parser marked with an error, counted, and the first of them named: the failure
// says which card stopped the deck rather than leaving it among the warnings.
struct Unread {
    int32_t cards = 0;
    std::string first;

    void add(const SPICECARD* list)
    {
        for (const SPICECARD* card = list; card; card = card->next) {
            if (!card->error)
                continue;
            if (cards++ == 0) {
                const std::string_view text(card->error);
                first = (card->line > 0 ? "line " + std::to_string(card->line) + ": " : std::string())
                    + std::string(text.substr(0, text.find('\n')));
            }
        }
    }
};

// The reference takes up to a hundred Newton iterations at a time point before it cuts the step,
// whatever lower ITL4 a deck sets; outside decks run as it runs them.
constexpr int32_t LeastTransientIterations = 100;

// A count the options analysis keeps of the run.
int32_t askcount(IFsimulator* engine, IFcircuit* ckt, IFjob* options, const char* keyword)
{
    const IFanalysis* kind = engine->analyses[findanalysis(engine, "options")];
    IFvalue v {};
    check(engine->askAnalysisQuest(
              ckt, options, findparm(kind->analysisParms, kind->numParms, keyword)->id, &v, nullptr),
        keyword);
    return v.iValue;
}

void setcount(IFsimulator* engine, IFcircuit* ckt, IFjob* options, const char* keyword, int32_t count)
{
    const IFanalysis* kind = engine->analyses[findanalysis(engine, "options")];
    IFvalue v {};
    v.iValue = count;
    check(engine->setAnalysisParm(
              ckt, options, findparm(kind->analysisParms, kind->numParms, keyword)->id, &v, nullptr),
        keyword);
}

void setnodes(Session& s, IFsimulator* engine, const std::vector<std::pair<std::string, double>>& values,
    const char* keyword, std::FILE* err)
{
    const IFparm* parm = findparm(engine->nodeParms, engine->numNodeParms, keyword);
    for (const auto& [name, value] : values) {
        IFnode* node = nullptr;
        // By the expansion's name or the reference's path; a node the circuit has not is left out,
        // as the reference leaves it.
        const std::string path = expandedname(name, false);
        if (engine->findNode(s.ckt, &node, name.c_str()) != 0
            && (path.empty() || engine->findNode(s.ckt, &node, path.c_str()) != 0)) {
            std::fprintf(err, "warning: .%s: no node %s; left out\n", keyword, name.c_str());
            continue;
        }
        IFvalue v {};
        v.rValue = value;
        check(engine->setNodeParm(s.ckt, node, parm->id, &v, nullptr), "." + std::string(keyword) + " v(" + name + ")");
    }
}

// The bridges between digital event-driven nodes and analog nodes of the same names, read as cards
// of the deck; the count of cards that did not read.
int insertbridges(
    Session& s, IFsimulator* engine, const Deck& deck, Unread& unread, std::vector<std::string>& errors)
{
    auto analog = [&](std::string_view name) {
        IFnode* node = nullptr;
        return engine->findNode(s.ckt, &node, std::string(name).c_str()) == 0;
    };
    const SubcircuitScopes& scopes = deck.subcircuitscopes();
    const Bridges made
        = deckrun::bridges(mavro::eventports(), analog, deck.bridgepresets(), deck.parameters(),
            [&](std::string_view path, std::string_view name) { return scopes.value(path, name); });
    if (!made.refusal.empty())
        throw Failure(made.refusal);
    if (made.devices.empty())
        return 0;
    bool included = false;
    for (const std::string& model : made.models) {
        included = included || model.starts_with(".inc");
        const std::string_view name = std::string_view(model).substr(model.find_first_of(" \t") + 1);
        const std::string_view word = name.substr(0, name.find_first_of(" \t"));
        if (model.starts_with(".model") && mavro::findmodel(word))
            throw Failure("the deck's own model " + std::string(word)
                + " has the name of an automatic bridge's model, which the reference puts in its place");
    }
    SPICECARD* list = nullptr;
    if (included) {
        // A bridge that is a subcircuit: the cards are read as a deck of their own beside the
        // deck's file, their subcircuits expanded, as the reference reads them apart from the deck.
        std::string text = "* automatic bridges\n";
        for (const auto* cards : { &made.models, &made.devices }) {
            for (const std::string& card : *cards)
                text += card + "\n";
        }
        s.bridgedeck = std::make_unique<Deck>();
        std::string problem;
        if (!s.bridgedeck->read(mavro::session().folder + "automatic bridges", text, &problem))
            throw Failure("the automatic bridges' cards did not read: " + problem);
        list = s.bridgedeck->expanded();
        if (!list)
            throw Failure("the automatic bridges' subcircuits did not expand");
        for (const std::string& note : s.bridgedeck->unread())
            errors.push_back("automatic bridges: " + note);
    } else {
        list = s.bridges = newcard(0, "* automatic bridges");
        SPICECARD* last = list;
        for (const auto* cards : { &made.models, &made.devices }) {
            for (const std::string& text : *cards)
                last = last->next = newcard(0, text);
        }
    }
    int failed = INPpas1(s.ckt, list, s.table);
    failed += INPpas2(s.ckt, list, s.table, s.task, s.options);
    unread.add(list);
    return failed;
}

// The run after the deck was read; throws Failure with the message for standard error.
void simulate(Deck& deck, Run& run, std::vector<std::string>& errors, Phases& phases)
{
    IFfrontEnd front = frontend();
    IFsimulator* engine = nullptr;
    check(siminit(&front, &engine), "the engine did not start");
    IFsimulator parser = *engine;
    inpinit(&front, &parser);

    Session s(engine);
    check(engine->newCircuit(&s.ckt), "no circuit");
    s.table = INPtabInit(1024);
    if (!s.table)
        throw Failure("out of memory");
    char ground[] = "0";
    char* name = ground;
    IFnode* node = nullptr;
    INPgndInsert(s.ckt, &name, s.table, &node);
    check(engine->newTask(s.ckt, &s.task, "deck"), "no task");
    check(engine->newAnalysis(s.ckt, findanalysis(engine, "options"), "options", &s.options, s.task), "no options");

    // A deck with subcircuits is read as one expanded list; any other reads its device cards a
    // part at a time after the rest, each part freed once read.
    const bool whole = deck.hierarchical();
    SPICECARD* cards = whole ? deck.expanded() : deck.controls();
    if (!cards && whole)
        throw Failure("the deck's subcircuits did not expand");
    const Controls controls = readcontrols(cards, &errors);
    // The device cards of a deck without subcircuits are made below, and warn there.
    std::size_t warned = 0;
    auto warn = [&] {
        for (; warned < deck.warnings().size(); ++warned)
            std::fprintf(run.err, "warning: %s\n", deck.warnings()[warned].c_str());
    };
    warn();
    for (const std::string& note : controls.notes)
        std::fprintf(run.err, "warning: %s\n", note.c_str());
    run.printer = std::make_unique<Printer>(engine, s.ckt, controls, run.out, run.err);
    // The measures and Fourier analyses read their vectors' points once each plot has run.
    Measurer measurer(controls.measures, deck.parameters(), run.out, run.err);
    std::vector<Vector> watched = measuredvectors(controls.measures);
    for (const FourierCard& card : controls.fouriers)
        watched.insert(watched.end(), card.vectors.begin(), card.vectors.end());
    if (!watched.empty() || !controls.measures.empty()) {
        run.printer->watch(std::move(watched), [&](const Trace& trace) {
            measurer.take(trace);
            printfourier(controls, trace, run.out, run.err);
        });
    }
    mavro::eventports().clear();
    int failed = INPpas1(s.ckt, cards, s.table);
    Unread unread;
    while (SPICECARD* part = whole ? nullptr : deck.nextdevices(DeviceCardsAtOnce)) {
        failed += INPpas2(s.ckt, part, s.table, s.task, s.options);
        unread.add(part);
        freecards(part);
    }
    failed += INPpas2(s.ckt, cards, s.table, s.task, s.options);
    failed += insertbridges(s, engine, deck, unread, errors);
    warn();
    for (const std::string& note : deck.parameters().warnings())
        std::fprintf(run.err, "warning: %s\n", note.c_str());
    // A card with an error text did not read: a .model card's parameters are read when a device
    // first uses it, and their errors land on that card outside the passes' counts.
    unread.add(cards);
    errors.insert(errors.end(), deck.unread().begin(), deck.unread().end());
    if (unread.cards > 0) {
        throw Failure("the deck's cards did not read: " + unread.first
            + (unread.cards > 1 ? " (and " + std::to_string(unread.cards - 1) + " more cards)" : ""));
    }
    if (failed > 0 || !errors.empty())
        throw Failure("the deck's cards did not read");
    if (controls.itl4.value_or(0) < LeastTransientIterations)
        setcount(engine, s.ckt, s.options, "itl4", LeastTransientIterations);
    if (deck.optran())
        applyoptran(engine, s.ckt, s.options, *deck.optran());
    setnodes(s, engine, controls.ics, "ic", run.err);
    setnodes(s, engine, controls.nodesets, "nodeset", run.err);
    // The control block's echo lines print as its commands run: those before its first analysis
    // command before the analyses, the rest after them.
    auto echo = [&](bool after) {
        for (const Deck::Echo& line : deck.echoes()) {
            if ((line.after > 0) == after)
                std::fprintf(run.out, "%s\n", line.text.c_str());
        }
    };
    echo(false);
    // A control block that only echoes runs no analysis, as the reference runs it.
    if (controls.analyses.empty() && !deck.echoes().empty())
        return;
    if (controls.analyses.empty())
        throw Failure(
            "the deck has no analysis: .op, .tran, .ac, .dc, .tf, .noise, .disto, .sens, .pz or .sp");
    for (const AnalysisCard& card : controls.analyses) {
        addanalysis(engine, s.ckt, s.task, card);
        // A long run shows how far it is on a terminal; a file or pipe gets the messages alone.
        if (card.kind == "tran" && isatty(fileno(run.err)))
            run.printer->stop = card.tran.tstop;
    }
    // The control block's alterations between its analyses, each once the analyses before it
    // ended (an analysis a plot).
    std::size_t ended = 0;
    auto alterafter = [&](std::size_t analyses) {
        for (const Alteration& alteration : deck.alterations()) {
            if (alteration.after != analyses)
                continue;
            if (const std::optional<std::string> problem = alter(engine, s.ckt, alteration))
                std::fprintf(run.err, "warning: line %d: %s\n", alteration.line, problem->c_str());
        }
    };
    alterafter(0);
    run.plotended = [&] { alterafter(++ended); };
    const std::vector<EventCommand> eventcommands = deck.eventcommands();
    deck.release();
    phases.built = Phase::now();
    check(engine->doAnalyses(s.ckt, 1, s.task), "the analysis failed");
    phases.done = Phase::now();
    echo(true);
    double tstep = 0;
    for (const AnalysisCard& card : controls.analyses) {
        if (card.kind == "tran")
            tstep = card.tran.tstep;
    }
    for (const EventCommand& command : eventcommands)
        runeventcommand(*s.ckt, command, tstep, run.out, run.err);
    run.iterations = askcount(engine, s.ckt, s.options, "iterations");
    run.rejected = askcount(engine, s.ckt, s.options, "badsteps");
    for (const AnalysisCard& card : controls.analyses) {
        for (const std::string& vector : run.printer->unprinted(card.kind))
            throw Failure(vector + ": no vector of that name in the plots of ." + card.kind);
    }
}

} // namespace

int run(const std::string& path, std::FILE* out, std::FILE* err, bool statistics)
{
    Phases phases;
    phases.start = Phase::now();
    Run state;
    state.out = out;
    state.err = err;
    present = &state;
    std::vector<std::string> errors;
    int status = 0;
    try {
        Deck deck;
        std::string problem;
        if (!deck.read(path, &problem))
            throw Failure(problem);
        const std::size_t slash = path.rfind('/');
        mavro::session().folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        phases.read = Phase::now();
        simulate(deck, state, errors, phases);
        if (statistics)
            std::fprintf(err,
                "statistics: processor time %.3f s reading, %.3f s building, %.3f s in the analysis; "
                "peak memory %.0f MB built, %.0f MB in all; %d equations, %zu points, %d Newton iterations, "
                "%d steps rejected\n",
                phases.read.seconds - phases.start.seconds, phases.built.seconds - phases.read.seconds,
                phases.done.seconds - phases.built.seconds, phases.built.megabytes, phases.done.megabytes,
                state.printer->equations, state.printer->points, state.iterations, state.rejected);
    } catch (const Failure& failure) {
        for (const std::string& error : errors)
            std::fprintf(err, "error: %s\n", error.c_str());
        std::fprintf(err, "error: %s\n", failure.what());
        status = 1;
    } catch (const Fatal& fatal) {
        std::fprintf(err, "error: %s\n", fatal.what());
        status = 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(err, "error: out of memory\n");
        status = 1;
    }
    std::fflush(out);
    present = nullptr;
    return status;
}

} // namespace deckrun
