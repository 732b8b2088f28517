#pragma once

// The OBJECT DATA block: the objects of one list (a circuit's sheet, a section, a project clip, a
// clipboard image, an undo snapshot) with the wires between them. The block is the 12 bytes
// "OBJECT DATA" and a NUL; per object its class record (which opens with its class byte), a tag
// byte under FILE_UNDO, then the records of the wires that object completed; last the byte 255.
// Each class writes and reads its own record (OBJECT::write, OBJECT::read); the block chooses the
// class by the class byte.

#include <string>

class OBJECT;
class OBJECTLIST;
class VFILE;

constexpr char OBJECTBLOCKMAGIC[] = "OBJECT DATA";
constexpr int OBJECTBLOCKEND = 255;

// Makes an empty object for a class byte; kind is the class byte, or for a generator its kind.
using OBJECTMAKER = OBJECT* (*)(int kind);
// Sets the maker of a class byte (the simulation front end registers its classes so); returns the
// maker it replaces, null when none. A byte without a maker makes the object model's own class
// (makeclassobject).
OBJECTMAKER setobjectmaker(int classbyte, OBJECTMAKER maker);
// An empty object of the class byte (its maker's, else the object model's own); null for a byte
// of no class.
OBJECT* makeobject(int classbyte);
// The generator kind a class byte makes: 188 for 60, 189 for 192, else the byte itself.
int generatorkind(int classbyte);

// Writes the block of the list: every object, or under FILE_CLIP and FILE_CLIPBOARD only the
// tagged ones. 1 when the end byte was written.
int writeobjects(OBJECTLIST& list, VFILE& file);
// Reads a block onto the tail of the list; kept objects carry OBJ_SAVING when mark is set. With
// graphicsonly only scripts, graphics and images are kept. Answers the number of objects added; 0
// when the block does not open with its magic (nothing read); -1 for an unknown class byte or a
// damaged record, the objects read before it staying in the list. With fault given, the reason
// goes there and nothing is shown; without it an unknown class shows "Bad object record".
int readobjects(OBJECTLIST& list, VFILE& file, int mark, int graphicsonly, std::string* fault = nullptr);
// Deletes every item of a temporary list.
void zapdlist(OBJECTLIST& list);
