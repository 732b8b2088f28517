#pragma once

// Bits of a VFILE's flag word that change how the schematic's object records are written and read.

constexpr unsigned FILE_UNDO = 2; // undo snapshot: tag bytes, per-pin overrides, compressed images
constexpr unsigned FILE_CLIPBOARD = 4; // design clipboard: tagged objects only
constexpr unsigned FILE_CLIP = 16; // project clip: tagged objects only, no variant masks

// The format version this system writes; readers branch on the version the file carries.
constexpr int DESIGNVERSION = 830;
