/*
 * Builds the iCloud Drive safety screen: metric cards, the scan-limit notice, cloud-only advice,
 * live scan progress, the list of folders to scan, a diagnostic note, and a searchable, paged list
 * of file results. The constructor and the make… helpers create each widget once and store the
 * pointers that redraw needs. redraw, run by a RedrawScheduler on model signals, refreshes all of
 * those widgets from the model. User input goes back to the model: adding and removing scan
 * folders, running and cancelling scans, and file-result queries through showFileResults, whose
 * new page comes back through fileResultsPageChanged and a redraw.
 */
#include "ui/screens/safety/ICloudDriveSafetyView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppModel.h"
#include "ui/accessibility/Accessibility.h"
#include "ui/components/AdaptiveGridLayout.h"
#include "ui/components/Divider.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMButton.h"
#include "ui/components/TMHeader.h"
#include "ui/components/TMPanel.h"
#include "ui/components/TMStatusModule.h"
#include "ui/components/Text.h"
#include "ui/dialogs/FileChooser.h"
#include "ui/screens/FindingNotice.h"
#include "ui/screens/RedrawScheduler.h"
#include "ui/screens/ScreenParts.h"
#include "ui/screens/dashboard/DashboardContent.h"
#include "ui/screens/safety/ICloudFileResultsList.h"

namespace tallowmere {
namespace {

// Object names for the metric cards, in the order SafetyScreenContent::iCloudMetrics returns its
// entries.
const char* const kMetricNames[] = {"metricScannedFiles", "metricLocalFiles",
                                    "metricCloudOnlyFiles", "metricWaitingItems"};

// Typing a name waits this long for the next key before the search is run.
constexpr int kSearchDelayMilliseconds = 250;

// A count in headline type above its label in small secondary text.
QWidget* progressCount(const QString& title, QLabel*& value) {
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("progressCount"));
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    // value is an out-parameter: the caller's pointer is set to this count label so that redraw
    // can later change its text. The title label is not kept.
    value = ScreenParts::label(QStringLiteral("0"), "progressCountValue", TextStyle::headline,
                               ThemeColor::label, false);
    column->addWidget(value);
    column->addWidget(ScreenParts::label(title, "progressCountLabel", TextStyle::caption,
                                         ThemeColor::secondaryLabel, false));
    Accessibility::describe(cell, QAccessible::Grouping, title);
    return cell;
}

}  // namespace

