// Crafted packages and pictures opened as a player opens them - in the real main window, in a
// process of its own with 1 GiB of address space and a limit of processor time - are each
// refused with one message, in bounded memory and within a second of processor time; and
// zellora-mzt refuses the same files for the same reasons. Saved games made of repeats open within
// the same bounds.
#include "files/jpeg_codec.h"
#include "hostile_files.h"
#include "platform/ini_file.h"
#include "support/temporary_session.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// What the files may cost at most: a second of processor time, and well under 200 MB above
// what the window held before.
constexpr qint64 kMaxCpuMs = 1000;
constexpr qint64 kMaxPeakKb = 100 * 1024;

struct Opening {
    int messages = -1;
    bool game = false;
    qint64 cpuMs = -1;
    qint64 peakKb = -1;
    QString text;
};

// Opens every file in turn on the page ("game" or "editor"), by file path.
std::map<QString, Opening> OpenInTheWindow(const QString& page, const QStringList& files,
                                           LimitedRun& run) {
    // The opener narrows the processor time before each file; this is only the outer bound.
    run = RunLimited(QStringLiteral(ZELLORA_OPEN_FILES), QStringList{page} + files, 300);
    std::map<QString, Opening> openings;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        Opening opening;
        for (const QString& field : fields.mid(1)) {
            const QString key = field.section(QLatin1Char('='), 0, 0);
            const QString value = field.section(QLatin1Char('='), 1);
            if (key == QLatin1String("messages"))
                opening.messages = value.toInt();
            else if (key == QLatin1String("game"))
                opening.game = value == QLatin1String("1");
            else if (key == QLatin1String("cpu_ms"))
                opening.cpuMs = value.toLongLong();
            else if (key == QLatin1String("peak_kb"))
                opening.peakKb = value.toLongLong();
            else if (key == QLatin1String("text"))
                opening.text = value;
        }
        openings[fields.first()] = opening;
    }
    return openings;
}

QString writeInto(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(TemporarySession::WriteFile(path, bytes)) << name.toStdString();
    return path;
}

void expectRefusedInBounds(const Opening& opening, const QString& reason) {
    EXPECT_EQ(opening.messages, 1) << opening.text.toStdString();
    EXPECT_TRUE(opening.text.contains(reason)) << opening.text.toStdString();
    EXPECT_FALSE(opening.game);
    EXPECT_GE(opening.cpuMs, 0);
    EXPECT_LT(opening.cpuMs, kMaxCpuMs);
    EXPECT_GE(opening.peakKb, 0);
    EXPECT_LT(opening.peakKb, kMaxPeakKb);
}

// zellora-mzt with these arguments refuses the file in one line naming the reason.
void expectToolRefuses(const QStringList& arguments, const QString& reason) {
    const LimitedRun run = RunLimited(QStringLiteral(ZELLORA_MZT), arguments, 2);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
    EXPECT_LT(run.cpuMs, kMaxCpuMs);
}

} // namespace

TEST(HostileFiles, PackagesAreRefusedByTheGameAndByCheckAlike) {
    QTemporaryDir dir;
    const std::vector<HostileFile> packages = HostilePackages();
    QStringList paths;
    for (const HostileFile& package : packages)
        paths << writeInto(dir, package.name, package.bytes);
    // After them all, a sound package still opens.
    const QString sound = writeInto(dir, QStringLiteral("sound.mzt"),
                                    UniformPackage(DescriptionText(3, 3, QSize(40, 30)), 3, 3,
                                                   EncodeJpeg(PlacePicture(QSize(40, 30)))));

    LimitedRun run;
    const auto openings = OpenInTheWindow(QStringLiteral("game"), paths << sound, run);
    EXPECT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (size_t i = 0; i < packages.size(); ++i) {
        SCOPED_TRACE(packages[i].name.toStdString());
        const auto opening = openings.find(paths[qsizetype(i)]);
        ASSERT_NE(opening, openings.end());
        expectRefusedInBounds(opening->second, packages[i].reason);
        expectToolRefuses({QStringLiteral("check"), paths[qsizetype(i)]}, packages[i].reason);
    }
    ASSERT_EQ(openings.count(sound), 1u);
    EXPECT_TRUE(openings.at(sound).game);
    EXPECT_EQ(openings.at(sound).messages, 0) << openings.at(sound).text.toStdString();
    const LimitedRun check =
        RunLimited(QStringLiteral(ZELLORA_MZT), {QStringLiteral("check"), sound}, 2);
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("sound, 3 x 3 tiles of 40 x 30")));
}

TEST(HostileFiles, PicturesAreRefusedByTheEditorAndByMake) {
    QTemporaryDir dir;
    const std::vector<HostilePicture> pictures = HostilePictures();
    QStringList paths;
    for (const HostilePicture& picture : pictures)
        paths << writeInto(dir, picture.name, picture.bytes);

    LimitedRun run;
    const auto openings = OpenInTheWindow(QStringLiteral("editor"), paths, run);
    EXPECT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i].name.toStdString());
        const auto opening = openings.find(paths[qsizetype(i)]);
        ASSERT_NE(opening, openings.end());
        expectRefusedInBounds(opening->second, pictures[i].reason);
        if (!pictures[i].make)
            continue;
        const QString out = dir.filePath(QStringLiteral("out.mzt"));
        expectToolRefuses({QStringLiteral("make"), paths[qsizetype(i)], out}, pictures[i].reason);
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Saved games of the largest size made of what a damaged or crafted file may repeat, after a
// sound head naming a sound package: sections, and the lines of one board. Each opens (its
// tiles where their last lines say) at a cost of at most a second of processor time and
// bounded memory.
TEST(HostileFiles, SavedGamesOfRepeatsOpenInBoundedTime) {
    QTemporaryDir dir;
    const QString package = writeInto(dir, QStringLiteral("sound.mzt"),
                                      UniformPackage(DescriptionText(3, 3, QSize(40, 30)), 3, 3,
                                                     EncodeJpeg(PlacePicture(QSize(40, 30)))));
    const QByteArray head = "[PreSets]\r\nVersion=2.2\r\nSrcFile=" + package.toUtf8() + "\r\n";
    const qsizetype fileSize = IniFile::kMaxFileSize - 64;
    QByteArray sections = head;
    for (int i = 0; sections.size() < fileSize; ++i)
        sections += "[s" + QByteArray::number(i) + "]\r\nk=1\r\n";
    QByteArray repeats = head + "[Main]\r\n";
    while (repeats.size() < fileSize)
        repeats += "GameBut_2_2=2_2\r\nGameBut_0_0=1_0_7\r\nGameBut_1_0=0_0_7\r\n";
    const QStringList paths{writeInto(dir, QStringLiteral("sections.smg"), sections),
                            writeInto(dir, QStringLiteral("repeats.smg"), repeats)};

    LimitedRun run;
    const auto openings = OpenInTheWindow(QStringLiteral("saved"), paths, run);
    EXPECT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_EQ(openings.count(path), 1u);
        const Opening& opened = openings.at(path);
        EXPECT_TRUE(opened.game);
        EXPECT_EQ(opened.messages, 0) << opened.text.toStdString();
        EXPECT_GE(opened.cpuMs, 0);
        EXPECT_LT(opened.cpuMs, kMaxCpuMs);
        EXPECT_GE(opened.peakKb, 0);
        EXPECT_LT(opened.peakKb, kMaxPeakKb);
    }
}
