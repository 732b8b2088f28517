#include "schematic/app/run/taviaudio.h"

#include "framework/appln/applnwindow.h"
#include "platform/win/sound.h"
#include "schematic/graphs/audio.h"

namespace {

constexpr const char* MSG_NOSOUNDDEVICE = "No sound output device: the wave file was not played.";

class AUDIOOUTPUT final : public tavi::IAUDIOOUTPUT {
public:
    void status(const std::string& text) override
    {
        if (window)
            window->setstatusmsg("%s", text.c_str());
    }
    int play(const char* path) override
    {
        if (PlaySoundA(path, nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME))
            return 1;
        // Information that outlasts the command's end and the next pointer move, which clear a
        // plain status message at once.
        if (window)
            window->setinfomsg("%s", MSG_NOSOUNDDEVICE);
        return 0;
    }

    APPLNWINDOW* window = nullptr;
};

} // namespace

tavi::IAUDIOOUTPUT* windowaudiooutput(APPLNWINDOW& window)
{
    static AUDIOOUTPUT output;
    output.window = &window;
    return &output;
}
