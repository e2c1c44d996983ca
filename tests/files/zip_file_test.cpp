/*
 * Tests TZipFile's reading and writing of ZIP archives in several ways: against its own round
 * trips, against the unzip tool and Python's zipfile module (both run as processes), and against
 * cut, patched and endless inputs. Archives come from the fixture's WriteArchive and ArchiveBytes
 * or from TZipFile itself. loadBytes loads the same bytes from a stream and from a file and
 * requires both to agree, errors included, before a test looks at the result. noise is seeded, so
 * a test can rebuild an entry's expected data by calling it again with the same arguments.
 * Refusals are checked as ZipError, or as ZipFileError with a path and a FileFailure cause.
 */
#include "archive_fixture.h"
#include "files/zip_file.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Data that deflate cannot shrink much, so a cut lands inside the compressed bytes.
QByteArray noise(int size, quint32 seed) {
    // Left uninitialized because the loop overwrites every byte.
    QByteArray data(size, Qt::Uninitialized);
    // Seeded, so the same size and seed always give the same bytes; TellsWhetherTheArchiveIsWhole
    // compares against a fresh noise(2000, 3) this way.
    QRandomGenerator random(seed);
    for (char& byte : data)
        byte = char(random.bounded(256));
    return data;
}

// The order matters: the tests rely on the first three names being ASCII and on index 3 holding
// the 20000 equal bytes. The desc.txt Name value holds non-ASCII bytes.
const ArchiveEntries kPackage = {
    {"desc.txt", "Version=2.2\r\nName=\xCC\xEE\xE7\xE0\xE8\xEA\xE0\r\nX_Size=2\r\n"},
    {"tile_0_0.jpg", noise(5000, 1)},
    {"empty.txt", ""},
    {"\xEF\xEE\xEB\xE5.txt", QByteArray(20000, 'z')}, // "поле.txt" in Windows-1251
};

// Compares the local headers and their data, not the central records. std::tie makes each entry
// one tuple comparison, so a mismatch prints every field.
void expectSameEntries(const TZipFile& a, const TZipFile& b) {
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int i = 0; i < a.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const TLocalFile& x = a.Files.at(i);
        const TLocalFile& y = b.Files.at(i);
        EXPECT_EQ(std::tie(x.GeneralPurposeBitFlag, x.CompressionMethod, x.Crc32,
                           x.CompressedSize, x.UncompressedSize, x.LastModFileTime,
                           x.LastModFileDate, x.FileName, x.ExtraField, x.CompressedData),
                  std::tie(y.GeneralPurposeBitFlag, y.CompressionMethod, y.Crc32,
                           y.CompressedSize, y.UncompressedSize, y.LastModFileTime,
                           y.LastModFileDate, y.FileName, y.ExtraField, y.CompressedData));
    }
    EXPECT_EQ(a.Complete, b.Complete);
    EXPECT_EQ(a.ZipComment, b.ZipComment);
    EXPECT_EQ(a.EndOfCentralDir.TotalNumberOfEntries, b.EndOfCentralDir.TotalNumberOfEntries);
}

// Loads the bytes both ways the program does, from a stream and from a file (whose entries
// share the one buffer it is read into): the two must agree, errors included.
TZipFile loadBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TZipFile fromStream;
    std::string streamError;
    try {
        // The stream's error is kept as text rather than thrown, so the file path still runs and
        // can be compared with it.
        fromStream.LoadFromStream(buffer);
    } catch (const ZipError& error) {
        streamError = error.what();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.zip"));
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    TZipFile fromFile;
    try {
        fromFile.LoadFromFile(path);
    } catch (const ZipError& error) {
        // Both ways must fail with the same message; the rethrow lets callers expect a ZipError,
        // as HostileArchives does.
        EXPECT_EQ(error.what(), streamError);
        throw;
    }
    // The file loaded, so the stream must have loaded too.
    EXPECT_EQ(streamError, "");
    expectSameEntries(fromStream, fromFile);
    // The copy loaded from the file is returned, so callers test the entries that share one read
    // buffer.
    return fromFile;
}

