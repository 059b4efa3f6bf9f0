/*
 * Builds an `AppModel` over an in-memory database, a fixed clock, an in-memory file system and a
 * fake photo library, and seeds the store through the real repositories. Each seeding method ends
 * with `refreshFromStore` so that the model reloads. Some model work finishes asynchronously, so
 * the constructor and `storeICloudScan` wait with `QTest::qWaitFor` and throw if the condition
 * never holds. Free helpers settle the event loop, find shown widgets and save screenshots.
 */
#include "tests/ui/UiTestModel.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <algorithm>
#include <stdexcept>

#include "core/icloud/ICloudDriveScanSummary.h"
#include "core/safety/SafetyStatusMapper.h"
#include "persistence/ActivityRepository.h"
#include "persistence/ICloudScanRepository.h"
#include "persistence/PhotosScanRepository.h"
#include "persistence/ScanRepository.h"

namespace tallowmere::testing {

UiTestModel::UiTestModel(ICloudScanLimits limits) {
    AppEnvironment environment;
    environment.scanLimits = limits;
    // The lambda holds its own copy of the pointer, so `openStore` hands back the same database on
    // every call. The model and the seeding helpers therefore share one store.
    auto store = database;
    environment.openStore = [store] {
        return store;
    };
    environment.fileSystem = fileSystem;
    environment.clock = clock;
    environment.photoLibrary = photoLibrary;
    environment.formatting = std::make_shared<EnglishFormatting>();
    environment.operatingSystemVersion = "Test OS 1.0";
    m_model = std::make_unique<AppModel>(std::move(environment));
    // Start-up re-checks the backup destination in the background; its outcome (and the
    // refresh after it) lands before the test seeds the store.
    if (!QTest::qWaitFor([this] { return m_model->startupDestinationCheck().isFinished(); }))
        throw std::runtime_error("the model's start-up never finished");
}

std::vector<ICloudFileScanResult> UiTestModel::fileResults(
    int count, const std::vector<ICloudFileState>& states) {
    std::vector<ICloudFileScanResult> results;
    for (int i = 0; i < count; ++i) {
        ICloudFileScanResult result;
        result.id = Uuid::random();
        // States are taken in turn by index: states {cloudOnly, local} with count 3 give
        // cloudOnly, local, cloudOnly. `states` must not be empty.
        result.state = states[static_cast<std::size_t>(i) % states.size()];
        result.displayName = "Report " + std::to_string(i + 1) + ".pdf";
        result.path =
            "/home/tester/Documents/Projects/Quarterly/Report " + std::to_string(i + 1) + ".pdf";
        // Sizes grow with the index: 1000, 2000, 3000 and so on.
        result.fileSize = 1000 * (i + 1);
        result.reason = result.state == ICloudFileState::cloudOnly
                            ? "The file's contents are not stored on this computer."
                            : "The file is stored on this computer.";
        result.confidence = ConfidenceLevel::likely;
        results.push_back(std::move(result));
    }
    return results;
}

void UiTestModel::storeICloudScan(const std::vector<ICloudFileScanResult>& rows,
                                  ScanRunStatus status) {
    const auto queue = database->queue();
    ICloudScanRepository iCloud(queue, clock);
    const Date now = clock->now();
    // The rows belong to a root, as a scanner's rows do.
    const auto roots = iCloud.fetchRoots(false);
    const Uuid rootID =
        roots.empty() ? iCloud.addUserRoot("/home/tester/Documents", "Documents", std::nullopt).id
                      : roots.front().id;

    ScanRun run;
    run.id = Uuid::random();
    // Times are relative to the fixed clock: the run starts 120 s before now, its rows are scanned
    // at 90 s and it completes at 60 s.
    run.startedAt = now.addingSeconds(-120);
    run.completedAt = now.addingSeconds(-60);
    run.status = status;
    std::vector<ICloudFileScanResult> results = rows;
    for (auto& result : results) {
        result.scanRunID = run.id;
        result.rootID = rootID;
        result.scannedAt = now.addingSeconds(-90);
    }
    // The summary is tallied from the rows. Its safety state sets the finding, the run's overall
    // state and the score, so the run agrees with its rows.
    const auto summary =
        ICloudDriveScanSummary::make(run.id, run.completedAt, status, false, results);
    SafetyFinding finding;
    finding.id = Uuid::random();
    finding.scanRunID = run.id;
    finding.domain = SafetyDomain::iCloudDrive;
    finding.state = summary.safetyState();
    finding.title = "iCloud Drive";
    finding.message = "Scanned.";
    finding.createdAt = now;
    run.overallState = finding.state;
    run.safetyScore = SafetyStatusMapper::score(finding.state);
    run.scannedItemCount = summary.scannedItemCount;

    ScanRepository(queue).insert(run, {finding});
    iCloud.insert(summary, results);
    m_model->refreshFromStore();
    // The page of file results is read off the main thread after the refresh.
    const Uuid runID = run.id;
    // Compares by run id, so a page left over from an earlier scan can't satisfy the wait.
    if (!QTest::qWaitFor([&] { return m_model->fileResultsPage().scanRunID == runID; }))
        throw std::runtime_error("the scan's file results were never shown");
}

void UiTestModel::storePhotosScan(const PhotosScanSummary& summary) {
    PhotosScanRepository(database->queue()).insert(summary);
    m_model->refreshFromStore();
}

void UiTestModel::storeActivity(int count) {
    ActivityRepository activity(database->queue());
    for (int i = 0; i < count; ++i) {
        activity.insert(ActivityEvent(
            Uuid::random(), ActivityEventKind::iCloudScan, "Event " + std::to_string(i + 1),
            "Details of event " + std::to_string(i + 1), SafetyState::needsAttention, std::nullopt,
            clock->now().addingSeconds(-60.0 * (count - i))));
    }
    m_model->refreshFromStore();
}

ICloudScanRoot UiTestModel::addUserRoot(const std::string& path) {
    // The display name is the text after the last slash. A path with no slash gives npos + 1 = 0,
    // so the whole path is used.
    const auto slash = path.find_last_of('/');
    auto root = ICloudScanRepository(database->queue(), clock)
                    .addUserRoot(path, path.substr(slash + 1), std::nullopt);
    m_model->refreshFromStore();
    return root;
}

void UiTestModel::addScannableFolder(const std::string& path, int count, Gate* gate, int stopAt) {
    fileSystem->addFolder(path);
    for (int i = 1; i <= count; ++i)
        fileSystem->addFile(path + "/File " + std::to_string(i) + ".txt", "contents");
    if (gate) {
        const std::string stop = path + "/File " + std::to_string(stopAt) + ".txt";
        // The hook sees each enumerated entry and calls `pass()` on the gate when the enumeration
        // reaches the file numbered `stopAt`.
        fileSystem->setEnumerationHook([gate, stop](const std::string& entry) {
            if (entry == stop)
                gate->pass();
        });
    }
    addUserRoot(path);
}

void UiTestModel::upsertDetectedRoot(const std::string& path, const std::string& name,
                                     ICloudScanRootKind kind) {
    ICloudScanRoot root;
    root.id = Uuid::random();
    root.path = path;
    root.displayName = name;
    root.kind = kind;
    root.isDetected = true;
    root.createdAt = clock->now();
    ICloudScanRepository(database->queue(), clock).upsertDetectedRoots({root});
    m_model->refreshFromStore();
}

void settle() {
    // `processEvents` alone does not run `deleteLater` deletions, so they are flushed explicitly.
    // Three rounds, each processing for up to 20 ms, catch work that posts further events.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

QString shownText(const QWidget& parent, const char* objectName) {
    // Returns the first visible match in `findChildren` order. `isVisibleTo` judges visibility
    // relative to `parent`, so this works even when the parent is not shown.
    for (const QLabel* label : parent.findChildren<QLabel*>(QLatin1String(objectName))) {
        if (label->isVisibleTo(&parent))
            return label->text();
    }
    // The marker makes a missing label fail the comparison with a readable message.
    return QStringLiteral("<none: %1>").arg(QLatin1String(objectName));
}

std::vector<QWidget*> shownWidgets(const QWidget& parent, const QString& objectName) {
    std::vector<QWidget*> shown;
    for (QWidget* widget : parent.findChildren<QWidget*>(objectName)) {
        if (widget->isVisibleTo(&parent))
            shown.push_back(widget);
    }
    // Sorted by the top-left corner in the parent's coordinates, row first: a widget at (200,20)
    // comes before one at (10,50).
    std::sort(shown.begin(), shown.end(), [&parent](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(&parent, QPoint());
        const QPoint pb = b->mapTo(&parent, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return shown;
}

bool saveScreenshot(QWidget& widget, const char* file) {
    // The folder comes from a build-time macro. `mkpath` creates nested folders and also succeeds
    // when they already exist, and the result is whether `save` succeeded.
    const QString folder = QStringLiteral(TALLOWMERE_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return widget.grab().save(folder + QLatin1Char('/') + QLatin1String(file));
}

}  // namespace tallowmere::testing
