#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/AutostartEntry.h"
#include "app/BundleInformation.h"
#include "app/DesktopServices.h"
#include "app/UpdateController.h"
#include "app/UserPrompts.h"
#include "core/icloud/ICloudDriveScanner.h"
#include "core/photos/PhotoLibrary.h"
#include "core/platform/Bookmarks.h"
#include "core/platform/Clock.h"
#include "core/platform/FileSystem.h"
#include "core/platform/Formatting.h"
#include "core/platform/SyncFolders.h"
#include "persistence/TallowmereDatabase.h"

namespace tallowmere {

// Everything the application model is given instead of reaching for it itself: the store,
// the file system, the clock, the user's locale, the user interface's dialogs and the
// desktop. Production uses production(); tests build their own with in-memory stores,
// fakes and temporary folders.
struct AppEnvironment {
    // Opens and migrates the store. Throws when it cannot; the model then runs on
    // temporary storage. Empty: the Application Support database of `fileSystem`.
    std::function<std::shared_ptr<TallowmereDatabase>()> openStore;
    std::shared_ptr<FileSystem> fileSystem;
    // The sync clients' folders, found again at every refresh. Null: none.
    std::shared_ptr<const SyncFolderSource> syncFolders;
    // Finds folders the user picked again (scan folders, the backup destination).
    std::shared_ptr<Bookmarks> bookmarks;
    // Holds a reference to `fileSystem`, which the environment keeps alive with it.
    std::shared_ptr<PhotoLibrary> photoLibrary;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const Formatting> formatting;
    // Null: every dialog is answered as if the user cancelled it.
    std::shared_ptr<UserPrompts> prompts;
    std::shared_ptr<DesktopServices> desktop;
    // How far one iCloud Drive scan may go: 50,000 entries and 64 levels.
    ICloudScanLimits scanLimits;
    // The process environment (web-page addresses).
    std::map<std::string, std::string> environment;
    BundleInformation bundle;
    // The operating system's own description of itself, for support diagnostics.
    std::string operatingSystemVersion;
    // Starts the self-update framework for a complete configuration. Empty when this build
    // has no such framework; update checks then open the download page.
    std::function<std::unique_ptr<SelfUpdater>(const UpdateConfiguration&)> makeSelfUpdater;
    // The entry that starts Tallowmere at login. Null: starting at login cannot be turned on.
    std::shared_ptr<AutostartEntry> autostart;
    // The kernel's mount table, watched so that the backup drive is noticed when it comes
    // and goes. Empty: mounts are not watched (the destination is re-checked on request).
    QString mountTablePath;

    // The Linux file system reading the sync clients' traces, their folders, bookmarks and
    // picture-folder library, the system clock, the user's locale, xdg-open, the process
    // environment, the compiled-in bundle values, the Application Support database, the
    // user's autostart folder with this program, and /proc/self/mountinfo. `prompts` stays
    // null until the user interface
    // provides its dialogs.
    static AppEnvironment production();
};

// "<PRETTY_NAME of /etc/os-release> (<kernel release>)", or the kernel alone.
std::string linuxOperatingSystemVersion();

}  // namespace tallowmere
