#include "files/zip_file.h"

#include "platform/atomic_file.h"
#include "platform/code_page.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <utility>
#include <zlib.h>

namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kCentralHeaderSignature = 0x02014b50;
constexpr quint32 kEndOfCentralDirSignature = 0x06054b50;
constexpr quint16 kUtf8NameFlag = 1u << 11;

[[noreturn]] void fail(const QString& message) {
    throw ZipError(message.toStdString());
}

// Bytes [from, from + n) of whole, sharing its storage instead of copying it: the storage lives
// as long as any part of it does, and a part that is changed gets a copy of its own first. Unlike
// most byte arrays, a part is not followed by a '\0'.
QByteArray sharedPart(const QByteArray& whole, qsizetype from, qsizetype n) {
    if (n <= 0)
        return QByteArray();
    QByteArray part = whole;
    QByteArray::DataPointer& data = part.data_ptr();
    data.setBegin(data.begin() + from);
    data.size = n;
    return part;
}

// Reads an archive from a stream or from bytes in memory, counting the bytes so that an endless
// or oversized stream stops at the archive limit.
class StreamReader {
public:
    // From the stream, or without one from memory: what bytes() returns then shares the
    // storage of memory.
    StreamReader(QIODevice* stream, const QByteArray& memory) : stream_(stream), memory_(memory) {}

    // Up to n bytes; fewer at the end of the data. Never allocates more than exists.
    QByteArray bytes(qint64 n) {
        n = available(n);
        if (stream_ == nullptr) {
            const QByteArray part = sharedPart(memory_, qsizetype(position_), qsizetype(n));
            advance(n);
            return part;
        }
        QByteArray result;
        if (!stream_->isSequential()) {
            // What exists is read straight into its place, with no part copied on.
            result.resize(qsizetype(n));
            result.truncate(qsizetype(readInto(result.data(), n)));
            return result;
        }
        while (result.size() < n) {
            const QByteArray part = stream_->read(qMin<qint64>(n - result.size(), 1 << 20));
            if (part.isEmpty())
                break;
            advance(part.size());
            result += part;
        }
        return result;
    }

    // Fills out with up to n bytes and the rest of it with zeros; how many bytes were there.
    qint64 fill(char* out, qint64 n) {
        const qint64 got = readInto(out, available(n));
        std::fill(out + got, out + n, '\0');
        return got;
    }

    // Passes over up to n bytes; true when all of them were there.
    bool skip(qint64 n) {
        if (stream_ == nullptr || !stream_->isSequential()) {
            const qint64 there = available(n);
            if (stream_ != nullptr && !stream_->seek(stream_->pos() + there))
                return false;
            advance(there);
            return there == n;
        }
        return bytes(n).size() == n;
    }

    // A little-endian word; the bytes missing at the end of the data count as 0.
    quint32 word32() {
        char raw[4];
        fill(raw, 4);
        return qFromLittleEndian<quint32>(raw);
    }

private:
    // How many of the next n bytes there are to read, at most one past the limit: one byte
    // past it is enough to refuse the archive.
    qint64 available(qint64 n) const {
        n = qMin(n, kMaxZipArchiveSize + 1 - total_);
        if (stream_ == nullptr)
            return qMax<qint64>(0, qMin<qint64>(n, memory_.size() - position_));
        if (!stream_->isSequential())
            return qMax<qint64>(0, qMin(n, stream_->size() - stream_->pos()));
        return n;
    }

    qint64 readInto(char* out, qint64 n) {
        if (stream_ == nullptr) {
            std::copy_n(memory_.constData() + position_, n, out);
            advance(n);
            return n;
        }
        qint64 got = 0;
        while (got < n) {
            const qint64 part = stream_->read(out + got, n - got);
            if (part <= 0)
                break;
            advance(part);
            got += part;
        }
        return got;
    }

    void advance(qint64 n) {
        position_ += n;
        total_ += n;
        if (total_ > kMaxZipArchiveSize)
            fail(QStringLiteral("The archive is larger than %1 bytes, too large for a package.")
                     .arg(kMaxZipArchiveSize));
    }

    QIODevice* stream_ = nullptr;
    QByteArray memory_;
    qint64 position_ = 0; // in memory_
    qint64 total_ = 0;
};

