// Feeds arbitrary bytes through the text reader of "desc.txt" and the description lookups, and
// checks the integer rule against Qt's own conversion.
#include "files/description.h"
#include "fuzz_support.h"
#include "platform/code_page.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = InputBytes(data, size);
    const QStringList lines = SplitTextLines(DecodeAnsiText(bytes));
    for (const char* key : {"Version", "Name", "X_Size", "Y_Size", "Cell_X_Size", "Cell_Y_Size",
                            "Shape", "NamePattern", "ExtPattern", ""}) {
        const QString name = QString::fromLatin1(key);
        const QString value = DescriptionValue(lines, name);
        check(DescriptionHasKey(lines, name) || value.isEmpty());

        // Qt takes the same numbers once the leading blanks are gone, except that it also
        // allows trailing blanks and stops at a NUL character.
        qsizetype start = 0;
        while (start < value.size() && (value[start] == u' ' || value[start] == u'\t'))
            ++start;
        const QString number = value.mid(start);
        bool qtOk = false;
        const int qtValue = number.toInt(&qtOk);
        const bool plain = qtOk && number == number.trimmed() && !number.contains(QChar(0));
        try {
            const int result = DescriptionInt(lines, name);
            check(plain && result == qtValue);
        } catch (const ConvertError&) {
            check(!plain);
        }
    }
    return 0;
}
