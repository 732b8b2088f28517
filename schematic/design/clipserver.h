#pragma once

// The design's part of the project's clips: what the project asks of the schematic when it
// exports a clip (the elements to group, the member "DESIGN.SEC" written from the tagged objects,
// clipfile.h), imports and places one, and deletes one from its sheet. Placing and deleting are
// edits of the clip's sheet, each undone as one step.

#include "platform/ombrel/box.h"

class APPLNARCHIVE;
class CDBCORE;
class DESIGN;
class DESIGNUNDO;
class MOVEDOBJECTS;
struct SNIPPET;

// Tags in the database the elements of the current sheet's tagged objects; whether any object is
// tagged.
int tagclipelements(DESIGN& design, CDBCORE& cdb);
// Writes the current sheet's tagged objects into the entry; the clip's area becomes theirs. 1 when
// written whole.
int saveclipentry(DESIGN& design, APPLNARCHIVE& archive, const char* entry, SNIPPET& clip);
// Reads the entry: its library entries join the design's, its area and objects wait in the clip's
// section. 1 when read; 0 for a missing, foreign or damaged entry, the design then as it was.
int loadclipentry(DESIGN& design, APPLNARCHIVE& archive, const char* entry, SNIPPET& clip);
// The area of the clip's objects as stored in its section; void when it has none.
BOX cliparea(SNIPPET& clip);
// The clip's objects read for placing (clipfile.h's readclipobjects); 0 for a damaged section.
int readclipobjects(DESIGN& design, SNIPPET& clip, MOVEDOBJECTS& objects);
// Places the clip's objects read on the current sheet moved by offset, tagged, in an undo step:
// renumbered as a clip's, so that its parts are new parts of the design, annotated afresh. Then the
// other clips placed from the same file let go of their copies of the section.
void insertclip(
    DESIGN& design, DESIGNUNDO& undo, CDBCORE& cdb, SNIPPET& clip, MOVEDOBJECTS& objects, POINT offset);
// Removes from the clip's sheet the objects inside the clip's area, unless an element of the clip
// lies outside it (the clip was moved apart): then nothing is removed. 1 when removed.
int removeclipobjects(DESIGN& design, DESIGNUNDO& undo, CDBCORE& cdb, SNIPPET& clip);