// Reads what follows the local entries, from its first word on: the central directory and the
// end record. True when there is one central record per entry and an end record that counts
// the entries, every record there in full; the end record and the comment are kept.
bool readDirectory(StreamReader& in, quint32 word, qsizetype entries, TEndOfCentralDir& end,
                   QByteArray& comment) {
    qsizetype records = 0;
    while (word == kCentralHeaderSignature) {
        // The 42 bytes after the signature; the name, extra field and comment lengths are the
        // three words at 24, 26 and 28.
        char p[42];
        if (in.fill(p, 42) < 42)
            return false;
        const qint64 variable = qint64(qFromLittleEndian<quint16>(p + 24)) +
                                qFromLittleEndian<quint16>(p + 26) +
                                qFromLittleEndian<quint16>(p + 28);
        if (!in.skip(variable))
            return false;
        ++records;
        word = in.word32();
    }
    if (word != kEndOfCentralDirSignature)
        return false;
    char p[18];
    if (in.fill(p, 18) < 18)
        return false;
    end.NumberOfThisDisk = qFromLittleEndian<quint16>(p);
    end.NumberOfTheDiskWithTheStart = qFromLittleEndian<quint16>(p + 2);
    end.TotalNumberOfEntriesOnThisDisk = qFromLittleEndian<quint16>(p + 4);
    end.TotalNumberOfEntries = qFromLittleEndian<quint16>(p + 6);
    end.SizeOfTheCentralDirectory = qFromLittleEndian<quint32>(p + 8);
    end.OffsetOfStartOfCentralDirectory = qFromLittleEndian<quint32>(p + 12);
    end.ZipfileCommentLength = qFromLittleEndian<quint16>(p + 16);
    comment = in.bytes(end.ZipfileCommentLength);
    return comment.size() == end.ZipfileCommentLength && records == entries &&
           end.TotalNumberOfEntries == entries && end.TotalNumberOfEntriesOnThisDisk == entries;
}

// Little-endian fields of one header, gathered before they go to the stream.
class HeaderWriter {
public:
    HeaderWriter& u16(quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
        return *this;
    }
    HeaderWriter& u32(quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
        return *this;
    }
    QByteArray bytes;
};

void writeCommonFields(HeaderWriter& out, const TZipEntryHeader& h) {
    out.u16(h.VersionNeededToExtract)
        .u16(h.GeneralPurposeBitFlag)
        .u16(h.CompressionMethod)
        .u16(h.LastModFileTime)
        .u16(h.LastModFileDate)
        .u32(h.Crc32)
        .u32(h.CompressedSize)
        .u32(h.UncompressedSize)
        .u16(h.FilenameLength)
        .u16(h.ExtraFieldLength);
}

// MS-DOS time (low word) and date (high word) of a local time.
TZipTimeStamp dosTime(const QDateTime& when) {
    const QDate d = when.date().year() < 1980 ? QDate(1980, 1, 1) : when.date();
    const QTime t = when.time();
    return {quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)),
            quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day())};
}

} // namespace

EZipFileCRCError::EZipFileCRCError(const QString& name)
    : ZipError(QStringLiteral("CRC Error in \"%1\".").arg(name).toStdString()) {}

quint32 ZipCRC32(const QByteArray& data) {
    return quint32(
        crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), z_size_t(data.size())));
}

QString ZipEntryNameText(const QByteArray& name, quint16 generalPurposeBitFlag) {
    if (generalPurposeBitFlag & kUtf8NameFlag)
        return QString::fromUtf8(name);
    return DecodeAnsiText(name);
}

void TZipFile::SetTimeStamp(const QDateTime& when) {
    timeStamp_ = dosTime(when);
}

void TZipFile::checkIndex(int index) const {
    if (index < 0 || index >= Files.size())
        fail(QStringLiteral("Index out of range."));
}

void TZipFile::LoadFromFile(const QString& path) {
    QFile file;
    FileFailure failure;
    if (!OpenRegularFile(file, path, &failure))
        throw ZipFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, failure.detail),
                           path, failure);
    // Refused before a byte is read into memory.
    const qint64 size = file.size();
    if (size > kMaxZipArchiveSize)
        throw ZipFileError(
            QStringLiteral("The file \"%1\" is larger than %2 bytes, too large for a package.")
                .arg(path)
                .arg(kMaxZipArchiveSize),
            path,
            FileFailure{FileFailure::Cause::TooLarge, 0,
                        QStringLiteral("larger than %1 bytes").arg(kMaxZipArchiveSize)});
    // The whole file read at once and parsed from memory: a file asked for its size at every
    // header costs a system call each. A file that grew since its size was asked is read on,
    // up to one byte past the limit, which refuses it; a read that fails ends the data, as it
    // ends an archive cut short.
    const QByteArray bytes = ReadAtMost(file, kMaxZipArchiveSize + 1);
    file.close();
    // The entries' data share the one buffer the file was read into: no copy of each, and the
    // buffer goes when the last entry does.
    load(nullptr, bytes);
}

