#pragma once

#include <QString>
#include <QStringList>

// The paths of the games opened or saved most recently, newest first, at most 10, unique by
// exact text.
class RecentFilesList {
public:
    static constexpr int kCapacity = 10;

    void Add(const QString& path, bool atFront = true);
    QString Item(int index) const;
    int Count() const;

private:
    QStringList entries_;
};
