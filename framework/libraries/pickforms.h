#pragma once

// IndexedPickForms: the dialog in which the user picks a device (kind 0, form
// "IndexedPickFormDvc") or a package (kind 1, "IndexedPickFormPkg") from the indexed libraries of
// a library set: keywords and filter lists (category, type, sub-category, manufacturer) steer a
// search whose results fill a table in chunks; the selected row is previewed, and a double-click
// or OK hands it to the library browser. Settings live under "<form name> Settings", the window
// placement under "Window Positions". The library browser makes one dialog per pick, shows it
// modally and deletes it.
//
// The device form also searches the online component services (componentwebsearch.h) for the
// keywords: each service that answers offers its results through a button under the table; a
// click shows them in the table (web mode), which pages in more as the user scrolls to its end,
// and a double-click (or OK) downloads the part and imports it through the design-import
// module's server. OK waits until every import has finished. A search that failed says so in the
// note under the table, naming the service.

#include "framework/appln/applndialog.h"
#include "framework/libraries/picksearch.h"
#include "platform/lunder/rlibentry.h"
#include "platform/win/handletypes.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class ComponentWebSearch;
class HighlighterDelegate;
class PICKBROWSER;
class PreviewWidget;
class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMovie;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class RLIB_BASE;
class WebTableItem;
struct WebPartRecord;
namespace Ui {
class IndexedPickFormDvc;
class IndexedPickFormPkg;
} // namespace Ui

class IndexedPickForms : public APPLNDIALOG {
    Q_OBJECT

public:
    static constexpr int DEVICES = 0;
    static constexpr int PACKAGES = 1;
    // The columns the results table's context menu switches, in menu order.
    enum COLUMN { LIBRARY, CATEGORY, SUBCATEGORY, TYPE, MANUFACTURER, STOCKCODE, COLUMNS };
    static constexpr int CHUNK = 500; // rows put into the table per step

    // owner: the window whose icon the dialog takes (may be null); browser and libraries are not
    // owned; formname: the browser's pick caption, also the name of the saved placement; prefix
    // is not used; importserver: the design-import module's (not owned; may be null).
    IndexedPickForms(HWND owner, PICKBROWSER* browser, RLIB_BASE* libraries, const char* formname,
        const char* prefix, int kind, QObject* importserver = nullptr);
    ~IndexedPickForms() override;

    // The column actions of the results table's context menu.
    QAction* columnaction(COLUMN column) const { return actions[column]; }
    const PICKSEARCH& search() const { return finder; }
    // Whether a chunked listing is still filling the table.
    bool listing() const { return listingflag; }

