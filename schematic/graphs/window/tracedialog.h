#pragma once

// The trace edit form ("trc_edit", "Edit Graph Trace"): the trace's name, its expression (only the
// kinds that combine their operands through one may edit it), the operands' names shown against
// "P1:" to "P4:" and "Show data points?".

struct TRACEFIELDS;

// The form on the fields; 1 when confirmed (the fields then hold what was entered), 0 when
// cancelled with the fields as they were.
int edittraceform(TRACEFIELDS& fields);
