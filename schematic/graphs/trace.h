#pragma once

// A trace: one curve (or one digital row) of a graph. It names up to four probe operands combined
// by an expression, keeps the simulated values as sample runs, answers value look-ups for the
// cursors and draws itself in the graph's plot area through the graph's PLOTMAP.
//
// Samples are little-endian records of `bytespersample` bytes: the analog kinds {double x,
// double y} (16 bytes, up to 20 runs); DTRACE {double time, one 32-bit state word per bit} (one
// run). Each run's x never decreases. The graph owns its traces.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kelmar/label.h"
#include "platform/win/colour.h"
#include "schematic/graphs/graphcolours.h"
#include "schematic/graphs/plotmap.h"

class GRAPH;
class VFILE;
class VGDVC;

// Kind codes, as stored.
constexpr int TRACE_ANALOG = 0;
constexpr int TRACE_DIGITAL = 1;
constexpr int TRACE_PHASOR = 2;
constexpr int TRACE_NOISE = 3;
constexpr int TRACE_FOURIER = 4;

constexpr int ANALOGRUNS = 20; // runs an analog trace keeps
constexpr int ANALOGSAMPLE = 16; // bytes of an analog sample
constexpr int EXPRMAX = 50;
constexpr int KEYMAX = 9;
constexpr int NAMEMAX = 50;
constexpr int POLYPIECE = 1024; // points of one polyline piece
constexpr int HIT_TRACELABEL = 262;

// Colour indices of a trace's colour set.
constexpr int TRACECOLOUR_NORMAL = 0;
constexpr int TRACECOLOUR_HIGHLIGHT = 5;

struct OPERAND {
    std::string key; // probe key; empty: the operand takes no part
    std::string name; // display name
};

// What the trace's edit dialog shows and gives back.
struct TRACEFIELDS {
    std::string name;
    std::string expression;
    std::string operands[4]; // display names, shown only
    int hasexpression = 0; // the kind combines its operands through the expression (analog, phasor)
    int showpoints = 0;
};

// One run of samples: count records of the trace's bytes per sample.
struct RUN {
    int count = 0;
    std::vector<double> store; // count x bytespersample bytes, 8-byte aligned

    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(store.data()); }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(store.data()); }
};

class TRACE {
public:
    virtual ~TRACE();
    TRACE(const TRACE&) = delete;
    TRACE& operator=(const TRACE&) = delete;

    // A trace of the stored kind code on the graph, without name, expression or operands; null
    // for an unknown code.
    static std::unique_ptr<TRACE> make(int kind, GRAPH* graph);

    int getkind() const { return kind; }
    int getbytespersample() const { return bytespersample; }
    int getaxis() const { return axis; }
    void setaxis(int a) { axis = a; }
    int numruns() const { return int(runs.size()); }
    const RUN& getrun(int run) const { return runs[size_t(run)]; }
    // The most runs this kind keeps.
    virtual int maxruns() const { return ANALOGRUNS; }

    const char* getname() const { return label.gettext(); }
    void setname(const char* name);
    const std::string& getexpression() const { return expression; }
    void setexpression(const char* text);
    const OPERAND& getoperand(int i) const { return operands[i]; }
    void setoperand(int i, const char* key, const char* name);
    // The probe keys of the non-empty operands, appended.
    void getprobes(std::vector<std::string>& keys) const;
    // The label whose text is the trace's name.
    LABEL& namelabel() { return label; }

    // The edit dialog's fields as the trace holds them.
    TRACEFIELDS getfields() const;
    // A confirmed edit: a name that is not empty names the trace, the expression counts only for
    // the kinds that have one, "Show data points?" is taken. Whether anything changed.
    int takefields(const TRACEFIELDS& fields);

    // Frees every run.
    virtual void freeruns();
    // Stores count samples as run `run` (runs below it are kept; a run past the end is appended).
    // 0, storing nothing, for a run beyond the kind's limit or a negative count.
    int setrun(int run, const void* samples, int count);
    // The same, taking over a store of count samples (count x bytespersample bytes) without a copy.
    int setrun(int run, std::vector<double>&& samples, int count);

