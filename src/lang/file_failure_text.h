#pragma once

#include "platform/file_access.h"

#include <QString>

// What the player is told about a file that could not be read or written: the cause in the
// interface's language on the first line (for the common ones: no right, a full or read-only
// disk, a missing folder or file, a folder or device in a file's place), the system's own text on
// the next. Only the system's text when the cause is none of those.
QString FileFailureText(const FileFailure& failure);
