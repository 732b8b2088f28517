/*
 * Implements the base behaviour of every graph kind: its box as a sheet object, the trace list,
 * zoom and pan of the x view, the two cursors and their readout, and the switch between the sheet
 * box and a window's box. Traces stay grouped as digital, then left-axis analog, then right-axis
 * analog, and ndigital, nleft and nright give the group boundaries that insertion, deletion,
 * cursor placement and label drops compute indices from. Any change that alters the plot sets
 * layoutdirty, and methods that need device coordinates call layout() first so that plotmap and
 * xaxis match the current box and view. A graph adds itself to graphlist() when made and removes
 * itself, and clears currentgraph() if it is that graph, when destroyed.
 */
#include "schematic/graphs/graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/text/format.h"
#include "framework/context/interfaces.h"

// A function-local static, so the list is built on first use whatever the order in which other
// statics are set up.
std::vector<GRAPH*>& graphlist()
{
    static std::vector<GRAPH*> graphs;
    return graphs;
}

// Returned by reference so callers can assign it; tag() sets it, and the destructor resets it to
// null.
GRAPH*& currentgraph()
{
    static GRAPH* current = nullptr;
    return current;
}

// When not empty, each new graph copies this text into the "OPTIONS" block of its properties.
std::string& defaultgraphoptions()
{
    static std::string options;
    return options;
}

namespace {

// One edge about the centre within [low, high].
void limit(int32_t& a, int32_t& b, int low, int high)
{
    // The width is taken in long long so that the difference of two extreme int32 edges cannot
    // overflow. Example: a = 0, b = 1000000 with low 2032000 gives centre 500000 and half 1016000,
    // so a = -516000 and b = 1516000.
    const long long width = (long long)b - a;
    if (width >= low && width <= high)
        return;
    const long long centre = ((long long)a + b) / 2;
    const long long half = (width < low ? low : high) / 2;
    a = int32_t(centre - half);
    b = int32_t(centre + half);
}

} // namespace

// Normalizing first orders the edges, so that a box drawn backwards is measured by its true width.
BOX GRAPH::limitbox(const BOX& box)
{
    BOX limited = box;
    limited.normalize();
    limit(limited.x1, limited.x2, GRAPH_MINWIDTH, GRAPH_MAXWIDTH);
    limit(limited.y1, limited.y2, GRAPH_MINHEIGHT, GRAPH_MAXHEIGHT);
    return limited;
}

// The object is placed at the limited box's centre; the view starts as the whole analysis range,
// and the graph registers itself last, once it is fully built.
GRAPH::GRAPH(const BOX& box, const char* t, const char* x, double from, double to)
    : OBJECT(limitbox(box).centre(), 0, 0)
    , start(from)
    , stop(to)
    , viewstart(from)
    , viewstop(to)
{
    setsize(sizeof(GRAPH));
    clearflags(OBJ_ROTATES);
    schematicbox = currentbox = limitbox(box);
    settitle(t);
    setxname(x);
    if (!defaultgraphoptions().empty())
        props.putblock("OPTIONS", defaultgraphoptions().c_str());
    graphlist().push_back(this);
}

// The window is told first so that it drops its pointer before this object is gone.
GRAPH::~GRAPH()
{
    if (window)
        window->graphgone();
    if (currentgraph() == this)
        currentgraph() = nullptr;
    auto& graphs = graphlist();
    graphs.erase(std::remove(graphs.begin(), graphs.end(), this), graphs.end());
}

void GRAPH::settitle(const char* text)
{
    // A null text becomes empty, and longer texts are cut to GRAPHTITLEMAX bytes.
    title = text ? text : "";
    if (title.size() > GRAPHTITLEMAX)
        title.resize(GRAPHTITLEMAX);
}

void GRAPH::setxname(const char* text)
{
    xname = text ? text : "";
    if (xname.size() > XNAMEMAX)
        xname.resize(XNAMEMAX);
}

