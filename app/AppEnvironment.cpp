/*
 * Assembles the production collaborators for the application model on Linux, plus the
 * operating-system description used in diagnostics. production() builds one sync-folder catalog
 * from the home directory and the process environment, and hands it to both the file system and
 * the environment. The remaining services are then built on that file system. openStore, prompts
 * and makeSelfUpdater stay empty; the model supplies prompts and, when openStore is empty, opens
 * the default store.
 */
#include "app/AppEnvironment.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <cstdlib>

#include "app/LocaleFormatting.h"
#include "app/MountTableWatcher.h"
#include "app/WebsiteConfiguration.h"
#include "platform/linux/FolderPhotoLibrary.h"
#include "platform/linux/LinuxBookmarks.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/SyncFolderCatalog.h"

namespace tallowmere {

std::string linuxOperatingSystemVersion() {
    const QString name = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    // A missing or "Unknown" product name gives the bare kernel release instead of a label that
    // says nothing.
    if (name.isEmpty() || name == QStringLiteral("Unknown"))
        return kernel.toStdString();
    return (name + QStringLiteral(" (") + kernel + QStringLiteral(")")).toStdString();
}

AppEnvironment AppEnvironment::production() {
    AppEnvironment environment;
    const auto home = LinuxFileSystem().homeDirectory();
    const auto catalog = linux_fs::SyncFolderCatalog::forUser(
        home.ok() ? *home : std::string(), [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            if (value == nullptr)
                return std::nullopt;
            return std::string(value);
        });
    LinuxFileSystem::Options options;
    options.syncFolders = catalog;
    environment.fileSystem = std::make_shared<LinuxFileSystem>(std::move(options));
    environment.syncFolders = catalog;
    environment.bookmarks = std::make_shared<LinuxBookmarks>();
    // Dereferences the file system assigned above, so that assignment must come first.
    environment.photoLibrary = std::make_shared<FolderPhotoLibrary>(*environment.fileSystem);
    environment.clock = std::make_shared<SystemClock>();
    environment.formatting = std::make_shared<LocaleFormatting>();
    environment.desktop = std::make_shared<XdgDesktopServices>();
    environment.environment = processEnvironment();
    environment.bundle = compiledBundleInformation();
    environment.operatingSystemVersion = linuxOperatingSystemVersion();
    environment.autostart = std::make_shared<AutostartEntry>(
        AutostartEntry::userFolder(), QCoreApplication::applicationFilePath());
    environment.mountTablePath = QLatin1String(MountTableWatcher::kDefaultPath);
    return environment;
}

}  // namespace tallowmere
