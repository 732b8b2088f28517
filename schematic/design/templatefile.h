#pragma once

// Design templates (".DTF"): a design file of version 830, the u16 id of the current sheet, then
// the application settings record the caller writes. And the styles of older design files.

#include <functional>

class DESIGN;
class PROPLIST;
class VFILE;

// Writes the settings record that follows the design in a template; 1 when written whole.
using SETTINGSWRITER = std::function<int(VFILE& file)>;

// Writes the template at path, replacing a file there only when the whole template was written.
// A read-only file, one that cannot be made and a failed write are told the user. 1 when saved.
int savetemplate(DESIGN& design, const SETTINGSWRITER& settings, const char* path, int allcircuits);

// Takes the colours, fonts, defaults and both style tables of the template at path (its defaults
// section, an unset version counting as the newest); the default sheet size stays the current
// sheet's. A file that does not open, or whose section is damaged, is told and changes nothing. 1
// when applied.
int applytemplate(DESIGN& design, const char* path);

// The style tables and the design property list of an older design file (versions 630 to 799) at
// path: the tables are read aside, the property list into properties. 1 when read, else 0.
int readlegacystyles(const char* path, PROPLIST& properties);
