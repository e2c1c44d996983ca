#pragma once

#include <QStringList>

// The run-time texts of the interface in the program's own language (Russian), addressed by
// index. A language package replaces them line by line; every index keeps its place.
QStringList BuiltinDynamicTexts();

// Texts added after the original table, by name.
constexpr int kTextMosaicTileUnfit = 58; // %1: the tile's entry name

constexpr int kDynamicTextCount = 60;
