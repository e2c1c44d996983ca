#pragma once
// What the tests of zellora-mzt share: the tool run as a user runs it from a terminal, and a
// folder of their own with a picture to cut.
#include "files/zip_file.h"
#include "support/run_program.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

inline ProgramRun RunMzt(const QStringList& arguments) {
    return RunProgram(QStringLiteral(ZELLORA_MZT), arguments);
}

// A temporary folder holding the test's picture as "picture.png".
class MztToolTest : public ::testing::Test {
protected:
    explicit MztToolTest(QImage testPicture) : picture(std::move(testPicture)) {}

    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(picture.save(path("picture.png")));
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    // Cuts the picture into a package with the tool and fails the test when that does not work.
    QString make(const QString& name, const QStringList& options = {}) {
        const ProgramRun run =
            RunMzt(QStringList{"make", path("picture.png"), path(name)} << options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path(name);
    }

    // Saves a copy of `package` as `name` in the folder, changed by `change` on the way.
    QString changedCopy(const QString& package, const QString& name,
                        const std::function<void(TZipFile&)>& change) const {
        TZipFile archive;
        archive.LoadFromFile(package);
        change(archive);
        archive.SaveToFile(path(name));
        return path(name);
    }

    // Writes `bytes` as the file `name` in the folder.
    QString written(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path(name);
    }

    QTemporaryDir temp;
    const QImage picture;
};
