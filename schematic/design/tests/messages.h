#pragma once

// Collects the texts of the message boxes shown while it lives.

#include <string>
#include <vector>

#include "platform/win/messagebox.h"

struct MESSAGES {
    MESSAGES()
    {
        current = this;
        previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
            current->texts.push_back(text);
            return 1;
        });
    }
    ~MESSAGES() { setmessageboxhook(previous); }
    std::vector<std::string> texts;
    static inline MESSAGES* current = nullptr;
    MESSAGEBOXHOOK previous;
};
