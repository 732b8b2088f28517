#pragma once

// Ids of the schematic module's messages and strings (resources/tavi/messages.rc).

// Why a command was refused.
constexpr unsigned long MSG_SIMULATIONRUNNING = 14851;
constexpr unsigned long MSG_LAYOUTUNSAVED = 14852;
constexpr unsigned long MSG_DESIGNREADONLY = 14853;