void GRAPH::setrange(double from, double to)
{
    start = viewstart = from;
    stop = viewstop = to;
    // The zoom history is cleared because the old views may lie outside the new range.
    zoomhistory.clear();
    layoutdirty = 1;
}

BOX GRAPH::getarea(AREACODES code)
{
    // Every area code gets the schematic box, in window mode as well.
    return schematicbox;
}

int GRAPH::describe(int index, std::string& text)
{
    // Only index -1 has a description; any other index returns 0.
    if (index != -1)
        return 0;
    text = "Simulation Graph - " + title;
    return 1;
}

void GRAPH::map(CTS cts, int labels)
{
    OBJECT::map(cts, labels);
    BOX moved = schematicbox;
    moved.map(cts);
    schematicbox = moved;
    // In window mode the current box belongs to the window, so only the schematic box moves.
    if (!windowmode)
        currentbox = schematicbox;
    layoutdirty = 1;
    changed();
}

int GRAPH::gethandles(GDPA<DRAGHANDLE>& list)
{
    // Window mode offers no handles. Otherwise the handles have ids 0 to 3 in the order x1y1,
    // x2y1, x2y2, x1y2, each with a zero-size box at its corner.
    if (windowmode)
        return 0;
    const BOX& b = schematicbox;
    const POINT corners[4] = { POINT(b.x1, b.y1), POINT(b.x2, b.y1), POINT(b.x2, b.y2), POINT(b.x1, b.y2) };
    for (int i = 0; i < 4; ++i) {
        auto* handle = new DRAGHANDLE;
        handle->id = i;
        handle->point = corners[i];
        handle->box = BOX(corners[i], corners[i]);
        list.add(handle);
    }
    return 1;
}

int GRAPH::resize(DRAGHANDLE* handle)
{
    if (!handle || handle->id < 0 || handle->id > 3)
        return 0;
    const BOX& b = schematicbox;
    // The corner opposite the handle stays.
    const POINT opposite[4] = { POINT(b.x2, b.y2), POINT(b.x1, b.y2), POINT(b.x1, b.y1), POINT(b.x2, b.y1) };
    // opposite[] lists the corners in the same order as gethandles, so handle i keeps the
    // diagonally opposite corner fixed.
    const POINT fixed = opposite[handle->id];
    BOX box(fixed, handle->point);
    const int w = int(std::clamp<int64_t>(box.width(), GRAPH_MINWIDTH, GRAPH_MAXWIDTH));
    const int h = int(std::clamp<int64_t>(box.height(), GRAPH_MINHEIGHT, GRAPH_MAXHEIGHT));
    const int sx = handle->point.x >= fixed.x ? 1 : -1;
    const int sy = handle->point.y >= fixed.y ? 1 : -1;
    // Width and height are clamped, then laid out from the fixed corner towards the handle.
    // Example: fixed x 10000000 and handle x 9000000 give a width of 1000000, clamped to 2032000,
    // with sx -1, so the new edge is at 7968000.
    box = BOX(fixed, POINT(fixed.x + sx * w, fixed.y + sy * h));
    // An unchanged box returns 0 and does not mark the graph changed.
    if (box == schematicbox)
        return 0;
    schematicbox = box;
    if (!windowmode) {
        currentbox = box;
        layoutdirty = 1;
    }
    changed();
    return 1;
}

void GRAPH::untag()
{
    OBJECT::untag();
}

int GRAPH::tag()
{
    currentgraph() = this;
    return OBJECT::tag();
}

int GRAPH::inserttrace(std::unique_ptr<TRACE> trace)
{
    int at;
    if (trace->getkind() == TRACE_DIGITAL) {
        // Each trace goes to the end of its group. Example: with 2 digital, 3 left and 1 right
        // traces, a digital trace goes to index 2, a left trace to 5 and a right trace to 6. Any
        // axis other than right, such as AXIS_REFERENCE, is stored as left.
        at = ndigital++;
    } else if (trace->getaxis() == AXIS_RIGHT) {
        at = ndigital + nleft + nright++;
    } else {
        trace->setaxis(AXIS_LEFT);
        at = ndigital + nleft++;
    }
    traces.insert(traces.begin() + at, std::move(trace));
    clearflags(OBJ_TAGGED);
    setflags(OBJ_DRAW);
    layoutdirty = 1;
    return at;
}

