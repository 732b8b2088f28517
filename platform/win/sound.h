#pragma once

// Wave files played on the sound device, in the shape of the platform's one call for it.
// Callers: the schematic module's audio graph output (schematic/app).

#include "platform/win/handletypes.h"
#include "platform/win/scalars.h"

constexpr DWORD SND_ASYNC = 0x0001; // return at once while the sound plays
constexpr DWORD SND_NODEFAULT = 0x0002; // no default sound when the file cannot be played
constexpr DWORD SND_FILENAME = 0x00020000; // the sound names a file

// Plays the wave file named by sound (a POSIX path) with SND_FILENAME; a null sound stops what
// plays. FALSE when there is no sound output device or the file cannot be opened.
BOOL PlaySoundA(const char* sound, HMODULE module, DWORD flags);
