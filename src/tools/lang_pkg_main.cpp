// zellora-langpkg: packs the language package "lang.pkg" at build time from the plain text
// files of data/lang:
//   desc.txt              the package's description, packed as it is;
//   <lang>/dynamic.txt    "index=text" lines, one per index of the text table ("#" starts a
//                         comment line), packed as the language's dynamic file: one text a line
//                         in index order;
//   <lang>/static.txt     the static file (sections of Caption, Hint and URL), packed as it is.
// The language named by --builtin gets the program's own table as its dynamic file. Text files
// are read as UTF-8 and go into the package in UTF-8 with a byte-order mark and CR LF line ends.
#include "files/zip_file.h"
#include "lang/ini_procceder.h"
#include "lang/lang_param.h"
#include "platform/code_page.h"
#include "resources/builtin_texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <exception>
#include <stdexcept>

namespace {

const char kUsage[] = "Usage: zellora-langpkg OUT.pkg SOURCE_FOLDER --builtin PREFIX\n";

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    // The sources are UTF-8, with or without a byte-order mark.
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return SplitTextLines(QString::fromUtf8(bytes));
}

QByteArray packedText(const QStringList& lines) {
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The dynamic lines from "index=text" lines; an index the file lacks gets the built-in text
// with a warning, so that every index keeps its place.
QStringList dynamicLines(const QString& path) {
    const QStringList builtin = BuiltinDynamicTexts();
    QStringList texts(builtin.size());
    QList<bool> given(builtin.size(), false);
    int number = 0;
    for (const QString& line : readLines(path)) {
        ++number;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        bool ok = false;
        const int index = equals > 0 ? line.left(equals).toInt(&ok) : -1;
        if (!ok || index < 0 || index >= builtin.size() || given.at(index))
            throw std::runtime_error(QStringLiteral("%1:%2: not a new index of the text table")
                                         .arg(path)
                                         .arg(number)
                                         .toStdString());
        texts[index] = line.mid(equals + 1);
        given[index] = true;
    }
    for (qsizetype i = 0; i < builtin.size(); ++i)
        if (!given.at(i)) {
            err() << path << ": no text " << i << ", the built-in one is packed" << Qt::endl;
            texts[i] = builtin.at(i);
        }
    return texts;
}

void pack(const QString& output, const QString& source, const QString& builtinPrefix) {
    const QStringList description = readLines(source + QStringLiteral("/desc.txt"));
    QStringList index;
    IniProcceder::IndexSections(description, index);
    const auto section = [&](const char* name) {
        QString header;
        QStringList body;
        if (!FindNamedValue(index, QString::fromLatin1(name), &header))
            throw std::runtime_error(std::string("desc.txt has no section ") + name);
        IniProcceder::ReadSection(description, body, header.toInt());
        return body;
    };
    QString dynamicName;
    QString staticName;
    FindNamedValue(section("Files"), QStringLiteral("dynamic"), &dynamicName);
    FindNamedValue(section("Files"), QStringLiteral("static"), &staticName);

    TZipFile archive;
    // The same bytes from the same sources: the entries' time is fixed.
    archive.SetTimeStamp(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    const auto add = [&archive](const QString& name, const QByteArray& bytes) {
        archive.SetUncompressed(archive.AddFile(name.toUtf8()), bytes);
    };
    add(QStringLiteral("desc.txt"), packedText(description));
    for (const QString& language : section("Stuff")) {
        const qsizetype equals = language.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString prefix = language.mid(equals + 1);
        QString folder = source + QLatin1Char('/') + prefix;
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        add(prefix + dynamicName, prefix == builtinPrefix
                                      ? packedText(BuiltinDynamicTexts())
                                      : packedText(dynamicLines(folder + dynamicName)));
        add(prefix + staticName, packedText(readLines(folder + staticName)));
    }
    archive.SaveToFile(output);
}

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5 || arguments.at(3) != QStringLiteral("--builtin")) {
        err() << kUsage;
        return 2;
    }
    try {
        pack(arguments.at(1), arguments.at(2), arguments.at(4));
    } catch (const std::exception& error) {
        err() << "zellora-langpkg: " << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}