void GRAPH::deletetrace(TRACE* trace)
{
    const int i = traceindex(trace);
    if (i < 0)
        return;
    // Cursors hold raw trace pointers, so they are detached before the erase destroys the trace.
    for (auto& cursor : cursors)
        if (cursor && cursor->trace == trace)
            cursor->trace = nullptr;
    // The counter is chosen by the same test as inserttrace, and while the trace still exists.
    if (trace->getkind() == TRACE_DIGITAL)
        --ndigital;
    else if (trace->getaxis() == AXIS_RIGHT)
        --nright;
    else
        --nleft;
    traces.erase(traces.begin() + i);
    setflags(OBJ_DRAW);
    layoutdirty = 1;
}

void GRAPH::takeouttraces()
{
    for (auto& cursor : cursors)
        if (cursor)
            cursor->trace = nullptr;
    traces.clear();
    ndigital = nleft = nright = 0;
    setflags(OBJ_DRAW);
    layoutdirty = 1;
}

int GRAPH::traceindex(const TRACE* trace) const
{
    // A linear search; null or a trace not in the list gives -1.
    for (int i = 0; i < numtraces(); ++i)
        if (traces[size_t(i)].get() == trace)
            return i;
    return -1;
}

TRACE* GRAPH::placetrace(
    std::unique_ptr<TRACE> trace, const char* name, const char* expression, const OPERAND* operands, int axis)
{
    trace->setname(name);
    trace->setexpression(expression);
    for (int i = 0; operands && i < 4; ++i)
        trace->setoperand(i, operands[i].key.c_str(), operands[i].name.c_str());
    trace->setaxis(axis == AXIS_RIGHT ? AXIS_RIGHT : AXIS_LEFT);
    // The pointer is taken before the move, which leaves the unique_ptr empty.
    TRACE* made = trace.get();
    inserttrace(std::move(trace));
    return made;
}

TRACE* GRAPH::clonetrace(const TRACE& trace)
{
    OPERAND operands[4];
    for (int i = 0; i < 4; ++i)
        operands[i] = trace.getoperand(i);
    // The trace kind is mapped back to the Add Trace type so that the kind's own addtrace rebuilds
    // it; that may return null. Only colour 0 is copied.
    const int type = trace.getkind() == TRACE_DIGITAL ? TRACETYPE_DIGITAL
        : trace.getkind() == TRACE_PHASOR             ? TRACETYPE_PHASOR
        : trace.getkind() == TRACE_NOISE              ? TRACETYPE_NOISE
                                                      : TRACETYPE_ANALOG;
    TRACE* twin = addtrace(trace.getname(), trace.getexpression().c_str(), operands, type, trace.getaxis());
    if (twin) {
        twin->showpoints = trace.showpoints;
        if (trace.hascustomcolours())
            twin->setcustomcolour(trace.getcolour(0));
    }
    return twin;
}

void GRAPH::droptrace(const DROPPED& object, int type, int axis)
{
    if (windowmode)
        return;
    OPERAND operands[4];
    const char* instance = object.property("INSTANCE");
    const char* name = object.property("PROBENAME");
    // Missing properties become empty operand strings; the name passed on may still be null.
    operands[0].key = instance ? instance : "";
    operands[0].name = name ? name : "";
    addtrace(name, nullptr, operands, type, axis);
}

std::string GRAPH::ondrop(const DROPPED& object, int dx, int dy)
{
    // Layout runs first so that the plot edges are current. Example: plotleft 100 and plotright
    // 900 put dx 600 (above 500) on the right axis.
    layout();
    const int axis = dx > (plotmap.plotleft + plotmap.plotright) / 2 ? AXIS_RIGHT : AXIS_LEFT;
    droptrace(object, TRACETYPE_ANALOG, axis);
    return std::string();
}

