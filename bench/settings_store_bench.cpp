// Loading the settings store at its largest: the 4 MiB that the store reads of a file, filled
// with the shapes a damaged or hostile file can take. Each iteration is a first start: a fresh
// file (so nothing is cached) opened and read as the program's start does.
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kLargestFile = 4 * 1024 * 1024;
const QString kKey = QStringLiteral("\\Software\\Vintaroft\\Zellora");

enum Shape { ValuesInOneKey, ManyKeys, LongValues };

// The values of about 4 MiB of store text of the given shape, after the key's header.
QByteArray largestBody(Shape shape, qsizetype size) {
    QByteArray text;
    for (int i = 0; text.size() < size; ++i) {
        switch (shape) {
        case ValuesInOneKey: // 300,000 short values: what froze the start for minutes
            text += "\"v" + QByteArray::number(i) + "\"=\"x\"\n";
            break;
        case ManyKeys: // 390,000 keys without values
            text += "[K\\" + QByteArray::number(i) + "]\n";
            break;
        case LongValues: // as many values as are kept, each as long as the file allows
            text += "\"v" + QByteArray::number(i) + "\"=\"" + QByteArray(1000, 'x') + "\"\n";
            break;
        }
    }
    return text;
}

void BM_LoadLargestSettingsFile(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QString path = Registry::StoreFile(HKEY_CURRENT_USER);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray header = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                              "\"ShowHints\"=dword:00000001\n";
    const QByteArray body =
        largestBody(static_cast<Shape>(state.range(0)), kLargestFile - header.size() - 64);
    qint64 bytes = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Other bytes each time, near the start: the store parses the file again as a new
        // process would.
        const QByteArray text =
            header + "\"Round\"=\"" + QByteArray::number(++round) + "\"\n" + body;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            state.SkipWithError("cannot write the store file");
            return;
        }
        file.close();
        bytes += text.size();
        state.ResumeTiming();
        Registry registry(KEY_READ);
        benchmark::DoNotOptimize(registry.OpenKey(kKey, false) &&
                                 registry.ReadBool(QStringLiteral("ShowHints")));
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_LoadLargestSettingsFile)
    ->ArgName("shape")
    ->Arg(ValuesInOneKey)
    ->Arg(ManyKeys)
    ->Arg(LongValues)
    ->Unit(benchmark::kMillisecond);

} // namespace
