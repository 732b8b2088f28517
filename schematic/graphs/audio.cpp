/*
 * Manages the audio graph's temporary wave file: play checks that the traces give audio data,
 * makes a fresh temporary through newwavepath when a remake is asked or the recorded file is
 * missing or unreadable, writes it with makewave, and hands the path to the installed audio
 * output. wavepath is the state these share: dropwave deletes its file and clears it, and the
 * destructor drops it. Status text and playback both go through modelservices().audiooutput and
 * are skipped when none is installed.
 */
#include "schematic/graphs/audio.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "framework/context/interfaces.h"
#include "platform/win/orphans.h"
#include "schematic/graphs/audiowave.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/modelservices.h"

namespace tavi {

namespace {

void tell(const std::string& text)
{
    if (IAUDIOOUTPUT* output = modelservices().audiooutput)
        output->status(text);
}

// A fresh file "WAV<pid>-......" in the results folder (the system's temporary folder without one)
// made as name; false with the name it tried when none can be made. The waves a killed run left
// there go first.
bool newwavepath(std::string& name)
{
    const char* results = std::getenv("RESULTS");
    std::error_code error;
    const std::filesystem::path folder
        = results && *results ? std::filesystem::path(results) : std::filesystem::temp_directory_path(error);
    removeorphans(folder.string(), "WAV");
    name = (folder / orphantemplate("WAV")).string();
    // mkstemp creates and opens the file, writing the name it chose into name's own buffer; only
    // the file's existence matters here, so the descriptor is closed at once.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

std::string formatted(const char* format, const std::string& path)
{
    // A result longer than the buffer is truncated by snprintf rather than overrunning it.
    char text[4096];
    std::snprintf(text, sizeof text, format, path.c_str());
    return text;
}

} // namespace

AUDIO::AUDIO(const BOX& box)
    : TRANSIENT(box, "AUDIO ANALYSIS", "TIME", 0, 1, 1, 0)
{
}

AUDIO::~AUDIO()
{
    dropwave();
}

void AUDIO::setplaymode(int mode)
{
    static const char* const labels[][2]
        = { { "", "" }, { "INPUT*", "OUTPUT" }, { "INPUT", "OUTPUT*" }, { "LEFT", "RIGHT" } };
    // Any out-of-range mode falls back to MONO, so labels is never indexed past its four rows:
    // mode 7 gives MONO with empty axis labels.
    playmode = mode >= AUDIO_MONO && mode <= AUDIO_STEREO ? mode : AUDIO_MONO;
    axislabels[0].settext(labels[playmode][0]);
    axislabels[1].settext(labels[playmode][1]);
}

void AUDIO::dropwave()
{
    if (!wavepath.empty())
        std::remove(wavepath.c_str());
    wavepath.clear();
}

std::unique_ptr<GRAPH> AUDIO::makecopy() const
{
    // The copy makes a wave file of its own when it first plays.
    auto twin = std::make_unique<AUDIO>(schematicbox);
    twin->taketransient(*this);
    twin->setplaymode(playmode);
    twin->samplebits = samplebits;
    twin->samplerate = samplerate;
    twin->locktimestep = locktimestep;
    twin->looptime = looptime;
    return twin;
}

int AUDIO::uistate(unsigned short id, UISTATE& state)
{
    if (id != GRAPHCMD_OBJECTDATA)
        return GRAPH::uistate(id, state);
    state.checked = 0;
    // Enabled only when the used traces span minimum < maximum, so absent or flat traces disable
    // Play.
    state.enabled = !audiorange(*this).empty();
    return 1;
}

int AUDIO::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    // Only the low twelve bits of the command are compared, so flag bits above them still select
    // Play; play(0) reuses an existing wave file.
    if ((info.command & 0xFFF) == GRAPHCMD_OBJECTDATA)
        return play(0);
    return GRAPH::editcmd(info, device);
}

int AUDIO::makewave(const std::string& path, TARGETKIND kind)
{
    if (const std::string fault = wavelimitfault(*this); !fault.empty()) {
        reportfault(0, "%s", fault.c_str());
        return 0;
    }
    tell(formatted(MSG_CREATINGWAVE, path));
    if (!writewave(*this, path, kind)) {
        reportfault(8709, MSG_WAVEFAILED, path.c_str());
        return 0;
    }
    tell(MSG_WAVECREATED);
    return 1;
}

int AUDIO::play(int remake)
{
    if (audiorange(*this).empty())
        return 0;
    std::error_code error;
    // The wave is remade when forced, when none was made, when the file is empty, or when its size
    // cannot be read (error set, as for a file deleted meanwhile).
    if (remake || wavepath.empty() || std::filesystem::file_size(wavepath, error) == 0 || error) {
        dropwave();
        std::string made;
        if (!newwavepath(made)) {
            reportfault(8709, MSG_WAVEFAILED, made.c_str());
            return 0;
        }
        wavepath = made;
        // The temporary is the graph's own: whatever comes to stand at its name is replaced.
        if (!makewave(wavepath, TARGETKIND::OWNFILE)) {
            // Removes the empty file mkstemp left and clears wavepath, so the next play starts
            // over.
            dropwave();
            return 0;
        }
    }
    tell(MSG_PLAYINGWAVE);
    // The output's result is not checked: play returns 1 once the wave exists, whether or not
    // anything plays it.
    if (IAUDIOOUTPUT* output = modelservices().audiooutput)
        output->play(wavepath.c_str());
    return 1;
}

void AUDIO::onresults()
{
    if (audiorange(*this).empty()) {
        reportfault(8708, "%s", MSG_NOAUDIODATA);
        return;
    }
    // play(1) remakes the wave rather than reusing the file made before this run.
    play(1);
}

} // namespace tavi