void GRAPH::cleardata()
{
    for (auto& trace : traces)
        trace->freeruns();
    log.clear();
    setflags(OBJ_DRAW);
    layoutdirty = 1;
}

int GRAPH::uistate(unsigned short id, UISTATE& state)
{
    // Whether there are results is judged by the first trace's runs only.
    const bool results = !traces.empty() && traces.front()->numruns() > 0;
    state.checked = 0;
    switch (id) {
    case GRAPHCMD_SIMULATE:
        state.enabled = !traces.empty();
        return 1;
    case GRAPHCMD_VIEWLOG:
        state.enabled = !log.empty();
        return 1;
    case GRAPHCMD_EXPORTDATA:
    case GRAPHCMD_CLEARDATA:
        state.enabled = results;
        return 1;
    case GRAPHCMD_OPENWINDOW:
        state.enabled = !windowmode;
        return 1;
    case GRAPHCMD_CLOSEWINDOW:
        state.enabled = windowmode;
        return 1;
    case GRAPHCMD_OBJECTDATA:
        state.enabled = 0;
        return 1;
    default:
        // A graph is no drawing: the library tools refuse it as any object does.
        return OBJECT::uistate(id, state);
    }
}

const char* GRAPH::query(const char* name) const
{
    // Only "GRAPHTITLE" gets an answer here; other names give null.
    if (std::strcmp(name, "GRAPHTITLE") == 0)
        return title.c_str();
    return nullptr;
}

void GRAPH::takesettings(const GRAPH& other)
{
    // Only settings are copied: traces, cursors, boxes, window and log stay as they are.
    title = other.title;
    props = other.props;
    xname = other.xname;
    start = other.start;
    stop = other.stop;
    viewstart = other.viewstart;
    viewstop = other.viewstop;
    for (int a = 0; a < 2; ++a) {
        locks[a] = other.locks[a];
        ymins[a] = other.ymins[a];
        ymaxs[a] = other.ymaxs[a];
        axislabels[a] = other.axislabels[a];
    }
    alwayssimulate = other.alwayssimulate;
    lognetlists = other.lognetlists;
}

std::unique_ptr<GRAPH> GRAPH::duplicate() const
{
    // Settings are taken before the traces are cloned, and each clone goes through the kind's
    // addtrace.
    std::unique_ptr<GRAPH> twin = makecopy();
    twin->takesettings(*this);
    for (const auto& trace : traces)
        twin->clonetrace(*trace);
    return twin;
}

OBJECT* GRAPH::copy() const
{
    return duplicate().release();
}

void GRAPH::setyrange(int axis, double min, double max, int locked)
{
    // The mask axis & 1 turns any axis number into index 0 or 1.
    ymins[axis & 1] = min;
    ymaxs[axis & 1] = max;
    locks[axis & 1] = locked;
    layoutdirty = 1;
}

std::string GRAPH::applyyscales(const int locked[2], const double min[2], const double max[2])
{
    if (locked[0] && min[0] > max[0])
        return "Left axis minimum value is greater than maximum value.";
    if (locked[1] && min[1] > max[1])
        return "Right axis minimum value is greater than maximum value.";
    // An unlocked axis keeps its current range but its lock is cleared.
    for (int a = 0; a < 2; ++a)
        setyrange(a, locked[a] ? min[a] : ymins[a], locked[a] ? max[a] : ymaxs[a], locked[a]);
    setflags(OBJ_DRAW);
    return std::string();
}

