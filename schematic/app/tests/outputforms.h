#pragma once

// Driving the output forms as a user does: a saved project whose path names the outputs, the PDF
// printer chosen, and the file name a form shows.

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/documents/applnproject.h"
#include "framework/output/applnprint.h"
#include "platform/casq/printing.h"
#include "platform/win/globalmemory.h"
#include "platform/win/pathboundary.h"
#include "schematic/design/design.h"

// A saved project: its path in the program's form, as the program's projects give it.
class SAVEDPROJECT : public APPLNPROJECT {
public:
    explicit SAVEDPROJECT(const std::filesystem::path& file)
    {
        std::snprintf(path, sizeof path, "%s", towindowspath(file.string()).c_str());
        getdesign().setproject(this);
    }
    ~SAVEDPROJECT() override { getdesign().setproject(nullptr); }
};

// The printer of the process made the PDF printer, as a user chooses it.
inline void usepdfprinter()
{
    const std::string strings = std::string("PDF") + '\0' + PDFPRINTER + '\0' + "FILE:" + '\0';
    HGLOBAL names = GlobalAlloc(GHND, sizeof(DEVNAMES) + strings.size());
    auto* block = static_cast<DEVNAMES*>(GlobalLock(names));
    block->wDriverOffset = sizeof(DEVNAMES);
    block->wDeviceOffset = WORD(sizeof(DEVNAMES) + 4);
    block->wOutputOffset = WORD(block->wDeviceOffset + std::strlen(PDFPRINTER) + 1);
    std::memcpy(reinterpret_cast<char*>(block) + sizeof(DEVNAMES), strings.data(), strings.size());
    APPLNPRINT::devnames = names;
    APPLNPRINT::devmode = APPLNPRINT::getdevmode(block);
    GlobalUnlock(names);
}

// The file name a form shows (its file label, else its to-file box).
inline std::string shownfile(QWidget& form)
{
    if (auto* label = form.findChild<QLabel*>("FILENAMETEXT"))
        return label->text().toStdString();
    if (auto* box = form.findChild<QAbstractButton*>("TOFILECBOX"))
        return box->text().toStdString();
    return "(no file shown)";
}
