#pragma once

// The sample projects browser: the samples found by words, category and feature, their details,
// and the chosen one's path for the caller to open. It owns the sample search cache, which it reads
// from the cache file or builds from the samples folder, and offers the description editor and the
// cache's rebuild as two links of its details label to whoever maintains the samples.

#include <QString>

#include <memory>

#include "framework/appln/applndialog.h"
#include "shell/wizards/samplecache.h"
#include "shell/wizards/samplecachefile.h"

namespace Ui {
class SampleProjectBrowser;
}

class SampleProjectBrowser : public APPLNDIALOG {
    Q_OBJECT

public:
    static constexpr int HELPID = 8;

    // samplesRoot: the samples folder; dataFolder: where the cache file lies (both with '/').
    SampleProjectBrowser(const QString& samplesRoot, const QString& dataFolder);
    ~SampleProjectBrowser() override;

    // Fills the dialog from the cache, building the cache first when the file holds none.
    void initialise();
    // Offers the description editor and the cache's rebuild as links of the details label.
    void setSampleTools(bool on);
    // Builds the cache: on the thread pool, the browser deleting itself once it is stored
    // (concurrent), or at once on this thread.
    void beginConstructSearchCache(bool concurrent);
    // The chosen sample's project file; empty until a sample was opened.
    const QString& selectedPath() const { return selected; }
    const SampleCache& searchCache() const { return cache; }

    Ui::SampleProjectBrowser& form() const { return *ui; }

public slots:
    void currentCategoryChanged(const QString& category);
    void updateSamplesList();
    void applySearchFilter();
    void showDetails();
    void openSample();
    void runTool(const QString& link);
    void endConstructSearchCache();

private:
    void updateCategoryList();
    void updateFeatureList();
    // The sample of the current row; -1, after telling the user when no row is current.
    int selectedSampleIndex();
    void editDescription();
    void reloadCache();
    // The results of a build become the cache, which is stored.
    void fillSearchCache(const QList<SampleInfo>& results);
    // The stored cache written, or kept for this run alone when the data folder takes no file.
    void storecache();

    std::unique_ptr<Ui::SampleProjectBrowser> ui;
    QString samplesRoot;
    QString dataFolder;
    QString selected;
    SampleCache cache;
    SampleCacheFile cacheSettings;
};