QString pythonList(const QString& path) {
    // One line per entry: name (UTF-8), method, flags, CRC, both sizes; then testzip's answer.
    const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print(i.filename, i.compress_type, i.flag_bits, '%08x' % i.CRC, i.file_size, i.compress_size)
    print('testzip', z.testzip())
)";
    // With -c, Python puts the arguments after the script into sys.argv[1:], so sys.argv[1] is the
    // archive's path.
    const ProcessResult run = RunProcess("python3", {"-c", script, path});
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    return QString::fromUtf8(run.output);
}

} // namespace

TEST(TZipFile, RoundTripKeepsNamesDataAndHeaders) {
    QTemporaryDir dir;
    const QString path = dir.filePath("package.mzt");
    WriteArchive(path, kPackage);

    TZipFile zip;
    zip.LoadFromFile(path);
    ASSERT_EQ(zip.GetCount(), kPackage.size());
    for (int i = 0; i < kPackage.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(zip.GetName(i), kPackage[i].first);
        EXPECT_EQ(zip.GetUncompressed(i), kPackage[i].second);
        const TLocalFile& local = zip.Files[i];
        // Every written entry is expected with version 20, no flags, deflate (method 8) and no
        // extra field.
        EXPECT_EQ(local.VersionNeededToExtract, 20);
        EXPECT_EQ(local.GeneralPurposeBitFlag, 0);
        EXPECT_EQ(local.CompressionMethod, 8);
        EXPECT_EQ(local.ExtraFieldLength, 0);
        EXPECT_EQ(local.Crc32, ZipCRC32(kPackage[i].second));
        EXPECT_EQ(local.UncompressedSize, quint32(kPackage[i].second.size()));
        // The stored compressed size must match the bytes actually kept for the entry.
        EXPECT_EQ(local.CompressedSize, quint32(local.CompressedData.size()));
    }
    EXPECT_TRUE(zip.Complete);
    // Text of all-equal bytes is really deflated.
    EXPECT_LT(zip.Files[3].CompressedSize, 200u);
    // The entry names stay in the ANSI code page and read back as text.
    EXPECT_EQ(ZipEntryNameText(zip.GetName(3), zip.Files[3].GeneralPurposeBitFlag),
              QStringLiteral("поле.txt"));
}

// Headers and data are handed to the file in large pieces: an archive of many small entries
// around one larger than a piece, saved to a file, is byte for byte what goes into a stream,
// and reads back whole, for this reader and for unzip.
TEST(TZipFile, LargeArchiveSavedInPiecesReadsBackWhole) {
    ArchiveEntries entries;
    // 700 entries of 1500 incompressible bytes each give many small headers and pieces of data.
    for (int i = 0; i < 700; ++i)
        entries.emplaceBack(QByteArray("tile_") + QByteArray::number(i) + ".jpg", noise(1500, i));
    // A 3 MiB (3 << 20 = 3145728 bytes) entry is put at index 350, in the middle, so large and
    // small pieces interleave in the output.
    entries.emplace(350, QByteArray("large.bin"), noise(3 << 20, 7));
    entries.emplaceBack(QByteArray("desc.txt"), QByteArray("Version=2.2\r\n"));
    TZipFile zip;
    for (const auto& [name, data] : entries)
        zip.SetUncompressed(zip.AddFile(name), data);

    QTemporaryDir dir;
    const QString path = dir.filePath("large.mzt");
    zip.SaveToFile(path);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    zip.SaveToStream(stream);
    // Saving to a file must produce byte for byte what the stream gets.
    EXPECT_EQ(ReadFileBytes(path), stream.data());

    TZipFile loaded;
    loaded.LoadFromFile(path);
    EXPECT_TRUE(loaded.Complete);
    ASSERT_EQ(loaded.GetCount(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.GetName(i), entries[i].first);
        EXPECT_EQ(loaded.GetUncompressed(i), entries[i].second);
    }
    // unzip -t tests every entry's data and CRC, and exits with 0 only when all pass.
    const ProcessResult unzip = RunProcess("unzip", {"-t", path});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
}

TEST(TZipFile, Crc32IsTheZipChecksum) {
    // The CRC of no bytes is 0, and 0xCBF43926 is the standard CRC-32 check value for "123456789".
    EXPECT_EQ(ZipCRC32(QByteArray()), 0u);
    EXPECT_EQ(ZipCRC32("123456789"), 0xCBF43926u);
}

