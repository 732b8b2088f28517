#pragma once

// The simulator options dialog ("tabbed_sodlg"): the preset selector with Load, OK and Cancel, and
// six pages of fields, each captioned with its property name in square brackets. Load applies the
// chosen preset to the pages' values and shows the result; OK takes the pages' values (a field that
// does not read as a number keeps the dialog open on it). The digital engine's page enables each
// seed, the scale and the limits only in the modes that use them.
// Callers: the design's and the system's simulator options, a graph's "Simulator Options".

#include <QString>
#include <vector>

#include "framework/appln/applndialog.h"
#include "schematic/sim/simoptions.h"

class PROPLIST;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class SimOptionsDialog : public APPLNDIALOG {
public:
    SimOptionsDialog(QWidget* parent, const QString& title, const SIMOPTIONS& options);

    // The pages' values; false (the record partly filled) when a field does not read, whose
    // property name then goes to *bad.
    bool values(SIMOPTIONS& options, QString* bad = nullptr) const;
    // Shows a record on the pages.
    void showoptions(const SIMOPTIONS& options);
    // Load: the chosen preset over the pages' values.
    void loadpreset();
    void accept() override;

    // The controls, for the tests.
    QTabWidget* tabs() const { return pages; }
    QComboBox* presetbox() const { return presets; }
    QPushButton* loadbutton() const { return load; }
    // The editor of a property's field (a QLineEdit, QSpinBox, QCheckBox or QComboBox); null when
    // none.
    QWidget* field(const char* property) const;
    QButtonGroup* initialvaluemodes() const { return initmodes; }
    QButtonGroup* delaymodes() const { return delays; }
    QWidget* initialseed() const;
    QWidget* delayscale() const;
    QWidget* delayseed() const;
    QWidget* lowerlimit() const;
    QWidget* upperlimit() const;

private:
    struct FIELDWIDGET {
        const char* property;
        QWidget* editor;
        QLabel* caption;
    };

    QWidget* addpage(const char* title);
    void builddigitalpage();
    void updateenabling();
    FIELDWIDGET* find(const char* property);
    const FIELDWIDGET* find(const char* property) const;

    QTabWidget* pages;
    QComboBox* presets;
    QPushButton* load;
    QButtonGroup* initmodes;
    QButtonGroup* delays;
    std::vector<FIELDWIDGET> widgets;
};

// Edits the options held in list. With a title: the dialog, and on OK the options written back
// into the list: 1, else 0 with the list untouched. Without one: the list gets every option,
// defaults for the absent ones and normalised values: 0.
int editsimoptions(QWidget* parent, const char* title, PROPLIST& list);