void GRAPH::autoscale()
{
    double min[2] = { HUGE_VAL, HUGE_VAL };
    double max[2] = { -HUGE_VAL, -HUGE_VAL };
    for (auto& trace : traces)
        trace->yrange(viewstart, viewstop, min, max);
    for (int a = 0; a < 2; ++a) {
        if (locks[a])
            continue;
        double lo = min[a] <= max[a] ? min[a] : 0;
        double hi = min[a] <= max[a] ? max[a] : 0;
        // A nearly constant positive range is shown from 0. Example: 4.999..5.001 gives 0.002 / 10
        // = 0.0002, below 0.002, so lo = 0. Equal positive values also land here, and equal
        // negative ones in the next branch, so -1..1 comes only from 0..0.
        if (lo > 0 && std::fabs((hi - lo) / (hi + lo)) < 0.002)
            lo = 0;
        else if (hi < 0 && std::fabs((hi - lo) / (hi + lo)) < 0.002)
            hi = 0;
        else if (lo == hi) {
            lo = -1;
            hi = 1;
        }
        ymins[a] = lo;
        ymaxs[a] = hi;
    }
    setflags(OBJ_DRAW);
    layoutdirty = 1;
}

double GRAPH::nextstep(double x) const
{
    // Linear stepping by the grid tick; the kinds may override it.
    return nextlinearstep(x, xaxis.tick);
}

double GRAPH::prevstep(double x) const
{
    return prevlinearstep(x, xaxis.tick);
}

void GRAPH::zoomto(double left, double right)
{
    // A range given backwards shows the whole range.
    if (right < left) {
        zoomall();
        return;
    }
    // Example: 1.0 to 1.0000000001 has a relative width of about 5e-11 and is ignored.
    if (std::fabs((right - left) / (right + left)) <= 1e-10)
        return;
    // The current view is pushed before it is replaced, so zoomout can return to it.
    zoomhistory.emplace_back(viewstart, viewstop);
    viewstart = left;
    viewstop = right;
    autoscale();
}

void GRAPH::zoomin(int deviceX)
{
    layout();
    const double centre = devicetox(deviceX);
    if (xaxis.logarithmic) {
        // The span's ratio becomes its square root around the point clicked. Example: view
        // 10..1000 centred at 100 gives 31.6..316.
        const double quarter = std::pow(viewstop / viewstart, 0.25);
        zoomto(centre / quarter, centre * quarter);
        return;
    }
    // On a linear axis the span is halved around the point clicked.
    const double quarter = (viewstop - viewstart) / 4;
    zoomto(centre - quarter, centre + quarter);
}

void GRAPH::zoomout()
{
    if (zoomhistory.empty()) {
        zoomall();
        return;
    }
    viewstart = zoomhistory.back().first;
    viewstop = zoomhistory.back().second;
    zoomhistory.pop_back();
    autoscale();
}

void GRAPH::zoomall()
{
    zoomhistory.clear();
    viewstart = start;
    viewstop = stop;
    autoscale();
}

int GRAPH::pan(int direction)
{
    layout();
    // Both device readings use the layout from before the shift, so their difference is the plot's
    // movement in device units.
    const int before = xtodevice(viewstart);
    if (xaxis.logarithmic) {
        const double factor = std::pow(xaxis.ratio, 3 * direction);
        viewstart *= factor;
        viewstop *= factor;
    } else {
        const double shift = 3 * xaxis.division * direction;
        viewstart += shift;
        viewstop += shift;
    }
    const int moved = xtodevice(viewstart) - before;
    autoscale();
    layout();
    // That movement is converted to sheet units with the scale of the new layout. Panning right
    // raises viewstart, so the result is positive.
    return int(std::lround(double(moved) * SHEETUNITS / plotmap.scale));
}

int GRAPH::panleft()
{
    return pan(-1);
}

int GRAPH::panright()
{
    return pan(1);
}

void GRAPH::setcursor(int i, double x, TRACE* trace, int run)
{
    auto& cursor = cursors[i & 1];
    if (!cursor)
        cursor = std::make_unique<GRAPHCURSOR>();
    cursor->x = x;
    cursor->trace = trace;
    cursor->run = run;
}

void GRAPH::clearcursor(int i)
{
    cursors[i & 1].reset();
}

