// The name form and the ordering form, driven as a user would.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/drelm/allowedchars.h"
#include "platform/drelm/nameforms.h"
#include "platform/drelm/tests/drelmtest.h"

using namespace drelmtest;

namespace {

// Turns the event loop until a visible top-level window holds a child with this object name. Of
// several such windows, the last one listed wins.
QWidget* openform(const char* name)
{
    QWidget* found = nullptr;
    wintest::turnuntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->findChild<QWidget*>(name))
                found = widget;
        }
        return found != nullptr;
    });
    return found;
}

} // namespace

TEST(NameForms, AllowedCharacterPatterns)
{
    struct CASE {
        const char* pattern;
        const char* allowed;
        const char* refused;
    };
    // These rows show the syntax. "a", "A" and "0" admit lowercase letters, capitals and digits.
    // "W" admits letters, digits and '_'. A backslash makes the next character literal, so "\\a"
    // admits only 'a'. Other characters stand for themselves.
    const CASE cases[] = {
        { "aA0\\_+-,", "azAZ09_+-,", " \\/.#" },
        { "W\\//$-+.", "aZ9_/$-+.", "\\, #" },
        { "\\a", "a", "b" },
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pattern);
        for (const char* p = c.allowed; *p; ++p)
            EXPECT_TRUE(allowedchar(c.pattern, *p)) << *p;
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(allowedchar(c.pattern, *p)) << *p;
    }
}

TEST(NameForms, TheNameFormTakesOnlyAllowedCharactersUpToItsLength)
{
    Started started;
    std::string name = "SO8";
    // Queued before df_getname, which blocks while the form is open.
    later([] {
        QWidget* form = openform("NAME");
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), "Add Packaging");
        auto* edit = form->findChild<QLineEdit*>("NAME");
        EXPECT_EQ(edit->text(), "SO8");
        // The edit starts with the caller's name, and its length limit is df_getname's last
        // argument, 10.
        EXPECT_EQ(edit->maxLength(), 10);
        edit->clear();
        QTest::keyClicks(edit, "dil 14#x");
        // Typing goes through the pattern: the blank and '#' are dropped and the rest is kept.
        EXPECT_EQ(edit->text(), "dil14x") << "a blank and '#' are refused";
        form->findChild<QPushButton*>("OK")->click();
    });
    EXPECT_EQ(
        df_getname(name, "Add Packaging", "Package Name", "Enter name for new packaging:", "aA0\\_+-,", 10),
        1);
    EXPECT_EQ(name, "dil14x");
    later([] { openform("NAME")->findChild<QPushButton*>("CANCEL")->click(); });
    // Cancelling answers 0 and leaves the name unchanged; a null pattern is accepted.
    EXPECT_EQ(df_getname(name, "Rename", "Name", "Rename:", nullptr, 63), 0);
    EXPECT_EQ(name, "dil14x");
}

TEST(NameForms, TheOrderingFormMovesTheCurrentName)
{
    Started started;
    std::vector<std::string> names = { "DIL14", "SO14", "TSSOP14" };
    later([] {
        QWidget* form = openform("NAMES");
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), "Set Packagings Order");
        auto* list = form->findChild<QListWidget*>("NAMES");
        // Row 2 is "TSSOP14"; by the third UP it is already at the top, so that click changes
        // nothing.
        list->setCurrentRow(2);
        form->findChild<QPushButton*>("UP")->click();
        form->findChild<QPushButton*>("UP")->click();
        form->findChild<QPushButton*>("UP")->click();
        form->findChild<QPushButton*>("OK")->click();
    });
    EXPECT_EQ(order_names(names, "Set Packagings Order"), 1);
    EXPECT_EQ(names, (std::vector<std::string> { "TSSOP14", "DIL14", "SO14" }));
}
