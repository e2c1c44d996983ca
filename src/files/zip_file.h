#pragma once

#include "platform/file_access.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

struct z_stream_s;

class QDateTime;
class QIODevice;

// Opening, inflating, indexing and writing errors of an archive.
class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An archive file that could not be opened or written: which file, and why (for the player's
// message; the text says it in English for the command line).
class ZipFileError : public ZipError {
public:
    ZipFileError(const QString& message, const QString& path, const FileFailure& failure)
        : ZipError(message.toStdString()), path_(path), failure_(failure) {}

    const QString& Path() const { return path_; }
    const FileFailure& Failure() const { return failure_; }

private:
    QString path_;
    FileFailure failure_;
};

// An entry whose inflated data do not match the CRC-32 of its header.
class EZipFileCRCError : public ZipError {
public:
    // name as text (see ZipEntryNameText); the message is "CRC Error in \"name\"." in UTF-8.
    explicit EZipFileCRCError(const QString& name);
};

// The limits that keep a hostile archive from exhausting memory. A package holds at most
// 26 x 26 tiles cut from a picture no larger than the screen; on an 8K screen (7680 x 4320) the
// biggest tile (2 x 2 net over the whole picture) is 3840 x 2160, about 32 MiB even as a 32-bit
// bitmap, and all the tiles together hold at most the picture, about 127 MiB as 32-bit
// bitmaps. Deflate never grows data by more than a fraction of a percent.
constexpr qint64 kMaxZipEntrySize = qint64(64) << 20;    // inflated bytes of one entry
constexpr qint64 kMaxZipArchiveSize = qint64(256) << 20; // bytes of the archive file
// The end record counts entries in 16 bits.
constexpr int kMaxZipEntries = 0xFFFF;

// What a local header and its central record share: the 26 bytes that follow the local header's
// signature, then the name and the extra field.
struct TZipEntryHeader {
    quint16 VersionNeededToExtract = 20;
    quint16 GeneralPurposeBitFlag = 0;
    quint16 CompressionMethod = 8;
    quint16 LastModFileTime = 0;
    quint16 LastModFileDate = 0;
    quint32 Crc32 = 0;
    quint32 CompressedSize = 0;
    quint32 UncompressedSize = 0;
    quint16 FilenameLength = 0;
    quint16 ExtraFieldLength = 0;
    QByteArray FileName;
    QByteArray ExtraField;
};

// One local file header with the entry's compressed data.
struct TLocalFile : TZipEntryHeader {
    quint32 LocalFileHeaderSignature = 0x04034b50;
    QByteArray CompressedData;
};

// One record of the central directory.
struct TFileHeader : TZipEntryHeader {
    quint32 CentralFileHeaderSignature = 0x02014b50;
    quint16 VersionMadeBy = 20;
    quint16 FileCommentLength = 0;
    quint16 DiskNumberStart = 0;
    quint16 InternalFileAttributes = 0;
    quint32 ExternalFileAttributes = 0;
    quint32 RelativeOffsetOfLocalHeader = 0;
    QByteArray FileComment;
};

struct TEndOfCentralDir {
    quint32 EndOfCentralDirSignature = 0x06054b50;
    quint16 NumberOfThisDisk = 0;
    quint16 NumberOfTheDiskWithTheStart = 0;
    quint16 TotalNumberOfEntriesOnThisDisk = 0;
    quint16 TotalNumberOfEntries = 0;
    quint32 SizeOfTheCentralDirectory = 0;
    quint32 OffsetOfStartOfCentralDirectory = 0;
    quint16 ZipfileCommentLength = 0;
};

// An entry's modification time as ZIP keeps it: MS-DOS time and date words.
struct TZipTimeStamp {
    quint16 time = 0;
    quint16 date = 0;
};

// A small in-memory ZIP archive: every entry deflated, sizes in the local headers, no data
// descriptors. Loading keeps the entries compressed and inflates one only when it is asked for.
class TZipFile {
public:
    // Throws ZipFileError when the file cannot be opened, is no regular file (a folder, a
    // device, a named pipe) or is too large to be a package.
    void LoadFromFile(const QString& path);
    // Reads local headers until the first word that is not one; a cut-off archive keeps what
    // exists, and Complete tells whether the central directory and the end record that follow
    // are whole. Throws ZipError only for an archive beyond the limits above.
    void LoadFromStream(QIODevice& stream);

    int GetCount() const { return int(Files.size()); }
    // Throws ZipError "Index out of range." for an index outside the entries.
    QByteArray GetName(int index) const;
    // The entry's data inflated and checked against its CRC-32: throws ZipError for an inflate
    // error or a size beyond kMaxZipEntrySize, EZipFileCRCError for a mismatch.
    QByteArray GetUncompressed(int index) const;

    // Appends an empty entry stamped with the archive's time; returns its index. The archive
    // takes the current time when its first entry is added, unless SetTimeStamp gave one.
    int AddFile(const QByteArray& name, quint32 attributes = 0);
    // The time of the entries added from now on (local time; before 1980 counts as 1980).
    void SetTimeStamp(const QDateTime& when);
    // Deflates data into the entry and fills in both of its headers; the entry keeps its time.
    void SetUncompressed(int index, const QByteArray& data);

    // Replaces the file atomically (AtomicFile); throws ZipFileError, with the old file kept,
    // when anything cannot be written, and ZipError for an archive beyond the limits.
    void SaveToFile(const QString& path);
    // Throws ZipError when the stream does not take every byte.
    void SaveToStream(QIODevice& stream);

    QList<TLocalFile> Files;
    QList<TFileHeader> CentralDirectory;
    TEndOfCentralDir EndOfCentralDir;
    QByteArray ZipComment;
    // After loading: the entries are followed by one central record each and by an end record
    // that counts them, all there in full. False for an archive cut short, even where every
    // entry survived, and for one whose entries cannot be walked (data descriptors).
    bool Complete = false;

private:
    // The deflate state of SetUncompressed: made for the first entry and reset for each next
    // one, which deflates it exactly as a state of its own would; making one costs more than
    // deflating a small tile. A copy of the archive makes its own.
    class Deflater {
    public:
        Deflater() = default;
        Deflater(const Deflater&) {}
        Deflater& operator=(const Deflater&) { return *this; }
        ~Deflater();
        // A state ready for a new entry; nullptr when zlib cannot make one.
        z_stream_s* Ready();

    private:
        z_stream_s* stream_ = nullptr;
    };

    void checkIndex(int index) const;
    // Reads the archive from the stream, or without one from memory.
    void load(QIODevice* stream, const QByteArray& memory);
    std::optional<TZipTimeStamp> timeStamp_;
    Deflater deflater_;
    // Copies the fields that the central record shares with the local header.
    void syncCentralRecord(int index);
};

// Writes an archive to a stream entry by entry, as the entries come: each local entry at once,
// the central directory and the end record at Finish, the same bytes as TZipFile::SaveToStream
// writes of the same entries. A short write is an error, so a full disk never passes for a saved
// package. The many small headers and names are gathered and handed to the stream in pieces of
// `piece` bytes: a file that writes through at once (AtomicFile) would otherwise make a system
// call of each. Throws ZipError for a short write and for an archive beyond the limits.
class TZipWriter {
public:
    explicit TZipWriter(QIODevice& stream, qsizetype piece = qsizetype(1) << 20);

    // Writes the entry's local header and data; its central record, at the entry's offset, waits
    // for Finish.
    void Append(const TLocalFile& local, TFileHeader central);
    // Writes the central directory, the end record and the comment, and hands the rest over.
    void Finish(const QByteArray& comment = QByteArray());

    // The records written so far, with their offsets; the end record once finished.
    const QList<TFileHeader>& CentralDirectory() const { return central_; }
    const TEndOfCentralDir& EndOfCentralDir() const { return end_; }

private:
    void write(const QByteArray& data);
    // The offset from the start of the stream, as the 32-bit fields hold it.
    quint32 offset() const;
    void put(const QByteArray& data);
    void flush();

    QIODevice& stream_;
    qint64 start_;
    qsizetype piece_;
    qint64 written_ = 0;
    QByteArray pending_;
    QList<TFileHeader> central_;
    TEndOfCentralDir end_;
};

// The CRC-32 of ZIP over the whole data; 0 for empty data.
quint32 ZipCRC32(const QByteArray& data);

// An entry name as text: UTF-8 when the entry's flags say so (bit 11, as other archivers write
// names outside ASCII), otherwise the program's ANSI code page.
QString ZipEntryNameText(const QByteArray& name, quint16 generalPurposeBitFlag);
