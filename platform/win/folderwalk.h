#pragma once

// Walks of folder trees that keep to their folder. Every entry of a folder is described as lstat
// sees it; a symbolic link is taken for what it names only when that lies inside the walk's root
// (by real path), and each real folder (device and inode) is listed once, the root included. So a
// link out of the tree, two links that name each other, a link back to a parent and a folder bound
// into itself neither take a walk outside its folder nor round a loop. The callers recurse through
// list in the order they need and look for a cancel between folders. Callers: the conformance
// batch, the sample search cache, the copy of a development board, rmpath.

#include <sys/types.h>

#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct FOLDERENTRY {
    std::string name;
    std::string path; // the listed folder's path joined with name
    bool islink = false; // the entry itself is a symbolic link
    bool isfolder = false; // a folder of the tree (a link: one that lies inside the root) to list in turn
    bool isfile = false; // a regular file of the tree (a link: one that lies inside the root)
    off_t size = 0; // of the file taken
    timespec modified {}; // last write of the file taken
};

class FOLDERWALK {
public:
    // root: a POSIX path. A root that does not resolve to a folder lists nothing.
    explicit FOLDERWALK(const std::string& root);

    // Lists folder (the root, or a folder entry this walk listed) in byte order of the names, "."
    // and ".." left out; an entry that is neither a folder nor a file to take (a link out of the
    // tree or to nothing, a pipe) is listed with both flags clear. False, listing nothing, when the
    // folder lies outside the root, cannot be read, or was listed before under any name.
    bool list(const std::string& folder, std::vector<FOLDERENTRY>& entries);

private:
    bool inside(const std::string& path) const;

    std::string root; // real path; empty when the root does not resolve
    std::set<std::pair<dev_t, ino_t>> listed;
};
