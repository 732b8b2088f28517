// The sample search cache over a fixture tree of project files: the reading of one sample, the
// search texts, the category folders and their features, blocking and concurrent builds, and the
// ini file's round trip.
#include "shell/wizards/samplecache.h"
#include "shell/wizards/samplecachefile.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QtConcurrent/QtConcurrent>

#include <filesystem>
#include <fstream>

#include "shell/wizards/tests/wizardtesting.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using wizardtest::FIXTURESAMPLE;
using wizardtest::writeproject;

// Fixture: a SAMPLES folder holding good samples in two categories, a nested one, a loose file, an
// empty folder, a hidden folder and a file that is not an archive. Each test builds its cache from
// this tree.
class SampleCacheTree : public testing::Test {
protected:
    void SetUp() override
    {
        // The cache tests read SampleCache back through QVariant and QDataStream, which need the
        // types registered first.
        registersampletypes();
        root = vkt::test::makeTempSubfolder("SAMPLES");
        // The null title of Traffic Lights and the empty title of a.b both fall back to the file
        // name. The test below expects "Traffic Lights" and "a", the latter cut at the first dot.
        const FIXTURESAMPLE samples[] = {
            { "Basics/Traffic Lights.vktprj", nullptr, "Red, amber and green LEDS in turn",
                { "LEDS", "Timer" } },
            { "Basics/a.b.vktprj", "", "Blink blink blink", { "Timer" } },
            { "Basics/More/Deep.vktprj", "Deep One", "In a subfolder of its category", { "Nested" } },
            { "Micro/Blinky.vktprj", "Blinky", "A led that blinks", { "LED", "Timer" }, "PIC16" },
            { "Loose.vktprj", "Loose", "Lies directly in the samples folder", { "Stray" } },
        };
        for (const FIXTURESAMPLE& sample : samples)
            writeproject(root / sample.file, sample);
        // Empty has no sample but must still be listed as a category; .hidden and its sample must
        // not be.
        fs::create_directories(root / "Empty");
        fs::create_directories(root / ".hidden");
        writeproject(root / ".hidden" / "Secret.vktprj", { "Secret", "S", "hidden", { "Hidden" } });
        // A file with the project extension that cannot be opened as an archive, so its sample
        // must be dropped.
        std::ofstream(root / "Basics" / "Broken.vktprj") << "not a zip";
    }

    SampleCache build(bool concurrent)
    {
        // samplework fills categoryFeatures with the category folders while listing the files.
        // fillsamples then adds the parsed results to that same cache.
        SampleCache cache;
        const QList<SampleInfo> work
            = samplework(QString::fromStdString(root.string()), cache.categoryFeatures);
        QList<SampleInfo> results;
        if (concurrent) {
            // mapped keeps the results in the order of work, which lets the equal-builds test
            // compare the two caches index by index.
            QFuture<SampleInfo> future = QtConcurrent::mapped(work, parseSample);
            future.waitForFinished();
            results = future.results();
        } else {
            results = QtConcurrent::blockingMapped(work, parseSample);
        }
        fillsamples(cache, results);
        return cache;
    }

    // The pointer points into cache.samples, so it is valid only while that cache lives unchanged.
    static const SampleInfo* titled(const SampleCache& cache, const QString& title)
    {
        for (const SampleInfo& sample : cache.samples)
            if (sample.title == title)
                return &sample;
        return nullptr;
    }

    fs::path root;
};

TEST_F(SampleCacheTree, OneSampleIsReadWithItsTitleKeywordsAndController)
{
    const SampleCache cache = build(false);
    QStringList titles;
    for (const SampleInfo& sample : cache.samples)
        titles << sample.title;
    // Sorted because this test checks which samples were found, not the order they are stored in.
    titles.sort();
    // The damaged file is dropped; the loose and the hidden one are not found.
    EXPECT_EQ(titles, (QStringList { "Blinky", "Deep One", "Traffic Lights", "a" }));

    const SampleInfo* deep = titled(cache, "Deep One");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->category, "Basics") << "a subfolder belongs to its category";
    // Deep has no FIRMWARE.XML, so all three controller fields stay empty.
    EXPECT_TRUE(deep->family.isEmpty() && deep->device.isEmpty() && deep->compiler.isEmpty());
    const SampleInfo* blinky = titled(cache, "Blinky");
    ASSERT_NE(blinky, nullptr);
    EXPECT_EQ(blinky->keywords, (QStringList { "LED", "Timer" }));
    EXPECT_EQ(blinky->family, "PIC16");
    EXPECT_EQ(blinky->device, "PIC16F84");
    EXPECT_EQ(blinky->compiler, "ASM");
    EXPECT_TRUE(blinky->path.endsWith("/Micro/Blinky.vktprj"));
    // Reading a path that names no file returns a sample whose path is empty, the mark of a sample
    // to drop.
    EXPECT_EQ(parseSample(SampleInfo { blinky->path + "x", {}, {}, {}, "Micro", {}, {}, {} }).path, "");
}

