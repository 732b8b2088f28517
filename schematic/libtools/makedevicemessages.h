#pragma once

// The module's messages of the Make Device form and command ("MakeDevice" group), by id; their
// texts are resources of the module. The pin checks' own are in makedevicecheck.h.
// Callers: the Make Device pages' rules, their dialogs and the Make Device command.

#include <functional>
#include <string>

constexpr unsigned long MSG_MAKEDEVICE_PACKAGEPICKED = 10241;
constexpr unsigned long MSG_MAKEDEVICE_NOTHINGTAGGED = 10243;
constexpr unsigned long MSG_MAKEDEVICE_TWOSCRIPTS = 10244;
constexpr unsigned long MSG_MAKEDEVICE_NAMETAKEN = 10248;
constexpr unsigned long MSG_MAKEDEVICE_NOKEYWORDS = 10249;
constexpr unsigned long MSG_MAKEDEVICE_NOTAKEYWORD = 10250;
constexpr unsigned long MSG_MAKEDEVICE_BADINTEGER = 10251;
constexpr unsigned long MSG_MAKEDEVICE_BADINTLOWER = 10252;
constexpr unsigned long MSG_MAKEDEVICE_BADINTUPPER = 10253;
constexpr unsigned long MSG_MAKEDEVICE_INTRANGE = 10254;
constexpr unsigned long MSG_MAKEDEVICE_INTSIGN = 10255;
constexpr unsigned long MSG_MAKEDEVICE_BADFLOAT = 10256;
constexpr unsigned long MSG_MAKEDEVICE_BADFLOATLOWER = 10257;
constexpr unsigned long MSG_MAKEDEVICE_BADFLOATUPPER = 10258;
constexpr unsigned long MSG_MAKEDEVICE_FLOATRANGE = 10259;
constexpr unsigned long MSG_MAKEDEVICE_FLOATSIGN = 10260;
constexpr unsigned long MSG_MAKEDEVICE_NOFILEDESCRIPTION = 10261;
constexpr unsigned long MSG_MAKEDEVICE_BADEXTENSION = 10262;
constexpr unsigned long MSG_MAKEDEVICE_NOLIBRARY = 10264;
constexpr unsigned long MSG_MAKEDEVICE_SAMEPINNAMES = 10265;
constexpr unsigned long MSG_MAKEDEVICE_ONEELEMENT = 10274;
constexpr unsigned long MSG_MAKEDEVICE_NOPACKAGINGS = 10275;
constexpr unsigned long MSG_MAKEDEVICE_HASPACKAGINGS = 10276;
constexpr unsigned long MSG_MAKEDEVICE_NOPREVIEW = 10278;
constexpr unsigned long MSG_MAKEDEVICE_NOPACKAGE = 10279;
constexpr unsigned long MSG_MAKEDEVICE_DATASHEETPATH = 10280;
constexpr unsigned long MSG_MAKEDEVICE_INDEXNAME = 10281;
constexpr unsigned long MSG_MAKEDEVICE_DOTTEDNAME = 10282;

// The text of a message id (its format, placeholders unfilled); "" for an id it does not know.
using MESSAGETEXTS = std::function<std::string(unsigned long id)>;
