#pragma once

// What the power-rail dialog edits, without its window: the rails of the design's compiled power
// nets with their bindings, the rail selected, the nets bound to no rail and those bound to the
// selected one, which controls the rail's origin enables, and each edit with the message that
// refuses it. OK writes "PWRRAILS.DAT" into the project and the "Use defaults" choice into the
// design's netlist options.

#include <memory>
#include <string>
#include <vector>

#include "schematic/design/powerrails.h"

class DESIGN;
class NETLIST;

// A row of the dialog's net lists: a power label's path and its net.
struct RAILNETROW {
    std::string path;
    NET* net;
};

class RAILEDITOR {
public:
    // Compiles the design and loads its rails as the configuration stands; the first rail selected.
    explicit RAILEDITOR(DESIGN& design);
    ~RAILEDITOR();
    RAILEDITOR(const RAILEDITOR&) = delete;
    RAILEDITOR& operator=(const RAILEDITOR&) = delete;

    const PWR_RAILS& getrails() const { return rails; }
    // The selected rail; null when there is none.
    PWR_RAIL* current() const;
    void select(int index);
    int getselected() const { return selected; }
    int getusedefaults() const { return usedefaults; }

    // "Unconnected power nets:" and "Nets connected to %s:".
    std::vector<RAILNETROW> unconnected() const;
    std::vector<RAILNETROW> connected() const;

    // What the controls allow for the selected rail.
    int canvoltage() const;
    int canclass() const;
    int canrenameordelete() const;

    void setvoltage(double voltage);
    void setclass(const char* netclass);
    // NEW: an existing name is selected; else a rail of the script's origin, class "POWER", its
    // voltage read from the name. 0 for a name of no character or more than 50.
    int newrail(const char* name);
    // RENAME and DELETE: the message that refuses it, else "" (DELETE then asks confirmdelete).
    std::string renamerefusal() const;
    std::string deleterefusal() const;
    std::string confirmdelete() const;
    // 0 when the name is taken (or refused above).
    int rename(const char* name);
    // The rail goes with its bindings; the first rail is selected.
    void remove();
    // ADD: the rows of unconnected() bound to the selected rail.
    void add(const std::vector<int>& rows);
    // REMOVE: the rows of connected() unbound; the messages of the rows refused.
    std::vector<std::string> unbind(const std::vector<int>& rows);
    // "Use defaults": on (once confirmed with confirmdefaults) resets the configuration to the
    // defaults file.
    static const char* confirmdefaults();
    void setusedefaults(int on);
    // OK.
    void save();

private:
    std::vector<RAILNETROW> rowsof(bool bound) const;

    DESIGN& design;
    std::unique_ptr<NETLIST> netlist;
    std::vector<NET*> nets;
    PWR_RAILS rails;
    RAILSOURCES sources;
    int selected = -1;
    int usedefaults = 0;
};
