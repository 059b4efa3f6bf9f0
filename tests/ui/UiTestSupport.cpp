/*
 * Builds a real application model over an in-memory database, a fixed clock and fake prompts,
 * desktop and photo library, and lets tests write state into that database through the same
 * repositories the application uses. The model reads that state only when the test calls
 * refresh(). The free helpers do two jobs. Some build stored records (manifest items, failed
 * checks, reports) timed against kNow. Others find widgets by object name and read labels, metric
 * tiles, counts and buttons. The layout and redraw helpers pump the Qt event loop until pending
 * layout requests and redraws have run, so reads and screenshots see a settled screen.
 */
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <stdexcept>

#include "persistence/BackupRepository.h"
#include "persistence/ReportRepository.h"
#include "persistence/ScanRepository.h"
#include "persistence/SettingsRepository.h"
#include "persistence/VerificationRepository.h"
#include "ui/components/CountView.h"
#include "ui/components/TMButton.h"
#include "ui/screens/RedrawScheduler.h"

namespace tallowmere::testing {

// m_autostart is declared first, so its temporary folder exists before the autostart entry is
// pointed into it below. The model is declared last, so it is built after the doubles it is given.
ModelFixture::ModelFixture(std::shared_ptr<FileSystem> fileSystem)
    : m_database(TallowmereDatabase::inMemory()),
      m_clock(std::make_shared<FixedClock>(kNow)),
      m_dialogs(std::make_shared<FakePrompts>()),
      m_desktop(std::make_shared<FakeDesktop>()),
      m_photoLibrary(std::make_shared<FakePhotoLibrary>()) {
    AppEnvironment environment;
    // The lambda holds the fixture's own database, so every store the model opens is the one the
    // fixture's repositories write to. A fresh in-memory database would start empty.
    auto store = m_database;
    environment.openStore = [store] {
        return store;
    };
    // No home folder: no default scan roots are found.
    environment.fileSystem = fileSystem
                                 ? std::move(fileSystem)
                                 : linuxFileSystemWith("/nonexistent/home", "/nonexistent/data");
    // The model shares these doubles with the fixture's accessors, so a test can move the clock or
    // script prompts after construction.
    environment.clock = m_clock;
    environment.formatting = std::make_shared<EnglishFormatting>();
    environment.prompts = m_dialogs;
    environment.desktop = m_desktop;
    environment.photoLibrary = m_photoLibrary;
    environment.operatingSystemVersion = "Test OS 1.0";
    // The entry points inside the fixture's temporary folder, and autostartFile() reads back
    // <folder>/autostart/tallowmere.desktop.
    environment.autostart = std::make_shared<AutostartEntry>(
        QString::fromStdString((m_autostart / "autostart").string()),
        QStringLiteral("/usr/bin/tallowmere"));
    m_model = std::make_unique<AppModel>(std::move(environment));
    // Start-up re-checks the backup destination in the background; its outcome (and the
    // refresh after it) lands before the test seeds the store.
    if (!QTest::qWaitFor([this] { return m_model->startupDestinationCheck().isFinished(); }))
        throw std::runtime_error("the model's start-up never finished");
}

// Members go in reverse order: the model first, then the doubles it holds, and the temporary
// autostart folder last.
ModelFixture::~ModelFixture() = default;

void ModelFixture::storeScan(SafetyState overallState) {
    // Each stored scan is a minute later than the one before, so it is the latest.
    ScanRun run = scanRunIn(overallState);
    // The post-increment gives offsets of 0, 60 and 120 seconds to the first three calls. Start
    // and completion move together, so each run keeps its duration.
    const double later = 60.0 * m_scansStored++;
    run.startedAt = run.startedAt.addingSeconds(later);
    run.completedAt = run.completedAt->addingSeconds(later);
    // The run and its findings go into the store in one insert.
    ScanRepository(m_database->queue())
        .insert(run, scannerFindings(run, overallState, "iCloud Drive", 50));
}

// The order matters: the destination must exist before the job that names drive.id, and the job
// before the run that names job.id.
void ModelFixture::storeVerifiedCopy() {
    const BackupDestination drive = externalDrive();
    storeDestination(drive);
    BackupJobSnapshot job = jobIn(BackupJobStatus::completed);
    job.destinationID = drive.id;
    storeJob(job);
    VerificationRun run = finishedRun(VerificationMode::full, VerificationStatus::verified);
    run.backupJobID = job.id;
    storeRun(run);
}

void ModelFixture::storeDestination(const BackupDestination& destination) {
    BackupRepository(m_database->queue(), m_clock).saveSelectedDestination(destination);
}

// An empty items list skips replaceManifest entirely, so only the job row is written.
void ModelFixture::storeJob(const BackupJobSnapshot& job,
                            const std::vector<BackupManifestItem>& items) {
    BackupRepository repository(m_database->queue(), m_clock);
    repository.saveJob(job);
    if (!items.empty())
        repository.replaceManifest(job.id, items);
}

// As with storeJob, an empty results list writes only the run row.
void ModelFixture::storeRun(const VerificationRun& run,
                            const std::vector<VerificationItemResult>& results) {
    VerificationRepository repository(m_database->queue(), m_clock);
    repository.saveRun(run);
    if (!results.empty())
        repository.replaceResults(run.id, results);
}

void ModelFixture::storeReport(const ReportSummary& report) {
    ReportRepository(m_database->queue()).insert(report);
}

void ModelFixture::setSetting(const std::string& key, const std::string& value) {
    SettingsRepository(m_database->queue(), m_clock).setString(value, key);
}

// Every item has 1000 bytes and a local, current source. It is eligible unless skipped. It was
// created 900 s and updated 800 s before kNow. The source and destination paths both end in
// relativePath.
BackupManifestItem manifestItem(const BackupJobSnapshot& job, const std::string& relativePath,
                                BackupItemStatus status, const std::string& message) {
    BackupManifestItem item;
    item.id = Uuid::random();
    item.jobID = job.id;
    item.sourcePath = "/home/alex/Documents/" + relativePath;
    item.relativePath = relativePath;
    item.destinationPath =
        "/media/alex/Backup Drive/Tallowmere Backup/iCloud Drive/Documents/" + relativePath;
    item.fileSize = 1000;
    item.sourceState = ICloudFileState::localCurrent;
    item.isEligible = status != BackupItemStatus::skipped;
    item.status = status;
    item.message = message;
    item.createdAt = kNow.addingSeconds(-900);
    item.updatedAt = kNow.addingSeconds(-800);
    return item;
}

// Only runID ties the result to stored data: the job and manifest item IDs are fresh random ones
// that match no stored rows.
VerificationItemResult failedResult(const VerificationRun& run, const std::string& relativePath,
                                    VerificationItemStatus status,
                                    std::optional<std::string> reason) {
    VerificationItemResult result;
    result.id = Uuid::random();
    result.runID = run.id;
    result.backupJobID = Uuid::random();
    result.manifestItemID = Uuid::random();
    result.checkedPath = "/media/alex/Backup Drive/Tallowmere Backup/" + relativePath;
    result.relativePath = relativePath;
    result.status = status;
    result.failureReason = std::move(reason);
    // Created and updated at the same moment, 450 s before kNow, so the result is newer than the
    // manifest items above.
    result.createdAt = kNow.addingSeconds(-450);
    result.updatedAt = kNow.addingSeconds(-450);
    return result;
}

// Only the title and time vary. The status and the 1200/4/0 counts are the same for every report.
ReportSummary storedReport(const std::string& title, Date generatedAt) {
    ReportSummary report;
    report.id = Uuid::random();
    report.title = title;
    report.generatedAt = generatedAt;
    report.status = SafetyState::needsAttention;
    report.protectedFilesCount = 1200;
    report.unprotectedFilesCount = 4;
    report.failedFilesCount = 0;
    report.recommendedNextStep = "Download cloud-only files before copying.";
    return report;
}

void settleRedraws(QWidget& root) {
    const auto pending = [&root] {
        // Each call searches all RedrawScheduler descendants of root again, so schedulers created
        // by an earlier redraw are also waited for.
        for (const RedrawScheduler* redraw : root.findChildren<RedrawScheduler*>()) {
            if (redraw->isPending())
                return true;
        }
        return false;
    };
    // The wait gives up after 2000 ms. EXPECT_TRUE marks the test failed but lets it go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pending(); }, 2000)) << "a redraw never ran";
    // Runs whatever the last redraw posted, such as paint and layout events.
    QApplication::processEvents();
}

QString textOf(const QWidget& parent, const char* name) {
    // findChild searches at any depth and takes the first label with that object name.
    const auto* label = parent.findChild<QLabel*>(QLatin1String(name));
    // The marker is never empty, so a missing label cannot match an expected empty text.
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

bool shows(const QWidget& parent, const char* name) {
    const auto* child = parent.findChild<QWidget*>(QLatin1String(name));
    // isVisibleTo answers for the parent being shown, so it works before the window itself is
    // shown. A missing child gives false.
    return child && child->isVisibleTo(&parent);
}

QString tileValue(const QWidget& view, const char* tile) {
    // Finds the tile by its own object name, then the label called metricValue inside it.
    return textOf(*view.findChild<QWidget*>(QLatin1String(tile)), "metricValue");
}

QString tileDetail(const QWidget& view, const char* tile) {
    return textOf(*view.findChild<QWidget*>(QLatin1String(tile)), "metricDetail");
}

QString countValue(const QWidget& view, const char* title) {
    // Counts are matched by their displayed title, not by object name. The first match wins.
    for (const CountView* count : view.findChildren<CountView*>()) {
        if (count->title() == QLatin1String(title))
            return count->value();
    }
    return QStringLiteral("<no count %1>").arg(QLatin1String(title));
}

TMButton* button(const QWidget& view, const char* name) {
    // Returns null when no TMButton has that name.
    return view.findChild<TMButton*>(QLatin1String(name));
}

namespace {

// A layout that changes with the width (columns, wrapping) settles over a few passes.
void settleLayout() {
    // sendPostedEvents delivers queued LayoutRequest events at once. processEvents then handles
    // the resizes they cause, which may post new requests for the next pass.
    for (int pass = 0; pass < 4; ++pass) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

}  // namespace

void showAt(QWidget& widget, QSize size) {
    // Resizing before showing lets the first layout happen at the final size.
    widget.resize(size);
    widget.show();
    settleLayout();
}

void saveFullScreenshot(QWidget& widget, const char* file) {
    if (auto* scroll = qobject_cast<QScrollArea*>(&widget)) {
        // The whole screen, not only what fits in the window.
        QWidget* content = scroll->widget();
        // adjustSize makes the content take its own size hint before it is measured.
        content->adjustSize();
        // For a viewport 800 px wide whose content needs 2400 px, with a frame of 1 px, the widget
        // grows to max(its height, 2402). heightForWidth returns -1 when the height does not
        // depend on the width, and the size hint's height is used instead.
        const int height = content->heightForWidth(scroll->viewport()->width());
        widget.resize(
            widget.width(),
            std::max(widget.height(), (height > 0 ? height : content->sizeHint().height()) +
                                          2 * scroll->frameWidth()));
    }
    widget.show();
    settleLayout();
    // The file name is streamed into the failure message, so a failed save names its file.
    EXPECT_TRUE(saveScreenshot(widget, file)) << file;
}

}  // namespace tallowmere::testing
