// Feeds arbitrary bytes to the language package as its description "desc.txt" (and as the
// dynamic and static files of every language it lists) and selects each language in turn:
// the package loads or counts as absent, and the text table keeps its size and its bounds.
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
    Dialogs::Install(&dialogs);
    static const std::unique_ptr<QTemporaryDir> scratch = MakeScratchFolder();
    static const int builtinCount = int(BuiltinDynamicTexts().size());

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = scratch->filePath(QStringLiteral("lang.pkg"));
    {
        TZipFile zip;
        zip.SetUncompressed(zip.AddFile("desc.txt"), bytes);
        // Whatever prefix a language names, a short one may find these.
        for (const char* entry : {"dynamic.txt", "static.txt", "en\\dynamic.txt", "en/static.txt"})
            zip.SetUncompressed(zip.AddFile(entry), bytes);
        zip.SaveToFile(path);
    }
    LangPARAM lang(path);
    check(lang.Loaded == !lang.PackagePath.isEmpty());
    if (!lang.Loaded)
        check(lang.Languages.isEmpty() && lang.LanguageNames.isEmpty());
    for (const QString& line : QStringList(lang.Languages)) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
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
