#pragma once
// The resident memory of this process as the kernel counts it, for the tests and benchmarks that
// measure what opening a game costs.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// A "Key:   N kB" line of /proc/self/status ("VmRSS:", "VmHWM:"), in kB; -1 without one.
inline qint64 ProcessStatusKb(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The peak resident memory (VmHWM) starts again from what is resident now.
inline void ResetPeakResidentMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
