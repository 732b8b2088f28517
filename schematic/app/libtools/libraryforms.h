#pragma once

// What the library commands' forms and stores share: a list of libraries to choose from, and an
// entry stored into a library with its refusal told.
// Callers: Compile To Library, Make Symbol, Place Library, the packaging of tagged components.

class CONTROL;
class DLIB;
class RLIB_ENTRY;

// The names listed in the form's list (each item's data its place), the chosen one selected.
void listlibraries(CONTROL& list, char* const* names, int count, int chosen);

// The entry packed and stored under its name; false when the library refused it, which is told in
// an error box of the message (its %s the library's reason).
bool storeentry(DLIB& library, RLIB_ENTRY& entry, unsigned long message);
