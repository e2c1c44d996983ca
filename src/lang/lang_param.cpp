/*
 * Loads the language package and keeps the current language's texts. Construction starts from the
 * built-in run-time texts, reads the description through the extractor and publishes whatever
 * texts result; SelectLanguage then reads the chosen language's dynamic and static files by their
 * prefix and publishes again. Publishing sets the program-wide table and swaps in the Qt
 * translator that the texts name. Each text entry is checked against a size bound before it is
 * read, and every line is cut to kMaxTextLength.
 */
#include "lang/lang_param.h"

#include "files/extractor.h"
#include "lang/dynamic_text.h"
#include "platform/dialogs.h"
#include "resources/builtin_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

LangPARAM* LangParam = nullptr;

namespace {

const QString kDescription = QStringLiteral("desc.txt");

// The header line of the first section named `name`, or -1.
int sectionLine(const QStringList& index, const QString& name) {
    // The index holds entries "name=line" as IndexSections makes them, so names match without
    // regard to case and the first of duplicates wins.
    QString line;
    if (!FindNamedValue(index, name, &line))
        return -1;
    bool ok = false;
    // A value that is not a whole number counts as no section.
    const int number = line.toInt(&ok);
    return ok ? number : -1;
}

// The body of the first section named `name`, and whether the text has one.
bool readSection(const QStringList& lines, const QStringList& index, const QString& name,
                 QStringList& body) {
    const int header = sectionLine(index, name);
    // With -1 ReadSection empties `body`, so a missing section leaves an empty list.
    IniProcceder::ReadSection(lines, body, header);
    return header >= 0;
}

void cutLongTexts(QStringList& lines) {
    for (QString& line : lines)
        if (line.size() > LangPARAM::kMaxTextLength)
            line.truncate(LangPARAM::kMaxTextLength);
}

// Qt's own translations are named like "qtbase_ru" and lie in Qt's translations folder; a
// language names one by its plain file name only.
bool isQtTranslationName(const QString& name) {
    // Letters, digits and underscores only, 1 to 64 of them, so no folder, dot or extension can be
    // part of the name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return plain.match(name).hasMatch();
}

} // namespace

bool FindNamedValue(const QStringList& lines, const QString& name, QString* value) {
    for (const QString& line : lines) {
        // Only the first "=" splits, so a value may hold "=" itself: the line "a=b=c" looked up as
        // "a" gives "b=c".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (value != nullptr)
            *value = line.mid(equals + 1);
        return true;
    }
    return false;
}

LangPARAM::LangPARAM(const QString& packagePath)
    : Reader(std::make_unique<Extractor>()), Parser(std::make_unique<IniProcceder>()) {
    DynamicTexts.clear();
    DynamicTexts = BuiltinDynamicTexts();
    // A package that cannot be opened or lacks a needed section leaves Loaded false and the
    // built-in texts in place.
    if (!packagePath.isEmpty() && Reader->SetSource(packagePath) && Load(packagePath)) {
        PackagePath = packagePath;
        Loaded = true;
    }
    // Publishing runs even when nothing loaded, so the Qt translator named by the built-in texts
    // is installed as well.
    ResetApplied();
    publishTexts();
}

LangPARAM::~LangPARAM() {
    SetDynamicTexts(BuiltinDynamicTexts());
    // The translator is removed only while an application object exists.
    if (qtTranslator_ != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(qtTranslator_.get());
}

bool LangPARAM::Load(const QString& path) {
    if (!Reader->SetSource(path))
        return false;
    QStringList description;
    QStringList index;
    readBoundedText(description, kDescription, kMaxDescriptionBytes);
    IniProcceder::IndexSections(description, index);

    QStringList files;
    QStringList stuff;
    QStringList trans;
    // The bitwise & reads all three sections even when an earlier one is missing; unless all three
    // exist the function returns before any field changes.
    const bool complete = readSection(description, index, QStringLiteral("Files"), files) &
                          readSection(description, index, QStringLiteral("Stuff"), stuff) &
                          readSection(description, index, QStringLiteral("Trans"), trans);
    if (!complete)
        return false;
    // A name the Files section lacks leaves the previous file name as it was.
    FindNamedValue(files, QStringLiteral("dynamic"), &DynamicFile);
    FindNamedValue(files, QStringLiteral("static"), &StaticFile);
    Languages = stuff;
    LanguageNames = trans;
    return true;
}

bool LangPARAM::SelectLanguage(const QString& key) {
    QString prefix;
    if (!Loaded || !FindNamedValue(Languages, key, &prefix))
        return false;
    LanguagePrefix = prefix;
    QStringList dynamicLines;
    // A dynamic file that is missing or too large keeps the previous DynamicTexts.
    if (readBoundedText(dynamicLines, LanguagePrefix + DynamicFile, kMaxDynamicFileBytes)) {
        // Indices the file does not reach keep their built-in texts; lines past the table are
        // of no use to anyone.
        const QStringList builtin = BuiltinDynamicTexts();
        // Example: with 60 built-in texts, a 45-line file takes indices 45 to 59 from the built-in
        // table, and a 70-line file is cut to 60 lines.
        if (dynamicLines.size() > builtin.size())
            dynamicLines.erase(dynamicLines.begin() + builtin.size(), dynamicLines.end());
        for (qsizetype i = dynamicLines.size(); i < builtin.size(); ++i)
            dynamicLines << builtin.at(i);
        DynamicTexts = dynamicLines;
    }
    // StaticTexts stays as it was when the static file is missing or too large.
    readBoundedText(StaticTexts, LanguagePrefix + StaticFile, kMaxStaticFileBytes);
    publishTexts();
    return true;
}

QString LangPARAM::DynamicText(int index) const {
    return index >= 0 && index < DynamicTexts.size() ? DynamicTexts.at(index) : QString();
}

bool LangPARAM::readBoundedText(QStringList& lines, const QString& name, qint64 maxBytes) {
    const int entry = Reader->EntryIndex(name);
    if (entry < 0)
        return false;
    // The size comes from the local header, so an oversized entry is refused before anything is
    // inflated.
    const qint64 size = Reader->Archive().Files.at(entry).UncompressedSize;
    if (size > maxBytes) {
        Dialogs::Current().MessageBox(
            ::DynamicText(kTextLanguageFileTooLarge).arg(name).arg(maxBytes),
            ::DynamicText(kTextProductName), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    // Reading into a copy keeps `lines` unchanged when ReadText fails.
    QStringList read = lines;
    if (!Reader->ReadText(read, name))
        return false;
    cutLongTexts(read);
    lines = read;
    return true;
}

void LangPARAM::publishTexts() {
    SetDynamicTexts(DynamicTexts);
    if (QCoreApplication::instance() == nullptr)
        return;
    if (qtTranslator_ != nullptr) {
        // The old translator goes first, so a language that names no valid Qt translation leaves
        // Qt without one.
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    // Read from this object's table, which was just published.
    const QString name = DynamicText(kTextQtTranslation);
    if (!isQtTranslationName(name))
        return;
    auto translator = std::make_unique<QTranslator>();
    // The translator is kept only when it both loads and installs; otherwise it is destroyed when
    // this function returns.
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        qtTranslator_ = std::move(translator);
}
