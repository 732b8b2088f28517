#pragma once

// The import of older files (a schematic design ".dsn", a layout ".lyt", a firmware project
// ".zmvp") into one new project file. Picking one file looks for the others beside it, and a
// schematic also names the layout linked to it. Import checks the fields, imports each file into
// a new project through its module and saves the project; when nothing could be imported the
// project is not saved, so that a project file of the name is left as it was.

#include <QString>

#include <memory>

#include "framework/appln/applndialog.h"

namespace Ui {
class LegacyImportWizard;
}

class QLineEdit;
class VKTPROJECT;

class LegacyImportWizard : public APPLNDIALOG {
    Q_OBJECT

public:
    static constexpr int HELPID = 7;

    explicit LegacyImportWizard(VKTPROJECT& project);
    ~LegacyImportWizard() override;

    // The folder (POSIX) the project goes into and the file selectors start in, until the user
    // picks another.
    void setDefaultFolder(const QString& folder);
    // What a Browse button does once its selector answered (an empty answer changes nothing).
    void takepick(QObject* button, const QString& answer);
    // The first check the fields fail, told in its box (false); true when all pass.
    bool validate();

    Ui::LegacyImportWizard& form() const { return *ui; }

public slots:
    void cancel();
    void next();
    void fileBrowse();
    void fileNameEdited();
    void clearImportName();

private:
    // The file (or, without a filter, the folder) the user picks; "" when cancelled.
    QString ask(const QString& caption, const QString& current, const QString& filter);
    // The layout the design file names (LYTFILE) into the layout row.
    void linkedlayout(const QString& schematic);
    // The other rows filled from files beside the one picked.
    void siblings(const QString& picked);
    // The row filled with the file of the folder matching the pattern: the one named preferred
    // (any case), else the only one.
    static void findsibling(
        QLineEdit* row, const QString& folder, const QString& pattern, const QString& preferred);
    // The project's name for a file: its name up to the first dot with ".vktprj".
    static QString projectname(const QString& path);
    // The schematic picked or typed: its layout, its siblings, the project named after it.
    void takeschematic(const QString& path);
    // Imports the row's file through its module; true when it was imported.
    bool importrow(const QString& path, const char* module, int (VKTPROJECT::*import)(const char*));

    std::unique_ptr<Ui::LegacyImportWizard> ui;
    VKTPROJECT& project;
    QString lastfolder;
};
