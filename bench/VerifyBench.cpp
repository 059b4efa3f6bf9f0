/*
 * Times a full verification of a generated backup by LocalVerificationCoordinator, once with its
 * default number of parallel checks and once with one, against openssl and sha256sum hashing the
 * same files. writeBackup writes 64 files of 16 MiB and 2,000 small ones filled with SplitMix64
 * bytes and returns their manifest. runVerifyBench stores that manifest with the job and the
 * destination before any verification runs. measure takes wall and processor time of each run, and
 * Timing keeps the best of each over the rounds.
 */
#include "bench/VerifyBench.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/LocalVerificationCoordinator.h"
#include "bench/BenchSupport.h"
#include "persistence/TallowmereDatabase.h"
#include "platform/linux/LinuxFileSystem.h"

namespace tallowmere::bench {
namespace {

constexpr int kLargeFiles = 64;
// 64 × 16 MiB = 1,073,741,824 bytes, 1 GiB of large files.
constexpr std::size_t kLargeFileSize = 16 * 1'048'576;
// With the large files the manifest holds 2,064 items.
constexpr int kSmallFiles = 2'000;
constexpr int kRounds = 4;
constexpr int kSha256sumRounds = 2;

// Incompressible bytes, quickly: SplitMix64.
class ByteSource {
public:
    // The same seed gives the same byte stream, so every run writes identical files.
    explicit ByteSource(std::uint64_t seed) : m_state(seed) {}

    void fill(std::vector<char>& buffer) {
        // Each next() covers 8 bytes in host byte order, and a tail shorter than 8 takes one call
        // per byte: a 10-byte buffer uses three calls.
        for (std::size_t i = 0; i + 8 <= buffer.size(); i += 8) {
            const std::uint64_t value = next();
            std::memcpy(buffer.data() + i, &value, 8);
        }
        for (std::size_t i = buffer.size() / 8 * 8; i < buffer.size(); ++i)
            buffer[i] = static_cast<char>(next());
    }

    std::uint64_t next() {
        // The state advances by a fixed odd increment; the shifts and multiplications then mix it
        // into the returned value.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t m_state;
};

struct Backup {
    std::vector<BackupManifestItem> items;
    std::vector<std::string> paths;
    // Sum of all file sizes, checked against the verification's bytesChecked.
    std::int64_t bytes = 0;
};

Backup writeBackup(const std::filesystem::path& backupRoot, const Uuid& jobID) {
    Backup backup;
    ByteSource random(2024);
    std::vector<char> buffer;
    const auto add = [&](const std::string& relativePath, std::size_t size) {
        const auto path = backupRoot / relativePath;
        std::filesystem::create_directories(path.parent_path());
        // fill overwrites the whole resized buffer, so no bytes of a larger earlier file carry
        // over into a smaller one.
        buffer.resize(size);
        random.fill(buffer);
        std::ofstream out(path, std::ios::binary);
        out.write(buffer.data(), static_cast<std::streamsize>(size));
        if (!out.flush())
            throw std::runtime_error("cannot write the bench backup");
        BackupManifestItem item;
        item.id = Uuid::random();
        item.jobID = jobID;
        // sourcePath is a made-up home path; destinationPath is the file actually written.
        item.sourcePath = "/home/bench/Documents/" + relativePath;
        item.relativePath = relativePath;
        item.destinationPath = path.string();
        item.fileSize = static_cast<std::int64_t>(size);
        item.sourceState = ICloudFileState::localCurrent;
        item.isEligible = true;
        item.status = BackupItemStatus::copied;
        backup.items.push_back(std::move(item));
        backup.paths.push_back(path.string());
        backup.bytes += static_cast<std::int64_t>(size);
    };
    char name[96];
    for (int i = 0; i < kLargeFiles; ++i) {
        std::snprintf(name, sizeof name, "Videos/clip-%02d.mov", i);
        add(name, kLargeFileSize);
    }
    for (int i = 0; i < kSmallFiles; ++i) {
        std::snprintf(name, sizeof name, "Documents/Folder %02d/note-%04d.txt", i % 40, i);
        // 200 bytes to 64 KiB, most of them small.
        const auto size =
            static_cast<std::size_t>(200 + (random.next() % 256) * (random.next() % 256));
        add(name, size);
    }
    return backup;
}

// Wall-clock and processor seconds of one piece of work.
struct Timing {
    // Any real measurement beats these start values in keepBest.
    double wall = 1e9;
    double processor = 1e9;

