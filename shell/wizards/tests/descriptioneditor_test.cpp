// The description editors: the open project's description edited through the dialog (Save marks
// the project changed, Discard leaves it), the keyword list's buttons, and a sample's description
// written through the sample browser into its project file, whose other entries stay as they were.
#include "shell/wizards/descriptioneditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <filesystem>
#include <map>
#include <string>

#include "core/files/ramfile.h"
#include "framework/xml/xmlelement.h"
#include "platform/vexmor/unziparchive.h"
#include "platform/win/pathboundary.h"
#include "shell/project/vktarchive.h"
#include "shell/project/vktproject.h"
#include "shell/wizards/samplebrowser.h"
#include "shell/wizards/tests/wizardtesting.h"
#include "testsupport/temp_folder.h"
#include "ui_ProjectDescriptionEditor.h"
#include "ui_SampleProjectBrowser.h"

namespace fs = std::filesystem;

namespace {

// Every entry of the zip with its bytes.
std::map<std::string, std::string> entries(const fs::path& zip)
{
    // Maps each entry's name to its bytes, so two snapshots of one project file can be compared
    // entry by entry. A failed open or unzip fails the test but still returns whatever was read.
    std::map<std::string, std::string> found;
    UNZIPARCHIVE archive;
    EXPECT_TRUE(archive.open(towindowspath(zip.string()).c_str()));
    // selectfirst and selectnext return non-zero while an entry is selected, so each entry is
    // visited once and an empty zip gives an empty map.
    for (int more = archive.selectfirst(); more; more = archive.selectnext()) {
        RAMFILE bytes;
        EXPECT_TRUE(archive.unzip(bytes));
        // The length is passed explicitly, so entries that contain zero bytes, such as the design
        // entry written further on, are kept whole.
        found[archive.filename()]
            = std::string(reinterpret_cast<const char*>(bytes.buffer), size_t(bytes.length));
    }
    return found;
}

void click(ProjectDescriptionEditor& editor, QDialogButtonBox::StandardButton which)
{
    // Clicking the button box's own button runs the dialog's handling of Save or Discard, which
    // sets the result the tests read back.
    editor.form().buttonBox->button(which)->click();
}

TEST(ProjectDescription, SaveWritesTheDescriptionAndMarksTheProjectChangedDiscardLeavesIt)
{
    wizardtest::withproject({}, [](VKTPROJECT& project, wizardtest::WIZARDPROCESS&, wizardtest::BOXES&) {
        XML::ELEMENT& root = project.getxmlroot();
        root.setattribute("TITLE", "Amplifier");
        // Cleared first, so the dirty flag read after each dialog shows only what that dialog did.
        project.setdirty(0);
        {
            // Scoped so the discarded editor is destroyed before the checks, showing that neither
            // closing nor destroying it writes the change.
            ProjectDescriptionEditor editor(nullptr);
            editor.readDescription();
            EXPECT_EQ(editor.titleText(), "Amplifier");
            EXPECT_TRUE(editor.descriptionText().isEmpty()) << "no DESCRIPTION yet";
            editor.form().titleEdit->setText("Changed");
            click(editor, QDialogButtonBox::Discard);
            EXPECT_EQ(editor.result(), QDialog::Rejected);
        }
        EXPECT_EQ(project.isdirty(), 0);
        EXPECT_EQ(root.attribute("TITLE"), "Amplifier");
        // Reading the description creates no DESCRIPTION element.
        EXPECT_TRUE(root.firstChildElement("DESCRIPTION").isNull());

        ProjectDescriptionEditor unchanged(nullptr);
        unchanged.readDescription();
        click(unchanged, QDialogButtonBox::Save);
        EXPECT_EQ(unchanged.result(), QDialog::Accepted);
        EXPECT_EQ(project.isdirty(), 1) << "Save marks the project even without changes";

        ProjectDescriptionEditor editor(nullptr);
        editor.readDescription();
        editor.form().descriptionEdit->setText("A two-stage amplifier");
        // Duplicates are kept, so the list becomes BJT, Gain, BJT, and each add empties the field
        // for the next keyword.
        for (const char* keyword : { "BJT", "Gain", "BJT" }) {
            editor.form().keywordsEdit->setText(keyword);
            editor.addKeywordBtnClicked();
            EXPECT_TRUE(editor.form().keywordsEdit->text().isEmpty());
        }
        editor.addKeywordBtnClicked(); // an empty field adds nothing
        // Index 1 is Gain. Removing it leaves BJT, BJT in the order they were added, which is what
        // Save writes.
        editor.form().keywordsComboBox->setCurrentIndex(1);
        editor.removeKeywordBtnClicked();
        click(editor, QDialogButtonBox::Save);
        // Save stores the text as the TEXT property and the keywords as the KEYWORDS string list
        // of the root's DESCRIPTION child.
        XML::ELEMENT description = root.firstChildElement("DESCRIPTION");
        QString text;
        QStringList keywords;
        description.getproperty("TEXT", text);
        description.getstringlist("KEYWORDS", keywords);
        EXPECT_EQ(text, "A two-stage amplifier");
        EXPECT_EQ(keywords, (QStringList { "BJT", "BJT" }));

        ProjectDescriptionEditor emptied(nullptr);
        // This editor never read the description, so its list is empty and the combo box has no
        // current item.
        emptied.removeKeywordBtnClicked(); // nothing listed: nothing happens
        EXPECT_EQ(emptied.keywordList(), QStringList {});
    });
}

// Some 1.5 MB of words, as a pasted datasheet would give.
QString pastedtext()
{
    // The non-ASCII words take several bytes each in UTF-8, so the text is not plain ASCII.
    static const char* const words[] = { "amplifier", "gain", "stage", "bias", "Ω", "µA", "feedback", "∆V" };
    QString text;
    // Each step updates i linearly modulo 2^32, and bits 16 and above pick the word, so the text
    // is the same on every run. i starts at 0, which picks amplifier; next is 12345, whose bits
    // above 15 are still 0, so amplifier again. The loop stops once the QString reaches 1536 *
    // 1024 UTF-16 units.
    for (unsigned i = 0; text.size() < 1536 * 1024; i = i * 1103515245u + 12345u)
        text += QString::fromUtf8(words[(i >> 16) % std::size(words)]) + QChar(' ');
    return text;
}

// The dialog as a user fills it: title and description typed, keywords added one by one.
void type(const QString& title, const QString& description, const QStringList& keywords)
{
    // Reading first loads the project's current description, so the editor starts as a user would
    // find it.
    ProjectDescriptionEditor editor(nullptr);
    editor.readDescription();
    editor.form().titleEdit->setText(title);
    editor.form().descriptionEdit->setText(description);
    // Cleared so that keywords saved by an earlier case, which readDescription reads back, do not
    // stay at the front of the list.
    editor.form().keywordsComboBox->clear();
    for (const QString& keyword : keywords) {
        editor.form().keywordsEdit->setText(keyword);
        editor.addKeywordBtnClicked();
    }
    // Checked before Save, so a text cut short by a widget's length limit shows up here rather
    // than after the round trip.
    EXPECT_EQ(editor.titleText(), title) << "nothing typed is cut";
    EXPECT_EQ(editor.descriptionText(), description);
    EXPECT_EQ(editor.keywordList(), keywords);
    click(editor, QDialogButtonBox::Save);
}

TEST(ProjectDescription, WhatIsTypedIsSavedAndReopenedWhole)
{
    // The project is saved and loaded through the Windows form of this path, passed as UTF-8.
    const fs::path file = vkt::test::makeTempSubfolder("described") / "typed.vktprj";
    const QString path = QString::fromStdString(towindowspath(file.string()));
    const QString pasted = pastedtext();
    // A title with control characters spread through it: U+0001, an ESC sequence and DEL.
    const QString control = QString("Amp") + QChar(1) + "lifier" + QChar(0x1B) + "[0m" + QChar(0x7F);
    // Each case is one kind of text the round trip must keep. The kinds are control characters
    // (with NUL and CR LF in the description), 1.5 million UTF-16 units, non-Latin and beyond-BMP
    // characters, and the noncharacters U+FFFE and U+FFFF. The last kinds are lone surrogates and
    // U+E000 followed by hex digits, which must read back exactly as typed.
    const struct {
        const char* what;
        QString title;
        QString description;
        QStringList keywords;
    } cases[] = {
        { "control characters", control, QString("tab\tform\ffeed bell\a vertical\v nul") + QChar(0) + "end\r\n",
            { QString(QChar(0x1F)), QString("key") + QChar(0x08), "\n" } },
        { "1.5 MB of text", "Datasheet", pasted, { pasted.left(512 * 1024), "short" } },
        { "1.5 MB of one letter", QString(1536 * 1024, 'x'), "x", { QString(1536 * 1024, 'y') } },
        { "non-Latin text", QString::fromUtf8("Усилитель 增益 𝄞"), QString::fromUtf8("Ενισχυτής δύο βαθμίδων — ελληνικά"),
            { QString::fromUtf8("增益"), QString::fromUtf8("усилитель"), QString::fromUtf8("𝄞") } },
        { "what no XML text holds", QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xD800) + "x" + QChar(0xDC00),
            QString(QChar(0xE000)) + "0041 is no A, nor is " + QChar(0xE000) + "004",
            { QString(QChar(0xE000)), QString(QChar(0xE000)) + "E000" } },
    };
    wizardtest::withproject({}, [&](VKTPROJECT& project, wizardtest::WIZARDPROCESS&, wizardtest::BOXES& boxes) {
        for (const auto& c : cases) {
            // All cases share one project, so each case starts from the state the previous case
            // saved.
            type(c.title, c.description, c.keywords);
            ASSERT_EQ(project.save(path.toUtf8().constData()), 1) << c.what;
            // init empties the project, so the editor below reads what was loaded from the file,
            // not what stayed in memory.
            project.init();
            ASSERT_EQ(project.load(path.toUtf8().constData()), 1) << c.what;
            ProjectDescriptionEditor reopened(nullptr);
            reopened.readDescription();
            EXPECT_EQ(reopened.titleText(), c.title) << c.what;
            EXPECT_EQ(reopened.descriptionText(), c.description) << c.what;
            EXPECT_EQ(reopened.keywordList(), c.keywords) << c.what;
            // No message box may appear. front() is only evaluated when the check fails, that is,
            // when the list is not empty.
            EXPECT_TRUE(boxes.shown.empty()) << c.what << ": " << boxes.shown.front();
        }

        // Texts set straight into the description from here on: a line edit lays out so much slowly.
        // Nearly as long as a description may be, of one letter, which packs as tightly as the
        // project file's compression packs anything: it reads back all the same.
        XML::ELEMENT root = project.getxmlroot();
        // 15 << 20 is 15,728,640 letters, which is as many bytes in UTF-8 and under the 16,777,216
        // bytes that the refusal below names.
        const QString packed(15 << 20, 'x');
        XML::ELEMENT(root.getchild("DESCRIPTION", 1)).setproperty("TEXT", packed);
        ASSERT_EQ(project.save(path.toUtf8().constData()), 1);
        project.init();
        ASSERT_EQ(project.load(path.toUtf8().constData()), 1) << boxes.shown.front();
        QString text;
        XML::ELEMENT(project.getxmlroot().getchild("DESCRIPTION", 0)).getproperty("TEXT", text);
        // EXPECT_TRUE is used rather than EXPECT_EQ so that a failure does not print two 15 MB
        // strings.
        EXPECT_TRUE(text == packed);

        // Past what reads back, the save is refused naming the limit; the file and the work stay.
        const std::map<std::string, std::string> before = entries(file);
        root = project.getxmlroot();
        root.setAttribute("TITLE", "Too long");
        // 6 << 20 copies of U+4E00, at three bytes each in UTF-8, make 18,874,368 bytes, past the
        // 16,777,216 the message names. The character count, 6,291,456, is still below the count
        // that read back above.
        XML::ELEMENT(root.getchild("DESCRIPTION", 1)).setproperty("TEXT", QString(6 << 20, QChar(0x4E00)));
        // Marked dirty so the check after the refusal shows that the mark survives it.
        project.setdirty(1);
        EXPECT_EQ(project.save(path.toUtf8().constData()), 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].find("cannot be saved"), std::string::npos) << boxes.shown[0];
        EXPECT_NE(boxes.shown[0].find("more than the 16777216 bytes (16 MB) a document may hold"), std::string::npos)
            << boxes.shown[0];
        EXPECT_EQ(entries(file), before);
        EXPECT_EQ(project.isdirty(), 1);
        EXPECT_EQ(project.getxmlroot().attribute("TITLE"), "Too long");
    });
}