void GRAPH::stepcursor(int i, int toend)
{
    if (!windowmode)
        return;
    layout();
    auto& cursor = cursors[i & 1];
    // A missing cursor is created at the left edge of the plot and is not stepped.
    if (!cursor) {
        setcursor(i, plotmap.xleft, nullptr, 0);
        return;
    }
    double x = cursor->x;
    if (toend)
        x = plotmap.xright;
    else if (!cursor->trace || !cursor->trace->nextedge(x))
        x = nextstep(x);
    cursor->x = x;
    // Passing the right edge pans the view right, and the cursor keeps its x.
    if (x > plotmap.xright)
        panright();
}

void GRAPH::stepcursorback(int i, int tostart)
{
    if (!windowmode)
        return;
    layout();
    auto& cursor = cursors[i & 1];
    // A missing cursor is created at the right edge, mirroring stepcursor.
    if (!cursor) {
        setcursor(i, plotmap.xright, nullptr, 0);
        return;
    }
    double x = cursor->x;
    if (tostart)
        x = plotmap.xleft;
    else if (!cursor->trace || !cursor->trace->prevedge(x))
        x = prevstep(x);
    cursor->x = x;
    if (x < plotmap.xleft)
        panleft();
}

void GRAPH::cursortrace(int i, int forward)
{
    auto& cursor = cursors[i & 1];
    if (!windowmode || !cursor || traces.empty())
        return;
    const int n = numtraces();
    const int at = traceindex(cursor->trace);
    int next;
    // A cursor on no trace starts at the first or the last trace. Otherwise the index wraps: with
    // n = 5, stepping forward from 4 gives 0 and back from 0 gives 4.
    if (at < 0)
        next = forward ? 0 : n - 1;
    else
        next = forward ? (at + 1) % n : (at + n - 1) % n;
    cursor->trace = traces[size_t(next)].get();
    cursor->run = 0;
}

void GRAPH::placecursor(int i, int dx, int dy)
{
    layout();
    const double x = devicetox(dx);
    const int row = plotmap.rowat(dy);
    // Digital rows are tried first; the rows map to the first ndigital traces.
    if (row >= 0 && row < ndigital) {
        setcursor(i, x, traces[size_t(row)].get(), 0);
        return;
    }
    TRACE* best = nullptr;
    int bestrun = 0;
    int distance = 1 << 30;
    for (int t = ndigital; t < numtraces(); ++t) {
        // The cast relies on the group order: traces from index ndigital on are analog.
        auto* analog = static_cast<ATRACE*>(traces[size_t(t)].get());
        int run = 0;
        // closestrun lowers distance when it finds a closer run, so a later trace wins only if it
        // passes closer. With no hit the cursor is placed with no trace.
        if (analog->closestrun(x, dy, distance, run, plotmap)) {
            best = analog;
            bestrun = run;
        }
    }
    setcursor(i, x, best, bestrun);
}

int GRAPH::dragcursor(int i, int dx, int done)
{
    GRAPHCURSOR* cursor = cursors[i & 1].get();
    if (!cursor)
        return 0;
    layout();
    // Released outside the plot's edges, the cursor is deleted; released inside, it keeps the x of
    // its last move.
    if (done && (dx < plotmap.plotleft || dx > plotmap.plotright)) {
        clearcursor(i);
        return 1;
    }
    if (!done)
        cursor->x = devicetox(dx);
    return 1;
}

TRACE* GRAPH::tracelabelat(int dx, int dy) const
{
    for (const auto& trace : traces)
        if (trace->hitlabel(dx, dy))
            return trace.get();
    return nullptr;
}

