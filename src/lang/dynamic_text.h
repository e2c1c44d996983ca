#pragma once

#include "resources/text_index.h"

#include <QString>
#include <QStringList>

// The run-time text with the given index in the current language (the built-in Russian table
// until a language replaces it); the empty text for an index outside the table.
QString DynamicText(int index);
// Replaces the table of the current language (the language parameters do this).
void SetDynamicTexts(const QStringList& texts);
