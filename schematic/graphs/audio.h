#pragma once

// The audio graph: a transient analysis whose traces are also turned into sound. After each run
// the traced waveforms become a PCM wave file in the results folder, played at once; the user can
// play it again or export it.

#include <string>

#include "platform/win/replacefile.h"
#include "schematic/graphs/graphkinds.h"

namespace tavi {

// Where the audio graph's sound goes, as the model sees it: the module installs the status line and
// the sound device of the window layer among the model's services (objects/modelservices.h); with
// none installed nothing is played.
class IAUDIOOUTPUT {
public:
    virtual void status(const std::string& text) = 0;
    // Starts playing the wave file and returns at once; 0 when nothing can play it (the output
    // has said why).
    virtual int play(const char* path) = 0;

protected:
    ~IAUDIOOUTPUT() = default;
};

// Which traces make the sound: the mean of all (MONO), of the left axis (INPUT) or of the right
// axis (OUTPUT), or the two axes as the two channels (STEREO).
enum AUDIOMODE { AUDIO_MONO = 0, AUDIO_INPUT = 1, AUDIO_OUTPUT = 2, AUDIO_STEREO = 3 };

class AUDIO : public TRANSIENT {
public:
    explicit AUDIO(const BOX& box);
    ~AUDIO() override;

    int classbyte() const override { return GRAPH_AUDIO; }
    int baseclassbyte() const override { return GRAPH_TRANSIENT; }
    std::unique_ptr<GRAPH> makecopy() const override;
    // Play (the graph's command) is there only while the traces give audio data.
    int uistate(unsigned short id, UISTATE& state) override;
    using GRAPH::uistate;
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;

    // After a run: the wave made again and played; without audio data the fault is reported.
    void onresults();
    // Plays the wave, made first when remake is set or when its file cannot be read. 0 when there
    // is no audio data or the wave cannot be made.
    int play(int remake);
    // Makes the wave into the file (a file the user chose, or the graph's own temporary), telling
    // the status line; 0 with the fault reported when it cannot be written.
    int makewave(const std::string& path, TARGETKIND kind = TARGETKIND::USERFILE);

    // Sets the mode and the axis labels that name its channels.
    void setplaymode(int mode);
    int getplaymode() const { return playmode; }
    // Forgets the wave made last, deleting its file, so that the next play makes it again.
    void dropwave();

    int samplebits = 16; // 8 or 16
    int samplerate = 22050; // 11025, 22050 or 44100
    int locktimestep = 0; // the run's time step is one sample
    double looptime = 2.0; // seconds of sound, the analysed span repeated
    std::string wavepath; // the temporary wave file; empty until one is made

protected:
    int readfields(VFILE& file) override;
    int writefields(VFILE& file) const override;

private:
    int playmode = AUDIO_MONO;
};

} // namespace tavi
