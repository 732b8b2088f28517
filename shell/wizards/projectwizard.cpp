/*
 * The frame shared by the project wizards: a page area, Back, Next, Cancel and Help, and a list of
 * page groups walked by move. A subclass fills the list in buildpages, which runs afresh on each
 * non-spontaneous show. Each group is then reset with step 0, and move(+1) shows the first page.
 * move asks the group at position to step. Whenever a group gives way, the next one in that
 * direction is asked, and running past the last calls the subclass's finish. Where the window
 * layer provides it, the page area is a native child window whose widget is kept in step by an
 * event filter.
 */
#include "shell/wizards/projectwizard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

#include "framework/appln/applnprocess.h"
#include "framework/appln/applnwidget.h"
#include "platform/win/messagequeue.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"
#include "shell/project/idocserver.h"
#include "shell/wizards/wizardpage.h"

namespace {

constexpr const char* PAGEAREACLASS = "WIZARDPAGEAREA";

LRESULT pageareaprocedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The page area as a window of the window layer, so that a module can show its page as a child
// window of it; null where the layer has no widgets.
HWND createpagearea()
{
    // The window class is registered once per process; a failed registration is not retried.
    static const bool registered = [] {
        WNDCLASSEXA record {};
        record.cbSize = sizeof record;
        record.lpfnWndProc = pageareaprocedure;
        record.lpszClassName = PAGEAREACLASS;
        return RegisterClassExA(&record) != 0;
    }();
    if (!registered)
        return nullptr;
    HWND window
        = CreateWindowExA(0, PAGEAREACLASS, "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    // A window the layer has no widget for is destroyed, and the wizard falls back to a plain
    // QWidget.
    if (window && !winqt::widgetof(window)) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

} // namespace

ProjectWizard::ProjectWizard(VKTPROJECT& owner, int projectkind)
    : APPLNDIALOG(nullptr, 0, QByteArray())
    , project(owner)
    , kind(projectkind)
    , pagewindow(createpagearea())
{
    setObjectName(QStringLiteral("NewProjectWizard"));
    setStyleSheet(QStringLiteral("NewProjectWizard\n{\n\n}\n\n"));
    auto* layout = new QVBoxLayout(this);
    wizardWidget = pagewindow ? winqt::widgetof(pagewindow) : new QWidget;
    wizardWidget->setParent(this, Qt::Widget);
    // The layer keeps the window's own visibility and size: shown, it shows whenever the dialog
    // does, and it follows the size the dialog's layout gives the area.
    if (pagewindow) {
        // The native window is shown without being activated, so the dialog keeps focus.
        ShowWindow(pagewindow, SW_SHOWNA);
        wizardWidget->installEventFilter(this);
    }
    wizardWidget->setObjectName(QStringLiteral("wizardWidget"));
    wizardWidget->setMinimumSize(600, 400);
    wizardLayout = new QVBoxLayout(wizardWidget);
    wizardLayout->setObjectName(QStringLiteral("wizardLayout"));
    wizardLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wizardWidget, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    const auto button = [this](const char* name, const QString& text) {
        auto* made = new QPushButton(text, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAutoDefault(false);
        return made;
    };
    backBtn = button("backBtn", tr("Back"));
    nextBtn = button("nextBtn", tr("Next"));
    cancelBtn = button("cancelBtn", tr("Cancel"));
    helpBtn = button("helpBtn", tr("Help"));
    helpBtn->setEnabled(false);
    buttons->addWidget(backBtn);
    buttons->addStretch();
    buttons->addWidget(nextBtn);
    buttons->addWidget(cancelBtn);
    buttons->addWidget(helpBtn);
    layout->addLayout(buttons);
    nextBtn->setDefault(true);
    connect(backBtn, &QPushButton::clicked, this, &ProjectWizard::back);
    connect(nextBtn, &QPushButton::clicked, this, &ProjectWizard::next);
    connect(cancelBtn, &QPushButton::clicked, this, &ProjectWizard::cancel);

    resize(640, 480);
    setMinimumSize(640, 480);
    const double scale = APPLNWIDGET::scaleFactor(this);
    // At scale 1.5 the wizard becomes 960 by 720, both as size and as minimum; scales up to 1.01
    // are left alone.
    if (scale > 1.01) {
        const QSize scaled(
            static_cast<int>(std::lround(width() * scale)), static_cast<int>(std::lround(height() * scale)));
        resize(scaled);
        setMinimumSize(scaled);
    }
}

ProjectWizard::~ProjectWizard()
{
    // The layer's window goes with its widget.
    if (pagewindow)
        DestroyWindow(pagewindow);
}

bool ProjectWizard::eventFilter(QObject* watched, QEvent* event)
{
    // On each resize or move of the area's widget, the native window is given the same geometry,
    // relative to the dialog.
    if (watched == wizardWidget && pagewindow
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        const QRect area = wizardWidget->geometry();
        SetWindowPos(pagewindow, nullptr, area.x(), area.y(), area.width(), area.height(),
            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return APPLNDIALOG::eventFilter(watched, event);
}

IMODULE* ProjectWizard::queryinterface(unsigned id)
{
    return id == IID_PROJECTWIZARD ? this : nullptr;
}

QLayout* ProjectWizard::getpagelayout()
{
    return wizardLayout;
}

void ProjectWizard::settitle(const QString& title)
{
    // A format without "%1" ignores the title, so the New Board wizard is always titled "New
    // Board".
    setWindowTitle(titleformat.contains(QLatin1String("%1")) ? titleformat.arg(title) : titleformat);
}

void ProjectWizard::settitle(const char* title)
{
    settitle(QString::fromLocal8Bit(title ? title : ""));
}

void ProjectWizard::setnavigation(bool atfirst, bool atlast)
{
    // Back is disabled only on the first page of the first group.
    backBtn->setEnabled(!(atfirst && position <= 0));
    // Next reads Finish only on the last page of the last group.
    setfinish(atlast && position == static_cast<int>(pages.size()) - 1);
}

void ProjectWizard::setfinish(bool finish)
{
    nextBtn->setText(finish ? tr("Finish") : tr("Next"));
    finishing = finish;
}

int ProjectWizard::GetCurrentHelpID()
{
    if (position < 0 || position >= static_cast<int>(pages.size()))
        return 0;
    // A group that is not a WizardPage has no help id here and gives 0.
    auto* page = dynamic_cast<WizardPage*>(pages[position]);
    return page ? page->gethelpid() : 0;
}

int ProjectWizard::addpage(IWIZARDPAGES* group)
{
    pages.push_back(group);
    return static_cast<int>(pages.size()) - 1;
}

IWIZARDPAGES* ProjectWizard::modulepages(const char* module)
{
    APPLNPROCESS* process = getapplnprocess();
    auto* server
        = process ? static_cast<IDOCSERVER*>(process->getmoduleinterface(module, IID_DOCSERVER)) : nullptr;
    // Null when there is no process, the module is absent, or it offers no pages.
    return server ? server->getwizardpages() : nullptr;
}

void ProjectWizard::cancel()
{
    // close goes through reject to done, so the showing group gets its closing step.
    close();
}

void ProjectWizard::back()
{
    move(-1);
}

void ProjectWizard::next()
{
    move(+1);
}

void ProjectWizard::move(int step)
{
    settitle(QString());
    const int count = static_cast<int>(pages.size());
    // A group that returns true shows a page and ends the move; one that returns false has been
    // left in that direction, and the next group is tried.
    while (position >= 0 && position < count) {
        IWIZARDPAGES* group = pages[position];
        if (!group) {
            position += step;
            continue;
        }
        if (group->showpage(this, step))
            return;
        position += step;
        // While finishing, leaving any group forward jumps to the end, skipping the remaining
        // groups.
        if (finishing && step > 0)
            position = count;
    }
    // Back out of the first group (a group of no pages, or one that keeps Back enabled) shows it
    // again from its start rather than leaving the wizard empty.
    if (position < 0) {
        position = 0;
        move(+1);
        return;
    }
    // Reached by stepping past the last group, or by the finishing jump.
    finish();
}

void ProjectWizard::showEvent(QShowEvent* event)
{
    APPLNDIALOG::showEvent(event);
    // Spontaneous shows, such as restoring a minimized window, keep the current page.
    if (event->spontaneous())
        return;
    setWindowIcon(QApplication::windowIcon());
    setfinish(false);
    // The list is rebuilt on every show, so positions noted in buildpages start fresh.
    pages.clear();
    position = 0;
    buildpages();
    for (IWIZARDPAGES* group : pages)
        if (group)
            group->showpage(this, 0);
    move(+1);
}

void ProjectWizard::done(int result)
{
    // Every way of closing (Cancel, the close box, Escape, the finishing step) lets the group
    // that was showing go.
    if (position >= 0 && position < static_cast<int>(pages.size()) && pages[position])
        pages[position]->showpage(this, 0);
    APPLNDIALOG::done(result);
}
