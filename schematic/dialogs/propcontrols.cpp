#include "schematic/dialogs/propcontrols.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QStyle>

#include <cmath>
#include <cstdlib>

#include <strings.h>

#include "core/text/format.h"
#include "core/text/values.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/combobox.h"
#include "platform/drelm/fileselector.h"
#include "platform/hulvane/propdef.h"
#include "platform/win/window.h"
#include "schematic/dialogs/hostedcontrol.h"
#include "schematic/dialogs/packagesel.h"

namespace {

constexpr const char* TRUTHS[] = { "TRUE", "T", "ON", "YES", "Y", "1", "HIGH" };
constexpr const char* FALSEHOODS[] = { "FALSE", "F", "OFF", "NO", "N", "0", "LOW" };

bool isone(const std::string& value, const char* const (&words)[7])
{
    for (const char* word : words)
        if (strcasecmp(value.c_str(), word) == 0)
            return true;
    return false;
}

bool usescombo(const PROPDEF& def)
{
    return strcasecmp(def.name.c_str(), "VALUE") == 0 || def.editmode == 2;
}

// The two choices of a boolean shown as a combo, false first.
std::vector<std::string> booleanchoices(const PROPDEF& def)
{
    switch (def.type) {
    case PROPDEF::HIGHLOW:
        return { "Low", "High" };
    case PROPDEF::TRUEFALSE:
        return { "False", "True" };
    default:
        return { "No", "Yes" };
    }
}

bool isboolean(int type)
{
    return type >= PROPDEF::CHECKBOX && type <= PROPDEF::TRUEFALSE;
}

// The choices a list combo offers after "(None)"; empty for the controls that are no list.
std::vector<std::string> choicesof(const PROPDEF& def)
{
    if (isboolean(def.type))
        return def.type == PROPDEF::CHECKBOX && !usescombo(def) ? std::vector<std::string>()
                                                                : booleanchoices(def);
    switch (def.type) {
    case PROPDEF::KEYWORD:
    case PROPDEF::KEYEDIT:
        return keywordvalues(def);
    case PROPDEF::STATE: {
        std::vector<std::string> states;
        for (int level = DS_PLO; level <= DS_PHI; ++level)
            states.push_back(pallex_state(DSTATES(level)));
        return states;
    }
    case PROPDEF::TRACE:
        return { PROPDEF::tracemodenames[1], PROPDEF::tracemodenames[2], PROPDEF::tracemodenames[3] };
    default:
        return {};
    }
}

bool islist(const PROPDEF& def)
{
    return !choicesof(def).empty() || def.type == PROPDEF::KEYWORD || def.type == PROPDEF::KEYEDIT;
}

QComboBox* comboof(const CONTROL& control)
{
    return qobject_cast<QComboBox*>(control.getwidget());
}

void browse(QLineEdit& edit, const PROPDEF& def)
{
    std::string folder, description, extension;
    def.getfnargs(folder, description, extension);
    const std::string filter = (description.empty() ? "Files" : description) + "/"
        + (extension.empty() ? "*.*" : extension) + "/All Files/*.*";
    const std::string current = expandedpath(edit.text().toStdString());
    FILESELECTOR selector("Select File", filter.c_str(), nullptr,
        current.empty() ? expandedpath(folder).c_str() : current.c_str());
    if (selector.open(nullptr))
        edit.setText(QString::fromStdString(rootedpath(selector.getpath())));
}

const char* rootpath()
{
    APPLNPROCESS* process = getapplnprocess();
    return process ? process->getrootpath() : "";
}

} // namespace

