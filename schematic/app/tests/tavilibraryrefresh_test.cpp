// Another window's library change reaches the editor as WM_LIBRARYCHANGED: the frame's status box
// tells, in the module's own words whoever sent it, that the libraries reload while they do, and
// goes again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/context/windowmessages.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/tests/withtavi.h"

namespace {

// Notes the texts of the labels in every widget that is hidden: the status box is hidden as it
// closes, its text still in place.
class HIDDENTEXTS final : public QObject {
public:
    HIDDENTEXTS() { qApp->installEventFilter(this); }
    ~HIDDENTEXTS() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            if (auto* widget = qobject_cast<QWidget*>(object))
                for (QLabel* label : widget->findChildren<QLabel*>())
                    texts.push_back(label->text().toStdString());
        return false;
    }

    std::vector<std::string> texts;
};

TEST(TaviLibraryRefresh, TheStatusBoxShowsWhileTheLibrariesReloadForEveryKindAndCloses)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        process.getframe(0)->loadwindow(tavi.getprimarywindow(process.getframe(0), 0));
        // 0 the devices, 1 the symbols, any other kind nothing, the box all the same.
        for (WPARAM kind : { 0, 1, 2 }) {
            HIDDENTEXTS hidden;
            SendMessageA(tavi.gethwnd(), WM_LIBRARYCHANGED, kind, 0);
            EXPECT_EQ(std::set<std::string>(hidden.texts.begin(), hidden.texts.end()),
                std::set<std::string>({ "Reloading Libraries" }))
                << kind;
        }
        HIDDENTEXTS hidden;
        SendMessageA(tavi.gethwnd(), WM_LIBRARYCHANGED, 0, LPARAM(tavi.gethwnd()));
        EXPECT_TRUE(hidden.texts.empty()) << "the editor's own change reloads nothing";
    });
}

} // namespace
