#pragma once

// The blocks a script object of a schematic gives its netlist. A block begins at a line that
// begins with '*' and a keyword, and ends where the next such line begins (a *SCRIPT block at its
// *ENDSCRIPT); lines outside blocks, and blocks of other keywords (a packaging's *PINOUT), are no
// concern of the netlist. Inside a block blank lines and lines beginning with ';' are skipped.
//
//   *DEFINE               the simulator's variables, one a line, in order; the first value stays
//   TSTOP=10m
//   RLOAD=2*RBASE
//   *MODELS               models that parts name by their MODEL property
//   QN: TYPE=NPN, BF=100, IS="1e-14"
//   *MAP ON VALUE         properties for the parts of this module whose VALUE is the key
//   1N4148: MODEL=D1N4148, RS=0.5
//   *FIELD                properties every part of this module gets
//   TOL=5%
//   *NETPROP              properties of the nets of this module named here
//   CLK: TTOL=1n
//   *REQUIRES             files the design needs, found along the model folders (REQUIRES.DAT
//   OPAMP.MDF             holds these lines alone)
//   *SCRIPT SPICE         lines handed to the simulator as they stand, up to *ENDSCRIPT
//   .model d1n4148 d(is=2.5n)
//   *ENDSCRIPT
//
// What MAP and FIELD give never replaces a property a part has, and MAP goes before FIELD. Names
// are identifiers (a letter or '_', then letters, digits and '_'; at most 63 characters), model
// names at most 31 characters; a value in a list may be quoted to hold commas. A mistake is an
// error in the netlist's log that names its line and column; the rest of the block is still read.
// Callers: the netlist (netlist.h), the schematic's script objects and its project's REQUIRES.DAT.

#include <iosfwd>
#include <string>

// The lines of a script as its block parsers read them, with where each begins.
class SCRIPTLINES {
public:
    explicit SCRIPTLINES(std::istream& in)
        : in(in)
    {
    }
    // The next line into line, without its line end; false at the end.
    bool next();
    // 1 when line begins with '*'.
    int iskeywordline() const { return !line.empty() && line[0] == '*'; }
    // The word after the '*' (and any blanks) in capitals; empty on another line.
    std::string keyword() const;
    // Where the text after that word begins in line.
    size_t afterkeyword() const;

    std::string line;
    int number = 0; // of line, counted from 1; 0 before the first
    size_t offset = 0; // where line begins in the text

private:
    std::istream& in;
    size_t nextoffset = 0;
};