TEST(SampleDescription, SavedThroughTheBrowserItChangesOnlyTheSamplesProjectXml)
{
    const fs::path root = vkt::test::makeTempSubfolder("SAMPLES");
    const fs::path sample = root / "Micro" / "Blinky.vktprj";
    // The sample is given the title Blinky, a description and the keyword LED, which the edit
    // below checks.
    wizardtest::writeproject(sample, { "", "Blinky", "A led that blinks", { "LED" }, "PIC16" });
    {
        // A design entry beside the description, which the rewrite must keep as it is.
        VKTARCHIVE archive;
        // The archive is loaded and then saved again with ROOT.DSN added. The entry count below
        // shows that the earlier entries were kept.
        ASSERT_TRUE(archive.beginload(towindowspath(sample.string()).c_str(), 0) && archive.endload());
        ASSERT_TRUE(archive.beginsave(towindowspath(sample.string()).c_str()));
        VFILE& design = archive.openfile("ROOT.DSN", nullptr);
        // Thirteen bytes: the twelve written in the literal plus its terminating zero, so the
        // entry holds zero and 0xFF bytes.
        const std::string bytes("\x00\x01\x02 design \xff", 13);
        design.write(bytes.data(), int(bytes.size()));
        archive.closefile(design, 0);
        ASSERT_TRUE(archive.endsave());
    }
    const std::map<std::string, std::string> before = entries(sample);
    // PROJECT.XML, ROOT.DSN and one more entry written with the project.
    ASSERT_EQ(before.size(), 3u);

    SampleProjectBrowser browser(QString::fromStdString(root.string()),
        QString::fromStdString(vkt::test::makeTempSubfolder("data").string()));
    browser.setSampleTools(true);
    browser.initialise();
    // The editor is modal, so its work is queued on a zero timer. It runs inside the dialog's own
    // event loop once the link below has opened it, and activeModalWidget is then that dialog.
    const auto edit = [&](QDialogButtonBox::StandardButton answer) {
        QTimer::singleShot(0, [answer] {
            auto* editor = qobject_cast<ProjectDescriptionEditor*>(QApplication::activeModalWidget());
            // ASSERT here returns from this lambda only, not from the test.
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->titleText(), "Blinky");
            EXPECT_EQ(editor->keywordList(), QStringList { "LED" });
            // The angle brackets must be escaped in the XML, which is checked below as &lt;.
            editor->form().titleEdit->setText("Blinking <LED>");
            editor->form().keywordsEdit->setText("Flasher");
            editor->addKeywordBtnClicked();
            click(*editor, answer);
        });
        // The signal is emitted directly, as a click on the details label's link would emit it,
        // and the call returns once the dialog closes.
        emit browser.form().detailsLabel->linkActivated("editDescription");
    };

    edit(QDialogButtonBox::Discard);
    EXPECT_EQ(entries(sample), before);

    edit(QDialogButtonBox::Save);
    std::map<std::string, std::string> after = entries(sample);
    // Only PROJECT.XML may differ. It is checked, then put back, so the whole map must compare
    // equal.
    EXPECT_NE(after["PROJECT.XML"], before.at("PROJECT.XML"));
    EXPECT_NE(after["PROJECT.XML"].find("Blinking &lt;LED"), std::string::npos) << after["PROJECT.XML"];
    after["PROJECT.XML"] = before.at("PROJECT.XML");
    EXPECT_EQ(after, before) << "every other entry byte for byte";

    EXPECT_TRUE(browser.form().detailsTextEdit->toPlainText().startsWith("Blinking <LED>"));
    // The cache entry's keyword list takes the added keyword at once.
    EXPECT_EQ(browser.searchCache().samples[0].keywords, (QStringList { "LED", "Flasher" }));
    // The search texts keep the old words until the cache is built again.
    browser.form().searchComboBox->setEditText("flasher");
    EXPECT_EQ(browser.form().resultsTableWidget->rowCount(), 0);
    // The reload link rebuilds the cache, and the text is set again so the search runs on the
    // rebuilt search texts.
    emit browser.form().detailsLabel->linkActivated("reload");
    browser.form().searchComboBox->setEditText("flasher");
    EXPECT_EQ(browser.form().resultsTableWidget->rowCount(), 1);
}

} // namespace
