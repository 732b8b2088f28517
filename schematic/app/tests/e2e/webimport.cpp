#include "schematic/app/tests/e2e/webimport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/libraries/previewwidget.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
// The first part of service one's results for "opamp" on the test parts service, as the stand-in
// import module names its device, and the service's account.
constexpr const char* PART = "S1-0001";
constexpr const char* USER = "engineer";
constexpr const char* PASSWORD = "pa:ss&word";

// Runs the event loop until condition holds; false when it did not within the time.
bool waitfor(const std::function<bool()>& condition, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

template <class T> T* child(QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}

// Answers what comes up while the user works, as the user would: "Import part" Yes, the login
// dialog with the service's account; any other box is noted and closed with its default button.
class ANSWERER {
public:
    ANSWERER()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start(20);
    }

    std::vector<std::string> boxes;

private:
    void answer()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                if (box->windowTitle() == QLatin1String("Import part")) {
                    box->button(QMessageBox::Yes)->click();
                    continue;
                }
                boxes.push_back(box->text().toStdString());
                box->close();
                continue;
            }
            if (window->objectName() == QLatin1String("CredentialsDlg")) {
                child<QLineEdit>(*window, "UserEdit")->setText(QString::fromLatin1(USER));
                child<QLineEdit>(*window, "PassEdit")->setText(QString::fromLatin1(PASSWORD));
                static_cast<QDialog*>(window)->accept();
            }
        }
    }

    QTimer timer;
};

// Runs the pick command while script works the dialog; whether the dialog showed.
bool withpickdialog(TAVIAPP& editor, const std::function<void(QWidget&)>& script)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && child<QTableWidget>(*window, "resList")) {
                poll.stop();
                seen = true;
                script(*window);
                return;
            }
        }
    });
    poll.start();
    editor.pushcontext();
    editor.docommand(CMD_PICKDEVICE);
    editor.popcontext();
    return seen;
}

// Keywords typed, as the user types them.
void type(QWidget& dialog, const char* keywords)
{
    QLineEdit* edit = child<QLineEdit>(dialog, "keywordsEdit");
    edit->setText(QString::fromLatin1(keywords));
    emit edit->textEdited(edit->text());
}

void press(QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    child<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
}

// Searches the web, shows service one's results and imports the first after its preview.
void importfirst(QWidget& dialog, std::ostream& out)
{
    type(dialog, "opamp");
    // Both services answer; their buttons stand in their order, service one's first.
    QWidget* area = child<QWidget>(dialog, "webSearchButtons");
    QList<QPushButton*> offers;
    waitfor([&] {
        offers.clear();
        for (QPushButton* button : area->findChildren<QPushButton*>())
            if (button->isVisible() && button->isEnabled()
                && button->text().contains(QLatin1String("results")))
                offers << button;
        return offers.size() == 2;
    });
    if (offers.isEmpty())
        return;
    QPushButton* offer = offers.front();
    offer->click();
    auto* table = child<QTableWidget>(dialog, "resList");
    out << "webresults=" << table->rowCount() << '\n';
    table->setCurrentCell(0, 0);
    auto* symbol = child<PreviewWidget>(dialog, "preview");
    auto* footprint = child<PreviewWidget>(dialog, "pcbPreview");
    out << "preview="
        << waitfor([&] { return !symbol->getPixmap().isNull() && !footprint->getPixmap().isNull(); }) << '\n';
    press(dialog, QDialogButtonBox::Ok);
}

} // namespace

void importfromweb(TAVIAPP& editor, std::ostream& out)
{
    ANSWERER answerer;
    withpickdialog(editor, [&](QWidget& dialog) { importfirst(dialog, out); });
    std::string told;
    for (const std::string& box : answerer.boxes)
        told += box + '|';
    out << "boxes=" << told << '\n';
    out << "imported=" << (editor.getdevices()[PART] != nullptr) << '\n';

    const bool picked = withpickdialog(editor, [](QWidget& dialog) {
        type(dialog, PART);
        auto* table = child<QTableWidget>(dialog, "resList");
        waitfor([table] { return table->rowCount() > 0; });
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0) && table->item(row, 0)->text() == QLatin1String(PART))
                table->setCurrentCell(row, 0);
        press(dialog, QDialogButtonBox::Ok);
    });
    out << "picked=" << picked << '\n';
    SHEETUSER user(editor, out);
    auto* part = dynamic_cast<COMPONENT*>(user.placepart(PART, POINT(0, 0)));
    out << "placed=" << (part && part->getdevice() ? part->getdevice()->name : "") << '\n';
    if (part) {
        // Close enough to read the part.
        BOX around = part->getarea(AREACODES(AREA_ALL));
        around.grow(15 * G);
        SendMessageA(editor.gethwnd(), WM_ZOOMTOAREA, 0, reinterpret_cast<LPARAM>(&around));
    }
    user.screenshot();

    // The service goes away; typing in the dialog goes on without a box.
    if (const char* pid = std::getenv("VKT_PARTSERVER_PID"))
        kill(std::atoi(pid), SIGTERM);
    answerer.boxes.clear();
    withpickdialog(editor, [&](QWidget& dialog) {
        type(dialog, "resistor");
        auto* note = child<QLabel>(dialog, "webNoteLabel");
        // Each service says why on a line of its own.
        waitfor([note] { return note->isVisible() && note->text().count(QLatin1Char('\n')) == 1; }, 8000);
        out << "note.stopped=" << note->text().replace('\n', '|').toStdString() << '\n';
        press(dialog, QDialogButtonBox::Cancel);
    });
    out << "boxes.stopped=" << answerer.boxes.size() << '\n';
}

} // namespace e2e
