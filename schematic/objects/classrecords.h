#pragma once

// The class records of the OBJECT DATA block: the class byte each record opens with, and the
// empty objects the block reader fills. Each class writes its record (OBJECT::write, the class
// byte first) and reads it back (OBJECT::read, after the reader took the class byte).
//
//   COMPONENT (0, 8 for an active device) REF, VALUE, MODULE labels; PROPS text block; u16 pin
//             count; device name (string); CTS; u32 element id; u32 module id; u8 flags; u32
//             variant mask (not in project clips); one pin field per pin; in undo snapshots u8 255
//             and the per-pin override table (86 bytes a pin), or u8 0
//   DOT (1)            POINT; four pin fields
//   SCRIPT (2)         CTS; text block
//   SUBCIRCUIT (5)     BOX; u16 binding; name label; circuit label; properties text block
//   PINOBJ (6)         a packed buffer (32-bit length): 4 reserved bytes, the PIN record
//   BOUNDBOX (7)       BOX
//   TERMINAL (16)      CTS; symbol name (string); u16 type; u32 binding; label; pin field
//   GRAPHIC (32)       CTS; a packed buffer holding the primitive's record
//   IMAGE (33)         CTS; width, height (coordinates); u32 size; the bitmap's bytes, in undo
//                      snapshots as u32 compressed length and a zlib stream
//   ACTIVEREGION (34)  BOX; caption label

#include <cstdint>

class OBJECT;

constexpr uint8_t CLASS_COMPONENT = 0;
constexpr uint8_t CLASS_DOT = 1;
constexpr uint8_t CLASS_SCRIPT = 2;
constexpr uint8_t CLASS_SUBCIRCUIT = 5;
constexpr uint8_t CLASS_PINOBJ = 6;
constexpr uint8_t CLASS_BOUNDBOX = 7;
constexpr uint8_t CLASS_ACTIVECOMPONENT = 8;
constexpr uint8_t CLASS_TERMINAL = 16;
constexpr uint8_t CLASS_GRAPHIC = 32;
constexpr uint8_t CLASS_IMAGE = 33;
constexpr uint8_t CLASS_ACTIVEREGION = 34;

// The empty object of one of the classes above for the file reader (a plain COMPONENT for class
// byte 8 unless the block reader has the active class registered); null for any other byte.
OBJECT* makeclassobject(int classbyte);

// The longest text-style name of a text block in a file of that version: 50 from version 690, 30
// from 504, 15 before.
int textblocknamemax(int version);