void TZipFile::LoadFromStream(QIODevice& stream) {
    load(&stream, QByteArray());
}

void TZipFile::load(QIODevice* stream, const QByteArray& memory) {
    StreamReader in(stream, memory);
    Files.clear();
    CentralDirectory.clear();
    EndOfCentralDir = {};
    ZipComment.clear();
    Complete = false;

    // The first local header is looked for at word boundaries only.
    quint32 word = 0;
    do {
        char raw[4];
        if (in.fill(raw, 4) < 4)
            return;
        word = qFromLittleEndian<quint32>(raw);
    } while (word != kLocalHeaderSignature);

    while (word == kLocalHeaderSignature) {
        if (Files.size() >= kMaxZipEntries)
            fail(QStringLiteral("The archive holds more than %1 entries.").arg(kMaxZipEntries));
        char p[26];
        in.fill(p, 26);
        TLocalFile local;
        local.VersionNeededToExtract = qFromLittleEndian<quint16>(p);
        local.GeneralPurposeBitFlag = qFromLittleEndian<quint16>(p + 2);
        local.CompressionMethod = qFromLittleEndian<quint16>(p + 4);
        local.LastModFileTime = qFromLittleEndian<quint16>(p + 6);
        local.LastModFileDate = qFromLittleEndian<quint16>(p + 8);
        local.Crc32 = qFromLittleEndian<quint32>(p + 10);
        local.CompressedSize = qFromLittleEndian<quint32>(p + 14);
        local.UncompressedSize = qFromLittleEndian<quint32>(p + 18);
        local.FilenameLength = qFromLittleEndian<quint16>(p + 22);
        local.ExtraFieldLength = qFromLittleEndian<quint16>(p + 24);
        local.FileName = in.bytes(local.FilenameLength);
        local.ExtraField = in.bytes(local.ExtraFieldLength);
        local.CompressedData = in.bytes(local.CompressedSize);
        Files.append(std::move(local));
        // The central directory is not read; its records mirror the local headers so that a
        // loaded archive keeps both lists of the same length.
        CentralDirectory.append(TFileHeader());
        syncCentralRecord(int(Files.size()) - 1);
        word = in.word32();
    }
    Complete = readDirectory(in, word, Files.size(), EndOfCentralDir, ZipComment);
}

void TZipFile::syncCentralRecord(int index) {
    TFileHeader& central = CentralDirectory[index];
    static_cast<TZipEntryHeader&>(central) = Files[index];
    central.FileCommentLength = 0;
    central.FileComment.clear();
}

QByteArray TZipFile::GetName(int index) const {
    checkIndex(index);
    return Files[index].FileName;
}

QByteArray TZipFile::GetUncompressed(int index) const {
    checkIndex(index);
    const TLocalFile& local = Files[index];
    // The name as text only for a message: decoding it for every entry read costs more than a
    // small tile's checksum.
    const auto name = [&local] {
        return ZipEntryNameText(local.FileName, local.GeneralPurposeBitFlag);
    };
    // A claimed size is checked before memory is taken for it.
    if (local.UncompressedSize > kMaxZipEntrySize)
        fail(QStringLiteral("The entry \"%1\" claims %2 bytes, more than a package entry can "
                            "hold (%3).")
                 .arg(name())
                 .arg(local.UncompressedSize)
                 .arg(kMaxZipEntrySize));

    QByteArray result;
    if (local.UncompressedSize > 0) {
        result.resize(qsizetype(local.UncompressedSize));
        z_stream zs{};
        // Raw deflate: no zlib header and no Adler-32 trailer. The method field is not
        // consulted; every entry is taken as deflated.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            fail(QStringLiteral("Cannot start inflating \"%1\".").arg(name()));
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(local.CompressedData.constData()));
        zs.avail_in = uInt(local.CompressedData.size());
        zs.next_out = reinterpret_cast<Bytef*>(result.data());
        zs.avail_out = uInt(result.size());
        // All the output fits: inflating in one call keeps zlib from copying it into its window.
        const int rc = inflate(&zs, Z_FINISH);
        const QString zlibMessage = QString::fromLatin1(zs.msg ? zs.msg : "");
        const uLong produced = zs.total_out;
        inflateEnd(&zs);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            fail(QStringLiteral("Inflate error in \"%1\": %2 (zlib %3).")
                     .arg(name(), zlibMessage.isEmpty() ? QStringLiteral("bad data") : zlibMessage)
                     .arg(rc));
        // Data that end early cannot match the header, even one that claims the CRC of
        // nothing (0).
        if (produced < local.UncompressedSize)
            throw EZipFileCRCError(name());
    }
    if (ZipCRC32(result) != local.Crc32)
        throw EZipFileCRCError(name());
    return result;
}

