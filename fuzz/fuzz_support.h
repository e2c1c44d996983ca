#pragma once
// What the fuzzers share: their check and a scratch folder for the files they write.
#include <QDir>
#include <QTemporaryDir>
#include <memory>

// Stops the run, as a finding, when a property the fuzzer checks does not hold.
inline void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// A scratch folder for the files the code under test reads, in memory where /dev/shm exists:
// every run writes one, and a disk would slow the runs down.
inline std::unique_ptr<QTemporaryDir> MakeScratchFolder() {
    if (QDir(QStringLiteral("/dev/shm")).exists())
        return std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zellora-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}
