// Entry point of every test binary: the offscreen platform, private folders, one QApplication.
#include "support/small_disk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv) {
    // Before any thread exists: a process with threads cannot enter a user namespace.
    std::string reason;
    if (!MountSmallDiskWhenAsked(&reason)) {
        std::fprintf(stderr, "No small disk can be mounted here: %s\n", reason.c_str());
        return kSmallDiskUnavailable;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Settings, the instance lock and the Documents folder of a test run live in a folder of
    // its own that disappears with it.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char* sub : {"config", "runtime", "data", "home"}) {
        const QString path = home.filePath(QString::fromLatin1(sub));
        QDir().mkpath(path);
    }
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());

    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
