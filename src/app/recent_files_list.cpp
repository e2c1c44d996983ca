#include "app/recent_files_list.h"

void RecentFilesList::Add(const QString& path, bool atFront) {
    if (path.isEmpty())
        return;
    const qsizetype removed = entries_.removeAll(path);
    // A path already in the list only moves; a new one pushes the oldest out of a full list.
    if (removed == 0 && entries_.size() >= kCapacity)
        entries_.removeLast();
    if (atFront)
        entries_.prepend(path);
    else
        entries_.append(path);
}

QString RecentFilesList::Item(int index) const {
    return index >= 0 && index < entries_.size() ? entries_.at(index) : QString();
}

int RecentFilesList::Count() const {
    return static_cast<int>(entries_.size());
}
