/*
 * Runs the three checks of the second copy (quick verification, full verification and restore
 * test) through one path. runCheck refuses to start while any check is running. Otherwise it marks
 * the model busy, publishes a starting progress and hands the matching coordinator call to
 * inBackground. On a result, the completion publishes it into the verification or restore-test
 * snapshot, refreshes from the store and records an activity event. On an empty result it
 * publishes a stopped progress with a failure message. Both paths clear the running flag last.
 * textsOf supplies the wording and event kind for each mode.
 */
#include "app/AppModel.h"

namespace tallowmere {
namespace {

// What differs between the three checks of the second copy.
struct CheckTexts {
    const char* startingMessage;
    const char* successTitle;
    const char* failureMessage;
    const char* failureTitle;
    ActivityEventKind kind;
};

CheckTexts textsOf(VerificationMode mode) {
    switch (mode) {
        case VerificationMode::quick:
            return {"Starting quick verification...", "Quick verification finished",
                    "Tallowmere could not run verification.", "Quick verification failed",
                    ActivityEventKind::verification};
        case VerificationMode::full:
            return {"Starting full verification...", "Full verification finished",
                    "Tallowmere could not run full verification.", "Full verification failed",
                    ActivityEventKind::verification};
        case VerificationMode::restoreTest:
            break;
    }
    // restoreTest breaks out of the switch to reach this return. Any mode outside the three listed
    // cases gets these texts too.
    return {"Starting restore test...", "Restore test finished",
            "Tallowmere could not run the restore test.", "Restore test failed",
            ActivityEventKind::restoreTest};
}

VerificationProgressSnapshot checkProgress(VerificationMode mode, bool running,
                                           std::string message) {
    // Starts from the idle snapshot, so every field not set below keeps its idle value.
    VerificationProgressSnapshot progress = VerificationProgressSnapshot::idle();
    progress.mode = mode;
    progress.isRunning = running;
    progress.message = std::move(message);
    return progress;
}

}  // namespace

QFuture<void> AppModel::runQuickVerification() {
    return runCheck(VerificationMode::quick);
}

QFuture<void> AppModel::runFullVerification() {
    return runCheck(VerificationMode::full);
}

QFuture<void> AppModel::runRestoreTest() {
    return runCheck(VerificationMode::restoreTest);
}

QFuture<void> AppModel::runCheck(VerificationMode mode) {
    // One flag covers all three checks.
    if (m_isVerificationRunning) {
        setStatusMessage("A verification is already running.");
        // An already finished future lets callers wait on it without a second run starting.
        return QtFuture::makeReadyFuture();
    }
    const CheckTexts texts = textsOf(mode);
    publish(m_isVerificationRunning, true, &AppModel::isVerificationRunningChanged);
    publish(m_verificationProgress, checkProgress(mode, true, texts.startingMessage),
            &AppModel::verificationProgressChanged);

    // The coordinator and mode are captured by value, so the background work reads no members of
    // this object.
    auto work = [coordinator = m_verificationCoordinator, mode] {
        switch (mode) {
            case VerificationMode::quick:
                return coordinator->runQuickVerification();
            case VerificationMode::full:
                return coordinator->runFullVerification();
            case VerificationMode::restoreTest:
                break;
        }
        return coordinator->runRestoreTest();
    };
    return inBackground(std::move(work), [this, mode, texts](std::optional<VerificationRun> run) {
        if (run) {
            // published is a reference to the chosen member. After the move it holds the run, and
            // its message and status are read from it below.
            auto& published = mode == VerificationMode::restoreTest ? m_restoreTestSnapshot
                                                                    : m_verificationSnapshot;
            publish(published, std::move(*run),
                    mode == VerificationMode::restoreTest ? &AppModel::restoreTestSnapshotChanged
                                                          : &AppModel::verificationSnapshotChanged);
            refreshFromStore();
            setStatusMessage(published.message);
            recordEvent(texts.kind, texts.successTitle, m_statusMessage,
                        published.status == VerificationStatus::verified
                            ? SafetyState::protected_
                            : SafetyState::needsAttention,
                        AppSection::verification);
        } else {
            setStatusMessage(texts.failureMessage);
            // Only the failure path publishes a stopped progress here, carrying the failure text
            // as its message.
            publish(m_verificationProgress, checkProgress(mode, false, m_statusMessage),
                    &AppModel::verificationProgressChanged);
            recordEvent(texts.kind, texts.failureTitle, m_statusMessage,
                        SafetyState::needsAttention, AppSection::verification);
        }
        publish(m_isVerificationRunning, false, &AppModel::isVerificationRunningChanged);
    });
}

}  // namespace tallowmere
