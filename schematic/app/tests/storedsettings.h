#pragma once

// The module's settings as the test process keeps them in its registry, read and written before
// or after the module runs. A setting one test changes stays for the next test of the same run.

#include "core/windows/registry.h"
#include "schematic/app/taviapp.h"

namespace tavitest {

constexpr const char* settingskey = "Software\\Venthorne Electronics\\TESTAPP\\TAVI";

// 0xDEAD when not stored.
inline DWORD storeddword(const char* name)
{
    REGISTRY32 branch(HKEY_CURRENT_USER, settingskey);
    DWORD value = 0xDEAD;
    static_cast<REGISTRY&>(branch).getdata(TAVISETTINGS, name, REG_DWORD, &value, sizeof value, nullptr, 0);
    return value;
}

inline void storedword(const char* name, DWORD value)
{
    REGISTRY32 branch(HKEY_CURRENT_USER, settingskey);
    static_cast<REGISTRY&>(branch).putdata(TAVISETTINGS, name, REG_DWORD, &value, sizeof value);
}

} // namespace tavitest
