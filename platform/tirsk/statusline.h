#pragma once

// The frame's status line, reached through a hook the framework installs; without one the calls do
// nothing. A number names a text of the calling thread's string table (application context); an
// absent number reads "Error %04lX". Apart from the error box (reporting.h), so that code that must
// never open a box can still say what it is doing.
// Callers: undo, the orientation bar, the editor and printing (framework), the schematic's design
// converter.

using STATUSHOOK = void (*)(int kind, const char* text); // kind: 0 prompt, 1 status

// Installs the status-line hook; returns the previous one (null: none).
STATUSHOOK setstatushook(STATUSHOOK hook);

// The prompt of the status line: what the user is asked to do next.
void prompt(const char* text);
void prompt(unsigned long code);
// The status of the status line: what the program is doing.
void status(const char* text);
void status(unsigned long code);