    // Widens the per-axis min and max by the values between x0 and x1 (interpolated ends).
    virtual void yrange(double x0, double x1, double min[2], double max[2]) { }
    // The value text at x of a run; *value the number (NaN when none, or for a digital trace).
    virtual std::string valuetext(double x, int run, double* value) = 0;
    // Lowers x to the next sample time after `after` when that is smaller.
    void nextx(int run, double after, double& x) const;
    // Moves x to the next (previous) edge: the trace's own sample times, or 0 when the trace
    // leaves stepping to the graph's grid.
    virtual int nextedge(double& x) { return 0; }
    virtual int prevedge(double& x) { return 0; }
    // Device y of the value (or state) at x.
    virtual int ypos(double x, int run, const PLOTMAP& map) = 0;
    // Draws the runs between x0 and x1; modes 2 and 3 only the label.
    virtual void draw(double x0, double x1, int withlabel, VGDVC* device, int mode, const PLOTMAP& map) = 0;
    // Draws the name label in the colour of the index.
    void drawlabel(VGDVC* device, int colourindex, const PLOTMAP& map) const;
    // Shows the trace's value at cursor 0's x beside its label (NaN: no cursor), drawn again only
    // when it changed unless forced (after the graph was drawn anew). Nothing for most kinds.
    virtual void drawvalue(double x, int force, VGDVC* device, const PLOTMAP& map) { }
    // HIT_TRACELABEL when the device point lies on the name label, else 0.
    int hitlabel(int dx, int dy) const;
    // The name label's area in device units.
    struct LABELAREA {
        int left;
        int top;
        int width;
        int height;
    };
    LABELAREA labelarea() const;
    // Shows the highlight (colour index 5) or not; whether it changed.
    int sethighlight(int on);
    int ishighlighted() const { return highlighted; }

    // Colours: index 0 normal, 5 highlighted (the rest serve the graph's modes): the trace's own,
    // else the graphs' automatic set for its kind and position among its axis group.
    COLORREF getcolour(int index) const { return colourset()[index]; }
    const COLOURSET& colourset() const { return customcolours ? custom : autocolours(); }
    void setcustomcolour(COLORREF normal);
    int hascustomcolours() const { return customcolours; }
    // The position among its axis group, which chooses the automatic colours.
    void setordinal(int n) { ordinal = n; }
    int getordinal() const { return ordinal; }

    // The label's place in device units (set by the graph's layout).
    void placelabel(int x, int y, int justification, int height, int width);
    int labelwidth() const;

    // The rest of the record after the kind byte; 0 when damaged.
    int read(VFILE& file);
    int write(VFILE& file) const;

    int showpoints = 0; // "Show data points?"

protected:
    TRACE(GRAPH* graph, int kind, int bytespersample);
    // The samples of a run just stored or read: derived data is rebuilt.
    virtual void runchanged(int run) { }
    // Whether B is a valid sample size for the kind.
    virtual int validsample(int bytes) const { return bytes == ANALOGSAMPLE; }

    GRAPH* graph; // the owner; not owned
    LABEL label { "", nullptr };
    // The automatic colours: the analog set of the ordinal.
    virtual const COLOURSET& autocolours() const;

    COLOURSET custom;
    int customcolours = 0;
    std::string expression = "P1";
    OPERAND operands[4];
    int axis = 0;
    int ordinal = 0;
    int kind;
    int bytespersample;
    std::vector<RUN> runs;
    int highlighted = 0;
    // The label's place in device units.
    int labelx = 0;
    int labely = 0;
    int labeljust = 0;
    int labelheight = 50;
    int labelcharwidth = 30;

private:
    friend int readtracesamples(TRACE& trace, VFILE& file, int recordversion);
    // Frees every run, their large blocks kept for the next fetch (core/containers/largeblocks.h).
    void releaseruns();
};

// The analog kinds: a curve per run over {x, y} samples.
class ATRACE : public TRACE {
public:
    void freeruns() override;
    void yrange(double x0, double x1, double min[2], double max[2]) override;
    std::string valuetext(double x, int run, double* value) override;
    int ypos(double x, int run, const PLOTMAP& map) override;
    void draw(double x0, double x1, int withlabel, VGDVC* device, int mode, const PLOTMAP& map) override;
    // Value at x: NaN for a run that does not exist, 0 for an empty one; interpolated linearly
    // (the mean of two samples at the same x), the last value beyond the end.
    double valueat(double x, int run);
    // Records the run whose curve at x passes closer to device row `row` than best.
    int closestrun(double x, int row, int& best, int& run, const PLOTMAP& map);

