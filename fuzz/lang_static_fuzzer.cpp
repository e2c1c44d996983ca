// Feeds arbitrary bytes to the language package as a language's static file and applies it to
// a window holding a control of every kind a static file reaches: only the named controls'
// captions, hints and link addresses change, and only within the text bound.
#include "fuzz_support.h"
#include "files/zip_file.h"
#include "lang/lang_param.h"
#include "lang/t_lang_loader.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <cstddef>
#include <cstdint>

namespace {

struct Window {
    Window() {
        form.setObjectName(QStringLiteral("ZelMainForm"));
        const auto named = [](QObject* object, const char* name) {
            object->setObjectName(QString::fromLatin1(name));
        };
        action = new QAction(QStringLiteral("Новая игра"), &form);
        named(action, "A_NewGame");
        named(new QMenu(&form), "MI_ContinueLastGame");
        named(new QLabel(&form), "SL_Label");
        named(new QGroupBox(&form), "GB_ShowOrNot");
        link = new QPushButton(&form);
        named(link, "B_ShareMosaic");
        link->setProperty("URL", QStringLiteral("https://example.org/"));
        auto* tool = new QToolButton(&form);
        named(tool, "ToolButton3");
        tool->setDefaultAction(action);
        auto* pages = new QTabWidget(&form);
        auto* page = new QWidget;
        named(page, "TS_SetCommon");
        pages->addTab(page, QStringLiteral("Общие"));
    }
    QWidget form;
    QAction* action;
    QPushButton* link;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "lang_static_fuzzer";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static QuietDialogs dialogs;
    static const std::unique_ptr<QTemporaryDir> scratch = MakeScratchFolder();
    check(offscreen);

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = scratch->filePath(QStringLiteral("lang.pkg"));
    // One archive for every run, its static file rewritten: a new one would start and end a
    // deflater each run.
    static TZipFile zip = [] {
        TZipFile made;
        made.SetUncompressed(made.AddFile("desc.txt"),
                             "[Files]\r\nstatic=static.txt\r\n[Stuff]\r\nEnglish=en\\\r\n"
                             "[Trans]\r\nEnglish=English\r\n");
        made.AddFile("en\\static.txt");
        return made;
    }();
    zip.SetUncompressed(1, bytes);
    WriteArchiveInPlace(zip, path);
    LangPARAM lang(path);
    check(lang.Loaded && lang.SelectLanguage(QStringLiteral("English")));
    Window window;
    TLangLoader::Apply(&window.form, lang.StaticTexts);
    for (const QObject* object : window.form.findChildren<QObject*>()) {
        if (object != window.link)
            check(!object->property("URL").isValid());
        for (const char* property : {"text", "toolTip", "title", "windowTitle"})
            check(object->property(property).toString().size() <= LangPARAM::kMaxTextLength);
    }
    check(window.form.findChild<TLangLoader*>() == nullptr); // the loader is gone
    return 0;
}
