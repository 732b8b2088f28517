#pragma once

// The libraries a target of the build links, as the build's Ninja file names them on its link
// line, so that a check can keep the window layer off the link line of a library that must not
// reach it (the schematic's model).

#include <string>
#include <vector>

namespace vkt::tree {

// The items of the link line (LINK_LIBRARIES) of the build statement that makes output, a path
// relative to the build folder ("bin/libschematic_model.so"), in order; empty when the text has
// no such statement.
std::vector<std::string> linkitems(const std::string& ninja, const std::string& output);

// The items that name a library of the window layer: Qt Widgets, the framework's window part
// (libkestril.so), the window layer on Qt (libplatform_winqt.so) and the dialog library
// (libplatform_drelm.so).
std::vector<std::string> windowlayeritems(const std::vector<std::string>& items);

} // namespace vkt::tree