    double samplex(int run, int i) const { return getrun(run).store[size_t(2 * i)]; }
    double sampley(int run, int i) const { return getrun(run).store[size_t(2 * i + 1)]; }

protected:
    ATRACE(GRAPH* graph, int kind)
        : TRACE(graph, kind, ANALOGSAMPLE)
    {
    }
    void runchanged(int run) override;

private:
    // The first sample index whose x is not below x; every sample before `from` lies below it.
    int lowerbound(int run, double x, int from = 0) const;
    // Minimum and maximum of y over samples [from, to) through the run's summary.
    void minmax(int run, int from, int to, double& lo, double& hi) const;
    void drawrun(int run, double x0, double x1, VGDVC* device, const PLOTMAP& map);

    // Per run: the look-up cursor, and min/max summaries of blocks of 64, 4096, ... samples.
    std::vector<size_t> cursors;
    std::vector<std::vector<std::vector<double>>> summaries;
};

class ANALOG : public ATRACE {
public:
    explicit ANALOG(GRAPH* graph)
        : ATRACE(graph, TRACE_ANALOG)
    {
    }
};

class PHASOR : public ATRACE {
public:
    explicit PHASOR(GRAPH* graph)
        : ATRACE(graph, TRACE_PHASOR)
    {
    }
};

class NTRACE : public ATRACE {
public:
    explicit NTRACE(GRAPH* graph)
        : ATRACE(graph, TRACE_NOISE)
    {
    }
    int maxruns() const override { return 1; }
};

class FTRACE : public ATRACE {
public:
    explicit FTRACE(GRAPH* graph)
        : ATRACE(graph, TRACE_FOURIER)
    {
    }
    int maxruns() const override { return 1; }
};

// Digital state words: level in bits 0-1 (1 low, 3 high), strength in bits 2-4, contention bit 5.
constexpr uint32_t STATE_LOW = 1;
constexpr uint32_t STATE_HIGH = 3;
constexpr uint32_t STATE_CONTENTION = 0x20;

// A digital row: one bit, or a bus of up to 32 bits shown as hexadecimal values.
class DTRACE : public TRACE {
public:
    // width bits (1..32).
    DTRACE(GRAPH* graph, int width);

    int maxruns() const override { return 1; }
    int getwidth() const { return (bytespersample - 12) / 4 + 1; }
    // Another width (1..32 bits), the samples dropped; the colours follow.
    void setwidth(int bits);
    std::string valuetext(double x, int run, double* value) override;
    // One letter per bit, least significant first: "L", "H" or "F".
    std::string statetext(double x);
    int nextedge(double& x) override;
    int prevedge(double& x) override;
    int ypos(double x, int run, const PLOTMAP& map) override;
    void draw(double x0, double x1, int withlabel, VGDVC* device, int mode, const PLOTMAP& map) override;
    // The one-bit or the bus set.
    const COLOURSET& autocolours() const override;
    // The letter of a 1-bit trace's state at x and its colour (the value shown beside the row).
    std::string valueletter(double x, COLORREF* colour);
    // A 1-bit row's value letter beside the row.
    void drawvalue(double x, int force, VGDVC* device, const PLOTMAP& map) override;

    // The state word of bit b of sample i.
    uint32_t state(int i, int b) const;
    double sampletime(int i) const { return getrun(0).store.empty() ? 0 : timeat(i); }
    int row = 0; // the row the layout gave it

protected:
    int validsample(int bytes) const override { return bytes >= 12 && bytes <= 8 + 4 * 32 && bytes % 4 == 0; }

private:
    double timeat(int i) const;
    // The last sample at or before x; -1 when none.
    int sampleat(double x) const;
    // The bus value of sample i: hexadecimal, or "<VOID>" when a bit is neither low nor high.
    std::string busvalue(int i) const;

    std::string shownvalue; // the 1-bit value last drawn beside the row
};

// The 1-bit value text of a state word ("WLO", "SHI", "CON", "FLT", ...).
const char* statename(uint32_t state);
