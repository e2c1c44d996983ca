// The play-time statistics file and the play clock, without a window.
#include "app/play_clock.h"
#include "app/play_statistics.h"
#include "support/temporary_session.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

QByteArray keyOf(int n) {
    return QCryptographicHash::hash(QByteArray::number(n), QCryptographicHash::Sha1).toHex();
}

class Statistics : public ::testing::Test {
protected:
    QByteArray file() const { return TemporarySession::ReadFile(session.StatisticsFile()); }

    TemporarySession session;
    PlayStatistics statistics;
};

} // namespace

TEST_F(Statistics, TheBestTimeIsTheShortestAndASavedGameKeepsItsLastTime) {
    EXPECT_EQ(statistics.Path(), session.StatisticsFile());
    EXPECT_FALSE(statistics.BestTime(keyOf(1)));
    EXPECT_EQ(statistics.RecordCompleted(keyOf(1), 5000), 5000);
    EXPECT_EQ(statistics.RecordCompleted(keyOf(1), 7000), 5000);
    EXPECT_EQ(statistics.RecordCompleted(keyOf(1), 3000), 3000);
    EXPECT_EQ(statistics.RecordCompleted(keyOf(2), 9000), 9000);
    EXPECT_EQ(statistics.BestTime(keyOf(1)), 3000);

    EXPECT_TRUE(statistics.RecordSavedGame(keyOf(3), 100));
    EXPECT_TRUE(statistics.RecordSavedGame(keyOf(3), 50));
    EXPECT_EQ(statistics.GameTime(keyOf(3)), 50);
    // A recovery copy of the same arrangement is the same game: the later record counts.
    EXPECT_TRUE(statistics.RecordSavedGame(keyOf(3), 70, true));
    EXPECT_EQ(statistics.GameTime(keyOf(3)), 70);
    EXPECT_FALSE(statistics.GameTime(keyOf(1)));
    EXPECT_FALSE(statistics.BestTime(keyOf(3)));

    // One line a time, the latest change last; another reader of the file sees the same.
    EXPECT_EQ(file().toStdString(),
              ("Zellora play times 1\nbest " + keyOf(1) + " 3000\nbest " + keyOf(2) +
               " 9000\ngame " + keyOf(3) + " 50\ncopy " + keyOf(3) + " 70\n")
                  .toStdString());
    EXPECT_EQ(PlayStatistics(session.StatisticsFile()).BestTime(keyOf(2)), 9000);
    // What is no key is not stored.
    EXPECT_FALSE(statistics.RecordSavedGame("../x", 1));
    EXPECT_EQ(statistics.GameTime(keyOf(3)), 70);
}

TEST_F(Statistics, TheFileStaysBoundedAndCopiesNeverPushSavedGamesOut) {
    // The bounds of the program's file (1000 a kind, 4 copies) take too many writes to reach in
    // a test: smaller ones work alike.
    const int entries = 10;
    const int copies = 3;
    PlayStatistics small(session.StatisticsFile(), entries, copies);
    const int over = entries + 5;
    for (int i = 0; i < over; ++i)
        ASSERT_EQ(small.RecordCompleted(keyOf(i), 1000 + i), 1000 + i);
    for (int i = 0; i < over; ++i)
        ASSERT_TRUE(small.RecordSavedGame(keyOf(i), i));
    for (int i = 0; i < 3 * copies; ++i)
        ASSERT_TRUE(small.RecordSavedGame(keyOf(100 + i), i, true));
    // The oldest of each kind went; the newest stayed.
    EXPECT_FALSE(small.BestTime(keyOf(4)));
    EXPECT_EQ(small.BestTime(keyOf(5)), 1005);
    EXPECT_FALSE(small.GameTime(keyOf(4)));
    EXPECT_EQ(small.GameTime(keyOf(5)), 5);
    EXPECT_EQ(small.GameTime(keyOf(over - 1)), over - 1);
    EXPECT_FALSE(small.GameTime(keyOf(100 + 2 * copies - 1)));
    EXPECT_EQ(small.GameTime(keyOf(100 + 2 * copies)), 2 * copies);
    EXPECT_EQ(file().count('\n'), 1 + 2 * entries + copies);
    // Using a mosaic again keeps it among the newest.
    ASSERT_EQ(small.RecordCompleted(keyOf(5), 99'999), 1005);
    for (int i = 0; i < entries - 1; ++i)
        ASSERT_EQ(small.RecordCompleted(keyOf(200 + i), 1), 1);
    EXPECT_EQ(small.BestTime(keyOf(5)), 1005);
    EXPECT_FALSE(small.BestTime(keyOf(6)));

    // The program's own bounds make a file it reads back whole: the longest lines it writes.
    QByteArray full = "Zellora play times 1\n";
    const QByteArray longestKey(PlayStatistics::kMaxKeyLength, 'f');
    const QByteArray longestTime = QByteArray::number(qint64(10) * 366 * 24 * 3600 * 1000);
    for (int i = 0; i < 2 * PlayStatistics::kMaxEntries + PlayStatistics::kMaxCopies; ++i)
        full += "best " + longestKey + ' ' + longestTime + '\n';
    ASSERT_TRUE(TemporarySession::WriteFile(session.StatisticsFile(), full));
    EXPECT_LE(full.size(), PlayStatistics::kMaxFileSize);
    EXPECT_EQ(statistics.BestTime(longestKey), longestTime.toLongLong());
}

TEST(PlayClock, AddsUpTheStretchesItRunsAndTellsThemAsHoursMinutesAndSeconds) {
    qint64 now = 10'000;
    PlayClock::SetTimeSource([&now] { return now; });
    PlayClock clock;
    now += 500;
    EXPECT_EQ(clock.Elapsed(), 0);
    clock.SetRunning(true);
    now += 1'500;
    EXPECT_EQ(clock.Elapsed(), 1'500);
    clock.SetRunning(true); // running already: the stretch goes on
    now += 500;
    clock.SetRunning(false);
    now += 60'000;
    EXPECT_EQ(clock.Elapsed(), 2'000);
    clock.SetRunning(true);
    now -= 5'000; // a source that goes back takes nothing away
    EXPECT_EQ(clock.Elapsed(), 2'000);
    clock.Reset(42'000);
    EXPECT_FALSE(clock.Running());
    EXPECT_EQ(clock.Elapsed(), 42'000);
    PlayClock::SetTimeSource({});

    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{0, "0:00:00"},         {999, "0:00:00"},         {61'000, "0:01:01"},
                 {3'599'999, "0:59:59"}, {3'600'000, "1:00:00"}, {360'000'000, "100:00:00"},
                 {-5, "0:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatPlayTime(c.ms), QString::fromLatin1(c.text)) << c.ms;
}