int TZipFile::AddFile(const QByteArray& name, quint32 attributes) {
    if (name.size() > 0xFFFF)
        fail(QStringLiteral("An entry name is longer than 65535 bytes."));
    if (Files.size() >= kMaxZipEntries)
        fail(QStringLiteral("The archive holds more than %1 entries.").arg(kMaxZipEntries));
    TLocalFile local;
    local.FileName = name;
    local.FilenameLength = quint16(name.size());
    if (!timeStamp_)
        timeStamp_ = dosTime(QDateTime::currentDateTime());
    local.LastModFileTime = timeStamp_->time;
    local.LastModFileDate = timeStamp_->date;
    Files.append(local);
    CentralDirectory.append(TFileHeader());
    const int index = int(Files.size()) - 1;
    CentralDirectory[index].ExternalFileAttributes = attributes;
    syncCentralRecord(index);
    return index;
}

TZipFile::Deflater::~Deflater() {
    if (stream_ == nullptr)
        return;
    deflateEnd(stream_);
    delete stream_;
}

z_stream* TZipFile::Deflater::Ready() {
    if (stream_ != nullptr)
        return deflateReset(stream_) == Z_OK ? stream_ : nullptr;
    auto* fresh = new z_stream{};
    // Raw deflate at the default level, as every entry has always been written.
    if (deflateInit2(fresh, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        delete fresh;
        return nullptr;
    }
    stream_ = fresh;
    return stream_;
}

void TZipFile::SetUncompressed(int index, const QByteArray& data) {
    checkIndex(index);
    // What the reader would refuse is not written: such a package could not be opened again.
    if (data.size() > kMaxZipEntrySize)
        fail(QStringLiteral("An entry of %1 bytes is larger than a package entry can be (%2).")
                 .arg(data.size())
                 .arg(kMaxZipEntrySize));

    z_stream* zs = deflater_.Ready();
    if (zs == nullptr)
        fail(QStringLiteral("Cannot start deflating."));
    QByteArray compressed(qsizetype(deflateBound(zs, uLong(data.size()))), Qt::Uninitialized);
    zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs->avail_in = uInt(data.size());
    zs->next_out = reinterpret_cast<Bytef*>(compressed.data());
    zs->avail_out = uInt(compressed.size());
    const int rc = deflate(zs, Z_FINISH);
    compressed.truncate(qsizetype(zs->total_out));
    if (rc != Z_STREAM_END)
        fail(QStringLiteral("Deflating failed (zlib %1).").arg(rc));

    TLocalFile& local = Files[index];
    local.LocalFileHeaderSignature = kLocalHeaderSignature;
    local.VersionNeededToExtract = 20;
    local.GeneralPurposeBitFlag = 0;
    local.CompressionMethod = 8;
    local.Crc32 = ZipCRC32(data);
    local.CompressedSize = quint32(compressed.size());
    local.UncompressedSize = quint32(data.size());
    local.FilenameLength = quint16(local.FileName.size());
    local.ExtraFieldLength = quint16(local.ExtraField.size());
    local.CompressedData = compressed;

    TFileHeader& central = CentralDirectory[index];
    central.CentralFileHeaderSignature = 0x02014b50;
    central.VersionMadeBy = 20;
    central.DiskNumberStart = 0;
    central.InternalFileAttributes = 0;
    central.RelativeOffsetOfLocalHeader = 0;
    syncCentralRecord(index);
}

void TZipFile::SaveToFile(const QString& path) {
    AtomicFile file(path);
    const auto failed = [&](const char* what) {
        return ZipFileError(
            QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), path, file.Failure().detail),
            path, file.Failure());
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed("Cannot create file");
    try {
        SaveToStream(file);
    } catch (const ZipError&) {
        if (file.HasFailed())
            throw failed("Cannot write file");
        throw;
    }
    if (!file.Commit())
        throw failed("Cannot save file");
}

