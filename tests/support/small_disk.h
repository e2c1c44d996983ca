#pragma once

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

// A disk of 64 KiB that the test fills up, for the tests of what writers do on a full disk.
//
// A test starts with RUN_ON_SMALL_DISK(). In the test process that runs the same test again in a
// child process of its own mount namespace (a user namespace too where the test does not run as
// root), where a fresh tmpfs of 64 KiB is mounted at SmallDiskFolder(); the test then passes or
// fails with the child. Where no namespace can be made, the test is skipped and says why.
// In the child RUN_ON_SMALL_DISK() does nothing and the test goes on with its real work.
#define RUN_ON_SMALL_DISK()                                                                        \
    do {                                                                                           \
        const SmallDiskRun smallDiskRun = RunThisTestOnSmallDisk();                                \
        if (smallDiskRun.skipped)                                                                  \
            GTEST_SKIP() << smallDiskRun.output;                                                   \
        if (!smallDiskRun.inside) {                                                                \
            EXPECT_EQ(smallDiskRun.exitCode, 0) << smallDiskRun.output;                            \
            return;                                                                                \
        }                                                                                          \
    } while (false)

struct SmallDiskRun {
    bool inside = false;  // this is the child: the small disk is mounted
    bool skipped = false; // no namespace could be made; `output` says why
    int exitCode = 0;     // the child's
    std::string output;   // the child's standard output and error
};

SmallDiskRun RunThisTestOnSmallDisk();

// The mounted folder, in the child.
QString SmallDiskFolder();

// Takes every free byte of the small disk with a file of its own.
void FillSmallDisk();

// Called by the tests' main before anything else: in a child started by RunThisTestOnSmallDisk
// it enters the namespaces and mounts the disk. False, with the reason, when that cannot be done.
bool MountSmallDiskWhenAsked(std::string* reason);

// The exit code of a child that could not mount the disk.
constexpr int kSmallDiskUnavailable = 77;