TEST(TZipFile, WrittenArchivesPassCommonTools) {
    QTemporaryDir dir;
    const QString path = dir.filePath("package.mzt");
    WriteArchive(path, kPackage);

    const ProcessResult unzip = RunProcess("unzip", {"-t", path});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
    EXPECT_TRUE(unzip.output.contains("No errors detected")) << unzip.output.constData();

    // Python shows a name without the UTF-8 flag in code page 437; only the ASCII names are
    // compared by text.
    const QStringList lines = pythonList(path).split('\n', Qt::SkipEmptyParts);
    // One line per entry plus the final testzip line.
    ASSERT_EQ(lines.size(), kPackage.size() + 1);
    for (int i = 0; i < kPackage.size(); ++i) {
        // No name here contains a space, so each line splits into exactly six fields.
        const QStringList fields = lines[i].split(' ');
        ASSERT_EQ(fields.size(), 6) << lines[i].toStdString();
        // Index 3 has the Windows-1251 name, which Python shows differently.
        if (i < 3) {
            EXPECT_EQ(fields[0], QString::fromLatin1(kPackage[i].first));
        }
        EXPECT_EQ(fields[1], "8");
        EXPECT_EQ(fields[2], "0");
        // Python prints '%08x': lowercase hex padded to 8 digits, as QString::number with base 16
        // and rightJustified give.
        EXPECT_EQ(fields[3],
                  QString::number(ZipCRC32(kPackage[i].second), 16).rightJustified(8, '0'));
        // Field 4 is the uncompressed size. The compressed size in field 5 depends on the deflater
        // and is not compared.
        EXPECT_EQ(fields[4], QString::number(kPackage[i].second.size()));
    }
    EXPECT_EQ(lines.last(), "testzip None");
}

TEST(TZipFile, ReadsArchivesWrittenByPython) {
    QTemporaryDir dir;
    const QString path = dir.filePath("python.zip");
    // Python sets the UTF-8 flag for the non-ASCII name, and writes 'sub/empty' as an entry with
    // no data.
    const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('desc.txt', 'X_Size=3\r\n')
    z.writestr('tile_0_0.bmp', bytes(range(256)) * 40)
    z.writestr('sub/empty', b'')
    z.writestr('мозаика.txt', 'текст'.encode('utf-8'))
)";
    const ProcessResult run = RunProcess("python3", {"-c", script, path});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();

    QByteArray bytes256;
    for (int i = 0; i < 256; ++i)
        bytes256.append(char(i));
    TZipFile zip;
    zip.LoadFromFile(path);
    ASSERT_EQ(zip.GetCount(), 4);
    EXPECT_EQ(zip.GetUncompressed(0), "X_Size=3\r\n");
    // bytes(range(256)) * 40 is the 256 byte values in order, 40 times over: 10240 bytes.
    EXPECT_EQ(zip.GetUncompressed(1), bytes256.repeated(40));
    EXPECT_EQ(zip.GetName(2), "sub/empty");
    EXPECT_EQ(zip.GetUncompressed(2), "");
    // The flag from Python's header is passed, so the UTF-8 name decodes correctly.
    EXPECT_EQ(ZipEntryNameText(zip.GetName(3), zip.Files[3].GeneralPurposeBitFlag),
              QStringLiteral("мозаика.txt"));
    EXPECT_EQ(QString::fromUtf8(zip.GetUncompressed(3)), QStringLiteral("текст"));
    EXPECT_TRUE(zip.Complete);
}

