/*
 * Checks that sent and posted window messages are delivered, and that file filters from the
 * language texts become Qt dialog filters.
 */
#include "resources/builtin_texts.h"
#include "platform/dialogs.h"
#include "platform/window_message.h"
#include "support/message_recorder.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

namespace {

using MessageSink = MessageRecorder<QObject>;

} // namespace

TEST(WindowMessage, SentArrivesAtOncePostedOnlyThroughTheQueue) {
    MessageSink sink;
    // SendWindowMessage delivers at once and returns true, whereas PostWindowMessage only queues,
    // so its message arrives once processEvents runs the queue.
    EXPECT_TRUE(SendWindowMessage(&sink, WM_SELECT_FIGURE, 0, 3));
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].message, WM_SELECT_FIGURE);
    EXPECT_EQ(sink.received[0].lParam, 3);

    PostWindowMessage(&sink, WM_PROGRESS, 676, 0);
    EXPECT_EQ(sink.received.size(), 1u);
    QCoreApplication::processEvents();
    ASSERT_EQ(sink.received.size(), 2u);
    EXPECT_EQ(sink.received[1].message, WM_PROGRESS);
    EXPECT_EQ(sink.received[1].wParam, 676);
}

TEST(Dialogs, FilterOfTheLanguageTextsBecomesQtFilters) {
    const QStringList texts = BuiltinDynamicTexts();
    ASSERT_EQ(texts.size(), kDynamicTextCount);
    // Text 18 of the built-in texts, with .mzt appended, must turn into exactly this Qt filter.
    EXPECT_EQ(QtFileFilter(texts[18] + QStringLiteral(".mzt")),
              QStringLiteral("Файлы мозаик (*.mzt)"));
    // Description and patterns alternate between | signs; each pair becomes the description with
    // its patterns in brackets, ; between patterns becomes a space, and the pairs are joined by
    // ;;.
    EXPECT_EQ(QtFileFilter(QStringLiteral("Все файлы|*.bmp;*.jpg|BMP-файлы|*.bmp")),
              QStringLiteral("Все файлы (*.bmp *.jpg);;BMP-файлы (*.bmp)"));
}
