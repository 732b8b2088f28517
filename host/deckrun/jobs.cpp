/*
 * Turns parsed analysis cards into engine jobs. addanalysis maps a card's kind to the engine's
 * analysis name, finds that analysis's index and creates a job in the task. It then sets the job's
 * parameters by keyword through a Setter. The Setter looks each keyword up in the analysis's own
 * parameter table and turns any engine error code into a Failure through check. Devices and nodes
 * named on a card are looked up in the circuit before they are passed, so a wrong name fails with
 * the card's kind in the message.
 */
#include "host/deckrun/jobs.h"

#include "engines/mavro/mavro.h"
#include "engines/nerith/nerith.h"
#include "engines/nerith/steplimit.h"
#include "engines/nerith/transient.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace deckrun {

namespace {

// The engine's name of the analysis of each card.
constexpr std::pair<const char*, const char*> engineanalyses[]
    = { { "op", "OP" }, { "tran", "TRAN" }, { "ac", "AC" }, { "dc", "DC" }, { "tf", "TF" },
          { "noise", "NOISE" }, { "disto", "DISTO" }, { "sens", "SENS" }, { "pz", "PZ" }, { "sp", "SP" } };

// Sets the parameters of one job by keyword.
class Setter {
public:
    // Holds one job's engine, circuit, job and analysis descriptor, so each parameter takes one
    // call; `card` is the card's kind and is used only in messages.
    Setter(IFsimulator* engine, IFcircuit* ckt, IFjob* job, const IFanalysis* kind, const std::string& card)
        : engine(engine)
        , ckt(ckt)
        , job(job)
        , kind(kind)
        , card(card)
    {
    }

    void set(const char* keyword, IFvalue value) const
    {
        // Keywords are searched in this analysis's table alone, so a keyword it lacks fails naming
        // the card.
        const IFparm* parm = findparm(kind->analysisParms, kind->numParms, keyword);
        if (!parm)
            throw Failure("." + card + ": the engine's analysis has no parameter " + keyword);
        check(engine->setAnalysisParm(ckt, job, parm->id, &value, nullptr), "." + card + " " + keyword);
    }
    void real(const char* keyword, double number) const
    {
        IFvalue value {};
        value.rValue = number;
        set(keyword, value);
    }
    void integer(const char* keyword, int32_t number) const
    {
        IFvalue value {};
        value.iValue = number;
        set(keyword, value);
    }
    void device(const char* keyword, const std::string& name) const
    {
        int32_t type = 0;
        IFinstance* instance = nullptr;
        // The device must exist in the circuit; a nonzero return from findInstance means there is
        // no such device. Only the name's characters are then passed, not the instance found.
        if (engine->findInstance(ckt, &type, &instance, name.c_str()) != 0)
            throw Failure("." + card + ": no device " + name);
        IFvalue value {};
        value.uValue = name.c_str();
        set(keyword, value);
    }
    // A DC sweep's device, or TEMP, the circuit's temperature, where no device has that name.
    void swept(const char* keyword, const std::string& name) const
    {
        int32_t type = 0;
        IFinstance* instance = nullptr;
        // A name other than temp always goes through device and so must name a device. temp does
        // too when a device is called temp; otherwise it reaches the engine unchecked as the
        // temperature.
        if (name != "temp" || engine->findInstance(ckt, &type, &instance, name.c_str()) == 0) {
            device(keyword, name);
            return;
        }
        IFvalue value {};
        value.uValue = name.c_str();
        set(keyword, value);
    }
    void node(const char* keyword, const std::string& name) const
    {
        IFvalue value {};
        // findNode writes the node straight into the value, and a nonzero return means there is no
        // such node.
        if (engine->findNode(ckt, &value.nValue, name.c_str()) != 0)
            throw Failure("." + card + ": no node " + name);
        set(keyword, value);
    }
    // The sweep's start and stop under the keywords given, its points and its spacing's flag.
    void sweep(const FrequencySweep& s, const char* start, const char* stop) const
    {
        real(start, s.start);
        real(stop, s.stop);
        // The spacing string is itself the keyword of a flag set to 1, so it must name a parameter
        // of the analysis.
        integer("numsteps", s.points);
        integer(s.spacing.c_str(), 1);
    }
    // The output of .tf, .noise and .sens: a node, against another or ground.
    void output(const Vector& v, const char* pos, const char* neg) const
    {
        node(pos, v.first);
        // An empty second node means ground, node "0".
        node(neg, v.second.empty() ? "0" : v.second);
    }

private:
    IFsimulator* engine;
    IFcircuit* ckt;
    IFjob* job;
    const IFanalysis* kind;
    std::string card;
};

} // namespace

