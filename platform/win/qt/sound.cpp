#include "platform/win/sound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <filesystem>
#include <memory>

BOOL PlaySoundA(const char* sound, HMODULE, DWORD flags)
{
    // One sound at a time, as the platform plays them: a new one replaces what plays.
    static std::unique_ptr<QSoundEffect> playing;
    if (!sound) {
        playing.reset();
        return TRUE;
    }
    std::error_code error;
    if (!(flags & SND_FILENAME) || !std::filesystem::is_regular_file(sound, error))
        return FALSE;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return FALSE;
    playing = std::make_unique<QSoundEffect>(device);
    playing->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(sound)));
    playing->play();
    return TRUE;
}
