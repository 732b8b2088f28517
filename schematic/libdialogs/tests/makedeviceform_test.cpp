// The Make Device dialog driven through its widgets: each page reads the device's text when it is
// shown and writes it when it is left, refuses what its rules refuse (keeping the page shown), and
// the packagings and indexing pages follow the device's name and classes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <vector>

// Declared only so the vector of const PIN pointers below needs no pin header.
class PIN;

#include "core/text/proptext.h"
#include "framework/context/applncontext.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/hulvane/propdef.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libdialogs/tests/makedeviceforms.h"
#include "schematic/libtools/makedevicemessages.h"

using namespace drelmtest;

namespace {

// The tab index of each page in the TABS widget.
enum { DEVICEPAGE, PACKAGINGSPAGE, PROPSPAGE, DATAPAGE, LIBRARYPAGE };

class MakeDeviceForm : public ::testing::Test {
protected:
    // Every text slot gets the same PROPTEXT. A second call builds the new form before the
    // assignment destroys the old one.
    void open(const char* devicetext)
    {
        text.settext(devicetext);
        form = std::make_unique<FORM>(nullptr, "tabbed_edit_mdf", tabbed_edit_mdf_hlr);
        ASSERT_EQ(form->open(DLG_MODELESS, LT_VARARGS, &text, &pins, &text, nullptr, &text, &editdefaults,
                      &usedefaults, &text, nullptr, &text, &library),
            1);
    }
    FORM& page(int index) { return *form->getpage(index); }
    // As the user turns the tab and types.
    void turnto(int index)
    {
        qobject_cast<QTabWidget*>(form->getctrl("TABS")->getwidget())->setCurrentIndex(index);
    }
    // setText leaves the modified flag false and emits no editingFinished, so both are done by
    // hand to make this look like a user's finished edit.
    static void type(FORM& page, const char* control, const char* text)
    {
        auto* edit = qobject_cast<QLineEdit*>(page.getctrl(control)->getwidget());
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
    // The TABS control's value is the index of the tab being shown.
    int shown() { return int(form->getctrl("TABS")->getvalue()); }
    std::string value(const char* block, const char* name)
    {
        const char* found = text.get(block, name);
        // "(absent)" tells a missing property apart from one present but empty.
        return found ? found : "(absent)";
    }
    // The text of the most recent box, or an empty string when none was raised.
    std::string lastbox() { return boxes().empty() ? std::string() : boxes().back().text; }

    MAKEDEVICETESTBED testbed;
    PROPTEXT text;
    std::vector<const PIN*> pins;
    int editdefaults = 1;
    int usedefaults = 0;
    int library = 0;
    std::unique_ptr<FORM> form;
};

TEST_F(MakeDeviceForm, EveryPageWritesItsFieldsIntoTheDeviceText)
{
    open("{*DEVICE}\n{NAME=LAMP}\n{ACTIVE=LAMP,2}\n*INDEX\nCAT=Lamps\n");
    EXPECT_EQ(page(DEVICEPAGE).ctrltext("SYMBOLSTEM"), "LAMP");
    EXPECT_FALSE(form->getctrl("BACK")->isenabled());
    type(page(DEVICEPAGE), "PREFIX", "LP");
    type(page(DEVICEPAGE), "SYMBOLSTEM", "");
    // With the stem cleared, the states control is disabled, and leaving the page drops ACTIVE
    // from the device text.
    EXPECT_FALSE(page(DEVICEPAGE).getctrl("NUMSTATES")->isenabled()) << "no states without a stem";
    form->pressbutton(301);
    EXPECT_EQ(shown(), PACKAGINGSPAGE);
    EXPECT_EQ(value("DEVICE", "PREFIX"), "LP");
    EXPECT_EQ(value("DEVICE", "ACTIVE"), "(absent)");

    turnto(PROPSPAGE);
    FORM& props = page(PROPSPAGE);
    EXPECT_FALSE(props.getctrl("BROWSE")->isenabled()) << "the layout module's browser is not installed";
    form->pressbutton(171);
    type(props, "NAME", "GAIN");
    props.getctrl("ETYPE")->setvalue(PROPDEF::FLOAT);
    type(props, "TVALUE", "2.5");

    turnto(DATAPAGE);
    FORM& data = page(DATAPAGE);
    // The password field echoes as a password. The site field is enabled only once a data file has
    // been typed.
    EXPECT_EQ(
        qobject_cast<QLineEdit*>(data.getctrl("FTPPASS")->getwidget())->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(data.getctrl("FTPSITE")->isenabled());
    type(data, "DATAFILE", "lamp.pdf");
    EXPECT_TRUE(data.getctrl("FTPSITE")->isenabled());
    type(data, "FTPSITE", "ftp.example.org");
    type(data, "FTPPASS", "secret");

    turnto(LIBRARYPAGE);
    EXPECT_EQ(page(LIBRARYPAGE).ctrltext("CATLIST"), "Lamps");
    type(page(LIBRARYPAGE), "CODE", "L-12");
    EXPECT_FALSE(form->getctrl("NEXT")->isenabled());
    form->pressbutton(IDOK);
    EXPECT_EQ(form->getstate(), FS_CONFIRMED) << lastbox();
    // DATA holds five comma-separated fields in order: file, site, path, user, password. The path
    // and user were never typed, so they stay empty between commas.
    EXPECT_EQ(value("DEVICE", "DATA"), "lamp.pdf,ftp.example.org,,,secret");
    EXPECT_EQ(value("INDEX", "CODE"), "L-12");
    EXPECT_EQ(value("INDEX", "CAT"), "Lamps");
    // The new definition is written with an empty quoted title and its type; its typed value
    // becomes the COMPONENT default.
    EXPECT_EQ(value("PROPDEFS", "GAIN"), "\"\",FLOAT");
    EXPECT_EQ(value("COMPONENT", "GAIN"), "2.5");
}

TEST_F(MakeDeviceForm, APageThatRefusesStaysShown)
{
    open("{*DEVICE}\n{NAME=AMP}\n*INDEX\nCAT=Amplifiers\n");
    turnto(PROPSPAGE);
    FORM& props = page(PROPSPAGE);
    form->pressbutton(171);
    type(props, "NAME", "STAGES");
    props.getctrl("ETYPE")->setvalue(PROPDEF::INTEGER);
    // An integer limited by LIMITS value 1 refuses 0, as the message shows. Turning the tab is
    // then undone, and the properties page stays shown.
    props.getctrl("LIMITS")->setvalue(1);
    type(props, "TVALUE", "0");
    turnto(DATAPAGE);
    EXPECT_EQ(shown(), PROPSPAGE);
    EXPECT_EQ(lastbox(), "Integer (0) is not 'positive, non-zero'.");

    type(props, "TVALUE", "3");
    turnto(DATAPAGE);
    EXPECT_EQ(shown(), DATAPAGE);
    type(page(DATAPAGE), "DATAFILE", "sheets/amp.pdf");
    turnto(LIBRARYPAGE);
    // With no category selected, OK checks the data page before the library page. Each press shows
    // the first page that refuses, with its message.
    page(LIBRARYPAGE).getctrl("CATLIST")->setvalue(-1);
    form->pressbutton(IDOK);
    EXPECT_EQ(form->getstate(), FS_RUNNING);
    EXPECT_EQ(shown(), DATAPAGE);
    EXPECT_EQ(lastbox(), getapplnmessage(MSG_MAKEDEVICE_DATASHEETPATH));

    // The data file without a directory part passes; the password with a comma is refused next.
    type(page(DATAPAGE), "DATAFILE", "amp.pdf");
    // The data sheet property keeps its fields apart by commas: one in a field would cut it.
    type(page(DATAPAGE), "FTPPASS", "se,cret");
    form->pressbutton(IDOK);
    EXPECT_EQ(form->getstate(), FS_RUNNING);
    EXPECT_EQ(shown(), DATAPAGE);
    EXPECT_EQ(lastbox(),
        "A download field cannot hold a comma: the data sheet's fields are kept separated by commas.");
    type(page(DATAPAGE), "FTPPASS", "secret");
    form->pressbutton(IDOK);
    EXPECT_EQ(form->getstate(), FS_RUNNING);
    EXPECT_EQ(shown(), LIBRARYPAGE);
    EXPECT_EQ(lastbox(), "You must have a selected category!");
}

// A device whose password came with a comma (stored before commas were refused) shows it whole
// when edited again, none of it cut off; OK refuses it until it is changed.
TEST_F(MakeDeviceForm, ADownloadPasswordWithACommaIsShownWholeWhenEditedAgain)
{
    // DATA here has six fields. The first four give file, site, path and user, and everything
    // after the fourth comma is kept as the password, so "se,cret" shows whole.
    open("{*DEVICE}\n{NAME=AMP}\n{DATA=amp.pdf,ftp.example.org,/pub,me,se,cret}\n*INDEX\nCAT=Amplifiers\n");
    turnto(DATAPAGE);
    EXPECT_EQ(page(DATAPAGE).ctrltext("FTPUSER"), "me");
    EXPECT_EQ(page(DATAPAGE).ctrltext("FTPPASS"), "se,cret");
    turnto(LIBRARYPAGE);
    // Nothing was typed on the data page, so leaving it writes DATA back unchanged.
    EXPECT_EQ(value("DEVICE", "DATA"), "amp.pdf,ftp.example.org,/pub,me,se,cret") << "kept whole";
    form->pressbutton(IDOK);
    EXPECT_EQ(form->getstate(), FS_RUNNING);
    EXPECT_EQ(shown(), DATAPAGE);
    EXPECT_EQ(lastbox(),
        "A download field cannot hold a comma: the data sheet's fields are kept separated by commas.");
}

TEST_F(MakeDeviceForm, AnElementOfAHeterogeneousDeviceIsNotPackagedHere)
{
    // A name holding a colon is one element of another device, so adding packagings is disabled. A
    // plain name may add packagings whether or not it has any yet.
    const struct {
        const char* text;
        unsigned long explanation;
        bool add;
    } cases[] = {
        { "{*DEVICE}\n{NAME=7400:A}\n", MSG_MAKEDEVICE_ONEELEMENT, false },
        { "{*DEVICE}\n{NAME=7400}\n", MSG_MAKEDEVICE_NOPACKAGINGS, true },
        { "{*DEVICE}\n{NAME=7400}\n*COMPONENT\nPACKAGE=DIL14\n", MSG_MAKEDEVICE_HASPACKAGINGS, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each message must be found non-empty, so the comparison below cannot pass on two missing
        // messages.
        ASSERT_STRNE(getapplnmessage(c.explanation), "");
        open(c.text);
        turnto(PACKAGINGSPAGE);
        EXPECT_EQ(page(PACKAGINGSPAGE).ctrltext("TEXT"), getapplnmessage(c.explanation));
        EXPECT_EQ(page(PACKAGINGSPAGE).getctrl("ADD")->isenabled(), c.add);
        // The preview shows the no-package message only where packagings exist and can be added;
        // otherwise it shows the no-preview message.
        EXPECT_EQ(page(PACKAGINGSPAGE).ctrltext("PREVIEW"),
            getapplnmessage(c.add && c.explanation == MSG_MAKEDEVICE_HASPACKAGINGS
                    ? MSG_MAKEDEVICE_NOPACKAGE
                    : MSG_MAKEDEVICE_NOPREVIEW));
        // Closes this case's form before the next open builds another.
        form->pressbutton(IDCANCEL);
    }
}

TEST_F(MakeDeviceForm, AClassWithACommaIsKeptInAdvancedMode)
{
    // A manufacturer class holding a comma can only be kept in advanced mode. The mode is checked
    // and locked, the free edit is shown, and the category list is hidden.
    open("{*DEVICE}\n{NAME=U1}\n*INDEX\nCAT=Logic\nMFR=Acme, Inc\n");
    turnto(LIBRARYPAGE);
    FORM& index = page(LIBRARYPAGE);
    EXPECT_TRUE(index.getctrl("ADVMODE")->ischecked());
    EXPECT_FALSE(index.getctrl("ADVMODE")->isenabled());
    EXPECT_TRUE(index.getctrl("MFREDIT")->isvisible());
    EXPECT_FALSE(index.getctrl("CATLIST")->isvisible());

    type(index, "MFREDIT", "Acme");
    // Once the comma is gone the lock is lifted, and OK writes the edited class.
    EXPECT_TRUE(index.getctrl("ADVMODE")->isenabled());
    form->pressbutton(IDOK);
    EXPECT_EQ(value("INDEX", "MFR"), "Acme");

    // Without a comma, advanced mode starts off and may be turned on.
    open("{*DEVICE}\n{NAME=U1}\n*INDEX\nCAT=Logic\n");
    turnto(LIBRARYPAGE);
    EXPECT_FALSE(page(LIBRARYPAGE).getctrl("ADVMODE")->ischecked());
    EXPECT_TRUE(page(LIBRARYPAGE).getctrl("ADVMODE")->isenabled());
    EXPECT_FALSE(page(LIBRARYPAGE).getctrl("SHOWALLMFRS")->isvisible()) << "without the advanced setting";
}

} // namespace
