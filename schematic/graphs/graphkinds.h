#pragma once

// The eleven graph kinds: their fields, the defaults and title of a new graph, the traces each
// accepts and the names of their runs. The simulator has classes of some of these names; these
// are the schematic's, in a namespace of their own.

#include <string>

#include "schematic/graphs/graph.h"

namespace tavi {

// Time-domain graphs: analog, digital or mixed.
class TRANSIENT : public GRAPH {
public:
    TRANSIENT(const BOX& box, int analog, int digital);

    int classbyte() const override { return GRAPH_TRANSIENT; }
    TRACE* addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis) override;
    ADDTRACEINFO getaddtraceinfo() const override;
    std::string ondrop(const DROPPED& object, int dx, int dy) override;
    std::unique_ptr<GRAPH> makecopy() const override;

    int analog;
    int digital;
    int initialdc = 1; // "Initial DC solution", written as PRECHARGE

protected:
    TRANSIENT(const BOX& box, const char* title, const char* xname, double start, double stop, int analog, int digital);
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
    void taketransient(const TRANSIENT& other);
};

// Small-signal frequency response.
class FREQUENCY : public GRAPH {
public:
    explicit FREQUENCY(const BOX& box);

    int classbyte() const override { return GRAPH_FREQUENCY; }
    int isfrequency() const override { return 1; }
    TRACE* addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis) override;
    ADDTRACEINFO getaddtraceinfo() const override;
    std::string ondrop(const DROPPED& object, int dx, int dy) override;
    std::unique_ptr<GRAPH> makecopy() const override;
    const char* query(const char* name) const override;
    double nextstep(double x) const override;
    double prevstep(double x) const override;
    // Turns the dB scale on or off; the left label follows.
    void setdbscale(int on);
    // The left label follows the dB scale (of this kind only).
    std::string confirmedit(double from, double to) override;

    std::string referencekey; // at most 9 characters
    std::string referencename;
    int interval = 0; // 0 decades, 1 octaves, 2 linear
    int steps = 10; // per interval
    int db = 1; // "Y Scale in dBs"

protected:
    FREQUENCY(const BOX& box, const char* title, const char* left, const char* right);
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
    int linearinterval() const override { return interval == 2; }
    void takefrequency(const FREQUENCY& other);
};

class ACSWEEP : public FREQUENCY {
public:
    explicit ACSWEEP(const BOX& box);
    int classbyte() const override { return GRAPH_ACSWEEP; }
    int baseclassbyte() const override { return GRAPH_FREQUENCY; }
    std::string runlabel(const char* name, int run) const override;
    std::unique_ptr<GRAPH> makecopy() const override;

    std::string variable = "X"; // at most 8 characters
    double sweepstart = 0.0;
    double sweepstop = 1.0;
    double nominal = 0.5;
    int sweepsteps = 10;

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
};

class NOISE : public FREQUENCY {
public:
    explicit NOISE(const BOX& box);
    int classbyte() const override { return GRAPH_NOISE; }
    int baseclassbyte() const override { return GRAPH_FREQUENCY; }
    TRACE* addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis) override;
    ADDTRACEINFO getaddtraceinfo() const override;
    std::unique_ptr<GRAPH> makecopy() const override;

    int logtotal = 1;
    int logspectral = 0;

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
};

class DISTORTION : public FREQUENCY {
public:
    explicit DISTORTION(const BOX& box);
    int classbyte() const override { return GRAPH_DISTORTION; }
    int baseclassbyte() const override { return GRAPH_FREQUENCY; }
    ADDTRACEINFO getaddtraceinfo() const override;
    std::string runlabel(const char* name, int run) const override;
    std::unique_ptr<GRAPH> makecopy() const override;

    double ratio = 0; // F2/F1; 0: total harmonic distortion

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
};

class DCSWEEP : public TRANSIENT {
public:
    explicit DCSWEEP(const BOX& box);
    int classbyte() const override { return GRAPH_DCSWEEP; }
    int baseclassbyte() const override { return GRAPH_TRANSIENT; }
    std::unique_ptr<GRAPH> makecopy() const override;

    int steps = 100;
    double nominal = 0.5;

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
};

class FOURIER : public TRANSIENT {
public:
    explicit FOURIER(const BOX& box);
    int classbyte() const override { return GRAPH_FOURIER; }
    int baseclassbyte() const override { return GRAPH_TRANSIENT; }
    TRACE* addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis) override;
    ADDTRACEINFO getaddtraceinfo() const override;
    std::unique_ptr<GRAPH> makecopy() const override;
    const char* query(const char* name) const override;
    // The x range becomes 0 to the maximum frequency; a resolution period longer than the time
    // span is warned of.
    std::string confirmedit(double from, double to) override;
    // After a run that left the whole range in view: the view zooms to the spectrum's fundamental
    // (its strongest line above DC) and its first harmonics, so that a 1 Hz fundamental is not
    // squeezed into the edge of a 100 kHz axis; Zoom Out shows the whole range again.
    void followfundamental();

    double starttime = 0;
    double stoptime = 1;
    double maxfrequency = 100000.0;
    double resolution = 100;
    int window = 0; // 0 None, 1 Bartlett, 2 Hanning, 3 Welch
    int db = 0;
    int option = 1;

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
};

class TRANSFER : public TRANSIENT {
public:
    explicit TRANSFER(const BOX& box);
    int classbyte() const override { return GRAPH_TRANSFER; }
    int baseclassbyte() const override { return GRAPH_TRANSIENT; }
    std::string runlabel(const char* name, int run) const override;
    std::unique_ptr<GRAPH> makecopy() const override;
    // The x axis becomes source 1: its name, and its values in ascending order.
    std::string confirmedit(double from, double to) override;

    OPERAND source[2];
    double sourcestart[2] = { 0.0, 0.0 };
    double sourcestop[2] = { 1.0, 1.0 };
    int sourcesteps[2] = { 100, 10 }; // signed 16-bit in the record

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
};

class INTERACTIVE : public TRANSIENT {
public:
    explicit INTERACTIVE(const BOX& box);
    int classbyte() const override { return GRAPH_INTERACTIVE; }
    int baseclassbyte() const override { return GRAPH_TRANSIENT; }
    std::unique_ptr<GRAPH> makecopy() const override;

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
};

class CONFORMANCE : public TRANSIENT {
public:
    explicit CONFORMANCE(const BOX& box);
    int classbyte() const override { return GRAPH_CONFORMANCE; }
    int baseclassbyte() const override { return GRAPH_TRANSIENT; }
    int isconformance(int asked) const override { return asked == 0; }
    void cleardata() override;
    std::unique_ptr<GRAPH> makecopy() const override;
    // "Store Results": the live traces with their samples become the stored results, and fresh
    // traces of the same definitions take their place.
    void storeresults();
    // "Reset Graph": fresh traces of the stored definitions replace the live ones, and the stored
    // results go.
    void resetgraph();

    // The results the next run is compared with.
    std::vector<std::unique_ptr<TRACE>> stored;

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;
};

} // namespace tavi

// A graph of the class byte, made by the design reader before it reads the record; null for a
// byte that is no graph kind.
std::unique_ptr<GRAPH> makegraph(int classbyte);
// A graph of the kind named as the graph selector lists them ("ANALOGUE", "DIGITAL", "MIXED",
// "FREQUENCY", ... "AC SWEEP"), in the box; null for another name.
GRAPH* makegraphkind(const char* name, const BOX& box);
