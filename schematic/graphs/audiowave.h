#pragma once

// The audio graph's traces as PCM samples and the RIFF "WAVE" file that holds them. The traces the
// mode uses set the range: 8-bit samples span 0 to 255 over it, 16-bit samples -32500 to 32500.
// Frame k of a span sounds the traces at start + k / rate; the span repeats until the loop time is
// filled and the wave ends at the end of a span, at least one span long.

#include <cstdint>
#include <string>

#include "platform/win/replacefile.h"

namespace tavi {

class AUDIO;

constexpr const char* MSG_PLAYINGWAVE = "Playing wave file."; // 8705
constexpr const char* MSG_CREATINGWAVE = "Creating wave file '%s'..."; // 8706
constexpr const char* MSG_WAVECREATED = "Wave file created."; // 8707
constexpr const char* MSG_NOAUDIODATA = "Output is null - no audio data created."; // 8708
constexpr const char* MSG_WAVEFAILED = "Failed to create file '%s'."; // 8709

// The values the mode's traces span; empty (no audio data) unless minimum < maximum.
struct AUDIORANGE {
    double minimum = 0;
    double maximum = 0;
    bool empty() const { return !(minimum < maximum); }
};
AUDIORANGE audiorange(AUDIO& graph);

// Why no wave file can hold the graph's wave, naming the limit: its span, repeated to fill the loop
// time, needs more frames than RIFF's 32-bit sizes hold at its rate, depth and channels. Empty
// when the wave fits.
std::string wavelimitfault(const AUDIO& graph);

// Writes the wave of the graph's traces to path, complete or not at all (an existing file stays
// whole on failure): a file the user chose, or the graph's own temporary (OWNFILE), which never
// follows a link. False when there is no audio data, the wave would not fit a wave file
// (wavelimitfault), or the file cannot be written.
bool writewave(AUDIO& graph, const std::string& path, TARGETKIND kind = TARGETKIND::USERFILE);

} // namespace tavi
