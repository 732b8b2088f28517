#pragma once

// Makes a fresh folder of the test's own temporary folder current while it lives, so that the
// files a test writes by a relative name stay out of wherever the tests were started.

#include <filesystem>

#include "testsupport/temp_folder.h"

struct TEMPCWD {
    explicit TEMPCWD(const char* name)
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(vkt::test::makeTempSubfolder(name));
    }
    ~TEMPCWD() { std::filesystem::current_path(previous); }
    TEMPCWD(const TEMPCWD&) = delete;
    TEMPCWD& operator=(const TEMPCWD&) = delete;

    std::filesystem::path previous;
};
