/*
 * Tests the iCloud Drive and Photos safety screens. Each test stores scan results, or runs a scan,
 * through a UiTestModel and reads metric tiles, panels, lists and buttons back by object name.
 * expectMetrics compares each named tile's value and detail text. Running scans are held part way
 * with a Gate, so progress panels and disabled buttons can be inspected before the test releases
 * the scanner. The scan-limit test shows one stored scan feeding both the iCloud screen and the
 * dashboard.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include "core/photos/PhotoLibrary.h"

#include "tests/support/StoredStateFixtures.h"
#include "tests/ui/UiTestModel.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMBadge.h"
#include "ui/components/TMButton.h"
#include "ui/screens/dashboard/DashboardView.h"
#include "ui/screens/safety/ICloudDriveSafetyView.h"
#include "ui/screens/safety/ICloudFileResultsList.h"
#include "ui/screens/safety/PhotosSafetyView.h"

namespace tallowmere {
namespace {

using testing::child;
using testing::settle;
using testing::shownText;
using testing::shownWidgets;

// One tile's expected texts; name is the tile's object name.
struct MetricTexts {
    const char* name;
    QString value;
    QString detail;
};

// Checks only the tiles listed. SCOPED_TRACE names the tile in any failure, and ASSERT_NE ends the
// test before a missing tile is dereferenced.
void expectMetrics(const QWidget& view, const std::vector<MetricTexts>& metrics) {
    for (const MetricTexts& metric : metrics) {
        SCOPED_TRACE(metric.name);
        auto* tile = child<QWidget>(view, metric.name);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(shownText(*tile, "metricValue"), metric.value);
        EXPECT_EQ(shownText(*tile, "metricDetail"), metric.detail);
    }
}

class ICloudDriveSafetyViewTest : public testing::ScreenTest<ICloudDriveSafetyView> {};

TEST_F(ICloudDriveSafetyViewTest, BeforeAnyScanEverythingIsZero) {
    ICloudDriveSafetyView& view = show();
    expectMetrics(
        view, {
                  {"metricScannedFiles", "0", "Tallowmere did not modify your files."},
                  {"metricLocalFiles", "0", "These files appear local."},
                  {"metricCloudOnlyFiles", "0", "These files may only exist in iCloud."},
                  {"metricWaitingItems", "0", "These items may be waiting to upload or download."},
              });
    // With no scan, the cloud-only and scanning panels stay hidden, and the file list gives way to
    // an empty-state message.
    EXPECT_FALSE(child<QWidget>(view, "cloudOnlyPanel")->isVisibleTo(&view));
    EXPECT_FALSE(child<QWidget>(view, "scanningPanel")->isVisibleTo(&view));
    EXPECT_EQ(shownText(view, "fileResultsEmpty"),
              "Run a scan to see file-level iCloud Drive results.");
    EXPECT_FALSE(child<QWidget>(view, "fileResultsList")->isVisibleTo(&view));
    EXPECT_EQ(shownText(view, "scanRootsEmpty"),
              "No iCloud Drive folders are selected. Add a folder to start a read-only scan.");
    // With nothing scanning, the run button shows its idle caption and is enabled, even though no
    // folder is selected yet.
    auto* run = child<TMButton>(view, "runScanButton");
    EXPECT_EQ(run->text(), "Run scan");
    EXPECT_TRUE(run->isEnabled());
}

TEST_F(ICloudDriveSafetyViewTest, ScannedStateShowsCountsPanelAndTheNewestHundredRows) {
    ICloudDriveSafetyView& view = show();
    // 1,204 rows: per five, two local, one downloaded, one cloud-only, one waiting to upload.
    m_model.storeICloudScan(testing::UiTestModel::fileResults(
        1204,
        {ICloudFileState::localCurrent, ICloudFileState::cloudOnly, ICloudFileState::downloaded,
         ICloudFileState::localCurrent, ICloudFileState::waitingToUpload}));
    settle();

    // The five-state pattern repeats 240 times, with four rows left over (local, cloud-only,
    // downloaded, local). Downloaded counts as local, so local = 240×3 + 3 = 723, cloud-only = 240
    // + 1 = 241 and waiting = 240, which sum to 1,204.
    expectMetrics(
        view,
        {
            {"metricScannedFiles", "1,204", "Tallowmere did not modify your files."},
            {"metricLocalFiles", "723", "These files appear local."},
            {"metricCloudOnlyFiles", "241", "These files may only exist in iCloud."},
            {"metricWaitingItems", "240", "These items may be waiting to upload or download."},
        });
    auto* cloudOnly = child<QWidget>(view, "cloudOnlyPanel");
    // Once any cloud-only file exists, its panel shows with the local-copy heading.
    EXPECT_TRUE(cloudOnly->isVisibleTo(&view));
    EXPECT_EQ(shownText(*cloudOnly, "cloudOnlyHeading"),
              "Cloud-only files need a local copy before backup.");
    EXPECT_EQ(shownText(*cloudOnly, "cloudOnlyCaption"),
              "Tallowmere does not force downloads or change your files.");

    EXPECT_FALSE(child<QLabel>(view, "fileResultsEmpty")->isVisibleTo(&view));
    auto* list = child<ICloudFileResultsList>(view, "fileResultsList");
    ASSERT_TRUE(list->isVisibleTo(&view));
    // The model keeps only 100 of the 1,204 results, and the list shows exactly those.
    const auto& results = m_model->iCloudFileResults();
    ASSERT_EQ(results.size(), 100u);
    const QAbstractItemModel* rows = list->model();
    ASSERT_EQ(rows->rowCount(), 100);
    // The first, second, a middle and the last row are each checked against the model's result at
    // the same index, one item role at a time.
    for (const int i : {0, 1, 57, 99}) {
        SCOPED_TRACE(i);
        const QModelIndex index = rows->index(i, 0);
        const auto& result = results[static_cast<std::size_t>(i)];
        EXPECT_EQ(index.data(Qt::DisplayRole).toString().toStdString(), result.displayName);
        EXPECT_EQ(index.data(ICloudFileResultsModel::PathRole).toString().toStdString(),
                  result.path);
        EXPECT_EQ(index.data(ICloudFileResultsModel::ReasonRole).toString().toStdString(),
                  result.reason);
        EXPECT_EQ(index.data(ICloudFileResultsModel::StateTextRole).toString().toStdString(),
                  displayName(result.state));
    }
    // The list is as tall as its rows: the screen scrolls, not the list.
    EXPECT_EQ(list->height(), 100 * list->sizeHintForRow(0));
}

TEST_F(ICloudDriveSafetyViewTest, ACancelledScanOnlyChangesTheScannedFilesDetail) {
    ICloudDriveSafetyView& view = show();
    // A cancelled scan of three local files: only the scanned-files detail changes, to say the
    // scan was incomplete, while the counts stay as stored.
    m_model.storeICloudScan(testing::UiTestModel::fileResults(3, {ICloudFileState::localCurrent}),
                            ScanRunStatus::cancelled);
    settle();
    expectMetrics(view, {
                            {"metricScannedFiles", "3", "Last scan was incomplete."},
                            {"metricLocalFiles", "3", "These files appear local."},
                        });
    EXPECT_FALSE(child<QWidget>(view, "cloudOnlyPanel")->isVisibleTo(&view));
}

TEST_F(ICloudDriveSafetyViewTest, ScanFoldersAreListedOncePerFolderAndRemovedByTheFirst) {
    // The same folder twice: once detected with a trailing separator, once added.
    m_model.upsertDetectedRoot("/home/tester/Desktop/", "Desktop", ICloudScanRootKind::desktop);
    m_model.addUserRoot("/home/tester/Desktop");
    m_model.addUserRoot("/home/tester/Projects");
    // Three roots are stored, with the detected one first.
    ASSERT_EQ(m_model->iCloudScanRoots().size(), 3u);
    const ICloudScanRoot first = m_model->iCloudScanRoots().front();
    ASSERT_TRUE(first.isDetected);

    ICloudDriveSafetyView& view = show();
    const auto rows = shownWidgets(view, QStringLiteral("scanRootRow"));
    // The detected Desktop with its trailing separator and the added Desktop are the same folder,
    // so the screen lists two rows. The first keeps the detected root's name, detail, unaltered
    // path and icloud symbol.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(child<QLabel>(view, "scanRootsEmpty")->isVisibleTo(&view));
    EXPECT_EQ(shownText(*rows[0], "rootName"), "Local Desktop");
    EXPECT_EQ(shownText(*rows[0], "rootDetail"), "Local folder");
    EXPECT_EQ(child<ElidedLabel>(*rows[0], "rootPath")->text(), "/home/tester/Desktop/");
    EXPECT_EQ(child<SymbolView>(*rows[0], "rootSymbol")->symbolName(), "icloud");
    EXPECT_EQ(shownText(*rows[1], "rootName"), "Projects");
    EXPECT_EQ(shownText(*rows[1], "rootDetail"), "Added folder");
    EXPECT_EQ(child<SymbolView>(*rows[1], "rootSymbol")->symbolName(), "folder");
    auto* remove = child<TMButton>(*rows[0], "removeRootButton");
    EXPECT_EQ(remove->toolTip(), "Remove from Tallowmere scan list");

    // Removing through the first row deletes the detected root by its id.
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    const auto& roots = m_model->iCloudScanRoots();
    EXPECT_TRUE(std::none_of(roots.begin(), roots.end(),
                             [&first](const ICloudScanRoot& r) { return r.id == first.id; }));
    EXPECT_EQ(m_model->statusMessage(),
              "Removed Desktop from scan roots. Files were not modified.");
    // The added root with the same folder is what remains of it.
    const auto after = shownWidgets(view, QStringLiteral("scanRootRow"));
    // Still two rows: the added root for the same folder now fills the Desktop row, with its own
    // name and detail.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(shownText(*after[0], "rootName"), "Desktop");
    EXPECT_EQ(shownText(*after[0], "rootDetail"), "Added folder");
}

TEST_F(ICloudDriveSafetyViewTest, AddFolderAsksForAFolderAndAddsTheChosenOne) {
    ICloudDriveSafetyView& view = show();
    auto* add = child<TMButton>(view, "addFolderButton");
    EXPECT_EQ(add->text(), "Add folder");

    // A nullopt answer means the chooser was cancelled; nothing is added.
    m_chooser->answer = std::nullopt;
    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    EXPECT_TRUE(m_model->iCloudScanRoots().empty()) << "cancelling adds nothing";

    // The chosen path has a ".." segment. It is stored resolved, as /home/tester/Photo Exports,
    // and the status message uses its last component.
    m_chooser->answer = "/home/tester/Music/../Photo Exports";
    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    // Both clicks sent a request. The last one asks for directories only, without allowing new
    // ones to be created.
    ASSERT_EQ(m_chooser->requests.size(), 2u);
    const OpenPanelRequest& request = m_chooser->requests.back();
    EXPECT_EQ(request.title, "Choose a Folder to Scan");
    EXPECT_EQ(request.prompt, "Add Folder");
    EXPECT_TRUE(request.canChooseDirectories);
    EXPECT_FALSE(request.canChooseFiles);
    EXPECT_FALSE(request.canCreateDirectories);

    ASSERT_EQ(m_model->iCloudScanRoots().size(), 1u);
    EXPECT_EQ(m_model->iCloudScanRoots()[0].path, "/home/tester/Photo Exports");
    EXPECT_EQ(m_model->statusMessage(), "Added Photo Exports to scan roots.");
    const auto rows = shownWidgets(view, QStringLiteral("scanRootRow"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(shownText(*rows[0], "rootName"), "Photo Exports");
}

TEST_F(ICloudDriveSafetyViewTest, WhileAScanRunsItsProgressShowsAndCancelStopsIt) {
    testing::Gate gate;
    // 80 files with the gate at the 60th, so the scan pauses after its 50-row progress report and
    // before it can finish.
    m_model.addScannableFolder("/home/tester/Documents", 80, &gate, 60);
    ICloudDriveSafetyView& view = show();
    auto* run = child<TMButton>(view, "runScanButton");
    auto* panel = child<QWidget>(view, "scanningPanel");

    QTest::mouseClick(run, Qt::LeftButton);
    // Unlike the popover's scan, this click leaves the model scanning at once.
    ASSERT_TRUE(m_model->isScanning());
    // The scanner reports the root, then every 50 rows; it waits before the 60th file.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return gate.reached() && m_model->scanProgress().scannedItemCount >= 50; }, 20000));
    settle();
    EXPECT_EQ(run->text(), "Scanning");
    // While scanning, the run button shows "Scanning" and is disabled.
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(panel->isVisibleTo(&view));
    EXPECT_EQ(shownText(*panel, "scanningHeading"), "Scanning iCloud Drive");
    EXPECT_EQ(shownText(*panel, "scanningDetail"), "Documents");
    // Each progress cell is read as label=value, so order and numbers are compared in one vector.
    // Cloud-only and unknown are expected to stay 0 for this folder.
    std::vector<QString> counts;
    for (QWidget* cell : shownWidgets(*panel, QStringLiteral("progressCount"))) {
        counts.push_back(shownText(*cell, "progressCountLabel") + QLatin1Char('=') +
                         shownText(*cell, "progressCountValue"));
    }
    const auto& progress = m_model->scanProgress();
    EXPECT_EQ(counts,
              (std::vector<QString>{QStringLiteral("Scanned=%1").arg(progress.scannedItemCount),
                                    QStringLiteral("Local=%1").arg(progress.localAvailableCount),
                                    QStringLiteral("Cloud-only=0"), QStringLiteral("Unknown=0")}));

    EXPECT_TRUE(testing::saveScreenshot(view, "icloud-drive-safety-scanning.png"));

    QTest::mouseClick(child<TMButton>(*panel, "cancelScanButton"), Qt::LeftButton);
    // The cancel message is set on the click, before the gate is opened and the scanner resumes.
    EXPECT_EQ(m_model->statusMessage(), "Cancelling scan...");
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model->isScanning(); }, 20000));
    settle();
    // Once the cancelled scan has stopped, the panel hides and the run button returns to its idle
    // caption.
    EXPECT_EQ(m_model->statusMessage(), "Scan cancelled. Tallowmere did not modify your files.");
    EXPECT_FALSE(panel->isVisibleTo(&view));
    EXPECT_EQ(run->text(), "Run scan");
    EXPECT_TRUE(run->isEnabled());
    auto* scanned = child<QWidget>(view, "metricScannedFiles");
    EXPECT_EQ(shownText(*scanned, "metricDetail"), "Last scan was incomplete.");
    // The incomplete scan stored fewer than the folder's 80 files.
    EXPECT_LT(m_model->iCloudSummary()->scannedItemCount, 80);
}

TEST_F(ICloudDriveSafetyViewTest, RunScanFillsTheScreen) {
    m_model.addScannableFolder("/home/tester/Documents", 12);
    ICloudDriveSafetyView& view = show();
    QTest::mouseClick(child<TMButton>(view, "runScanButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model->isScanning(); }, 20000));
    settle();
    // A finished scan of twelve local files fills the counts and the completion message.
    EXPECT_EQ(m_model->statusMessage(), "Scan finished. Tallowmere did not modify your files.");
    expectMetrics(view, {
                            {"metricScannedFiles", "12", "Tallowmere did not modify your files."},
                            {"metricLocalFiles", "12", "These files appear local."},
                        });
    // The page of rows is read off the main thread after the scan is stored.
    QTRY_COMPARE(child<ICloudFileResultsList>(view, "fileResultsList")->model()->rowCount(), 12);
}

TEST_F(ICloudDriveSafetyViewTest, ResultsAreCountedFilteredAndSearchedAPageAtATime) {
    // 50,000 rows, every fourth cloud-only: "Report 1.pdf" ... "Report 50000.pdf".
    m_model.storeICloudScan(testing::UiTestModel::fileResults(
        50'000, {ICloudFileState::localCurrent, ICloudFileState::localCurrent,
                 ICloudFileState::localCurrent, ICloudFileState::cloudOnly}));
    ICloudDriveSafetyView& view = show();
    auto* list = child<ICloudFileResultsList>(view, "fileResultsList");
    const auto firstName = [list] {
        return list->model()->index(0, 0).data(Qt::DisplayRole).toString();
    };
    // Pages hold 100 rows: 50,000 / 100 = 500 pages, and Previous is disabled on the first.
    EXPECT_EQ(shownText(view, "fileResultsCount"), "100 of 50,000");
    EXPECT_EQ(shownText(view, "fileResultsPage"), "Page 1 of 500");
    EXPECT_EQ(list->model()->rowCount(), 100);
    // Attention first: the cloud-only rows lead.
    EXPECT_EQ(firstName(), "Report 100.pdf");
    EXPECT_FALSE(child<TMButton>(view, "fileResultsPrevious")->isEnabled());

    QTest::mouseClick(child<TMButton>(view, "fileResultsNext"), Qt::LeftButton);
    // Paging completes asynchronously, so the page label is polled.
    QTRY_COMPARE(shownText(view, "fileResultsPage"), QStringLiteral("Page 2 of 500"));
    EXPECT_TRUE(child<TMButton>(view, "fileResultsPrevious")->isEnabled());
    EXPECT_EQ(list->model()->rowCount(), 100);

    // Filtering starts again at the first page.
    auto* filter = child<QComboBox>(view, "fileResultsStateFilter");
    // Every fourth row is cloud-only: 50,000 / 4 = 12,500 matches, which make 125 pages.
    filter->setCurrentIndex(filter->findText(QStringLiteral("Cloud-only")));
    QTRY_COMPARE(shownText(view, "fileResultsCount"), QStringLiteral("100 of 12,500 matching"));
    EXPECT_EQ(shownText(view, "fileResultsPage"), "Page 1 of 125");

    // The search matches "report 4999" without regard to case, so only names starting with "Report
    // 4999" match: 4999 and 49990–49999, eleven in all. Of those, only 49992 and 49996 are
    // multiples of four, the cloud-only rows, hence 2.
    QTest::keyClicks(child<QLineEdit>(view, "fileResultsSearch"), QStringLiteral("report 4999"));
    QTRY_COMPARE(shownText(view, "fileResultsCount"), QStringLiteral("2 of 2 matching"));
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(firstName(), "Report 49992.pdf");
    // Two matches fit on one page, so the paging controls hide.
    EXPECT_FALSE(child<QWidget>(view, "fileResultsPaging")->isVisibleTo(&view));

    filter->setCurrentIndex(0);
    // Setting filter index 0 widens the same search to all eleven names.
    QTRY_COMPARE(shownText(view, "fileResultsCount"), QStringLiteral("11 of 11 matching"));
    testing::saveFullScreenshot(view, "icloud-results-search.png");

    child<QLineEdit>(view, "fileResultsSearch")->setText(QStringLiteral("zebra"));
    // A search that matches nothing hides the list and shows the empty message instead.
    QTRY_COMPARE(shownText(view, "fileResultsEmpty"),
                 QStringLiteral("No file results match this search."));
    EXPECT_FALSE(list->isVisibleTo(&view));
}

TEST(ICloudDriveSafetyLimitTest, AScanStoppedAtItsLimitSaysSoAndNamesTheFoldersLeft) {
    // A three-entry limit: the five-file Letters folder is cut part way and Notes is never
    // reached, so the notice names both.
    testing::UiTestModel model(ICloudScanLimits{.maxEntries = 3, .maxDepth = 64});
    model.addScannableFolder("/home/tester/Letters", 5);
    model.addScannableFolder("/home/tester/Notes", 2);
    auto scan = model->runScan(ScanTrigger::manual);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan.isFinished(); }, 20000));
    const QString message = QStringLiteral(
        "Tallowmere reached its read-only safety limit before scanning every item. Scanned only "
        "in part: Letters. Not scanned: Notes.");

    // This screen is built after the scan finished, so it shows the notice from stored state
    // alone.
    ICloudDriveSafetyView view(*model, std::make_shared<testing::FakeFileChooser>());
    view.resize(884, 700);
    view.show();
    settle();
    auto* notice = child<QWidget>(view, "scanLimitNotice");
    ASSERT_TRUE(notice->isVisibleTo(&view));
    EXPECT_EQ(shownText(*notice, "noticeTitle"), "Scan limit reached");
    EXPECT_EQ(shownText(*notice, "noticeMessage"), message);
    auto* scanned = child<QWidget>(view, "metricScannedFiles");
    // The count stops at three, the entry limit.
    EXPECT_EQ(shownText(*scanned, "metricValue"), "3");
    EXPECT_EQ(shownText(*scanned, "metricDetail"), "Last scan was incomplete.");
    testing::saveScreenshot(view, "icloud-scan-limit.png");

    DashboardView dashboard(*model, [](AppSection) {});
    dashboard.resize(1000, 900);
    dashboard.show();
    settle();
    auto* dashboardNotice = child<QWidget>(dashboard, "scanLimitNotice");
    ASSERT_TRUE(dashboardNotice->isVisibleTo(&dashboard));
    // The dashboard shows the same notice text from the same stored scan.
    EXPECT_EQ(shownText(*dashboardNotice, "noticeMessage"), message);
    testing::saveScreenshot(dashboard, "dashboard-scan-limit.png");

    // A later scan that gets through hides the notice again.
    model.clock->advance(3600);
    model.storeICloudScan(testing::UiTestModel::fileResults(2, {ICloudFileState::localCurrent}));
    settle();
    EXPECT_FALSE(notice->isVisibleTo(&view));
    EXPECT_FALSE(dashboardNotice->isVisibleTo(&dashboard));
}

class PhotosSafetyViewTest : public testing::ScreenTest<PhotosSafetyView> {
protected:
    // Reads the detailValue text of the named detail row on the test's view.
    QString detail(const char* row) const {
        return shownText(*child<QWidget>(*m_view, row), "detailValue");
    }
};

TEST_F(PhotosSafetyViewTest, WithoutASummaryEverythingIsUnknown) {
    PhotosSafetyView& view = show();
    // "Not scanned" stands for no stored summary; counts read zero and sizes unknown.
    expectMetrics(view,
                  {
                      {"metricAuthorization", "Not scanned", "Run Photos scan to request access."},
                      {"metricLibraryItems", "Unknown", "Photos metadata only."},
                      {"metricPhotosVideos", "0 / 0", "Live Photos: 0."},
                      {"metricLibraryPackage", "Unknown", "Default library has not been checked."},
                  });
    EXPECT_FALSE(child<QWidget>(view, "photosScanningPanel")->isVisibleTo(&view));
    EXPECT_EQ(shownText(*child<QWidget>(view, "photosStatusPill"), "pillText"),
              "Unknown / cannot verify");
    EXPECT_EQ(shownText(view, "photosStatusMessage"), "Photos safety has not been scanned yet.");
    EXPECT_EQ(detail("detailSelectedPackage"), "Default Photos library location");
    EXPECT_EQ(detail("detailDetectedPackage"), "Not detected");
    EXPECT_EQ(detail("detailPackageSize"), "Unknown");
    EXPECT_EQ(detail("detailDateRange"), "Unknown");
    EXPECT_FALSE(child<QWidget>(view, "dateRangeNote")->isVisibleTo(&view));
    EXPECT_EQ(detail("detailFavorites"), "0");
    EXPECT_EQ(detail("detailResources"), "Unknown");
    EXPECT_EQ(detail("detailVideoDuration"), "0m");
    auto* scan = child<TMButton>(view, "scanPhotosButton");
    EXPECT_EQ(scan->text(), "Scan Photos");
    EXPECT_TRUE(scan->isEnabled());
}

TEST_F(PhotosSafetyViewTest, ScannedLibraryShowsCountsSizesAndTheFutureDateNote) {
    PhotosSafetyView& view = show();
    // photosScan builds an authorized summary of 12,345 items, and the fields set below override
    // its other values.
    PhotosScanSummary summary = testing::photosScan(PhotosAuthorizationState::authorized, 12345);
    summary.photoCount = 11804;
    summary.videoCount = 541;
    summary.livePhotoCount = 2300;
    summary.favoriteCount = 1024;
    summary.screenshotCount = 77;
    summary.hiddenCount = 3;
    summary.approximateResourceCount = 14650;
    // 3725.8 seconds is just over 62 minutes, shown as "1h 2m".
    summary.videoDurationSeconds = 3725.8;
    summary.oldestCreationDate = Date(1'262'304'000);  // 2010
    // A camera with a wrong clock: two days ahead.
    summary.newestCreationDate = m_model.clock->now().addingSeconds(2 * 86400);
    m_model.storePhotosScan(summary);
    settle();

    const Formatting& formatting = m_model->formatting();
    // The package tile's value uses the same byteCount formatting as the package-size detail row.
    expectMetrics(view,
                  {
                      {"metricAuthorization", "Authorized", "Tallowmere can read Photos metadata."},
                      {"metricLibraryItems", "12,345", "Photos metadata only."},
                      {"metricPhotosVideos", "11804 / 541", "Live Photos: 2,300."},
                      {"metricLibraryPackage",
                       QString::fromStdString(formatting.byteCount(12'345'678'901)), "Pictures"},
                  });
    EXPECT_EQ(detail("detailDetectedPackage"), "/home/alex/Pictures");
    EXPECT_EQ(detail("detailPackageSize").toStdString(), formatting.byteCount(12'345'678'901));
    EXPECT_EQ(detail("detailFavorites"), "1,024");
    EXPECT_EQ(detail("detailScreenshots"), "77");
    EXPECT_EQ(detail("detailHiddenItems"), "3");
    EXPECT_EQ(detail("detailResources"), "14,650");
    EXPECT_EQ(detail("detailVideoDuration"), "1h 2m");
    // The newest date lies after now, so the note appears and names it, and the date-range row
    // then lists only the oldest date.
    auto* note = child<QWidget>(view, "dateRangeNote");
    EXPECT_TRUE(note->isVisibleTo(&view));
    const std::string newest = formatting.dateTime(*summary.newestCreationDate);
    EXPECT_TRUE(shownText(*note, "dateRangeNoteText").contains(QString::fromStdString(newest)));
    EXPECT_EQ(detail("detailDateRange").toStdString(),
              "Oldest: " + formatting.dateTime(Date(1'262'304'000)));

    // The status comes from the Photos finding of the dashboard.
    const auto& findings = m_model->dashboardSnapshot().findings;
    const auto photos = std::find_if(findings.begin(), findings.end(), [](const SafetyFinding& f) {
        return f.domain == SafetyDomain::photos;
    });
    ASSERT_NE(photos, findings.end());
    EXPECT_EQ(shownText(*child<QWidget>(view, "photosStatusPill"), "pillText").toStdString(),
              displayName(photos->state));
    EXPECT_EQ(shownText(view, "photosStatusMessage").toStdString(), photos->message);
}

TEST_F(PhotosSafetyViewTest, AccessDeniedAsksForAccess) {
    PhotosSafetyView& view = show();
    // A denied summary turns the authorization tile to a request for access and reports no library
    // package.
    m_model.storePhotosScan(testing::photosScan(PhotosAuthorizationState::denied));
    settle();
    expectMetrics(
        view,
        {
            {"metricAuthorization", "Access denied", "Photos access is needed for this scan."},
            {"metricLibraryPackage", "Not found", "A local Photos library package was not found."},
        });
}

TEST_F(PhotosSafetyViewTest, ChooseLibraryAsksAndRemembersTheChoice) {
    PhotosSafetyView& view = show();
    auto* choose = child<TMButton>(view, "chooseLibraryButton");
    EXPECT_EQ(choose->text(), "Choose Library");

    m_chooser->answer = std::nullopt;
    QTest::mouseClick(choose, Qt::LeftButton);
    settle();
    EXPECT_FALSE(m_model->selectedPhotosLibraryPath().has_value()) << "cancelling does nothing";

    // The trailing separator is dropped from the stored and shown path, and the message uses the
    // last component.
    m_chooser->answer = "/home/tester/Pictures/Family/";
    QTest::mouseClick(choose, Qt::LeftButton);
    settle();
    ASSERT_EQ(m_chooser->requests.size(), 2u);
    EXPECT_EQ(m_chooser->requests.back().title, "Choose Photos Library");
    EXPECT_EQ(m_chooser->requests.back().prompt, "Choose");
    EXPECT_FALSE(m_chooser->requests.back().canCreateDirectories);
    EXPECT_EQ(m_model->selectedPhotosLibraryPath(), "/home/tester/Pictures/Family");
    EXPECT_EQ(detail("detailSelectedPackage"), "/home/tester/Pictures/Family");
    EXPECT_EQ(m_model->statusMessage(), "Selected Family for Photos safety scans.");
}

TEST_F(PhotosSafetyViewTest, WhileAScanRunsTheButtonWaitsAndTheProgressShows) {
    testing::Gate gate;
    PhotoAssetMetadata photo;
    photo.mediaType = PhotoMediaType::image;
    photo.resourceCount = 1;
    // 1,500 generated image assets with one resource each. The generator passes the gate at index
    // 600, holding the scan there until the test opens it.
    m_model.photoLibrary->setGeneratedAssets(1500, [&gate, photo](std::int64_t index) {
        if (index == 600)
            gate.pass();
        return photo;
    });
    PhotosSafetyView& view = show();
    auto* scan = child<TMButton>(view, "scanPhotosButton");
    auto* panel = child<QWidget>(view, "photosScanningPanel");
    auto* bar = child<QProgressBar>(view, "photosProgressBar");

    QTest::mouseClick(scan, Qt::LeftButton);
    ASSERT_TRUE(m_model->isScanningPhotos());
    // Before the scanner has counted anything the total is 0, drawn against 1.
    view.redraw();
    EXPECT_TRUE(panel->isVisibleTo(&view));
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 0);
    // Before any progress arrives, the stage label shows the starting text and the button is
    // disabled.
    EXPECT_EQ(shownText(*panel, "scanningStage"), "Starting Photos safety scan...");
    EXPECT_EQ(scan->text(), "Scanning");
    EXPECT_FALSE(scan->isEnabled());

    // The scanner reports the first asset and the 500th, then waits at the 600th.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return gate.reached() && m_model->photosProgress().scannedAssetCount >= 500; },
        20000));
    settle();
    const auto& progress = m_model->photosProgress();
    // Once counting has begun, the maximum is the asset total of 1,500 and the value follows
    // scannedAssetCount.
    EXPECT_EQ(bar->maximum(), 1500);
    EXPECT_EQ(bar->value(), progress.scannedAssetCount);
    // The stage label falls back to the progress message when no current stage is set.
    EXPECT_EQ(shownText(*panel, "scanningStage").toStdString(),
              progress.currentStage.value_or(progress.message));
    EXPECT_EQ(shownText(*panel, "progressMessage").toStdString(), progress.message);
    EXPECT_EQ(scan->text(), "Scanning");
    EXPECT_TRUE(testing::saveScreenshot(view, "photos-safety-scanning.png"));

    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model->isScanningPhotos(); }, 20000));
    settle();
    EXPECT_FALSE(panel->isVisibleTo(&view));
    EXPECT_EQ(scan->text(), "Scan Photos");
    EXPECT_TRUE(scan->isEnabled());
    // After the gate opens the scan completes, the panel hides, and all 1,500 items are counted.
    expectMetrics(view, {{"metricLibraryItems", "1,500", "Photos metadata only."}});
}

}  // namespace
}  // namespace tallowmere
