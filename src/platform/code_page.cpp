/*
 * Converts between file bytes and text for Windows-1251 files that may carry a byte-order mark.
 * Encoding goes through iconv, and decoding uses a 256-entry table that iconv fills once.
 * DecodeAnsiText checks for a UTF-8 mark, then a UTF-16 mark in either byte order, and otherwise
 * maps the bytes one by one. EncodeAnsiText tries the code page first and falls back to UTF-8 with
 * a mark. SplitTextLines copies the views that the header's ForEachTextLine hands out.
 */
#include "platform/code_page.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace {

constexpr const char* kAnsiCodePage = "WINDOWS-1251";

// Converts with glibc's iconv; nothing when a character cannot be converted.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& input) {
    iconv_t descriptor = iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray output(input.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    // A single iconv call must convert all the input: any input left over, from an unconvertible
    // character or a full buffer, makes the result nothing.
    const size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
    iconv_close(descriptor);
    if (result == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    output.truncate(output.size() - static_cast<qsizetype>(outLeft));
    return output;
}

// Windows-1251 gives every byte one character, so decoding is a look-up in this table. 0x98
// has none (iconv refuses it): it reads as the replacement character rather than losing the
// whole text.
const std::array<QChar, 256>& ansiCharacters() {
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> characters;
        for (int byte = 0; byte < 256; ++byte) {
            const auto utf8 =
                convert("UTF-8", kAnsiCodePage, QByteArray(1, static_cast<char>(byte)));
            const QString one = utf8 ? QString::fromUtf8(*utf8) : QString();
            characters[byte] = one.size() == 1 ? one.at(0) : QChar(QChar::ReplacementCharacter);
        }
        return characters;
    }();
    return table;
}

} // namespace

QString DecodeAnsiText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        const QByteArray body = bytes.mid(2);
        QString text;
        text.reserve(body.size() / 2);
        // An odd trailing byte is dropped, since the loop needs both bytes of a unit; each 16-bit
        // unit becomes one QChar unchecked.
        for (qsizetype i = 0; i + 1 < body.size(); i += 2) {
            const auto a = static_cast<unsigned char>(body[i]);
            const auto b = static_cast<unsigned char>(body[i + 1]);
            text.append(QChar(static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b)));
        }
        return text;
    }
    const std::array<QChar, 256>& table = ansiCharacters();
    // The length equals the byte count, because the table gives every byte exactly one character.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = table[static_cast<unsigned char>(byte)];
    return text;
}

QByteArray EncodeAnsiText(const QString& text) {
    if (auto ansi = convert(kAnsiCodePage, "UTF-8", text.toUtf8()))
        return *ansi;
    // Reached when some character has no Windows-1251 byte; the mark makes DecodeAnsiText read the
    // result back as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool FitsAnsiCodePage(const QString& text) {
    return convert(kAnsiCodePage, "UTF-8", text.toUtf8()).has_value();
}

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    ForEachTextLine(text, [&lines](QStringView line) { lines << line.toString(); });
    return lines;
}
