#pragma once

// Designs of versions 300 to 399 are read through the outside converter library "TRESKAL", which
// turns them into a current design image. Its two entry points:
//   int convert(const char* designpath, VFILE* source, VFILE* target): non-zero on success;
//   const char* endmsg(): why the last conversion failed.

class RAMFILE;
class VFILE;

constexpr const char* CONVERTERNAME = "TRESKAL";

using CONVERTFUNCTION = int (*)(const char* path, VFILE* source, VFILE* target);
using ENDMSGFUNCTION = const char* (*)();

// Converts the design at path, of the version given, from source into target; 1 on success.
// Every failure is told the user: the library missing, its entry points missing, or the
// converter's own reason.
int convertdesign(const char* path, VFILE& source, RAMFILE& target, int version);