// Every entry of an archive can survive a cut that takes the central directory or the end
// record: only what follows the entries tells that the file is not whole.
TEST(TZipFile, TellsWhetherTheArchiveIsWhole) {
    const QByteArray whole = ArchiveBytes({{"a.txt", "alpha"}, {"b.txt", noise(2000, 3)}});
    // The start of the first central directory record.
    const qsizetype directory = whole.indexOf(QByteArray("PK\x01\x02", 4));
    // The end of central directory record.
    const qsizetype end = whole.indexOf(QByteArray("PK\x05\x06", 4));
    QByteArray commented = whole;
    // Offset 20 of the end record is the low byte of its 16-bit comment length; 7 matches the 7
    // bytes of "comment", while "comm" leaves the comment 3 bytes short.
    commented[end + 20] = 7; // the comment's length
    const struct {
        const char* what;
        QByteArray bytes;
        bool complete;
    } cases[] = {
        {"whole", whole, true},
        {"with a comment", commented + "comment", true},
        {"with a comment cut short", commented + "comm", false},
        {"the last byte cut", whole.left(whole.size() - 1), false},
        {"the end record missing", whole.left(end), false},
        {"cut inside the central directory", whole.left(directory + 30), false},
        {"no central directory", whole.left(directory) + whole.mid(end), false},
        {"one central record missing", whole.left(whole.lastIndexOf("PK\x01\x02")) + whole.mid(end),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TZipFile zip = loadBytes(c.bytes);
        EXPECT_EQ(zip.Complete, c.complete);
        // Both entries are read from their local headers in every case, whole or not.
        ASSERT_EQ(zip.GetCount(), 2);
        EXPECT_EQ(zip.GetUncompressed(1), noise(2000, 3));
    }
    // Bytes that are no archive at all are never complete.
    EXPECT_FALSE(loadBytes("not an archive").Complete);
}

// The entries of a loaded file share its buffer: what is taken out of them stays valid after the
// archive is gone, and changing it changes nothing else.
TEST(TZipFile, EntriesOfALoadedFileOutliveTheArchiveAndChangeAlone) {
    const ArchiveEntries entries = {{"a.txt", noise(3000, 4)}, {"b.txt", noise(40, 5)}};
    QByteArray first;
    QByteArray second;
    {
        const TZipFile zip = loadBytes(ArchiveBytes(entries));
        ASSERT_EQ(zip.GetCount(), 2);
        // Copies of the entry data; each taken from the shared buffer of the loaded file.
        first = zip.Files.at(0).CompressedData;
        second = zip.Files.at(1).CompressedData;
        // Qt's copy-on-write detaches the copy here, so the archive's own entry keeps its size.
        first.append("tail");
        EXPECT_EQ(zip.GetUncompressed(1), entries[1].second);
        // The archive's entry stays 4 bytes shorter than the changed copy.
        EXPECT_EQ(zip.Files.at(0).CompressedData.size() + 4, first.size());
    }
    // Built by hand after the loaded archive is gone, from the data copied out of it.
    TZipFile again;
    again.Files.append(TLocalFile());
    again.Files[0].CompressedData = second;
    again.Files[0].UncompressedSize = quint32(entries[1].second.size());
    again.Files[0].Crc32 = ZipCRC32(entries[1].second);
    // A central record is added, so the hand-built archive has one central record to match its one
    // local entry.
    again.CentralDirectory.append(TFileHeader());
    // The data taken from the destroyed archive still inflates and checks against the CRC.
    EXPECT_EQ(again.GetUncompressed(0), entries[1].second);
    // The appended bytes stayed with the copy that got them.
    EXPECT_TRUE(first.endsWith("tail"));
}

// A damaged or hostile archive gives a clear error, never a crash or a wrong result.
TEST(TZipFile, HostileArchives) {
    const QByteArray one = ArchiveBytes({{"a.txt", noise(3000, 2)}});
    // A local header is 30 fixed bytes followed by the name; "a.txt" is 5 bytes and there is no
    // extra field.
    const int dataStart = 30 + 5;
    const auto patched = [&](std::function<void(QByteArray&)> change) {
        QByteArray bytes = one;
        change(bytes);
        return bytes;
    };
    QByteArray manyHeaders;
    // kMaxZipEntries + 1 bare local headers of 30 bytes each (signature and 26 zero bytes), one
    // more than the limit.
    for (int i = 0; i <= kMaxZipEntries; ++i)
        manyHeaders += QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0');

    struct Case {
        const char* what;
        QByteArray bytes;
        int entries;           // after loading; -1: loading throws
        const char* readError; // text of the error reading entry 0; nullptr: reads back empty
    };
    const Case cases[] = {
        {"not an archive", "This is plain text, not an archive at all.", 0, nullptr},
        {"empty file", "", 0, nullptr},
        // Local headers are looked for at word boundaries only.
        {"header off a word boundary", "ab" + one, 0, nullptr},
        {"cut inside the data", one.left(dataStart + 1000), 1, "a.txt"},
        {"cut inside the local header", one.left(20), 1, "CRC Error"},
        // Fewer bytes than claimed never pass, even against the CRC of nothing.
        {"cut, claiming the CRC of nothing", patched([&](QByteArray& b) {
             // Bytes 14 to 17 hold the local header's CRC-32; zero is the CRC of no bytes.
             b.replace(14, 4, QByteArray(4, '\0'));
             b.truncate(dataStart + 1000);
         }),
         1, "CRC Error in \"a.txt\"."},
        {"flipped byte in the data", patched([&](QByteArray& b) { b[dataStart + 10] ^= 0x55; }), 1,
         "a.txt"},
        // A data descriptor keeps CRC and sizes out of the local header.
        {"data descriptor", patched([](QByteArray& b) {
             // Bit 3 of the flags at offset 6 says a data descriptor carries the CRC and sizes.
             b[6] = 8;
             // Zeroes the CRC and both sizes (offsets 14, 18 and 22), so the entry reads back
             // empty.
             b.replace(14, 12, QByteArray(12, '\0'));
         }),
         1, nullptr},
        {"claims 4 GiB",
         patched([](QByteArray& b) { qToLittleEndian<quint32>(0xFFFFFFFF, b.data() + 22); }), 1,
         "claims 4294967295 bytes"},
        // More data inflate than the header claims: only the claimed bytes come out.
        {"claims too little",
         patched([](QByteArray& b) { qToLittleEndian<quint32>(100, b.data() + 22); }), 1,
         "CRC Error in \"a.txt\"."},
        {"more entries than ZIP can count", manyHeaders, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.entries < 0) {
            // Loading throws, so loadBytes rethrows the file's ZipError after comparing it with
            // the stream's.
            EXPECT_THROW(loadBytes(c.bytes), ZipError);
            continue;
        }
        const TZipFile zip = loadBytes(c.bytes);
        ASSERT_EQ(zip.GetCount(), c.entries);
        if (c.entries == 0)
            continue;
        if (!c.readError) {
            EXPECT_EQ(zip.GetUncompressed(0), QByteArray());
            continue;
        }
        try {
            zip.GetUncompressed(0);
            ADD_FAILURE() << "no error";
        } catch (const ZipError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.readError)) << e.what();
        }
    }
}