std::string rootedpath(const std::string& path)
{
    std::string root = rootpath();
    while (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    if (root.empty() || path.size() <= root.size()
        || strncasecmp(path.c_str(), root.c_str(), root.size()) != 0
        || (path[root.size()] != '\\' && path[root.size()] != '/'))
        return path;
    return "~" + path.substr(root.size());
}

std::string expandedpath(const std::string& path)
{
    if (path.empty() || path[0] != '~')
        return path;
    std::string root = rootpath();
    while (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    return root + path.substr(1);
}

std::string proplabel(const PROPDEF& def)
{
    std::string label = def.description.empty() ? def.name : def.description;
    if (!label.empty() && std::string(":?.!").find(label.back()) != std::string::npos)
        return label;
    const bool question = def.type == PROPDEF::CHECKBOX || def.type == PROPDEF::YESNO;
    return label + (question ? "?" : ":");
}

std::vector<std::string> keywordvalues(const PROPDEF& def)
{
    int count = 0;
    std::string text;
    std::vector<std::string> values;
    if (!def.getkwdargs(count, text))
        return values;
    // Items separated by commas outside double quotes, each a keyword with an optional "=value".
    std::string item;
    bool quoted = false;
    auto finish = [&] {
        const size_t equals = item.find('=');
        std::string shown = equals == std::string::npos ? item : item.substr(equals + 1);
        shown.erase(0, shown.find_first_not_of(' '));
        shown.erase(shown.find_last_not_of(' ') + 1);
        if (shown.size() >= 2 && shown.front() == '"' && shown.back() == '"')
            shown = shown.substr(1, shown.size() - 2);
        if (!shown.empty())
            values.push_back(shown);
        item.clear();
    };
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
            finish();
        else
            item += c;
    }
    finish();
    return values;
}

CONTROL* makepropctrl(HWND parent, const PROPDEF& def, int id, int x, int y, int width, int height)
{
    if (def.type < 0 || def.type >= PROPDEF::TYPES)
        return nullptr;
    CONTROL* control = nullptr;
    if (def.type == PROPDEF::PACKAGE) {
        auto* selector = new PACKAGESEL(parent, id);
        std::string names;
        for (const std::string& name : keywordvalues(def))
            names += name + ",";
        selector->addnames(names.c_str());
        control = selector;
    } else if (def.type == PROPDEF::CHECKBOX && !usescombo(def)) {
        control = new HOSTEDCONTROL(parent, id, CK_CHECKBOX, new QCheckBox);
    } else if (islist(def)) {
        const bool editable = def.type == PROPDEF::KEYEDIT;
        auto* combo
            = new COMBOBOX(parent, WS_CHILD | WS_VISIBLE | (editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST), id);
        if (QComboBox* list = comboof(*combo)) {
            if (editable && list->lineEdit()) {
                list->lineEdit()->setPlaceholderText(PROPNONETEXT);
                list->lineEdit()->setMaxLength(PROPTEXTMAX);
            } else {
                list->addItem(PROPNONETEXT);
            }
            for (const std::string& choice : choicesof(def))
                list->addItem(QString::fromStdString(choice));
            list->setCurrentIndex(editable ? -1 : 0);
        }
        control = combo;
    } else {
        auto* edit = new QLineEdit;
        edit->setPlaceholderText(PROPNONETEXT);
        edit->setMaxLength(PROPTEXTMAX);
        if (def.type == PROPDEF::INTEGER) {
            int low = 0, high = 0;
            def.getintlimits(low, high);
            edit->setValidator(new QIntValidator(low, high, edit));
        } else if (def.type == PROPDEF::FILENAME) {
            QAction* find = edit->addAction(
                QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
            find->setToolTip("Choose a file");
            QObject::connect(find, &QAction::triggered, edit, [edit, def] { browse(*edit, def); });
        }
        control = new HOSTEDCONTROL(parent, id, CK_EDIT, edit);
    }
    MoveWindow(control->gethwnd(), x, y, width, height, TRUE);
    return control;
}

void loadvalue(CONTROL& control, const PROPDEF& def, const std::string& value)
{
    if (auto* selector = dynamic_cast<PACKAGESEL*>(&control)) {
        selector->settext(value.c_str());
        return;
    }
    if (control.getkind() == CK_CHECKBOX) {
        control.check(isone(value, TRUTHS));
        return;
    }
    QComboBox* list = comboof(control);
    if (!list) {
        control.settext(value.c_str());
        return;
    }
    if (list->isEditable()) {
        list->setEditText(QString::fromStdString(value));
        return;
    }
    if (value.empty()) {
        list->setCurrentIndex(0);
        return;
    }
    int index = -1;
    if (isboolean(def.type) && (isone(value, TRUTHS) || isone(value, FALSEHOODS)))
        index = isone(value, TRUTHS) ? 2 : 1;
    else if (def.type == PROPDEF::TRACE && value.size() == 1 && value[0] >= '1' && value[0] <= '3')
        index = value[0] - '0';
    else if (def.type == PROPDEF::STATE && pallex_state(value.c_str()) != DS_NONE)
        index = list->findText(pallex_state(pallex_state(value.c_str())), Qt::MatchFixedString);
    else
        index = list->findText(QString::fromStdString(value), Qt::MatchFixedString);
    if (index < 0) {
        list->addItem(QString::fromStdString(value));
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

std::string storevalue(const CONTROL& control, const PROPDEF& def)
{
    if (const auto* selector = dynamic_cast<const PACKAGESEL*>(&control))
        return selector->gettext();
    if (control.getkind() == CK_CHECKBOX)
        return control.ischecked() ? "TRUE" : "FALSE";
    QComboBox* list = comboof(control);
    if (!list || list->isEditable())
        return control.text();
    const int index = list->currentIndex();
    if (index <= 0)
        return "";
    const std::string shown = list->itemText(index).toStdString();
    const int offered = int(choicesof(def).size());
    if (isboolean(def.type) && index <= 2) {
        if (def.type == PROPDEF::CHECKBOX)
            return index == 2 ? "TRUE" : "FALSE";
        return QString::fromStdString(shown).toUpper().toStdString();
    }
    if (def.type == PROPDEF::TRACE && index <= offered)
        return std::to_string(index);
    return shown;
}

bool isvalidvalue(const CONTROL& control, const PROPDEF& def)
{
    if (def.type != PROPDEF::INTEGER && def.type != PROPDEF::FLOAT)
        return true;
    const std::string text = storevalue(control, def);
    if (text.find_first_not_of(' ') == std::string::npos)
        return true;
    if (def.type == PROPDEF::INTEGER) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        int low = 0, high = 0;
        def.getintlimits(low, high);
        return end && *end == 0 && value >= low && value <= high;
    }
    char* cursor = const_cast<char*>(text.c_str());
    double value = 0;
    double low = 0, high = 0;
    def.getfplimits(low, high);
    return getval(&cursor, &value) && std::isfinite(value) && value >= low && value <= high;
}
