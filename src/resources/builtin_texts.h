#pragma once

#include "resources/text_index.h"

#include <QStringList>

// The run-time texts of the interface in the program's own language (Russian), addressed by
// index. A language package replaces them line by line; every index keeps its place.
QStringList BuiltinDynamicTexts();