TEST_F(SampleCacheTree, CategoriesAndKeywordsAreListedOnceInOrderOfFirstAppearance)
{
    const SampleCache cache = build(false);
    EXPECT_EQ(cache.categoryFeatures.keys(), (QStringList { "Basics", "Empty", "Micro" }));
    // Empty is a category with no features because no sample lies in it.
    EXPECT_TRUE(cache.categoryFeatures["Empty"].isEmpty());
    // "Timer" is shared by both categories: once in the list, once in each category's features.
    EXPECT_EQ(cache.keywords.count("Timer"), 1);
    // Traffic Lights and a.b both carry Timer, yet Basics lists it once.
    EXPECT_EQ(cache.categoryFeatures["Basics"].count("Timer"), 1);
    EXPECT_EQ(cache.categoryFeatures["Micro"], (QStringList { "LED", "Timer" }));
    EXPECT_FALSE(cache.keywords.contains("Stray"));
    EXPECT_FALSE(cache.keywords.contains("Hidden"));
}

// Words are upper-cased, duplicates are dropped, and runs of blanks or tabs only separate words.
// In the third case, "blink Blink BLINK" adds nothing after the title's BLINK, keyword Led repeats
// the description's LED, and device PIC repeats family PIC.
TEST(SampleSearchText, IsTheDistinctUpperCaseWordsEachBetweenBlanks)
{
    const struct {
        SampleInfo sample;
        const char* expected;
    } cases[] = {
        { { "/s/Basics/Traffic Lights.vktprj", "Traffic Lights", "", { "LEDS" }, "Basics", {}, {}, {} },
            " TRAFFIC LIGHTS BASICS LEDS " },
        { { "/s/B/a.b.vktprj", "a", "two  spaced\twords", {}, "B", {}, {}, {} }, " A TWO SPACED WORDS B " },
        { { "/s/B/x.vktprj", "Blink", "blink Blink BLINK led", { "Led" }, "B", "PIC", "PIC", "ASM" },
            " X BLINK LED B PIC ASM " },
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeSearchText(c.sample), c.expected) << c.sample.path.toStdString();
}

TEST_F(SampleCacheTree, BlockingAndConcurrentBuildsGiveEqualCaches)
{
    // Same tree, both ways of running parseSample: the caches must match field by field and in
    // sample order.
    const SampleCache blocking = build(false);
    const SampleCache concurrent = build(true);
    ASSERT_EQ(blocking.samples.size(), concurrent.samples.size());
    for (qsizetype i = 0; i < blocking.samples.size(); ++i)
        EXPECT_EQ(blocking.samples[i].path, concurrent.samples[i].path) << i;
    EXPECT_EQ(blocking.searchIndex, concurrent.searchIndex);
    EXPECT_EQ(blocking.categoryFeatures, concurrent.categoryFeatures);
    EXPECT_EQ(blocking.keywords, concurrent.keywords);
}

TEST_F(SampleCacheTree, TheIniFileGivesBackTheSameCache)
{
    const SampleCache built = build(true);
    // The data folder's "new/folder" part does not exist yet, so writing the file must create it.
    const QString data
        = QString::fromStdString(vkt::test::makeTempSubfolder("data").string()) + "/new/folder";
    EXPECT_FALSE(SampleCacheFile(data).value().isValid()) << "no file yet";
    ASSERT_TRUE(SampleCacheFile(data).setValue(built));
    // The file keeps the ini form QSettings reads and writes.
    const QVariant value = QSettings(data + "/" + SAMPLECACHEFILE, QSettings::IniFormat).value(SAMPLECACHEKEY);
    ASSERT_TRUE(value.isValid());
    EXPECT_EQ(SampleCacheFile(data).value().value<SampleCache>().samples.size(), built.samples.size());
    const SampleCache read = value.value<SampleCache>();
    ASSERT_EQ(read.samples.size(), built.samples.size());
    for (qsizetype i = 0; i < built.samples.size(); ++i) {
        EXPECT_EQ(read.samples[i].path, built.samples[i].path);
        EXPECT_EQ(read.samples[i].title, built.samples[i].title);
        EXPECT_EQ(read.samples[i].description, built.samples[i].description);
        EXPECT_EQ(read.samples[i].keywords, built.samples[i].keywords);
        EXPECT_EQ(read.samples[i].category, built.samples[i].category);
        EXPECT_EQ(read.samples[i].family, built.samples[i].family);
    }
    EXPECT_EQ(read.searchIndex, built.searchIndex);
    EXPECT_EQ(read.categoryFeatures, built.categoryFeatures);
    EXPECT_EQ(read.keywords, built.keywords);

    ASSERT_TRUE(SampleCacheFile(data).remove());
    // After remove, the next read finds no file again, just as before the first write.
    EXPECT_FALSE(SampleCacheFile(data).value().isValid()) << "removed";
}

TEST(SampleCacheStream, ADamagedValueReadsAsAnEmptyCache)
{
    registersampletypes();
    SampleCache cache;
    cache.keywords = { "kept?" };
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QMap<int, QString> { { 0, " A " } } << quint32(1000000);
    }
    QDataStream in(bytes);
    in >> cache;
    EXPECT_TRUE(cache.samples.isEmpty());
    EXPECT_TRUE(cache.incomplete());
    EXPECT_TRUE(cache.keywords.isEmpty());
}

} // namespace
