#pragma once

#include "files/jpeg_codec.h"
#include "files/zip_file.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class ProgramDATA;

// Reads one archive at a time (a mosaic package or the language package) through a
// case-insensitive index of its entry names, in which "/" and "\" are the same folder
// separator, in the index and in the names looked up. Entries are inflated only when asked for
// and are not kept. Decompression errors (ZipError) reach the caller; the other failures show
// the reader's own messages through Dialogs::Current().
class Extractor {
public:
    // data (not owned) chooses the tile decoder by its CompressLevel; none means JPEG.
    explicit Extractor(ProgramDATA* data = nullptr);

    // Takes path as the source when a file exists there; does not open it.
    bool SetSource(const QString& path);
    // Reads and indexes the whole archive; shows "Extractor 55" when it cannot be read, and
    // OpenError() then says why.
    bool Open();
    QString OpenError() const { return openError_; }
    // Loads the entry's text (byte-order mark or Windows-1251) into list, one line each;
    // false, with list untouched, when there is no such entry.
    bool ReadText(QStringList& list, const QString& name);
    // Decodes the entry into dest; false without a message when there is no such entry,
    // false with "Extractor 117" when it cannot be decoded (dest is left as it was).
    bool ReadPicture(QImage& dest, const QString& name);
    // The source path once it has been loaded, otherwise the empty text.
    QString LoadedPath() const;

    // Opens when needed and finds the entry; -1 when either fails.
    int EntryIndex(const QString& name);
    // The archive as last loaded.
    const TZipFile& Archive() const { return archive_; }
    // Lets go of the entries' data, which is most of the memory a loaded package takes, once
    // everything needed has been read: the names, sizes and checksums stay in Archive(), the
    // path in LoadedPath(), and an entry asked for later loads the file again.
    void ReleaseContents();
    // Tiles are decoded as JPEG, else as bitmaps: the program data's CompressLevel.
    bool JpegTiles() const;
    // The one JPEG decoder for every tile read through this reader.
    JpegDecoder& TileDecoder() { return jpeg_; }

private:
    static QString indexKey(const QString& name);

    ProgramDATA* data_;
    TZipFile archive_;
    QString sourcePath_;
    bool sourceValid_ = false;
    bool loaded_ = false;
    bool contentsReleased_ = false;
    QString openError_;
    QHash<QString, int> index_;
    JpegDecoder jpeg_;
};
