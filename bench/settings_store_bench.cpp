// Loading the settings store at its largest: the 4 MiB that the store reads of a file, filled
// with the shapes a damaged or hostile file can take. Each iteration is a first start: a fresh
// file (so nothing is cached) opened and read as the program's start does.
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kLargestFile = 4 * 1024 * 1024;
const QString kKey = QStringLiteral("\\Software\\Vintaroft\\Zellora");

enum Shape { ValuesInOneKey, ManyKeys, LongValues };

// About 4 MiB of store text of the given shape.
QByteArray largestFile(Shape shape) {
    QByteArray text = "Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                      "\"ShowHints\"=dword:00000001\n";
    for (int i = 0; text.size() < kLargestFile; ++i) {
        switch (shape) {
        case ValuesInOneKey: // 172,000 short values: what froze the start for two minutes
            text += "\"v" + QByteArray::number(i) + "\"=\"x\"\n";
            break;
        case ManyKeys: // 430,000 keys without values
            text += "[K\\" + QByteArray::number(i) + "]\n";
            break;
        case LongValues: // as many values as are kept, each as long as the file allows
            text += "\"v" + QByteArray::number(i) + "\"=\"" + QByteArray(1000, 'x') + "\"\n";
            break;
        }
    }
    text.truncate(kLargestFile);
    return text;
}

void BM_LoadLargestSettingsFile(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QString path = Registry::StoreFile(HKEY_CURRENT_USER);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = largestFile(static_cast<Shape>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new file each time: the store parses it again as a new process would.
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the store file");
            return;
        }
        file.close();
        const QByteArray marker = "\"Round\"=\"" + QByteArray::number(++round) + "\"\n";
        QFile append(path);
        if (!append.open(QIODevice::Append) || append.write(marker) != marker.size()) {
            state.SkipWithError("cannot write the store file");
            return;
        }
        append.close();
        state.ResumeTiming();
        Registry registry(KEY_READ);
        benchmark::DoNotOptimize(registry.OpenKey(kKey, false) &&
                                 registry.ReadBool(QStringLiteral("ShowHints")));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LoadLargestSettingsFile)
    ->ArgName("shape")
    ->Arg(ValuesInOneKey)
    ->Arg(ManyKeys)
    ->Arg(LongValues)
    ->Unit(benchmark::kMillisecond);

} // namespace
