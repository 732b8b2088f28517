// The text editor's font: chosen in the font dialog, given to the multi-line edits of the forms
// built after, kept in the registry and read again when the library starts.

#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/windows/registry.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/drelm/textfont.h"

using namespace drelmtest;

namespace {

// The registry of the test's own key while it lives.
struct TESTREGISTRY {
    TESTREGISTRY() { reg_init(REGISTRY_USERTHENMACHINE, "Software\\Venthorne Electronics\\Text Font Test"); }
    ~TESTREGISTRY()
    {
        reg_removekey(nullptr);
        reg_term();
    }
};

QFont editfont(const char* control)
{
    FORM form(nullptr, "NOTES");
    EXPECT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    return form.getctrl(control)->getwidget()->font();
}

// Answers the font dialog with the font, or cancels it.
int choose(const QFont* font)
{
    later([font] {
        auto* dialog = modal<QFontDialog>();
        ASSERT_NE(dialog, nullptr);
        if (!font) {
            dialog->reject();
            return;
        }
        dialog->setCurrentFont(*font);
        dialog->accept();
    });
    return dlg_choosetextfont(nullptr);
}

TEST(TextEditorFont, TheChosenFontReachesTheMultiLineEditsAndTheRegistry)
{
    Started started;
    TESTREGISTRY registry;
    const QFont before = editfont("TEXT");
    QFont chosen = before;
    chosen.setPointSize(before.pointSize() + 7);
    chosen.setItalic(true);

    EXPECT_EQ(choose(nullptr), 0);
    EXPECT_EQ(editfont("TEXT"), before) << "cancelled";
    EXPECT_EQ(reg_size(TEXTFONTKEY, TEXTFONTVALUE), 0);

    ASSERT_EQ(choose(&chosen), 1);
    EXPECT_EQ(editfont("TEXT").pointSize(), chosen.pointSize());
    EXPECT_TRUE(editfont("TEXT").italic());
    EXPECT_FALSE(editfont("LINE").italic()) << "a single-line edit keeps the form's font";

    EXPECT_GT(reg_size(TEXTFONTKEY, TEXTFONTVALUE), 0);

    // Another start of the library reads the font the registry holds; a value that describes no
    // font leaves the font as it was.
    QFont stored = before;
    stored.setPointSize(before.pointSize() + 3);
    ASSERT_TRUE(reg_putstr(TEXTFONTKEY, TEXTFONTVALUE, stored.toString().toUtf8().constData()));
    dlg_init(nullptr);
    EXPECT_EQ(editfont("TEXT").pointSize(), stored.pointSize());
    EXPECT_FALSE(editfont("TEXT").italic());
    ASSERT_TRUE(reg_putstr(TEXTFONTKEY, TEXTFONTVALUE, "Sans,1,2,3"));
    dlg_init(nullptr);
    EXPECT_EQ(editfont("TEXT").pointSize(), stored.pointSize());
}

} // namespace
