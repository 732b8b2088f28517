#pragma once

// The home page's window: a Qt form in the frame with the program's name and release, the ways
// into a project (New Project, Open Project, the samples, the legacy import), the tutorial and the
// recent projects. Each entry posts the frame's own command, as the global toolbar's buttons do,
// so that the command runs from the main loop rather than inside the click, and each is named and
// described by that command's own texts; the tutorial opens its help pages. The recent projects
// are listed anew whenever the page is shown, since opening and saving change them meanwhile.

#include <memory>

#include "framework/appln/applnwidget.h"

namespace Ui {
class HomePage;
} // namespace Ui

class QCommandLinkButton;

class HOMEPAGEWINDOW : public APPLNWIDGET {
public:
    // The help of the schematic editor's tutorial.
    static constexpr const char* TUTORIALHELP = "TAVITUT";

    HOMEPAGEWINDOW();
    ~HOMEPAGEWINDOW() override;

    void oncreatemainwindow() override;
    void ondestroymainwindow() override;
    void onactivate() override;
    using APPLNWIDGET::onactivate;

    // Lists the recent projects again, newest first: each a button named "recentProject<i>" with
    // i its place in the list.
    void listrecent();

private:
    // Names and describes the button by the command's texts in the global commands; a command the
    // table does not know is not offered.
    void nameentry(QCommandLinkButton* button, unsigned short command);
    void showrelease();
    void post(unsigned short command);

    std::unique_ptr<Ui::HomePage> ui; // the form of the current main window
};
