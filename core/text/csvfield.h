#pragma once

// One field of a comma-separated line, as getcsvfields (strutil.h) reads each of its fields, for
// readers whose lines have any number of fields.

extern "C" {

// Reads the field that starts at p into out (quoted with '"', or up to a comma, line feed or the
// NUL) and returns where reading stopped: on the comma or line feed after the field, or on the NUL.
// Bound: out needs strlen(p) + 1 bytes.
const char* getcsvfield(const char* p, char* out);
}
