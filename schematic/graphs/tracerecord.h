#pragma once

// The trace record and the trace list of graph records in design files:
//   u8 kind; [V < 504: u8 record version R, else R = 6]; LABEL; string expression;
//   four operands (V >= 504: two strings, key and name; older: 10 + 16 NUL-padded bytes);
//   R = 6: u16 axis, u16 bytes per sample B, i32 runs K, K x (i32 count n, n x B bytes, as a deflated
//          block (deflatedblock.h) when the file has flag 2);
//   R < 6: count (i32 when R = 5, else u16), u16 B, u16 axis, count x B raw bytes (one run).
// A trace list is a u16 count and that many records. Readers refuse a record whose kind, axis,
// sample size, run count or sample count does not fit the kind or the rest of the file.

#include <memory>
#include <vector>

#include "schematic/objects/fileflags.h"

class GRAPH;
class RECORDIN;
class RECORDOUT;
class TRACE;
class VFILE;

// Sample blocks are deflated in files with this flag (the undo snapshots).
constexpr int FILEFLAG_COMPRESSED = FILE_UNDO;
constexpr int TRACERECORD_CURRENT = 6;

// Reads a trace list into traces (appended); 0 when damaged.
int readtracelist(RECORDIN& in, GRAPH* graph, std::vector<std::unique_ptr<TRACE>>& traces);
void writetracelist(RECORDOUT& out, const std::vector<std::unique_ptr<TRACE>>& traces);