    void keepBest(const Timing& other) {
        // The wall and processor minima are kept separately, so they may come from different
        // rounds.
        wall = std::min(wall, other.wall);
        processor = std::min(processor, other.processor);
    }
};

double processorSeconds(int who) {
    struct rusage usage {};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    // User plus system time.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// `who` is RUSAGE_SELF for work done in this process (all its threads), RUSAGE_CHILDREN for
// a program it runs.
Timing measure(const std::function<void()>& work, int who) {
    // The difference isolates the processor time that `who` spent between the two readings.
    const double processorBefore = processorSeconds(who);
    Timing timing;
    timing.wall = secondsOf(work);
    timing.processor = processorSeconds(who) - processorBefore;
    return timing;
}

}  // namespace

void runVerifyBench() {
    const ScratchFolder scratch("tallowmere-bench-verify");
    const auto drive = scratch.path() / "Drive";
    BackupJobSnapshot job{
        .id = Uuid::random(), .status = BackupJobStatus::completed, .message = "Backup finished."};
    const Backup backup = writeBackup(drive / "Tallowmere Backup", job.id);

    // The coordinator is given only these repositories, so the job, the manifest and the
    // destination are stored in them first.
    auto database = TallowmereDatabase::open((scratch.path() / "Tallowmere.sqlite").string());
    const BackupRepository backups(database->queue());
    const VerificationRepository verifications(database->queue());
    backups.saveJob(job);
    backups.replaceManifest(job.id, backup.items);
    backups.saveSelectedDestination(BackupDestination{.id = Uuid::random(),
                                                      .displayName = "Drive",
                                                      .path = drive.string(),
                                                      .status = BackupDestinationStatus::connected,
                                                      .isSelected = true});
    const std::string support = (scratch.path() / "Support").string();
    // XDG_DATA_HOME is the only variable this file system sees, and it points into scratch.
    auto fileSystem = std::make_shared<LinuxFileSystem>(LinuxFileSystem::Options{
        .environment = [support](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "XDG_DATA_HOME")
                return support;
            return std::nullopt;
        },
        .systemPaths = {},
        .maxOpenFolders = 128,
        .syncFolders = nullptr});
    const auto clock = std::make_shared<SystemClock>();

    const auto verifyWith = [&](std::size_t threads) {
        LocalVerificationCoordinator coordinator(
            backups, verifications, fileSystem, clock,
            LocalVerificationCoordinator::Options{.resolveDestination = {},
                                                  .parallelChecks = threads});
        const auto run = coordinator.runFullVerification();
        // checkedFiles must be all 2,064 items and bytesChecked the sum of their sizes, so a run
        // that skips files fails.
        if (run.status != VerificationStatus::verified ||
            run.checkedFiles != static_cast<std::int64_t>(backup.items.size()) ||
            run.bytesChecked != backup.bytes) {
            throw std::runtime_error("the bench verification did not pass: " + run.message);
        }
    };
    std::vector<std::string> openssl{"openssl", "dgst", "-sha256"};
    std::vector<std::string> sha256sum{"sha256sum"};
    // Every path goes on one command line, so each tool hashes all files in one process.
    openssl.insert(openssl.end(), backup.paths.begin(), backup.paths.end());
    sha256sum.insert(sha256sum.end(), backup.paths.begin(), backup.paths.end());
    const std::filesystem::path noInput = "/dev/null";

    // The first full run records the baseline checksums that every timed run compares
    // with, and leaves all files in the page cache (as writing them did already).
    const std::size_t threads =
        LocalVerificationCoordinator(backups, verifications, fileSystem, clock).parallelChecks();
    verifyWith(threads);
    runProgram(openssl, noInput);

    // Rounds alternate between the contenders, so that a busy moment of this shared
    // machine weighs on all of them alike; the best round of each counts. Processor time
    // is taken too: it tells the work done per file apart from waiting for a processor.
    Timing ours;
    Timing oursOneThread;
    Timing peerOpenssl;
    Timing peerSha256sum;
    for (int round = 0; round < kRounds; ++round) {
        // Our runs' processor time is read from this process; the tools' time is read from child
        // processes.
        ours.keepBest(measure([&] { verifyWith(threads); }, RUSAGE_SELF));
        peerOpenssl.keepBest(measure([&] { runProgram(openssl, noInput); }, RUSAGE_CHILDREN));
        oursOneThread.keepBest(measure([&] { verifyWith(1); }, RUSAGE_SELF));
        // The slowest contender by far; fewer rounds keep the whole bench near a minute.
        if (round < kSha256sumRounds) {
            peerSha256sum.keepBest(
                measure([&] { runProgram(sha256sum, noInput); }, RUSAGE_CHILDREN));
        }
    }

    const auto line = [](const char* name, const char* peerName, double mine, double peer) {
        std::printf("bench %s: ours %.3f s, %s %.3f s, ratio %.2f\n", name, mine, peerName, peer,
                    mine / peer);
    };
    line("verify-full", "openssl", ours.wall, peerOpenssl.wall);
    line("verify-full-vs-sha256sum", "sha256sum", ours.wall, peerSha256sum.wall);
    line("verify-full-one-thread", "openssl", oursOneThread.wall, peerOpenssl.wall);
    // Processor seconds of one thread against openssl's single process, comparing the work per
    // byte without any parallel gain.
    line("verify-full-one-thread-cpu", "openssl", oursOneThread.processor, peerOpenssl.processor);
    std::printf("bench verify-full-threads: %zu threads\n", threads);
    // Decimal megabytes per second: 1.1e9 bytes in 0.5 s prints 2200 MB/s.
    std::printf("bench verify-full-throughput: %.0f MB/s\n",
                double(backup.bytes) / ours.wall / 1e6);
}

}  // namespace tallowmere::bench
