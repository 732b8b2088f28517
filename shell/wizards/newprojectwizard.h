#pragma once

// The New Project wizard: the start pages, the groups of the schematic, layout (not for a
// flowchart project) and firmware modules, and the summary. Finish makes the documents the
// groups' summaries promised and saves the project under the name and folder of the start page,
// or copies the chosen development board's folder there and opens it.

#include <QString>

#include "shell/wizards/projectwizard.h"

class NewProjectStartPages;
class NewProjectEndPages;

class NewProjectWizard : public ProjectWizard {
    Q_OBJECT

public:
    // command 523 makes a flowchart project; any other a new project.
    NewProjectWizard(VKTPROJECT& project, unsigned short command);

    // The folder (POSIX) the start page proposes.
    void setDefaultFolder(const QString& folder);
    const QString& getdefaultfolder() const { return defaultfolder; }

    // The current group's help id when it has one, else the module groups' by position.
    int GetCurrentHelpID() override;
    // The start pages' project path; "" without them.
    QString projectpath() const;
    // Asks every group for its lines of what it will create, noting whether the schematic, layout
    // and firmware groups will make their documents.
    QString collectsummary();
    // The documents the module groups of the wizard can make, as a user reads them ("a schematic,
    // a layout or firmware"); a schematic when no group offers any.
    QString documentchoices() const;
    bool willcreateschematic() const { return schematic; }
    bool willcreatelayout() const { return layout; }
    bool willcreatefirmware() const { return firmware; }

    NewProjectStartPages* startpages() const { return start; }
    NewProjectEndPages* endpages() const { return end; }

protected:
    void buildpages() override;
    void finish() override;

private:
    // The new project made from the start page's name and the groups' choices.
    void createproject(const QString& path);
    // The board's folder copied beside the new project and opened under its name.
    void copyboard(const QString& path, const QString& board);

    NewProjectStartPages* start;
    NewProjectEndPages* end;
    int schematicposition = -1;
    int layoutposition = -1;
    int firmwareposition = -1;
    bool schematic = false;
    bool layout = false;
    bool firmware = false;
    QString defaultfolder;
};
