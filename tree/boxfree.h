#pragma once

// Folders that never open a message box or a dialog: they report what they refuse to their caller,
// which decides how to show it, so that batch runs, the build's tools and tests never wait on a
// modal box. The schematic's model is one. A source of such a folder includes no header of a box
// or a dialog, neither itself nor through the tree's own headers it includes.

#include <filesystem>
#include <string>
#include <vector>

namespace vkt::tree {

// Whether an include names a header of a message box or a dialog: the window layer's message box,
// the error box, the dialog library (platform/drelm/, but for the form factory's and form
// callback's interfaces, which open nothing), the framework's dialog base and Qt's boxes and
// dialogs.
bool isboxheader(const std::string& include);

struct BOXFAULT {
    std::string file; // the folder's source, relative to the top
    std::string chain; // the includes from it to the box header, "a.h > b.h > <QDialog>"
};

// Every product source below top in the folders (each relative to top, ending in '/') that reaches
// a box or dialog header, with the first chain of includes found.
std::vector<BOXFAULT> boxfaults(const std::filesystem::path& top, const std::vector<std::string>& folders);

} // namespace vkt::tree
