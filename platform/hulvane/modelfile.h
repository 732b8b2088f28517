#pragma once

// Model files (.MDF): a module compiled on its own by the model compiler, which parts name by their
// MODFILE property. In a netlist of kind 4 (simulation) resolve puts the model's parts and nets in
// the place of every such part that has no PRIMITIVE. The file is the simulator's netlist file
// (simulator/kernel/NETLIST.md) under a header line of its own:
//
//   TAVI MODEL FILE 1          the format; a newer one is refused
//   Divider                    the netlist file from its second line on
//   Design: Divider
//   *PARTLIST,2
//   ...
//
// The model's terminals (labels IT, OT, BT) are its ports: each joins the net on the part's pin of
// that name or number. Its parts and local nets take the part's name before theirs ("U1.R1",
// "U1.MID"); its global names (GT, PT, PR) stay global. Its parts take the part's EID, SHEETID and
// ACTIVE where they have none, so that what the simulator reports of them reaches the part. A model
// may name models of its own, eight deep at most.
// Callers: the schematic's model compiler (NETLIST::writeheader, NETLIST::write), NETLIST::resolve.

#include <iosfwd>
#include <string>

// The format written by this program.
constexpr int MDF_ID = 1;