// The chooser may be null; addFolder then does nothing.
ICloudDriveSafetyView::ICloudDriveSafetyView(AppModel& model, std::shared_ptr<FileChooser> chooser,
                                             QWidget* parent)
    : TMScreen(parent),
      m_model(model),
      m_chooser(std::move(chooser)),
      m_scheduler(new RedrawScheduler([this] { redraw(); }, this)) {
    setObjectName(QStringLiteral("iCloudDriveSafetyView"));
    addWidget(new ScreenHeader(
        QStringLiteral("iCloud Drive Safety"),
        QStringLiteral(
            "Cloud-only files, waiting uploads, waiting downloads, and unknown states.")));

    auto* metrics = new QWidget;
    metrics->setObjectName(QStringLiteral("metricGrid"));
    auto* grid =
        new AdaptiveGridLayout(kMetricMinimumWidth, kMetricSpacing, kMetricSpacing, metrics);
    // Asking for metrics with no summary gives each card its title and symbol before any scan;
    // redraw fills in the values.
    const auto initial = SafetyScreenContent::iCloudMetrics(std::nullopt, model.formatting());
    for (std::size_t i = 0; i < m_metrics.size(); ++i) {
        m_metrics[i] = new MetricView(toQString(initial[i].title), {}, {}, initial[i].systemImage);
        m_metrics[i]->setObjectName(QLatin1String(kMetricNames[i]));
        grid->addWidget(m_metrics[i]);
    }
    addWidget(metrics);

    m_scanLimit = new FindingNotice;
    m_scanLimit->setObjectName(QStringLiteral("scanLimitNotice"));
    addWidget(m_scanLimit);

    m_cloudOnlyPanel = new tallowmere::Panel;
    m_cloudOnlyPanel->setObjectName(QStringLiteral("cloudOnlyPanel"));
    auto* cloudHeading = new QHBoxLayout;
    cloudHeading->setSpacing(8);
    cloudHeading->addWidget(
        new SymbolView("icloud.and.arrow.down", TMTheme::color(ThemeColor::amber), 18));
    cloudHeading->addWidget(
        ScreenParts::label(QStringLiteral("Cloud-only files need a local copy before backup."),
                           "cloudOnlyHeading", TextStyle::headline, ThemeColor::label),
        1);
    m_cloudOnlyPanel->contentLayout()->addLayout(cloudHeading);
    m_cloudOnlyPanel->addWidget(ScreenParts::label(
        QStringLiteral(
            "These files may only exist in iCloud right now. Open your file manager, choose the "
            "files or folders you care about, and use Download Now before preparing "
            "a backup."),
        "cloudOnlyText", TextStyle::body, ThemeColor::label));
    m_cloudOnlyPanel->addWidget(
        ScreenParts::label(QStringLiteral("Tallowmere does not force downloads or change your "
                                          "files."),
                           "cloudOnlyCaption", TextStyle::caption, ThemeColor::secondaryLabel));
    addWidget(m_cloudOnlyPanel);

    addWidget(makeScanningPanel());
    addWidget(makeScanFoldersPanel());

    auto* note = new tallowmere::Panel;
    note->setObjectName(QStringLiteral("diagnosticNote"));
    note->addWidget(ScreenParts::heading(QStringLiteral("Diagnostic note"), "noteHeading"));
    note->addWidget(ScreenParts::label(
        QStringLiteral("Tallowmere can verify local file state for items it can inspect. Some "
                       "iCloud server-side issues cannot be fully diagnosed from your computer."),
        "noteText", TextStyle::body, ThemeColor::secondaryLabel));
    note->addWidget(ScreenParts::label(QStringLiteral("Tallowmere did not modify your files."),
                                       "noteDidNotModify", TextStyle::body,
                                       ThemeColor::secondaryLabel));
    addWidget(note);

    addWidget(makeResultsPanel());

    // Each of these signals schedules a redraw. redraw also reads homeDirectoryPath and
    // formatting, and neither of them is watched here.
    m_scheduler->watch(model, {
                                  &AppModel::iCloudSummaryChanged,
                                  &AppModel::fileResultsPageChanged,
                                  &AppModel::dashboardSnapshotChanged,
                                  &AppModel::scanProgressChanged,
                                  &AppModel::isScanningChanged,
                                  &AppModel::iCloudScanRootsChanged,
                              });
    // Runs only after every panel exists, because redraw dereferences members that are set inside
    // the make… helpers.
    redraw();
}

