#pragma once

// The development boards a new project may start from: ready-made project folders below the data
// folder's "ZMV Studio/devboards", one folder per board holding its project file. Each is read
// once for its title and description (PROJECT.XML) and its controller (FIRMWARE.XML); a folder
// without a project file, or one whose file does not open as a project, is left out.

#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <vector>

struct DEVBOARD {
    QString family; // FIRMWARE.XML's root: FAMILY, TYPE and COMPILER
    QString device;
    QString compiler;
    QString projectpath; // the board's project file, absolute (POSIX)
    QString title; // PROJECT.XML's root TITLE, else the file's name up to its first dot
    QString description; // the TEXT of PROJECT.XML's DESCRIPTION
};

class DEVBOARDLIST {
public:
    // The boards of the folder's sub-folders, in the order the folder lists them by name.
    void scan(const QString& folder);

    const std::vector<DEVBOARD>& getboards() const { return boards; }
    // Every family once, sorted.
    QStringList families() const;
    // The positions of the family's boards, the last scanned first.
    QList<int> positionsof(const QString& family) const { return familyindex.values(family); }

private:
    std::vector<DEVBOARD> boards;
    QMultiHash<QString, int> familyindex;
};

// The board read from its project file; false when the file does not open as a zip.
bool readdevboard(const QString& projectpath, DEVBOARD& board);

// The files of the folder source copied into target (made with its parents when missing; a file
// of the same name replaced), and its sub-folders likewise into target's down to depth levels.
// Nothing is taken through a link that leads out of source, nor from a folder twice. A single copy
// that fails is passed over: the caller checks for what it needs.
void copyfolder(const QString& source, const QString& target, int depth);
