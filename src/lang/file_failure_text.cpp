/*
 * Turns a file failure into the player's message: the cause maps to a run-time text index, and
 * that text is joined with the system's detail.
 */
#include "lang/file_failure_text.h"

#include "lang/dynamic_text.h"

namespace {

int causeText(FileFailure::Cause cause) {
    switch (cause) {
    case FileFailure::Cause::NoPermission:
        return kTextNoPermission;
    case FileFailure::Cause::DiskFull:
        return kTextDiskFull;
    case FileFailure::Cause::ReadOnly:
        return kTextReadOnly;
    case FileFailure::Cause::FolderMissing:
        return kTextFolderMissing;
    case FileFailure::Cause::FileMissing:
        return kTextFileMissing;
    case FileFailure::Cause::TooLarge:
        return kTextFileTooLarge;
    case FileFailure::Cause::IsFolder:
        return kTextIsFolder;
    case FileFailure::Cause::NotRegularFile:
        return kTextNotRegularFile;
    case FileFailure::Cause::Other:
        break;
    }
    // Other, and any cause not listed, gets -1, which DynamicText answers with an empty text.
    return -1;
}

} // namespace

QString FileFailureText(const FileFailure& failure) {
    QString cause = DynamicText(causeText(failure.cause));
    // Only the missing-file text gets a closing full stop added, and only when it lacks one.
    if (failure.cause == FileFailure::Cause::FileMissing && !cause.endsWith(QLatin1Char('.')))
        cause += QLatin1Char('.');
    if (cause.isEmpty())
        return failure.detail;
    // Example: cause "Disk is full." with detail "No space left" gives the two on separate lines;
    // an empty detail leaves the cause alone.
    return failure.detail.isEmpty() ? cause : cause + QLatin1Char('\n') + failure.detail;
}
