#pragma once

// The preview pane of the pick dialogs: draws an object of a local library through its loaded
// entries' browse (the one-line description below it when asked), or an empty background.
// The object is drawn by the library's screen device into a hidden window of the window layer of
// the pane's size, and the pane shows what that window holds.
// Callers: the device and package pick dialog and the symbol pick dialog.

#include <QImage>
#include <QString>
#include <QWidget>

#include "platform/lunder/libname.h"

class DLIB;
class RLIB_BASE;
struct LIBBROWSEINFO;

class PickPreview : public QWidget {
    Q_OBJECT

public:
    explicit PickPreview(QWidget* parent = nullptr);

    // Shows the named object of library as files draws it, reporting its packagings into info
    // (may be null); all null clears the pane.
    void setLibraryObject(DLIB* library, RLIB_BASE* files, const char* name, LIBBROWSEINFO* info);
    // Draws the object again (after its browse information chose another packaging).
    void refresh();
    void setShowText(bool show) { showtext = show; }
    void setDarkBackground();

    // The one-line description of the object drawn last; empty when none.
    const QString& description() const { return text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    DLIB* library = nullptr; // not owned
    RLIB_BASE* files = nullptr; // not owned
    char name[LIBNAMESIZE] = {};
    LIBBROWSEINFO* info = nullptr; // not owned
    bool showtext = true;
    bool dark = false;
    QImage drawing;
    QString text;
};