// Sets m_scanningPanel, m_scanningDetail and m_progressCounts. redraw shows the panel only while a
// scan is in progress.
QWidget* ICloudDriveSafetyView::makeScanningPanel() {
    m_scanningPanel = new tallowmere::Panel;
    m_scanningPanel->setObjectName(QStringLiteral("scanningPanel"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        ScreenParts::heading(QStringLiteral("Scanning iCloud Drive"), "scanningHeading"));
    m_scanningDetail =
        ScreenParts::label({}, "scanningDetail", TextStyle::callout, ThemeColor::secondaryLabel);
    texts->addWidget(m_scanningDetail);
    auto* cancel = new TMButton(QStringLiteral("Cancel"), "xmark.circle", TMButton::Kind::bordered);
    cancel->setObjectName(QStringLiteral("cancelScanButton"));
    connect(cancel, &QPushButton::clicked, this, &ICloudDriveSafetyView::cancelScan);
    auto* top = new QHBoxLayout;
    top->addLayout(texts, 1);
    top->addWidget(cancel, 0, Qt::AlignTop);
    m_scanningPanel->contentLayout()->addLayout(top);

    auto* busy = new QProgressBar;
    busy->setObjectName(QStringLiteral("scanningIndicator"));
    // A range of 0 to 0 turns QProgressBar into an indeterminate busy indicator instead of a
    // filled bar.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedHeight(6);
    m_scanningPanel->addWidget(busy);

    auto* counts = new QHBoxLayout;
    counts->setSpacing(28);
    // These titles follow the order of the counts array in redraw: scanned, local, cloud-only,
    // unknown.
    const char* titles[] = {"Scanned", "Local", "Cloud-only", "Unknown"};
    for (std::size_t i = 0; i < m_progressCounts.size(); ++i)
        counts->addWidget(progressCount(QLatin1String(titles[i]), m_progressCounts[i]));
    counts->addStretch(1);
    m_scanningPanel->contentLayout()->addLayout(counts);
    return m_scanningPanel;
}

// m_rootsEmpty is shown when no folders are selected. The rows in m_rootRows are rebuilt by
// showScanRoots.
QWidget* ICloudDriveSafetyView::makeScanFoldersPanel() {
    auto* panel = new tallowmere::Panel;
    panel->setObjectName(QStringLiteral("scanFoldersPanel"));
    auto* add =
        new TMButton(QStringLiteral("Add folder"), "folder.badge.plus", TMButton::Kind::bordered);
    add->setObjectName(QStringLiteral("addFolderButton"));
    connect(add, &QPushButton::clicked, this, &ICloudDriveSafetyView::addFolder);
    m_runScanButton =
        new TMButton(QStringLiteral("Run scan"), "arrow.clockwise", TMButton::Kind::prominent);
    m_runScanButton->setObjectName(QStringLiteral("runScanButton"));
    // Starts a scan straight on the model. redraw relabels the button and disables it while a scan
    // runs.
    connect(m_runScanButton, &QPushButton::clicked, this,
            [this] { m_model.runScan(ScanTrigger::manual); });
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    headingRow->addWidget(ScreenParts::heading(QStringLiteral("Scan Folders"), "foldersHeading"),
                          1);
    headingRow->addWidget(add);
    headingRow->addWidget(m_runScanButton);
    panel->contentLayout()->addLayout(headingRow);

    m_rootsEmpty =
        ScreenParts::label(QStringLiteral("No iCloud Drive folders are selected. Add a "
                                          "folder to start a read-only scan."),
                           "scanRootsEmpty", TextStyle::body, ThemeColor::secondaryLabel);
    panel->addWidget(m_rootsEmpty);
    m_rootRows = new QVBoxLayout;
    m_rootRows->setSpacing(8);
    panel->contentLayout()->addLayout(m_rootRows);
    return panel;
}

QWidget* ICloudDriveSafetyView::makeResultsPanel() {
    auto* panel = new tallowmere::Panel;
    panel->setObjectName(QStringLiteral("fileResultsPanel"));
    m_resultsCount = ScreenParts::label({}, "fileResultsCount", TextStyle::callout,
                                        ThemeColor::secondaryLabel, false);
    m_resultsCount->setAccessibleName(QStringLiteral("File results shown"));
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(
        ScreenParts::heading(QStringLiteral("Recent File Results"), "resultsHeading"), 1);
    headingRow->addWidget(m_resultsCount, 0, Qt::AlignBottom);
    panel->contentLayout()->addLayout(headingRow);

    // Searching and filtering read the latest scan's rows from the store, a page at a time.
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("fileResultsSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search by name"));
    m_search->setAccessibleName(QStringLiteral("Search file results by name"));
    m_search->setClearButtonEnabled(true);
    m_stateFilter = new QComboBox;
    m_stateFilter->setObjectName(QStringLiteral("fileResultsStateFilter"));
    m_stateFilter->setAccessibleName(QStringLiteral("Show file results in state"));
    // "All states" carries −1, and each state carries its caseIndex. showResults indexes allCases
    // with that number, so it has to equal the entry's position in allCases.
    m_stateFilter->addItem(QStringLiteral("All states"), -1);
    for (const auto& entry : allCases<ICloudFileState>()) {
        m_stateFilter->addItem(toQString(displayName(entry.value)),
                               static_cast<int>(caseIndex(entry.value)));
    }
    auto* filters = new QHBoxLayout;
    filters->setSpacing(10);
    filters->addWidget(m_search, 1);
    filters->addWidget(m_stateFilter);
    panel->contentLayout()->addLayout(filters);

    // Each textChanged restarts this single-shot timer, so the search runs 250 ms after the last
    // keystroke. Typing "abc" quickly therefore sends one query, not three.
    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kSearchDelayMilliseconds);
    connect(m_searchDelay, &QTimer::timeout, this, [this] { showResults(0); });
    connect(m_search, &QLineEdit::textChanged, m_searchDelay, qOverload<>(&QTimer::start));
    // Changing the filter searches at once from offset 0, without waiting for the delay.
    connect(m_stateFilter, &QComboBox::currentIndexChanged, this, [this] { showResults(0); });

    m_resultsEmpty =
        ScreenParts::label({}, "fileResultsEmpty", TextStyle::body, ThemeColor::secondaryLabel);
    panel->addWidget(m_resultsEmpty);
    m_results = new ICloudFileResultsList;
    panel->addWidget(m_results);

    m_previousPage =
        new TMButton(QStringLiteral("Previous"), "chevron.left", TMButton::Kind::bordered);
    m_previousPage->setObjectName(QStringLiteral("fileResultsPrevious"));
    m_previousPage->setAccessibleName(QStringLiteral("Previous page of file results"));
    m_nextPage = new TMButton(QStringLiteral("Next"), "chevron.right", TMButton::Kind::bordered);
    m_nextPage->setObjectName(QStringLiteral("fileResultsNext"));
    m_nextPage->setAccessibleName(QStringLiteral("Next page of file results"));
    m_pageLabel = ScreenParts::label({}, "fileResultsPage", TextStyle::callout,
                                     ThemeColor::secondaryLabel, false);
    // Previous and Next ask for the page next to the current one, derived from the model's current
    // page with a step of −1 or +1. The search box and the filter are not read again here.
    connect(m_previousPage, &QPushButton::clicked, this, [this] {
        m_model.showFileResults(
            SafetyScreenContent::neighbouringPage(m_model.fileResultsPage(), -1));
    });
    connect(m_nextPage, &QPushButton::clicked, this, [this] {
        m_model.showFileResults(
            SafetyScreenContent::neighbouringPage(m_model.fileResultsPage(), 1));
    });
    m_paging = new QWidget;
    m_paging->setObjectName(QStringLiteral("fileResultsPaging"));
    auto* paging = new QHBoxLayout(m_paging);
    paging->setContentsMargins(0, 0, 0, 0);
    paging->setSpacing(10);
    paging->addWidget(m_previousPage);
    paging->addWidget(m_pageLabel);
    paging->addWidget(m_nextPage);
    paging->addStretch(1);
    panel->addWidget(m_paging);
    return panel;
}

