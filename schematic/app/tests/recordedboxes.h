#pragma once

// Records the texts of the message boxes shown while it lives, each answered as it was asked to.

#include <string>
#include <vector>

#include "platform/win/messagebox.h"

struct RECORDEDBOXES {
    explicit RECORDEDBOXES(int given = IDOK)
    {
        texts.clear();
        answer = given;
        previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
            texts.push_back(text);
            return answer;
        });
    }
    ~RECORDEDBOXES() { setmessageboxhook(previous); }
    RECORDEDBOXES(const RECORDEDBOXES&) = delete;
    RECORDEDBOXES& operator=(const RECORDEDBOXES&) = delete;

    static inline std::vector<std::string> texts;
    static inline int answer = IDOK;
    MESSAGEBOXHOOK previous;
};
