/*
 * Tests that ICloudFileClassifier::classify turns a metadata snapshot into a state, a confidence
 * and a message by checking numbered rules in a fixed order, with the first rule that matches
 * deciding. Each case starts from the same plain regular file built by `file` and changes only the
 * fields it names, so every other field stays absent or false. Cases whose names begin with a
 * number exercise that rule alone, and the later groups combine two or more rules to pin down
 * which one wins. A second test checks that ICloudFileMetadata::fromResourceValues copies flags,
 * reduces errors to yes-or-no flags and maps raw downloading statuses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/icloud/ICloudFileClassifier.h"
#include "core/icloud/ICloudFileMetadata.h"

namespace tallowmere {
namespace {

using S = ICloudFileState;
using C = ConfidenceLevel;
using Status = ICloudDownloadStatus;

// These are the messages carried by the expected classifications that EXPECT_EQ compares, so a
// wording change in the classifier shows up here as a failing case.
constexpr const char* kSyncIssue = "This item reports an iCloud conflict or sync error.";
constexpr const char* kUnreadable = "Tallowmere could not read metadata for this item.";
constexpr const char* kSkipped = "This item was skipped because the scan safety limit was reached.";
constexpr const char* kExcludedFromSync = "This item is marked as excluded from iCloud sync.";
constexpr const char* kHiddenPackageLink = "This item is hidden, a package, or a symbolic link.";
constexpr const char* kNoMetadata = "This item does not expose iCloud Drive metadata.";
constexpr const char* kUpload = "This item may be waiting to upload.";
constexpr const char* kDownload = "This item may be waiting to download.";
constexpr const char* kCurrent = "This file appears local and current.";
constexpr const char* kDownloaded = "This file appears downloaded on this computer.";
constexpr const char* kCloudOnly = "This file may only exist in iCloud.";
// Rule 14's message covers two inputs: nothing reported at all, and a status text that is not one
// of the three named statuses.
constexpr const char* kUnverified =
    "Tallowmere could not verify this item's iCloud download state.";

// A regular file with every optional absent and every flag false, changed by `edit`.
ICloudFileMetadata file(const std::function<void(ICloudFileMetadata&)>& edit = {}) {
    // A default-constructed snapshot equals the one made from empty ResourceValues in the second
    // test, so every case starts with flags false and optionals absent.
    ICloudFileMetadata metadata;
    metadata.isRegularFile = true;
    // Callers that pass nothing get an empty std::function, and calling that would throw
    // std::bad_function_call; the check lets `file()` return the plain file unchanged.
    if (edit)
        edit(metadata);
    return metadata;
}

// One table row: `name` labels failures through SCOPED_TRACE, `metadata` is the input and
// `expected` is the whole classification that classify must return.
struct Case {
    const char* name;
    ICloudFileMetadata metadata;
    ICloudClassification expected;
};

TEST(ICloudFileClassifierTest, RulesApplyInOrderAndTheFirstMatchDecides) {
    // The rule numbers in the case names give the order the cases expect: sync errors and
    // conflicts (1), permission (2), scan limit (3), sync exclusion (4), hidden, package or link
    // (5), not ubiquitous (6), then upload (7, 8), download (9, 10), status (11 to 13) and
    // fallback (14).
    const std::vector<Case> cases = {
        // ---- Each rule on its own.
        {"1 downloading error",
         file([](auto& m) { m.hasDownloadingError = true; }),
         {S::possibleSyncIssue, C::likely, kSyncIssue}},
        {"1 uploading error",
         file([](auto& m) { m.hasUploadingError = true; }),
         {S::possibleSyncIssue, C::likely, kSyncIssue}},
        {"1 unresolved conflicts",
         file([](auto& m) { m.hasUnresolvedConflicts = true; }),
         {S::possibleSyncIssue, C::likely, kSyncIssue}},
        {"2 permission denied",
         file([](auto& m) { m.permissionDenied = true; }),
         {S::excluded, C::verified, kUnreadable}},
        {"3 skipped by limit",
         file([](auto& m) { m.skippedByLimit = true; }),
         {S::excluded, C::verified, kSkipped}},
        {"4 excluded from sync",
         file([](auto& m) { m.isExcludedFromSync = true; }),
         {S::excluded, C::verified, kExcludedFromSync}},
        {"5 symbolic link",
         file([](auto& m) { m.isSymbolicLink = true; }),
         {S::excluded, C::verified, kHiddenPackageLink}},
        {"5 package",
         file([](auto& m) { m.isPackage = true; }),
         {S::excluded, C::verified, kHiddenPackageLink}},
        {"5 hidden",
         file([](auto& m) { m.isHidden = true; }),
         {S::excluded, C::verified, kHiddenPackageLink}},
        {"6 not ubiquitous",
         file([](auto& m) { m.isUbiquitousItem = false; }),
         {S::unknown, C::unknown, kNoMetadata}},
        {"7 uploading",
         file([](auto& m) { m.isUploading = true; }),
         {S::waitingToUpload, C::likely, kUpload}},
        {"8 not uploaded",
         file([](auto& m) { m.isUploaded = false; }),
         {S::waitingToUpload, C::likely, kUpload}},
        {"9 downloading",
         file([](auto& m) { m.isDownloading = true; }),
         {S::waitingToDownload, C::likely, kDownload}},
        {"10 requested, no status",
         file([](auto& m) { m.downloadRequested = true; }),
         {S::waitingToDownload, C::likely, kDownload}},
        {"11 current",
         file([](auto& m) { m.downloadingStatus = Status::current(); }),
         {S::localCurrent, C::verified, kCurrent}},
        {"12 downloaded",
         file([](auto& m) { m.downloadingStatus = Status::downloaded(); }),
         {S::downloaded, C::verified, kDownloaded}},
        {"13 not downloaded",
         file([](auto& m) { m.downloadingStatus = Status::notDownloaded(); }),
         {S::cloudOnly, C::likely, kCloudOnly}},
        {"14 everything absent", file(), {S::unknown, C::unknown, kUnverified}},
        {"14 status of a later system",
         file([](auto& m) { m.downloadingStatus = Status::unknown("NSURLStatusEvicted"); }),
         {S::unknown, C::unknown, kUnverified}},

        // ---- Sync errors and conflicts outrank everything.
        {"conflict outranks exclusion and hiding",
         file([](auto& m) {
             // This case sets rules 1, 4 and 5 at once, and only the sync-issue result is
             // expected, so a conflict must be checked before any exclusion.
             m.hasUnresolvedConflicts = true;
             m.isExcludedFromSync = true;
             m.isHidden = true;
         }),
         {S::possibleSyncIssue, C::likely, kSyncIssue}},
        {"uploading error outranks hidden",
         file([](auto& m) {
             m.hasUploadingError = true;
             m.isHidden = true;
         }),
         {S::possibleSyncIssue, C::likely, kSyncIssue}},
        {"downloading error outranks permission denied",
         file([](auto& m) {
             m.hasDownloadingError = true;
             m.permissionDenied = true;
         }),
         {S::possibleSyncIssue, C::likely, kSyncIssue}},
        {"conflicts false is no conflict",
         file([](auto& m) {
             // An explicit false conflict flag must behave like an absent one, so classification
             // falls through to rule 11.
             m.hasUnresolvedConflicts = false;
             m.downloadingStatus = Status::current();
         }),
         {S::localCurrent, C::verified, kCurrent}},
        {"conflicts absent is no conflict",
         file([](auto& m) { m.downloadingStatus = Status::notDownloaded(); }),
         {S::cloudOnly, C::likely, kCloudOnly}},

        // ---- The exclusion rules keep their own order.
        {"permission denied outranks skipped and excluded",
         file([](auto& m) {
             // Rules 2, 3 and 4 all match here, and the unreadable message from rule 2 is
             // expected, so all three report the excluded state but keep their own order for the
             // message.
             m.permissionDenied = true;
             m.skippedByLimit = true;
             m.isExcludedFromSync = true;
         }),
         {S::excluded, C::verified, kUnreadable}},
        {"skipped outranks excluded from sync",
         file([](auto& m) {
             m.skippedByLimit = true;
             m.isExcludedFromSync = true;
         }),
         {S::excluded, C::verified, kSkipped}},
        {"hidden and excluded gives the exclusion reason",
         file([](auto& m) {
             // Rule 4 comes before rule 5, so a hidden item that is also excluded from sync gets
             // the exclusion message, not the hidden one.
             m.isHidden = true;
             m.isExcludedFromSync = true;
         }),
         {S::excluded, C::verified, kExcludedFromSync}},

        // ---- Exclusion, hiding, packages and links are settled before iCloud is asked.
        {"hidden current file is never local",
         file([](auto& m) {
             // Rule 5 settles the item before rule 11 reads the status, so a hidden item never
             // reports as local, even when it is ubiquitous and current.
             m.isHidden = true;
             m.isUbiquitousItem = true;
             m.downloadingStatus = Status::current();
         }),
         {S::excluded, C::verified, kHiddenPackageLink}},
        {"package placeholder is never cloud-only",
         file([](auto& m) {
             m.isPackage = true;
             m.downloadingStatus = Status::notDownloaded();
         }),
         {S::excluded, C::verified, kHiddenPackageLink}},
        {"link outranks not ubiquitous",
         file([](auto& m) {
             // Rule 5 precedes rule 6, so the link message wins over the missing iCloud metadata
             // message.
             m.isSymbolicLink = true;
             m.isUbiquitousItem = false;
         }),
         {S::excluded, C::verified, kHiddenPackageLink}},
        {"excluded upload is not waiting",
         file([](auto& m) {
             // Rule 4 comes before rule 7, so an excluded item never appears to be waiting to
             // upload.
             m.isExcludedFromSync = true;
             m.isUploading = true;
         }),
         {S::excluded, C::verified, kExcludedFromSync}},

        // ---- The ubiquitous flag: false stops at rule 6, absent goes on.
        {"not ubiquitous outranks current",
         file([](auto& m) {
             // Only an explicit false stops at rule 6; the following absent-flag cases show that a
             // missing ubiquitous flag lets later rules decide.
             m.isUbiquitousItem = false;
             m.downloadingStatus = Status::current();
         }),
         {S::unknown, C::unknown, kNoMetadata}},
        {"not ubiquitous outranks uploading",
         file([](auto& m) {
             m.isUbiquitousItem = false;
             m.isUploading = true;
         }),
         {S::unknown, C::unknown, kNoMetadata}},
        {"ubiquitous absent with current is local",
         file([](auto& m) { m.downloadingStatus = Status::current(); }),
         {S::localCurrent, C::verified, kCurrent}},
        {"ubiquitous absent still waits for upload",
         file([](auto& m) { m.isUploaded = false; }),
         {S::waitingToUpload, C::likely, kUpload}},
        {"ubiquitous true with current is local",
         file([](auto& m) {
             // An explicit true gives the same result as the absent flag above, so rule 6 matches
             // only on false.
             m.isUbiquitousItem = true;
             m.downloadingStatus = Status::current();
         }),
         {S::localCurrent, C::verified, kCurrent}},

        // ---- Upload state before download state.
        {"uploading and not downloaded waits to upload",
         file([](auto& m) {
             // Rule 7 precedes rule 13, so an upload in progress hides a not-downloaded status
             // that would otherwise mean cloud-only.
             m.isUploading = true;
             m.downloadingStatus = Status::notDownloaded();
         }),
         {S::waitingToUpload, C::likely, kUpload}},
        {"not uploaded outranks downloading",
         file([](auto& m) {
             m.isUploaded = false;
             m.isDownloading = true;
         }),
         {S::waitingToUpload, C::likely, kUpload}},
        {"not uploaded with current waits to upload",
         file([](auto& m) {
             // Rule 8 precedes rule 11: even a current local copy reports as waiting to upload
             // while isUploaded is false.
             m.isUploaded = false;
             m.downloadingStatus = Status::current();
         }),
         {S::waitingToUpload, C::likely, kUpload}},

        // ---- Absent transfer flags mean nothing is in progress.
        {"uploaded absent with current is local",
         file([](auto& m) { m.downloadingStatus = Status::current(); }),
         {S::localCurrent, C::verified, kCurrent}},
        {"uploading false and uploaded true with current is local",
         file([](auto& m) {
             // Explicit values that say no transfer is pending must give the same result as absent
             // ones, so rules 7 and 8 match only on uploading true or uploaded false.
             m.isUploading = false;
             m.isUploaded = true;
             m.downloadingStatus = Status::current();
         }),
         {S::localCurrent, C::verified, kCurrent}},
        {"downloading and request false with not downloaded is cloud-only",
         file([](auto& m) {
             // The downloading and requested flags must both be explicitly false, and a
             // not-downloaded status must still reach rule 13.
             m.isDownloading = false;
             m.downloadRequested = false;
             m.downloadingStatus = Status::notDownloaded();
         }),
         {S::cloudOnly, C::likely, kCloudOnly}},
        {"downloading outranks current",
         file([](auto& m) {
             // Rule 9 precedes rule 11, so a download in progress outranks a reported current
             // copy.
             m.isDownloading = true;
             m.downloadingStatus = Status::current();
         }),
         {S::waitingToDownload, C::likely, kDownload}},

        // ---- A download request counts only while no local copy is reported.
        {"requested and downloaded is downloaded",
         file([](auto& m) {
             // Rule 10 only matches while no local copy is reported: requested plus downloaded or
             // current gives the status result, while requested plus not-downloaded or an unknown
             // status gives waiting.
             m.downloadRequested = true;
             m.downloadingStatus = Status::downloaded();
         }),
         {S::downloaded, C::verified, kDownloaded}},
        {"requested and current is local",
         file([](auto& m) {
             m.downloadRequested = true;
             m.downloadingStatus = Status::current();
         }),
         {S::localCurrent, C::verified, kCurrent}},
        {"requested and not downloaded waits",
         file([](auto& m) {
             m.downloadRequested = true;
             m.downloadingStatus = Status::notDownloaded();
         }),
         {S::waitingToDownload, C::likely, kDownload}},
        {"requested with an unknown status waits",
         file([](auto& m) {
             // With a request, an unknown status waits to download; without one, the same status
             // falls through to rule 14.
             m.downloadRequested = true;
             m.downloadingStatus = Status::unknown("Later");
         }),
         {S::waitingToDownload, C::likely, kDownload}},

        // ---- Folder and file flags take no part.
        {"a folder with current status is local",
         file([](auto& m) {
             // isRegularFile and isDirectory take no part in any rule, so a folder classifies like
             // a file with the same status.
             m.isRegularFile = false;
             m.isDirectory = true;
             m.downloadingStatus = Status::current();
         }),
         {S::localCurrent, C::verified, kCurrent}},
        {"neither file nor folder with nothing reported is unknown",
         file([](auto& m) { m.isRegularFile = false; }),
         {S::unknown, C::unknown, kUnverified}},
    };
    for (const Case& c : cases) {
        // The trace adds the case name to any failure, and EXPECT_EQ lets the loop continue, so
        // one run reports every failing case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ICloudFileClassifier::classify(c.metadata), c.expected);
    }
}

// Checks that the snapshot copies each reported value, turns errors into booleans and maps raw
// statuses onto ICloudDownloadStatus.
TEST(ICloudFileMetadataTest, SnapshotFromResourceValues) {
    // Nothing reported: flags false, optionals absent.
    EXPECT_EQ(ICloudFileMetadata::fromResourceValues(ResourceValues{}), ICloudFileMetadata{});

    ResourceValues values;
    // name and fileSize have no counterpart in the expected snapshot below, so only the
    // iCloud-related fields are compared.
    values.name = "a.txt";
    values.isDirectory = true;
    values.isRegularFile = true;
    values.isSymbolicLink = true;
    values.isPackage = true;
    values.isHidden = true;
    values.fileSize = 12;
    // Explicit false values, like this one and downloadRequested, are expected to come through as
    // false in the snapshot.
    values.isUbiquitousItem = false;
    values.isDownloading = true;
    values.downloadRequested = false;
    values.isUploaded = true;
    values.isUploading = false;
    values.hasUnresolvedConflicts = false;
    values.isExcludedFromSync = true;
    // Only whether an error is present is kept: io_error and timed_out both become true flags with
    // no code attached.
    values.downloadingError = std::make_error_code(std::errc::io_error);
    values.uploadingError = std::make_error_code(std::errc::timed_out);
    const ICloudFileMetadata full = ICloudFileMetadata::fromResourceValues(values);
    // downloadingStatus stays nullopt because no status was reported; permissionDenied and
    // skippedByLimit stay false because ResourceValues has nothing to set them from.
    EXPECT_EQ(full, (ICloudFileMetadata{
                        .isDirectory = true,
                        .isRegularFile = true,
                        .isSymbolicLink = true,
                        .isPackage = true,
                        .isHidden = true,
                        .isUbiquitousItem = false,
                        .isExcludedFromSync = true,
                        .isDownloading = true,
                        .downloadRequested = false,
                        .downloadingStatus = std::nullopt,
                        .isUploaded = true,
                        .isUploading = false,
                        .hasUnresolvedConflicts = false,
                        .hasDownloadingError = true,
                        .hasUploadingError = true,
                        .permissionDenied = false,
                        .skippedByLimit = false,
                    }));

    // An error value that carries no error is no error.
    ResourceValues quiet;
    // A default std::error_code has value 0 and converts to false, so it must count as no error.
    quiet.downloadingError = std::error_code();
    quiet.uploadingError = std::error_code();
    EXPECT_FALSE(ICloudFileMetadata::fromResourceValues(quiet).hasDownloadingError);
    EXPECT_FALSE(ICloudFileMetadata::fromResourceValues(quiet).hasUploadingError);

    // Pairs a raw status reported by the system with the classifier status it should map to.
    struct StatusCase {
        DownloadingStatus reported;
        ICloudDownloadStatus expected;
    };
    // The three named statuses map one to one; any other status becomes unknown and keeps its text
    // as it is, even when that text is empty.
    const std::vector<StatusCase> statuses = {
        {DownloadingStatus::current(), Status::current()},
        {DownloadingStatus::downloaded(), Status::downloaded()},
        {DownloadingStatus::notDownloaded(), Status::notDownloaded()},
        {DownloadingStatus::other("Evicted"), Status::unknown("Evicted")},
        {DownloadingStatus::other(""), Status::unknown("")},
    };
    for (const StatusCase& c : statuses) {
        // The trace uses the expected text, which is what identifies an unknown status in a
        // failure message.
        SCOPED_TRACE(c.expected.text);
        ResourceValues withStatus;
        withStatus.downloadingStatus = c.reported;
        EXPECT_EQ(ICloudFileMetadata::fromResourceValues(withStatus).downloadingStatus, c.expected);
    }
    // Unknown statuses are equal only with the same text.
    EXPECT_NE(Status::unknown("a"), Status::unknown("b"));
    // An unknown status with empty text still differs from current, so only the three named
    // statuses can satisfy rules 11 to 13.
    EXPECT_NE(Status::unknown(""), Status::current());
}

}  // namespace
}  // namespace tallowmere
