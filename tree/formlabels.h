#pragma once

// Labels of the Qt forms whose mnemonic would show as a literal '&': a label underlines its
// mnemonic and moves the focus with it only when it names the control it labels (its buddy).

#include <string>
#include <vector>

namespace vkt::tree {

// The names of the form text's QLabel widgets whose text holds a mnemonic (an "&amp;" that is
// not doubled) and that name no buddy.
std::vector<std::string> labelswithoutbuddy(const std::string& uitext);

} // namespace vkt::tree
