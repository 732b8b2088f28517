#pragma once

// A symbolic link at the name of a file the program writes on its own, naming a file of the user's
// elsewhere, so that a test sees the program's writer replace the link by a regular file and leave
// the user's file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vkt::test {

class LINKEDPLACE {
public:
    // Makes the folder of name when missing, the user's file holding held, and the link at name
    // (whatever stood there removed).
    explicit LINKEDPLACE(const std::filesystem::path& name, std::string held = "the user's own file");

    // Success when a regular file stands at the name and the user's file still holds what it held.
    testing::AssertionResult replaced() const;

    const std::filesystem::path& name() const { return at; }

private:
    std::filesystem::path at;
    std::filesystem::path users;
    std::string held;
};

}  // namespace vkt::test
