// The build's help folder as a reader walks it: every address a page names (links, pictures, the
// stylesheet) is there, an anchor names an id of its page, and every page is reached from the
// contents; and the tutorial's first page rendered with its picture, kept as
// build/artifacts/help-tutorial.png.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "resources/help/tests/helppages.h"

namespace {

namespace fs = std::filesystem;

const fs::path help = helptest::helpfolder();

bool external(const std::string& address)
{
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0 || address.rfind("mailto:", 0) == 0;
}

// A picture of the tutorial, which only a run under Xvfb takes.
bool tutorialpicture(const fs::path& target)
{
    return target.parent_path().filename() == "TAVITUT" && target.filename().string().rfind("tutorial-", 0) == 0
        && target.extension() == ".png";
}

TEST(HelpLinks, EveryAddressOfAPageIsThereAndEveryPageIsReachedFromTheContents)
{
    const std::vector<fs::path> all = helptest::pages(help);
    ASSERT_FALSE(all.empty()) << help;
    std::set<fs::path> linked;
    for (const fs::path& page : all) {
        const std::string html = helptest::readtext(page);
        for (const std::string& address : helptest::addresses(html)) {
            ASSERT_FALSE(address.empty()) << page;
            EXPECT_FALSE(external(address)) << page << " leaves the help: " << address;
            if (external(address))
                continue;
            const size_t hash = address.find('#');
            const std::string file = address.substr(0, hash);
            const fs::path target = file.empty() ? page : (page.parent_path() / file).lexically_normal();
            EXPECT_EQ(target.string().rfind(help.string(), 0), 0u) << page << ": " << address;
            if (!fs::is_regular_file(target)) {
                if (!(tutorialpicture(target) && !helptest::tutorialpictures()))
                    ADD_FAILURE() << page << ": " << address << " is not there";
                continue;
            }
            if (target.extension() == ".html")
                linked.insert(target);
            if (hash != std::string::npos) {
                EXPECT_NE(helptest::readtext(target).find("id=\"" + address.substr(hash + 1) + "\""), std::string::npos)
                    << page << ": " << address;
            }
        }
    }
    // Pages reached from the contents, following links.
    std::set<fs::path> reached { help / "VKT" / "index.html" };
    std::vector<fs::path> next(reached.begin(), reached.end());
    while (!next.empty()) {
        const fs::path page = next.back();
        next.pop_back();
        for (const std::string& address : helptest::addresses(helptest::readtext(page))) {
            const std::string file = address.substr(0, address.find('#'));
            const fs::path target = (page.parent_path() / file).lexically_normal();
            if (!file.empty() && target.extension() == ".html" && fs::is_regular_file(target)
                && reached.insert(target).second)
                next.push_back(target);
        }
    }
    for (const fs::path& page : all)
        EXPECT_TRUE(reached.count(page)) << page << " is not reached from the contents";
}

TEST(HelpLinks, TheTutorialsFirstPageRendersWithItsPicture)
{
    const fs::path page = help / "TAVITUT" / "index.html";
    QTextDocument document;
    document.setDefaultStyleSheet(QString::fromStdString(helptest::readtext(help / "help.css")));
    document.setBaseUrl(QUrl::fromLocalFile(QString::fromStdString((help / "TAVITUT").string() + "/")));
    document.setHtml(QString::fromStdString(helptest::readtext(page)));
    document.setTextWidth(760);
    // The document keeps a picture as its file's bytes or as the image read from them.
    const QVariant loaded = document.resource(QTextDocument::ImageResource, QUrl("tutorial-empty.png"));
    const QImage picture = loaded.canConvert<QImage>() && !loaded.value<QImage>().isNull()
        ? loaded.value<QImage>()
        : QImage::fromData(loaded.toByteArray());
    if (helptest::tutorialpictures()) {
        EXPECT_FALSE(picture.isNull()) << "the first step's picture";
    }

    QImage image(document.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    painter.end();
    EXPECT_GT(image.height(), 400);
    const fs::path artifact = fs::path(VKT_ARTIFACTS_DIR) / "help-tutorial.png";
    EXPECT_TRUE(image.save(QString::fromStdString(artifact.string())));
}

} // namespace