    // The online services of the device form with their buttons, in the order they were made.
    struct WEBOFFER {
        std::unique_ptr<ComponentWebSearch> service;
        QPushButton* button;
        int consumed; // results of the service the table has been given
        QString problem; // of the service's last search answer; empty when it was taken
    };
    const std::vector<WEBOFFER>& webservices() const { return services; }
    bool inwebmode() const { return webmode; }
    int busycount() const { return busy; }
    QMenu* settingsMenu() const { return settingsmenu.get(); }

public slots:
    void dialogClosing(int statusCode);
    void accept() override;
    void keywordChanged(QString newText);
    void resultDoubleClicked(int row, int col);
    void resultSelected(int row, int col, int prevRow, int prevCol);
    void resCellEntered(int row, int col);
    void keywordTimeout();
    void wholeCheckChanged(int newStatus);
    void modelsCheckChanged(int newStatus);
    void catChanged();
    void subcatChanged();
    void typeChanged();
    void manChanged();
    void comboChanged(int newIndex);
    void resultsContextMenuChanged();
    void addLocalResultsChunk();
    void resListVertScrolled(int value);
    void webSearchTimeout();
    void resultsReceived(ComponentWebSearch* searcher);
    void partInstalled();
    void webResultsClicked();
    void settingsClicked();

protected:
    void showEvent(QShowEvent* event) override;
    // Keeps the message label over the whole results table.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the dialog's own connections down (false) or puts them back (true), so that lists
    // can be refilled without re-entering the slots; pairs nest.
    void connectsignals(bool on);
    // The same for the results table's signals alone.
    void connecttable(bool on);
    void clearpreview();
    void runsearch(int mask, bool rebuild);
    void rebuildtable();
    void listlocalresults();
    void showmessage(const QString& text);
    void refillclasslists();
    void refilldetaillists();
    // The result of a row from its first cell; null when it has none.
    const PICKRESULT* rowresult(int row) const;
    void readsettings();
    // The web side: the services and their buttons and settings menu (device form).
    void buildwebservices(QWidget* area);
    void offerwebresults();
    void leavewebmode();
    void listwebresults();
    void appendwebresults();
    void refillwebclasslists();
    void refillwebdetaillists();
    void webfilterchanged();
    // The services' search failures in the web note, where they do not stop the typing.
    void showwebproblems();
    // A web part's download or login still runs (or waits for the user or the credential store).
    bool importrunning() const;
    // What came of offering a web part for import.
    enum class WEBIMPORT { NONE, DECLINED, REFUSED, STARTED };
    WEBIMPORT importwebpart(const WebPartRecord* record);
    void showbusy();
    void stopbusy();
    // Takes the promoted rows' frames off the table.
    void forgethighlights();
    WEBOFFER* webservice(const ComponentWebSearch* searcher);
    // The web part of a row from its first cell; null when it has none.
    const WebTableItem* webitem(int row) const;
    // What a column of the results table shows.
    enum FIELD {
        DEVICE,
        LIBRARYNAME,
        ENTRYTYPE,
        ENTRYCATEGORY,
        ENTRYSUBCATEGORY,
        ENTRYMANUFACTURER,
        ENTRYSTOCKCODE,
        DESCRIPTION
    };
    void addcolumn(FIELD field, const QString& title);
    void fillrow(int row, const PICKRESULT& result);

    std::unique_ptr<Ui::IndexedPickFormDvc> deviceform;
    std::unique_ptr<Ui::IndexedPickFormPkg> packageform;
    // Widgets of the form; null where the form has none.
    QLineEdit* keywordsEdit = nullptr;
    QCheckBox* wholeWordsCheck = nullptr;
    QCheckBox* modelsCheck = nullptr;
    QListWidget* catList = nullptr;
    QListWidget* subcatList = nullptr;
    QListWidget* typeList = nullptr;
    QListWidget* manList = nullptr;
    QTableWidget* resList = nullptr;
    QLabel* resCaption = nullptr;
    PreviewWidget* preview = nullptr;
    PreviewWidget* pcbPreview = nullptr;
    QComboBox* comboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    QLabel* statuslabel = nullptr; // over the results table
    QTimer keywordtimer;
    QTimer chunktimer; // one chain of chunks at a time
    int disconnected = 0; // depth of connectsignals(false)
    QAction* actions[COLUMNS] = {};
    RLIB_BASE* libraries; // not owned
    PICKBROWSER* browser; // not owned
    QString settingskey;
    QByteArray formname;

    PICKSEARCH finder;
    unsigned filterflags = 0;
    bool listingflag = false;
    QStringList headers; // titles of the results table's columns
    std::vector<FIELD> columns; // of the results table, in order
    QString sorttitle; // of the column the user sorted the table by; empty: none
    Qt::SortOrder sortorder = Qt::AscendingOrder;
    int rowsshown = 0;
    LIBBROWSEINFO packages; // the selected device's packagings, filled by the PCB preview

    QObject* importserver; // not owned
    QWidget* websearchbuttons = nullptr; // of the device form
    QLabel* webnote = nullptr;
    std::unique_ptr<QMenu> settingsmenu;
    QMovie* spinner = nullptr; // a child
    HighlighterDelegate* highlighter = nullptr; // a child
    std::vector<int> highlightedrows;
    QTimer websearchtimer;
    std::vector<WEBOFFER> services;
    ComponentWebSearch* currentservice = nullptr;
    bool websearchenabled = true;
    bool webmode = false;
    bool appending = false;
    int busy = 0; // web requests whose answer is awaited
    bool acceptpending = false; // OK waits for an import to finish
    QString lastinstalled; // partId of the part last handed over for import
    QString webcategoryfilter;
    QString webmanufacturerfilter;
};
