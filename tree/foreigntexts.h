#pragma once

// Texts a user reads that name another operating system's parts (its shell, folders, registry or
// control library) where this system has its own on Linux.

#include <filesystem>
#include <string>
#include <vector>

namespace vkt::tree {

// The foreign names in the lines of a resource text that are no comments (those starting "//"),
// as "line N: NAME", in order.
std::vector<std::string> foreignnames(const std::string& text);

// Every resource source (.rc) and form (.ui) below resources/, as productforms gives them.
std::vector<std::string> productresources(const std::filesystem::path& top);

} // namespace vkt::tree
