#include "app/MountTableWatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

namespace tallowmere {

MountTableWatcher::MountTableWatcher(QString path, QObject* parent)
    : QObject(parent), m_path(std::move(path)) {
    m_fd = ::open(m_path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    m_table = readTable();
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMilliseconds);
    connect(m_settle, &QTimer::timeout, this, &MountTableWatcher::settle);
    // Qt waits for POLLPRI on descriptors of the Exception kind.
    m_priority = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_priority, &QSocketNotifier::activated, this, &MountTableWatcher::noticed);
    // inotify says nothing about /proc files, and POLLPRI nothing about plain ones.
    m_writes = new QFileSystemWatcher({m_path}, this);
    connect(m_writes, &QFileSystemWatcher::fileChanged, this, &MountTableWatcher::noticed);
}

MountTableWatcher::~MountTableWatcher() {
    if (m_fd >= 0) {
        delete m_priority;
        ::close(m_fd);
    }
}

void MountTableWatcher::noticed() {
    // The kernel keeps the descriptor marked until the table is read again; stop listening
    // until then, or the event loop would spin.
    m_priority->setEnabled(false);
    m_settle->start();
}

void MountTableWatcher::settle() {
    QByteArray table = readTable();
    m_priority->setEnabled(true);
    if (table == m_table)
        return;
    m_table = std::move(table);
    Q_EMIT changed();
}

QByteArray MountTableWatcher::readTable() {
    QByteArray table;
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        return m_table;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) {
            table.append(buffer, got);
        } else if (got == 0) {
            return table;
        } else if (errno != EINTR) {
            return m_table;
        }
    }
}

}  // namespace tallowmere