int GRAPH::droplabel(TRACE* trace, int dx, int dy)
{
    const int from = traceindex(trace);
    if (from < 0)
        return 0;
    layout();
    const bool digital = trace->getkind() == TRACE_DIGITAL;
    const int axis = digital ? trace->getaxis() : 2 * dx > plotmap.plotleft + plotmap.plotright ? AXIS_RIGHT : AXIS_LEFT;
    auto ingroup = [&](const TRACE& other) {
        return digital ? other.getkind() == TRACE_DIGITAL
                       : other.getkind() != TRACE_DIGITAL && (other.getaxis() == AXIS_RIGHT) == (axis == AXIS_RIGHT);
    };
    // The position counts this group's labels whose vertical middle lies above dy.
    int position = 0;
    for (const auto& other : traces) {
        if (other.get() == trace || !ingroup(*other))
            continue;
        const TRACE::LABELAREA area = other->labelarea();
        if (area.top + area.height / 2 < dy)
            ++position;
    }
    const int oldaxis = trace->getaxis();
    std::unique_ptr<TRACE> held = std::move(traces[size_t(from)]);
    // The counter is lowered by hand because the removal bypasses deletetrace, which would detach
    // the cursors.
    traces.erase(traces.begin() + from);
    (digital ? ndigital : oldaxis == AXIS_RIGHT ? nright : nleft) -= 1;
    held->setaxis(axis);
    const int last = inserttrace(std::move(held));
    const int first = digital ? 0 : axis == AXIS_RIGHT ? ndigital + nleft : ndigital;
    const int to = std::min(first + position, last);
    // The trace is reinserted at the end of its group and then rotated into place. Example: with
    // ndigital 2 and a left trace moved from 3 with position 1, nleft drops to 3, last = 5, first
    // = 2 and to = 3, so nothing changes and 0 is returned.
    std::rotate(traces.begin() + to, traces.begin() + last, traces.begin() + last + 1);
    if (to == from && axis == oldaxis)
        return 0;
    setflags(OBJ_CHANGED);
    return 1;
}

READOUT GRAPH::getreadout()
{
    // Layout runs first so that xaxis.precision is current.
    layout();
    READOUT readout;
    readout.xname = xname;
    double values[2];
    for (int i = 0; i < 2; ++i) {
        const GRAPHCURSOR* cursor = cursors[i].get();
        // Values stay NaN unless valuetext sets them, and dy is formed only when both are numbers.
        values[i] = NAN;
        if (!cursor)
            continue;
        readout.set[i] = true;
        readout.x[i] = fmtval(cursor->x, xaxis.precision, 0, nullptr);
        if (cursor->trace) {
            readout.value[i] = cursor->trace->valuetext(cursor->x, cursor->run, &values[i]);
            readout.trace[i] = runlabel(cursor->trace->getname(), cursor->run);
        }
    }
    if (cursors[0] && cursors[1]) {
        const double dx = cursors[1]->x - cursors[0]->x;
        // Only positive differences get an explicit "+".
        readout.dx = std::string(dx > 0 ? "+" : "") + fmtval(dx, xaxis.precision, 0, nullptr);
        if (!std::isnan(values[0]) && !std::isnan(values[1])) {
            const double dy = values[1] - values[0];
            readout.dy = std::string(dy > 0 ? "+" : "") + fmtval(dy, 3, 0, nullptr);
        }
    }
    return readout;
}

int GRAPH::isactivegraphwindow() const
{
    return windowmode && window && window->isactivewindow();
}

void GRAPH::redrawinwindow()
{
    if (window)
        window->redrawgraph();
}

int GRAPH::setbox(const BOX& box)
{
    // The same box returns 0; the first new box enters window mode and asks for a redraw.
    if (box == currentbox)
        return 0;
    currentbox = box;
    layoutdirty = 1;
    if (!windowmode) {
        windowmode = 1;
        setflags(OBJ_DRAW);
    }
    return 1;
}

void GRAPH::restorebox(int fromwindow)
{
    layoutdirty = 1;
    // With a window the graph stays in window mode with the window's box; otherwise it leaves
    // window mode.
    if (fromwindow && window) {
        currentbox = window->windowbox();
        return;
    }
    currentbox = schematicbox;
    windowmode = 0;
}