// Stopping the timer first means a delayed search pending from typing does not run a second time
// after this query. Every query is built fresh from the current box and filter at the given
// offset; both callers in this file pass 0, so a new search starts at the first page.
void ICloudDriveSafetyView::showResults(std::int64_t offset) {
    m_searchDelay->stop();
    ICloudFileResultsQuery query;
    const int state = m_stateFilter->currentData().toInt();
    // A value of −1 leaves query.state at its default and sets no state filter.
    if (state >= 0)
        query.state = allCases<ICloudFileState>()[static_cast<std::size_t>(state)].value;
    // Trimming keeps leading and trailing spaces from narrowing the search; an empty box sends an
    // empty name.
    query.nameContains = m_search->text().trimmed().toStdString();
    query.offset = offset;
    m_model.showFileResults(std::move(query));
}

void ICloudDriveSafetyView::redraw() {
    const Formatting& formatting = m_model.formatting();
    const auto& summary = m_model.iCloudSummary();
    const auto metrics = SafetyScreenContent::iCloudMetrics(summary, formatting);
    for (std::size_t i = 0; i < metrics.size(); ++i)
        m_metrics[i]->setValue(toQString(metrics[i].value), toQString(metrics[i].detail));
    // The cloud-only advice appears only when a summary exists and it counts at least one
    // cloud-only file.
    m_cloudOnlyPanel->setVisible(summary && summary->cloudOnlyCount >= 1);

    const ScanProgressSnapshot& progress = m_model.scanProgress();
    m_scanningPanel->setVisible(progress.isRunning);
    // Shows the folder being scanned when there is one, and otherwise the progress message.
    m_scanningDetail->setText(toQString(progress.currentRoot.value_or(progress.message)));
    const std::int64_t counts[] = {progress.scannedItemCount, progress.localAvailableCount,
                                   progress.cloudOnlyCount, progress.unknownCount};
    for (std::size_t i = 0; i < m_progressCounts.size(); ++i)
        m_progressCounts[i]->setText(toQString(formatting.count(counts[i])));

    // The button reads the model's isScanning, while the progress panel above follows
    // scanProgress().isRunning.
    const bool scanning = m_model.isScanning();
    m_runScanButton->setText(scanning ? QStringLiteral("Scanning") : QStringLiteral("Run scan"));
    m_runScanButton->setEnabled(!scanning);

    showScanRoots(
        SafetyScreenContent::scanRootRows(m_model.iCloudScanRoots(), m_model.homeDirectoryPath()));

    m_scanLimit->setFinding(
        DashboardContent::scanLimitFinding(m_model.dashboardSnapshot(), summary));

    // The results list and its empty text are never shown together. The paging row appears only
    // when there is a page before or after this one.
    const ICloudFileResultsPage& page = m_model.fileResultsPage();
    const auto caption = SafetyScreenContent::fileResultsCaption(page, formatting);
    m_resultsCount->setText(toQString(caption.count));
    m_resultsEmpty->setText(toQString(caption.empty));
    m_resultsEmpty->setVisible(page.results.empty());
    m_results->setVisible(!page.results.empty());
    m_results->setResults(page.results);
    m_paging->setVisible(caption.hasPrevious || caption.hasNext);
    m_pageLabel->setText(toQString(caption.page));
    m_previousPage->setEnabled(caption.hasPrevious);
    m_nextPage->setEnabled(caption.hasNext);
}

