#include "tree/boxfree.h"

#include <map>
#include <set>

#include "tree/sources.h"

namespace vkt::tree {

namespace {

// Finds the chain from a header of the tree to a box header, remembering each header's answer.
class BOXSEARCH {
public:
    explicit BOXSEARCH(const std::filesystem::path& top)
        : top(top)
    {
    }

    // The chain from the file (relative to top) to a box header; empty when it reaches none.
    std::string chainfrom(const std::string& file)
    {
        if (const auto known = answers.find(file); known != answers.end())
            return known->second;
        // A header met again while its own search runs adds nothing to it.
        answers[file] = "";
        const std::string text = readtext(top / file);
        std::string chain;
        for (const std::string& include : angledincludes(text))
            if (isboxheader(include)) {
                chain = "<" + include + ">";
                break;
            }
        for (const std::string& include : quotedincludes(text)) {
            if (!chain.empty())
                break;
            if (isboxheader(include))
                chain = include;
            else if (std::filesystem::is_regular_file(top / include))
                if (const std::string below = chainfrom(include); !below.empty())
                    chain = include + " > " + below;
        }
        answers[file] = chain;
        return chain;
    }

private:
    std::filesystem::path top;
    std::map<std::string, std::string> answers;
};

} // namespace

bool isboxheader(const std::string& include)
{
    static const std::set<std::string> headers = { "platform/win/messagebox.h", "platform/tirsk/reporting.h",
        "framework/appln/applndialog.h", "QMessageBox", "QDialog", "QFileDialog", "QInputDialog",
        "QErrorMessage", "QProgressDialog", "QColorDialog", "QFontDialog", "QWizard", "QtWidgets" };
    std::string name = include;
    if (name.starts_with("QtWidgets/"))
        name.erase(0, 10);
    // The dialog library's interfaces that a module implements open nothing.
    const bool interface = name == "platform/drelm/formfactory.h" || name == "platform/drelm/formcallback.h";
    return headers.count(name) || (name.starts_with("platform/drelm/") && !interface);
}

std::vector<BOXFAULT> boxfaults(const std::filesystem::path& top, const std::vector<std::string>& folders)
{
    BOXSEARCH search(top);
    std::vector<BOXFAULT> faults;
    for (const std::string& file : productsources(top)) {
        bool inside = false;
        for (const std::string& folder : folders)
            inside = inside || file.starts_with(folder);
        if (!inside)
            continue;
        if (const std::string chain = search.chainfrom(file); !chain.empty())
            faults.push_back({ file, chain });
    }
    return faults;
}

} // namespace vkt::tree
