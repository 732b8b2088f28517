#include "schematic/graphs/audio.h"

#include <cstdio>

namespace tavi {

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

} // namespace tavi