TEST(TZipFile, RefusesAFileTooLargeToBeAPackageBeforeReadingIt) {
    QTemporaryDir dir;
    QFile file(dir.filePath("huge.mzt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ArchiveBytes({{"desc.txt", "X_Size=2\r\n"}}));
    // Sparse: no disk space is taken.
    ASSERT_TRUE(file.resize(kMaxZipArchiveSize + 1));
    file.close();
    TZipFile zip;
    // Refused by its size alone, before the archive is read.
    EXPECT_THROW(zip.LoadFromFile(file.fileName()), ZipError);
    // A failed load leaves no entries behind.
    EXPECT_EQ(zip.GetCount(), 0);
    // A missing file also throws.
    EXPECT_THROW(zip.LoadFromFile(dir.filePath("missing.mzt")), ZipError);
}

// A pipe-like stream that never ends: a local header claiming 4 GiB of data, then zeros.
class EndlessStream : public QIODevice {
public:
    // Opened at once, so reads work without a separate open call.
    EndlessStream() { open(QIODevice::ReadOnly); }
    // Sequential: the reader cannot ask for the size or seek, and must read to find the end.
    bool isSequential() const override { return true; }

protected:
    // Every request is filled in full: the 30-byte header with 0xFFFFFFFF at the compressed size's
    // offset 18 first, zeros after it, and never an end of stream.
    qint64 readData(char* data, qint64 maxSize) override {
        QByteArray header("PK\x03\x04", 4);
        header += QByteArray(26, '\0');
        qToLittleEndian<quint32>(0xFFFFFFFF, header.data() + 18); // compressed size
        std::memset(data, 0, size_t(maxSize));
        // Copies only what is left of the header; from the 30th byte sent onwards this is 0 and
        // only the zeros remain.
        const qint64 n = qMin<qint64>(maxSize, qMax<qint64>(0, header.size() - sent_));
        std::memcpy(data, header.constData() + sent_, size_t(n));
        // Counts every byte handed out, the zeros included.
        sent_ += maxSize;
        return maxSize;
    }
    // A write is always refused.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 sent_ = 0;
};

TEST(TZipFile, EndlessStreamStopsAtTheArchiveLimit) {
    EndlessStream stream;
    TZipFile zip;
    // The load must stop with an error at the archive limit instead of reading without end.
    EXPECT_THROW(zip.LoadFromStream(stream), ZipError);
}

TEST(TZipFile, IndexOutsideTheEntriesOrSizeBeyondTheLimitIsAnError) {
    TZipFile zip;
    // One entry, index 0.
    zip.SetUncompressed(zip.AddFile("a"), "x");
    // An entry the reader would refuse is not written either.
    EXPECT_THROW(zip.SetUncompressed(0, QByteArray(kMaxZipEntrySize + 1, 'x')), ZipError);
    // The refused data left the entry's old contents in place.
    EXPECT_EQ(zip.GetUncompressed(0), "x");
    // -1 and 1 are both outside the one entry.
    for (int index : {-1, 1}) {
        EXPECT_THROW(zip.GetUncompressed(index), ZipError);
        EXPECT_THROW(zip.SetUncompressed(index, "y"), ZipError);
    }
    try {
        zip.GetUncompressed(5);
        ADD_FAILURE() << "no error";
    } catch (const ZipError& e) {
        EXPECT_STREQ(e.what(), "Index out of range.");
    }
}

TEST(TZipFile, FailedSaveReportsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("package.mzt");
    WriteArchive(path, {{"desc.txt", "old"}});
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();

    TZipFile broken;
    broken.SetUncompressed(broken.AddFile("desc.txt"), "new");
    // 0x10000 is 65536, one more than a 16-bit length can hold.
    broken.ZipComment = QByteArray(0x10000, 'c'); // too long for its 16-bit length
    EXPECT_THROW(broken.SaveToFile(path), ZipError);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The failed save left the old file byte for byte as it was.
    EXPECT_EQ(old.readAll(), before);

    TZipFile zip;
    zip.SetUncompressed(zip.AddFile("desc.txt"), "new");
    // A folder that does not exist cannot take the file.
    EXPECT_THROW(zip.SaveToFile(dir.filePath("no/such/folder/package.mzt")), ZipError);
    // A stream that takes no bytes is an error, not a saved archive.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A read-only buffer takes no bytes, so saving into it throws.
    EXPECT_THROW(zip.SaveToStream(readOnly), ZipError);
}

TEST(TZipFile, OnlyARegularFileIsLoaded) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.mzt");
    // A named pipe with owner-only access (0600), refused by its type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        FileFailure::Cause cause;
    } cases[] = {{fifo, FileFailure::Cause::NotRegularFile},
                 {QStringLiteral("/dev/zero"), FileFailure::Cause::NotRegularFile},
                 {dir.path(), FileFailure::Cause::IsFolder},
                 {dir.filePath("missing.mzt"), FileFailure::Cause::FileMissing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TZipFile zip;
        try {
            zip.LoadFromFile(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const ZipFileError& error) {
            // The error reports the path it was given.
            EXPECT_EQ(error.Path(), c.path);
            EXPECT_EQ(error.Failure().cause, c.cause);
        }
    }
}

TEST(FullDisk, AnArchiveSavedOverAnOldOneKeepsItAndSaysWhy) {
    RUN_ON_SMALL_DISK();
    const QString path = QDir(SmallDiskFolder()).filePath("package.mzt");
    WriteArchive(path, {{"desc.txt", "old"}, {"tile_0_0.bmp", QByteArray(2000, 't')}});
    const QByteArray before = ReadFileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    // Only from here on is there no room for a new archive.
    FillSmallDisk();

    TZipFile zip;
    // 20000 random bytes, which deflate cannot shrink enough to fit.
    QByteArray noise(20000, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char(QRandomGenerator::global()->generate());
    zip.SetUncompressed(zip.AddFile("desc.txt"), "new");
    zip.SetUncompressed(zip.AddFile("tile_0_0.bmp"), noise);
    try {
        zip.SaveToFile(path);
        ADD_FAILURE() << "a package saved on a full disk passed for saved";
    } catch (const ZipFileError& error) {
        EXPECT_EQ(error.Path(), path);
        EXPECT_EQ(error.Failure().cause, FileFailure::Cause::DiskFull);
        // The error's text includes the failure's detail.
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(error.Failure().detail), -1);
    }
    // The old archive is unchanged after the failed save.
    EXPECT_EQ(ReadFileBytes(path), before);
    // Only the filler and the package remain, so the failed save left no other file behind.
    EXPECT_EQ(QDir(SmallDiskFolder()).entryList(QDir::Files),
              QStringList({"filler", "package.mzt"}));
}
