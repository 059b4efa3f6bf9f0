#pragma once

#include <vector>

#include "core/icloud/ICloudScanRoot.h"
#include "core/platform/Clock.h"
#include "core/platform/FileSystem.h"
#include "core/platform/SyncFolders.h"

// Finds the default scan roots in the user's home folder: the iCloud Drive folder, the
// folders of sync clients, and the Desktop and Documents folders when they are synced. Only
// asks the file system whether things exist and reads their values; never changes anything.
// Safe to call from any thread.
namespace tallowmere::ICloudScanRootDetector {

// Examines, in this order, and keeps those that exist (and whose standardized path was not
// taken by an earlier one):
//   1. ~/Library/Mobile Documents/com~apple~CloudDocs          "iCloud Drive"  iCloudDrive
//   2. that folder's Desktop                                    "Desktop"       desktop
//   3. that folder's Documents                                  "Documents"     documents
//   4. each of `syncFolders`, in order: the client's name, with ": " and the folder's
//      label (else its last path component) when the client has several   syncFolder
//   5. ~/Desktop, only when synced                              "Desktop"       desktop
//   6. ~/Documents, only when synced                            "Documents"     documents
// A home folder counts as synced when it is a ubiquitous item or lies inside one of
// `syncFolders`. Each root is new (random id, created now), detected and selected, without
// bookmark. Never fails: an unknown home folder, a missing folder or values that cannot be
// read simply give no root.
std::vector<ICloudScanRoot> detectDefaultRoots(const FileSystem& fileSystem, const Clock& clock,
                                               const std::vector<SyncFolder>& syncFolders = {});

}  // namespace tallowmere::ICloudScanRootDetector
