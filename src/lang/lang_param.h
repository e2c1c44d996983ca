#pragma once

#include "lang/ini_procceder.h"

#include <QString>
#include <QStringList>

#include <memory>

class Extractor;
class QTranslator;

// The language package "lang.pkg" and the texts of the current language. The package is a ZIP
// archive: its description "desc.txt" names the two text files every language has (section
// Files), the languages' keys with their entry-name prefixes (Stuff) and their display names
// (Trans, in the same order). A language's dynamic file gives the run-time texts line by line,
// its static file the captions and hints of named controls (TLangLoader).
//
// A package whose description lacks Files, Stuff or Trans counts as not loaded. A dynamic file
// shorter than the text table keeps the built-in text of each index it does not reach.
class LangPARAM {
public:
    // The windows whose static texts are applied once per language.
    enum Window : int { kMainWindow = 0, kSplashWindow = 1 };

    // Reads the package at `packagePath` when a file is there; the built-in texts serve either
    // way until a language is selected.
    explicit LangPARAM(const QString& packagePath);
    // Gives the built-in texts back to the program.
    ~LangPARAM();

    LangPARAM(const LangPARAM&) = delete;
    LangPARAM& operator=(const LangPARAM&) = delete;

    bool Load(const QString& path);
    // Loads the texts of the language listed under `key` in Stuff; false, changing nothing,
    // when no package is loaded or it lists no such key.
    bool SelectLanguage(const QString& key);
    QString DynamicText(int index) const;

    bool IsApplied(Window window) const { return Applied[window]; }
    void SetApplied(Window window) { Applied[window] = true; }
    void ResetApplied() { Applied[kMainWindow] = Applied[kSplashWindow] = false; }

    // Bounds that keep a hostile package from costing much memory or time: larger text
    // entries are refused with a message and the texts they would replace stay.
    static constexpr qint64 kMaxDescriptionBytes = qint64(64) << 10;
    static constexpr qint64 kMaxDynamicFileBytes = qint64(1) << 20;
    static constexpr qint64 kMaxStaticFileBytes = qint64(16) << 20;
    // A text longer than this is cut: no caption or message needs more.
    static constexpr int kMaxTextLength = 4096;

    bool Applied[2] = {false, false};
    QString PackagePath;
    QString LanguagePrefix;
    QString DynamicFile;
    QString StaticFile;
    std::unique_ptr<Extractor> Reader;
    std::unique_ptr<IniProcceder> Parser;
    bool Loaded = false;
    QStringList Languages;
    QStringList LanguageNames;
    QStringList DynamicTexts;
    QStringList StaticTexts;

private:
    // Reads a text entry of at most `maxBytes` inflated bytes into `lines`; false, leaving
    // `lines` as they were, when the package does not hold it or it is too large.
    bool readBoundedText(QStringList& lines, const QString& name, qint64 maxBytes);
    // Hands the dynamic texts to the program (DynamicText) and Qt's own texts to Qt.
    void publishTexts();

    std::unique_ptr<QTranslator> qtTranslator_;
};

// The value of the first line of `lines` named `name` (compared without regard to case), and
// whether there is one. Lines without "=" never match.
bool FindNamedValue(const QStringList& lines, const QString& name, QString* value = nullptr);

// The one language parameters object, set by start-up for the life of the program and null
// outside it.
extern LangPARAM* LangParam;
