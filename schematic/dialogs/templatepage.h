#pragma once

// The new design's template page ("newproject_template", "Create New Design"; the project wizard
// asks for it as "create_new_design"): no schematic, or one from a design template chosen among
// the files of the template folders that match the pattern (without regard to case). The form's
// arguments: the folder list (';' between folders), the pattern ("*.dtf") and the result buffer
// (TEMPLATEPATHSIZE bytes; the chosen path, empty for none). It opens on the template chosen last
// ("Last Template" in the module's settings), else the one named "default", else the first; a
// path longer than the buffer holds is not offered, since cut it would name another file.
// Callers: the module's table of form callbacks; the project wizard's page.

#include <string>
#include <vector>

#include "platform/drelm/formcallback.h"

constexpr int TEMPLATEPATHSIZE = 517;
constexpr const char* LASTTEMPLATEKEY = "Settings";
constexpr const char* LASTTEMPLATE = "Last Template";

// The templates of the folders in the list, in folder order, each folder's files by name; each
// path the folder as given, a separator and the file's name.
std::vector<std::string> findtemplates(const char* folders, const char* pattern);
// The entry to open on: the path equal to last (without regard to case), else the file named
// "default", else the first; -1 without entries.
int initialtemplate(const std::vector<std::string>& paths, const std::string& last);

DLGCODES newtemplate_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
// The page as a form of its own; the end code (IDOK, IDCANCEL).
int choosetemplate(const char* folders, const char* pattern, char* result);