// The Failure text uses the engine's message for the code when there is one, and the input
// parser's otherwise.
void check(int code, const std::string& what)
{
    if (code != 0) {
        const char* text = simerrmsg(code);
        throw Failure(what + ": " + (text ? text : inperrmsg(code)));
    }
}

const IFparm* findparm(const IFparm* parms, int32_t count, const char* keyword)
{
    // A linear search with exact, case-sensitive comparison; the first match wins.
    for (int32_t i = 0; i < count; ++i) {
        if (std::strcmp(parms[i].keyword, keyword) == 0)
            return &parms[i];
    }
    return nullptr;
}

int32_t findanalysis(const IFsimulator* engine, const char* name)
{
    // A null name, from a card kind missing in engineanalyses, skips the loop and gives -1.
    for (int32_t i = 0; name && i < engine->numAnalyses; ++i) {
        if (!std::strcmp(engine->analyses[i]->name, name))
            return i;
    }
    return -1;
}

void addanalysis(IFsimulator* engine, IFcircuit* ckt, IFtask* task, const AnalysisCard& card)
{
    const char* name = nullptr;
    // The card's kind picks the engine's name; with no match, name stays null and findanalysis
    // fails.
    for (const auto& [kind, analysis] : engineanalyses) {
        if (card.kind == kind)
            name = analysis;
    }
    const int32_t type = findanalysis(engine, name);
    if (type < 0)
        throw Failure("." + card.kind + ": the engine has no such analysis");
    IFjob* job = nullptr;
    // The job is made in `task` first, and its parameters then go in one by one, each failing as a
    // Failure naming the card.
    check(engine->newAnalysis(ckt, type, card.kind.c_str(), &job, task), "." + card.kind);
    const Setter set(engine, ckt, job, engine->analyses[type], card.kind);
    if (card.kind == "tran") {
        const TranCard& t = card.tran;
        const nerith::TranSettings settings { t.tstart, t.tstop, t.tstep, t.tmax, t.uic };
        // The largest step the engine would take under these settings is checked against tstop
        // before any parameter is set; a non-empty text is the problem reported.
        if (std::string problem = steplimitproblem(t.tstop, nerith::largeststep(settings)); !problem.empty())
            throw Failure(".tran: " + problem);
        set.real("tstep", t.tstep);
        set.real("tstop", t.tstop);
        set.real("tstart", t.tstart);
        set.real("tmax", t.tmax);
        set.integer("uic", t.uic ? 1 : 0);
    } else if (card.kind == "ac") {
        set.sweep(card.sweep, "fstart", "fstop");
    } else if (card.kind == "sp") {
        set.sweep(card.sweep, "start", "stop");
        set.integer("donoise", card.donoise ? 1 : 0);
    } else if (card.kind == "dc") {
        // Swept source k, counted from 0, sets keywords ending in k + 1: the first uses name1,
        // start1, stop1 and step1, the second name2 and so on.
        for (std::size_t k = 0; k < card.sources.size(); ++k) {
            const DcSweep& s = card.sources[k];
            const std::string n = std::to_string(k + 1);
            set.swept(("name" + n).c_str(), s.name);
            set.real(("start" + n).c_str(), s.start);
            set.real(("stop" + n).c_str(), s.stop);
            set.real(("step" + n).c_str(), s.step);
        }
    } else if (card.kind == "tf") {
        // An output of kind 'i' is a current through a device; any other kind is a node voltage.
        if (card.output.kind == 'i')
            set.device("outsrc", card.output.first);
        else
            set.output(card.output, "outpos", "outneg");
        set.device("insrc", card.input);
    } else if (card.kind == "noise") {
        set.output(card.output, "output", "outputref");
        set.device("input", card.input);
        set.sweep(card.sweep, "fstart", "fstop");
        set.integer("ptspersum", card.ptspersum);
    } else if (card.kind == "sens") {
        if (card.output.kind == 'i')
            set.device("outsrc", card.output.first);
        else
            set.output(card.output, "outpos", "outneg");
        // The sweep is set only when the card gave a spacing.
        if (!card.sweep.spacing.empty())
            set.sweep(card.sweep, "start", "stop");
    } else if (card.kind == "disto") {
        set.sweep(card.sweep, "start", "stop");
        // f2overf1 is set only when the card gave one.
        if (card.f2overf1)
            set.real("f2overf1", *card.f2overf1);
    } else if (card.kind == "pz") {
        static constexpr const char* ports[] = { "nodei", "nodeg", "nodej", "nodek" };
        // Ports are set in the order nodei, nodeg, nodej, nodek, as many as the card gave.
        for (std::size_t k = 0; k < card.ports.size(); ++k)
            set.node(ports[k], card.ports[k]);
        // The transfer and root kinds are keywords of flags set to 1, as the sweep's spacing is.
        set.integer(card.transfer.c_str(), 1);
        set.integer(card.roots.c_str(), 1);
    }
}

} // namespace deckrun
