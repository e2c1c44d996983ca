#include "ui/skins.h"

#include "platform/file_access.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

const QString kInternal = QStringLiteral(" (internal)");
const QString kSkinSuffix = QStringLiteral(".qss");

// The built-in skins in list order: their names (the leading digit keeps them in that order
// when sorted) and their style sheets.
struct BuiltInSkin {
    const char* name;
    const char* sheet;
};
constexpr BuiltInSkin kBuiltInSkins[] = {
    {"1 Metallic", ":/skins/metallic.qss"},         {"2 Fantasy", ":/skins/fantasy.qss"},
    {"3 Light grey", ":/skins/light_grey.qss"},     {"4 Sky", ":/skins/sky.qss"},
    {"5 Light sky", ":/skins/light_sky.qss"},       {"6 Starship", ":/skins/starship.qss"},
    {"7 Snowy day", ":/skins/snowy_day.qss"},       {"8 Night watch", ":/skins/night_watch.qss"},
    {"9 Sacred grove", ":/skins/sacred_grove.qss"},
};

// A whole file when it is a regular file no larger than the limit, else an empty text.
QString readBounded(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > SkinEngine::kMaxSkinBytes)
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(ReadAtMost(file, SkinEngine::kMaxSkinBytes));
}

// The user's skins: ".qss" files named without "internal" (those names are the built-ins'),
// at most kMaxUserSkins of them, in file-name order.
QStringList userSkins(const QString& folder) {
    if (folder.isEmpty())
        return {};
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*") + kSkinSuffix}, QDir::Files | QDir::Readable, QDir::Name);
    QStringList names;
    for (const QFileInfo& file : files) {
        const QString name = file.completeBaseName();
        if (name.isEmpty() || name.size() > SkinEngine::kMaxNameLength ||
            name.contains(QStringLiteral("internal"), Qt::CaseInsensitive))
            continue;
        names << name;
        if (names.size() == SkinEngine::kMaxUserSkins)
            break;
    }
    return names;
}

} // namespace

SkinEngine::SkinEngine(const QString& userFolder)
    : userFolder_(userFolder), skinName_(BuiltInSkinNames().constFirst()) {}

SkinEngine::~SkinEngine() {
    if (applied_ && qApp != nullptr)
        qApp->setStyleSheet(QString());
}

QStringList SkinEngine::BuiltInSkinNames() {
    QStringList names;
    for (const BuiltInSkin& skin : kBuiltInSkins)
        names << QString::fromLatin1(skin.name) + kInternal;
    return names;
}

QString SkinEngine::UserSkinFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/zellora/skins");
}

QStringList SkinEngine::SkinNames() const {
    // The user's skins follow the built-in ones whatever their names, so the built-in skins
    // keep their indices (ActiveSkin 1 to 9) when skins come and go in the user's folder.
    QStringList user = userSkins(userFolder_);
    std::stable_sort(user.begin(), user.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return BuiltInSkinNames() + user;
}

void SkinEngine::SetSkinName(const QString& name) {
    skinName_ = name;
}

void SkinEngine::SetActive(bool on) {
    active_ = on;
    if (!on)
        Repaint();
}

QString SkinEngine::StyleSheet(const QString& name) const {
    for (const BuiltInSkin& skin : kBuiltInSkins)
        if (name == QString::fromLatin1(skin.name) + kInternal)
            return readBounded(QString::fromLatin1(skin.sheet));
    if (!userSkins(userFolder_).contains(name))
        return QString();
    return readBounded(userFolder_ + QLatin1Char('/') + name + kSkinSuffix);
}

void SkinEngine::Repaint() {
    if (qApp == nullptr)
        return;
    const QString sheet = active_ ? StyleSheet(skinName_) : QString();
    if (qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);
    applied_ = !sheet.isEmpty();
}
