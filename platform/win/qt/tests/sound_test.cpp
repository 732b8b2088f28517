/*
 * Checks that PlaySoundA refuses a missing file, a name given without SND_FILENAME and a folder,
 * each returning FALSE, and that a call with no sound (the stop request) returns TRUE.
 */
#include <filesystem>
#include <fstream>

#include "platform/win/qt/tests/qttest.h"
#include "platform/win/sound.h"
#include "testsupport/temp_folder.h"

using namespace wintest;

TEST(QtSound, WhatCannotBePlayedIsRefusedAndStoppingAlwaysWorks)
{
    FreshQt fresh;
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("sound");
    const std::string missing = (folder / "missing.wav").string();
    EXPECT_EQ(PlaySoundA(missing.c_str(), nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME), FALSE);
    std::ofstream((folder / "tone.wav").string()) << "RIFF";
    EXPECT_EQ(PlaySoundA((folder / "tone.wav").c_str(), nullptr, SND_ASYNC), FALSE) << "only files are played";
    EXPECT_EQ(PlaySoundA(folder.c_str(), nullptr, SND_ASYNC | SND_FILENAME), FALSE) << "a folder";
    EXPECT_EQ(PlaySoundA(nullptr, nullptr, 0), TRUE);
}