void TZipFile::SaveToStream(QIODevice& stream) {
    if (Files.size() > kMaxZipEntries)
        fail(QStringLiteral("The archive holds more than %1 entries.").arg(kMaxZipEntries));
    if (ZipComment.size() > 0xFFFF)
        fail(QStringLiteral("The archive comment is longer than 65535 bytes."));
    TZipWriter out(stream);
    for (int i = 0; i < Files.size(); ++i)
        out.Append(Files[i], CentralDirectory[i]);
    out.Finish(ZipComment);
    CentralDirectory = out.CentralDirectory();
    EndOfCentralDir = out.EndOfCentralDir();
}

TZipWriter::TZipWriter(QIODevice& stream, qsizetype piece)
    : stream_(stream), start_(stream.isSequential() ? 0 : stream.pos()), piece_(piece) {}

void TZipWriter::Append(const TLocalFile& local, TFileHeader central) {
    if (central_.size() >= kMaxZipEntries)
        fail(QStringLiteral("The archive holds more than %1 entries.").arg(kMaxZipEntries));
    central.RelativeOffsetOfLocalHeader = offset();
    HeaderWriter header;
    header.u32(kLocalHeaderSignature);
    writeCommonFields(header, local);
    write(header.bytes);
    write(local.FileName);
    write(local.ExtraField);
    write(local.CompressedData);
    central_.append(std::move(central));
}

void TZipWriter::Finish(const QByteArray& comment) {
    if (comment.size() > 0xFFFF)
        fail(QStringLiteral("The archive comment is longer than 65535 bytes."));
    const quint32 directoryOffset = offset();
    for (const TFileHeader& central : std::as_const(central_)) {
        HeaderWriter header;
        header.u32(central.CentralFileHeaderSignature).u16(central.VersionMadeBy);
        writeCommonFields(header, central);
        header.u16(central.FileCommentLength)
            .u16(central.DiskNumberStart)
            .u16(central.InternalFileAttributes)
            .u32(central.ExternalFileAttributes)
            .u32(central.RelativeOffsetOfLocalHeader);
        write(header.bytes);
        write(central.FileName);
        write(central.ExtraField);
        write(central.FileComment);
    }

    end_ = TEndOfCentralDir();
    end_.TotalNumberOfEntriesOnThisDisk = quint16(central_.size());
    end_.TotalNumberOfEntries = quint16(central_.size());
    end_.SizeOfTheCentralDirectory = offset() - directoryOffset;
    end_.OffsetOfStartOfCentralDirectory = directoryOffset;
    end_.ZipfileCommentLength = quint16(comment.size());
    HeaderWriter end;
    end.u32(end_.EndOfCentralDirSignature)
        .u16(end_.NumberOfThisDisk)
        .u16(end_.NumberOfTheDiskWithTheStart)
        .u16(end_.TotalNumberOfEntriesOnThisDisk)
        .u16(end_.TotalNumberOfEntries)
        .u32(end_.SizeOfTheCentralDirectory)
        .u32(end_.OffsetOfStartOfCentralDirectory)
        .u16(end_.ZipfileCommentLength);
    write(end.bytes);
    write(comment);
    flush();
}

void TZipWriter::write(const QByteArray& data) {
    // Beyond the reader's limit the package could not be opened again.
    if (written_ + data.size() > kMaxZipArchiveSize)
        fail(QStringLiteral("The archive would be larger than %1 bytes, more than a package can "
                            "be.")
                 .arg(kMaxZipArchiveSize));
    if (pending_.size() + data.size() > piece_)
        flush();
    if (data.size() >= piece_)
        put(data);
    else
        pending_.append(data);
    written_ += data.size();
}

quint32 TZipWriter::offset() const {
    if (start_ + written_ > 0xFFFFFFFFll)
        fail(QStringLiteral("The archive starts too far into its stream."));
    return quint32(start_ + written_);
}

void TZipWriter::put(const QByteArray& data) {
    if (stream_.write(data) != data.size())
        fail(QStringLiteral("Writing the archive failed: %1").arg(stream_.errorString()));
}

void TZipWriter::flush() {
    if (pending_.isEmpty())
        return;
    put(pending_);
    pending_.resize(0);
}
