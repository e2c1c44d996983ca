// Feeds arbitrary bytes to the language package as its description "desc.txt" (and as the
// dynamic and static files of every language it lists) and selects the first languages it lists
// in turn: the package loads or counts as absent, and the text table keeps its size and its
// bounds.
#include "fuzz_support.h"
#include "files/zip_file.h"
#include "lang/dynamic_text.h"
#include "lang/lang_param.h"
#include "resources/builtin_texts.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "lang_description_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QuietDialogs dialogs;
    static const std::unique_ptr<QTemporaryDir> scratch = MakeScratchFolder();
    static const int builtinCount = int(BuiltinDynamicTexts().size());

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = scratch->filePath(QStringLiteral("lang.pkg"));
    // One archive for every run, its entries rewritten: a new one would start and end a deflater
    // each run, and those large buffers took a quarter of the time.
    // Whatever prefix a language names, a short one may find the entries after "desc.txt".
    static TZipFile zip = [] {
        TZipFile made;
        for (const char* entry :
             {"desc.txt", "dynamic.txt", "static.txt", "en\\dynamic.txt", "en/static.txt"})
            made.AddFile(entry);
        return made;
    }();
    for (int entry = 0; entry < int(zip.Files.size()); ++entry)
        zip.SetUncompressed(entry, bytes);
    WriteArchiveInPlace(zip, path);
    LangPARAM lang(path);
    check(lang.Loaded == !lang.PackagePath.isEmpty());
    if (!lang.Loaded)
        check(lang.Languages.isEmpty() && lang.LanguageNames.isEmpty());
    // Each key once, and only the first few: the fiftieth language of a list runs the code the
    // fourth ran, and a list of hundreds made a run a hundred times longer.
    constexpr int kMostSelected = 4;
    QStringList selectedKeys;
    for (const QString& line : QStringList(lang.Languages)) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        if (selectedKeys.contains(key))
            continue;
        if (selectedKeys.size() == kMostSelected)
            break;
        selectedKeys << key;
        const bool selected = lang.SelectLanguage(key);
        // A listed language can always be selected by its key.
        if (line.contains(QLatin1Char('=')))
            check(selected);
        check(lang.DynamicTexts.size() == builtinCount);
        for (const QString& text : std::as_const(lang.DynamicTexts))
            check(text.size() <= LangPARAM::kMaxTextLength);
        for (const QString& text : std::as_const(lang.StaticTexts))
            check(text.size() <= LangPARAM::kMaxTextLength);
        check(DynamicText(kTextProductName) == lang.DynamicText(kTextProductName));
    }
    return 0;
}
