#pragma once

// The description of a project (PROJECT.XML's TITLE, and its DESCRIPTION's TEXT and KEYWORDS) by
// which the sample browser finds samples: edited for the open project, or for one sample, whose
// project file is rewritten with the new description and every other entry as it was.

#include <QStringList>

#include <memory>

#include "framework/appln/applndialog.h"
#include "shell/wizards/samplecache.h"

namespace Ui {
class ProjectDescriptionEditor;
}

class QAbstractButton;
class IVKTPROJECT;

class ProjectDescriptionEditor : public APPLNDIALOG {
    Q_OBJECT

public:
    static constexpr int HELPID = 14;

    explicit ProjectDescriptionEditor(QWidget* parent);
    ~ProjectDescriptionEditor() override;

    // Fills the dialog from the open project's description.
    virtual void readDescription();
    // The dialog's values into the open project's description, which is marked changed.
    virtual void writeDescription();

    QString titleText() const;
    QString descriptionText() const;
    QStringList keywordList() const;

    Ui::ProjectDescriptionEditor& form() const { return *ui; }

public slots:
    void standardButtonClicked(QAbstractButton* button);
    void addKeywordBtnClicked();
    void removeKeywordBtnClicked();

protected:
    void show(const QString& title, const QString& description, const QStringList& keywords);

private:
    // The project of the process (interface 2); null without one.
    static IVKTPROJECT* project();

    std::unique_ptr<Ui::ProjectDescriptionEditor> ui;
};

// The editor over one sample's record: it shows the record and stores nothing itself.
class SampleProjectDescriptionEditor : public ProjectDescriptionEditor {
    Q_OBJECT

public:
    SampleProjectDescriptionEditor(QWidget* parent, const SampleInfo& sample);

    void readDescription() override;
    void writeDescription() override { }

private:
    SampleInfo info;
};

// The sample's title, description and keywords written into its project file, every other entry
// kept; false after telling the user why the file could not be read or written (the archive's
// message, or the description too long to read back), the file left as it was.
bool writesampledescription(const SampleInfo& sample);
