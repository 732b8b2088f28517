/*
 * Builds the fixture declared in linked_place.h: the constructor writes the user's file under the
 * temp folder and points a symlink at it, and replaced() checks afterwards that the link became a
 * regular file while the user's file kept its text.
 */
#include "testsupport/linked_place.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "testsupport/temp_folder.h"

namespace vkt::test {

namespace {

// Reads the whole file as bytes; an unreadable or missing file yields an empty string.
std::string readtext(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

LINKEDPLACE::LINKEDPLACE(const std::filesystem::path& name, std::string held)
    : at(name)
    , held(std::move(held))
{
    // The process-wide counter gives every instance its own user's file, so two links never share
    // one target.
    static int made = 0;
    users = tempFolder() / "users-files" / ("precious-" + std::to_string(++made));
    std::filesystem::create_directories(users.parent_path());
    std::ofstream(users, std::ios::binary) << this->held;
    std::filesystem::create_directories(at.parent_path());
    // create_symlink fails when something already exists at the path, so anything there is removed
    // first.
    std::filesystem::remove_all(at);
    std::filesystem::create_symlink(users, at);
}

testing::AssertionResult LINKEDPLACE::replaced() const
{
    if (readtext(users) != held)
        return testing::AssertionFailure() << "the user's file " << users << " was written through the link at "
                                           << at;
    std::error_code error;
    // symlink_status does not follow links, so a link still standing at the name fails; a stat
    // error also counts as failure.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(at, error)))
        return testing::AssertionFailure() << at << " is not a regular file";
    return testing::AssertionSuccess();
}

}  // namespace vkt::test
