/*
 * Holds one program-wide table of run-time texts, created from the built-in table on first use and
 * replaced whole by SetDynamicTexts.
 */
#include "lang/dynamic_text.h"

#include "resources/builtin_texts.h"

namespace {

QStringList& currentTexts() {
    static QStringList texts = BuiltinDynamicTexts();
    return texts;
}

} // namespace

QString DynamicText(int index) {
    const QStringList& texts = currentTexts();
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

void SetDynamicTexts(const QStringList& texts) {
    currentTexts() = texts;
}
