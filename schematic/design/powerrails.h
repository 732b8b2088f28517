#pragma once

// Power rails: the named supplies a design's power nets connect to, each with a voltage and a net
// class. A net labelled "+5V", "-12V" or "GND" on the top level makes its own rail (origin 0);
// further rails and the nets bound to them come from the defaults file "PWRRAILS.INI" on the
// library folders (origin 1) and from the project script "PWRRAILS.DAT" (origin 2), both property
// texts with the sections
//   *RAILS      NAME=VOLTAGE,CLASS     one line per rail
//   *BINDINGS   NETPATH=RAILNAME       a power label's path bound to a rail
// Compiling adds one net per rail that joins the power nets bound to it.

#include <memory>
#include <string>
#include <vector>

class DESIGN;
class NETLIST;
struct NET;
struct NET_LABEL;

constexpr int RAIL_SCHEMATIC = 0; // found on the schematic
constexpr int RAIL_DEFAULTS = 1; // from PWRRAILS.INI
constexpr int RAIL_SCRIPT = 2; // from PWRRAILS.DAT or made in the dialog

struct PWR_RAIL {
    std::string name; // up to 50 characters
    std::string netclass;
    double voltage = 0;
    int origin = RAIL_SCHEMATIC;
    int ground = 0; // named "GND" (case ignored)
};

struct PWR_BINDING {
    NET* net; // one of NETLIST::getpwrnets
    PWR_RAIL* rail;
    int origin;
};

// The rails, kept in name order (case ignored), and the bindings in the order they were made.
class PWR_RAILS {
public:
    PWR_RAIL* find(const char* name) const;
    // The rail of that name, made with the origin when there is none.
    PWR_RAIL* add(const char* name, int origin);
    // The rail goes with its bindings.
    void remove(PWR_RAIL* rail);
    PWR_BINDING* bind(NET* net, PWR_RAIL* rail, int origin);
    void unbind(PWR_BINDING* binding);
    // The net's bindings in the order made.
    std::vector<PWR_BINDING*> bindingsof(const NET* net) const;
    std::vector<PWR_BINDING*> bindingsof(const PWR_RAIL* rail) const;
    void clear();

    std::vector<std::unique_ptr<PWR_RAIL>> rails;
    std::vector<std::unique_ptr<PWR_BINDING>> bindings;
};

// What the rails are configured from: the project's "PWRRAILS.DAT" (null when the project has
// none), whether the design uses the default connections, and the text of "PWRRAILS.INI" (empty
// when no library folder holds it).
struct RAILSOURCES {
    const char* script = nullptr;
    std::string scripttext;
    int usedefaults = 0;
    std::string defaults;
};
// The design's sources: its project's script, its header's option, the defaults file read whole.
RAILSOURCES railsources(DESIGN& design);

// The path a binding names a power label by: its module's path and its text ("AMP.VCC").
std::string railpath(const NET_LABEL& label);

// Rails and bindings from the power nets and the configuration; reset takes the defaults file in
// place of the project script (the dialog's "Use defaults").
void loadrails(const std::vector<NET*>& nets, PWR_RAILS& rails, int reset, const RAILSOURCES& sources);
// One property text applied: its rails made or given their values, its bindings added.
void applyrails(const char* text, const std::vector<NET*>& nets, PWR_RAILS& rails, int origin);
// The "PWRRAILS.DAT" text of the rails and of the bindings of origin 1 and 2.
std::string saverails(const PWR_RAILS& rails, const char* previous);
// The number of distinct "CLASS" and "STRAT" values the rail's nets carry; exactly one becomes the
// rail's class.
int railclass(PWR_RAIL* rail, const PWR_RAILS& rails);
// The rail nets of a netlist being compiled (only when the project has a "PWRRAILS.DAT" and the
// netlist's kind word lacks bit 8): a log line for each power net bound to no rail, and one net per
// rail joining the power labels of the nets bound to it.
void netlistrails(NETLIST& netlist, const RAILSOURCES& sources);
