#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace tallowmere {

// Tells when file systems are mounted or unmounted, by watching the kernel's mount table
// (/proc/self/mountinfo). The kernel marks that file with POLLPRI whenever a mount comes
// or goes; a table kept in a plain file (a test's) is watched for writes in place instead. Bursts
// of changes (a drive with several partitions, a table written in two steps) are gathered for
// kSettleMilliseconds and then compared with the table last read: only a table that really differs
// emits changed().
//
// Main thread only (it lives in the event loop of its thread). When the table cannot be
// opened the watcher stays silent.
class MountTableWatcher final : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMilliseconds = 150;
    static constexpr const char* kDefaultPath = "/proc/self/mountinfo";

    explicit MountTableWatcher(QString path = QLatin1String(kDefaultPath),
                               QObject* parent = nullptr);
    ~MountTableWatcher() override;

    bool isWatching() const { return m_fd >= 0; }

Q_SIGNALS:
    void changed();

private:
    void noticed();
    void settle();
    // The whole table, read again through the watched descriptor: reading it is also what
    // tells the kernel that this change was seen.
    QByteArray readTable();

    const QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_priority = nullptr;
    QFileSystemWatcher* m_writes = nullptr;
    QTimer* m_settle = nullptr;
    QByteArray m_table;
};

}  // namespace tallowmere
