// What the desktop reads about the program: the desktop entry, the file types, the icons, the
// thumbnailer and the software centre's data must name the same things, and the running game
// must be what the launcher promises.
#include "desktop_tools.h"
#include "lang/dynamic_text.h"
#include "support/temporary_session.h"

#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

const QString kId = QStringLiteral("io.github.zellora.Zellora");
const QList<int> kIconSizes{16, 24, 32, 48, 64, 128, 256};

// The text of every element with the given name (and, when given, language) in an XML file;
// the values of the attribute instead when one is named.
QStringList xmlValues(const QString& path, const QString& element, const QString& attribute = {},
                      const QString& language = {}) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList values;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != element)
            continue;
        if (xml.attributes().value(QStringLiteral("xml:lang")) != language)
            continue;
        values << (attribute.isEmpty() ? xml.readElementText().trimmed()
                                       : xml.attributes().value(attribute).toString());
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return values;
}

QSet<QString> asSet(const QStringList& list) {
    return {list.begin(), list.end()};
}

// The icon exists in every size of the theme, each rendering as large as its folder says,
// and as SVG.
void expectThemeIcon(const QString& name, const QString& context) {
    for (const int size : kIconSizes) {
        const QString path = StagedShare(
            QStringLiteral("icons/hicolor/%1x%1/%2/%3.png").arg(size).arg(context, name));
        EXPECT_EQ(QImageReader(path).size(), QSize(size, size)) << path.toStdString();
    }
    EXPECT_TRUE(QFile::exists(
        StagedShare(QStringLiteral("icons/hicolor/scalable/%1/%2.svg").arg(context, name))))
        << name.toStdString();
}

} // namespace

TEST(DesktopFiles, TheEntryFileTypesThumbnailerAndSoftwareCentreNameTheSameThings) {
    const auto entry =
        KeyFileGroup(SourceData(kId + QStringLiteral(".desktop")), QStringLiteral("Desktop Entry"));
    const QString mimeXml = SourceData(kId + QStringLiteral(".xml"));
    const QString metainfo =
        StagedShare(QStringLiteral("metainfo/") + kId + QStringLiteral(".metainfo.xml"));
    const QStringList types =
        xmlValues(mimeXml, QStringLiteral("mime-type"), QStringLiteral("type"));
    ASSERT_EQ(asSet(types), (QSet<QString>{QStringLiteral("application/x-zellora-mosaic"),
                                           QStringLiteral("application/x-zellora-saved-game")}));

    // A file of either type opens in the game: the launcher takes both and passes the file.
    EXPECT_EQ(asSet(KeyFileList(entry.value(QStringLiteral("MimeType")))), asSet(types));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("zellora %f"));
    EXPECT_EQ(asSet(xmlValues(metainfo, QStringLiteral("mediatype"))), asSet(types));
    const auto thumbnailer = KeyFileGroup(SourceData(kId + QStringLiteral(".thumbnailer")),
                                          QStringLiteral("Thumbnailer Entry"));
    EXPECT_EQ(KeyFileList(thumbnailer.value(QStringLiteral("MimeType"))),
              QStringList{QStringLiteral("application/x-zellora-mosaic")});

    // One name for the program everywhere: the entry's file, its icon, the software centre's id
    // and launchable.
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), kId);
    EXPECT_EQ(xmlValues(metainfo, QStringLiteral("id")), QStringList{kId});
    EXPECT_EQ(xmlValues(metainfo, QStringLiteral("launchable")),
              QStringList{kId + QStringLiteral(".desktop")});
    expectThemeIcon(kId, QStringLiteral("apps"));
    for (const QString& icon : xmlValues(mimeXml, QStringLiteral("icon"), QStringLiteral("name")))
        expectThemeIcon(icon, QStringLiteral("mimetypes"));

    // The launcher's Russian name is the window title's, which the language's text 0 gives.
    EXPECT_EQ(entry.value(QStringLiteral("Name[ru]")), DynamicText(0));
    EXPECT_EQ(xmlValues(metainfo, QStringLiteral("name"), {}, QStringLiteral("ru")),
              QStringList{DynamicText(0)});
    EXPECT_EQ(xmlValues(metainfo, QStringLiteral("name")),
              QStringList{entry.value(QStringLiteral("Name"))});
    // Its English name is the English window title's (the line of text 0 of the English texts).
    QFile english(SourceData(QStringLiteral("lang/en/dynamic.txt")));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly | QIODevice::Text));
    QString englishTitle;
    while (!english.atEnd() && englishTitle.isEmpty()) {
        const QString line = QString::fromUtf8(english.readLine()).trimmed();
        if (line.startsWith(QLatin1String("0=")))
            englishTitle = line.mid(2);
    }
    EXPECT_EQ(entry.value(QStringLiteral("Name")), englishTitle);
}

// The game under a real X server, as a dock sees it: the class of its window is the launcher's
// StartupWMClass, and the window carries the program's icon.
TEST(DesktopFiles, TheGameWindowCarriesTheLaunchersClassAndTheIcon) {
    const QString xvfbRun = InstalledTool("xvfb-run");
    if (xvfbRun.isEmpty() || InstalledTool("xprop").isEmpty() ||
        InstalledTool("xwininfo").isEmpty())
        GTEST_SKIP() << "needs xvfb-run, xprop and xwininfo (xvfb, xauth, x11-utils)";
    const TemporarySession session;
    // Without the splash: it closes by itself, and a loaded machine may let it vanish between
    // finding the first window and asking for its properties.
    ASSERT_TRUE(session.WriteSettings({{"ShowSplashOnStart", 0}}));
    // Prints the class and the icon sizes of the first window that has a class, once there is
    // one, then ends the game as the desktop does at log-out.
    const QString script = QStringLiteral(R"(
        "$1" & game=$!
        tries=0
        until xwininfo -root -tree | grep -q ': ("'; do
            tries=$((tries + 1)); [ $tries -gt 1200 ] && break; sleep 0.05
        done
        window=$(xwininfo -root -tree | awk '/: \("/ {print $1; exit}')
        xprop -id "$window" WM_CLASS
        xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u
        kill $game; wait $game
    )");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const ProgramRun run = RunProgram(xvfbRun,
                                      {QStringLiteral("-a"), QStringLiteral("-s"),
                                       QStringLiteral("-screen 0 1280x1024x24"),
                                       QStringLiteral("sh"), QStringLiteral("-c"), script,
                                       QStringLiteral("sh"), QStringLiteral(ZELLORA_BINARY)},
                                      environment);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const auto entry =
        KeyFileGroup(SourceData(kId + QStringLiteral(".desktop")), QStringLiteral("Desktop Entry"));
    const QString wmClass = entry.value(QStringLiteral("StartupWMClass"));
    ASSERT_FALSE(wmClass.isEmpty());
    // WM_CLASS(STRING) = "instance", "class"
    EXPECT_TRUE(run.out.contains(QStringLiteral(", \"%1\"\n").arg(wmClass)))
        << run.out.toStdString();
    for (const int size : {16, 32, 64})
        EXPECT_TRUE(run.out.contains(QStringLiteral("Icon (%1 x %1)").arg(size)))
            << run.out.toStdString();
}