void ICloudDriveSafetyView::showScanRoots(
    const std::vector<SafetyScreenContent::ScanRootRow>& rows) {
    // Rebuilds the folder rows only when the row list has changed, which keeps redraws from
    // recreating widgets during a scan.
    if (m_shownRoots == rows)
        return;
    m_shownRoots = rows;
    ScreenParts::clear(m_rootRows);
    m_rootsEmpty->setVisible(rows.empty());
    const QColor secondary = TMTheme::color(ThemeColor::secondaryLabel);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& entry = rows[i];
        // A divider goes between rows, never before the first row.
        if (i > 0)
            m_rootRows->addWidget(new Divider);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("scanRootRow"));
        auto* symbol = new SymbolView(entry.systemImage, secondary, 20);
        symbol->setObjectName(QStringLiteral("rootSymbol"));

        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(ScreenParts::label(toQString(entry.name), "rootName", TextStyle::headline,
                                            ThemeColor::label, false));
        // Middle elision keeps both the start and the end of a long path visible.
        auto* path = new ElidedLabel(Qt::ElideMiddle);
        path->setObjectName(QStringLiteral("rootPath"));
        TMTheme::styleLabel(path, TextStyle::caption, ThemeColor::secondaryLabel);
        path->setFullText(toQString(entry.root.path));
        texts->addWidget(path);

        QLabel* detail = ScreenParts::label(toQString(entry.detail), "rootDetail",
                                            TextStyle::caption, ThemeColor::secondaryLabel, false);
        QFont semibold = detail->font();
        semibold.setWeight(QFont::DemiBold);
        detail->setFont(semibold);

        auto* remove = new TMButton({}, "minus.circle", TMButton::Kind::borderless);
        remove->setObjectName(QStringLiteral("removeRootButton"));
        remove->setToolTip(QStringLiteral("Remove from Tallowmere scan list"));
        remove->setAccessibleName(QStringLiteral("Remove from Tallowmere scan list"));
        remove->setAccessibleDescription(toQString(entry.name));
        // The root is copied into the lambda, so the button removes its own folder even after rows
        // and m_shownRoots are replaced.
        const ICloudScanRoot root = entry.root;
        connect(remove, &QPushButton::clicked, this,
                [this, root] { m_model.removeScanRoot(root); });

        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(10);
        layout->addWidget(symbol, 0, Qt::AlignVCenter);
        layout->addLayout(texts, 1);
        layout->addWidget(detail, 0, Qt::AlignVCenter);
        layout->addWidget(remove, 0, Qt::AlignVCenter);
        Accessibility::describe(
            row, QAccessible::ListItem, toQString(entry.name),
            toQString(entry.detail) + QStringLiteral(". ") + toQString(entry.root.path));
        m_rootRows->addWidget(row);
    }
}

// Nothing happens when there is no chooser or the dialog returns no folder; otherwise the chosen
// folder is added to the model's scan list.
void ICloudDriveSafetyView::addFolder() {
    if (!m_chooser)
        return;
    const auto folder = m_chooser->choose({.title = "Choose a Folder to Scan",
                                           .prompt = "Add Folder",
                                           .canChooseDirectories = true,
                                           .canChooseFiles = false,
                                           .canCreateDirectories = false},
                                          this);
    if (folder)
        m_model.addScanRoot(*folder);
}

// Forwards to the model; redraw hides the scanning panel once the model reports that the scan has
// stopped.
void ICloudDriveSafetyView::cancelScan() {
    m_model.cancelScan();
}

}  // namespace tallowmere
