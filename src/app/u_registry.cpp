/*
 * Fills the program data from the settings store and writes it back at exit. Loading runs three
 * steps in a fixed order over the one shared Registry object. First come the user's settings, then
 * machine-wide defaults under HKEY_USERS for whatever the first step lacked, then the rest of the
 * recent list. Saving runs inside WriteTogether and throws ERegistryException when a key cannot be
 * opened. aidsFound_ ties loading to saving by remembering which aid switches the store already
 * held.
 */
#include "app/u_registry.h"

#include "app/program_data.h"

UREGistry* ProgramRegistry = nullptr;

namespace {

// The machine-defaults key is the same settings path placed under ".DEFAULT", and it is read with
// the HKEY_USERS root.
const QString kRecentFilesKey = kSettingsKey + QStringLiteral("\\recent_files");
const QString kMachineDefaultsKey = QStringLiteral("\\.DEFAULT") + kSettingsKey;

} // namespace

UREGistry::UREGistry(ProgramDATA* data, RegistryRoot root, std::uint32_t access)
    : Registry(access), data_(data) {
    SetRootKey(root);
}

void UREGistry::Load() {
    try {
        bool reposFound = false;
        bool languageFound = false;
        // The order matters. The machine defaults need the found-flags, and the recent items must
        // come after "File_last" has become the list's head, so they land behind it.
        loadSettings(reposFound, languageFound);
        loadMachineDefaults(reposFound, languageFound);
        loadRecentFiles();
    } catch (...) {
        // Whatever was read stays; the rest keeps its initial values.
        CloseKey();
    }
}

void UREGistry::loadSettings(bool& reposFound, bool& languageFound) {
    // Each step sets its own root and access because an earlier step may have left a different
    // root, such as HKEY_USERS.
    SetRootKey(HKEY_CURRENT_USER);
    SetAccess(KEY_READ);
    if (!OpenKey(kSettingsKey, true))
        return;
    // This reports whether the value existed, which the found-flags need. An existing but empty
    // value still counts as found and so keeps the machine default out.
    const auto readText = [this](const QString& name, QString& field) {
        if (!ValueExists(name))
            return false;
        field = ReadString(name);
        return true;
    };
    const auto readBool = [this](const QString& name, bool& field) {
        if (ValueExists(name))
            field = ReadBool(name);
    };
    reposFound = readText(QStringLiteral("Path_to_repos"), data_->Path_to_repos);
    readText(QStringLiteral("Path_to_saved"), data_->Path_to_saved);
    readText(QStringLiteral("Path_to_img"), data_->Path_to_img);
    // Going through SetLastFile makes the stored last file the head of the recent list.
    if (ValueExists(QStringLiteral("File_last")))
        data_->SetLastFile(ReadString(QStringLiteral("File_last")));
    languageFound = readText(QStringLiteral("Last_language"), data_->Last_language);
    if (ValueExists(QStringLiteral("ActiveSkin")))
        data_->ActiveSkin = ReadInteger(QStringLiteral("ActiveSkin"));
    readBool(QStringLiteral("MsStickInput"), data_->MsStickInput);
    readBool(QStringLiteral("ButsFrame"), data_->ButsFrame);
    readBool(QStringLiteral("ShowSplashOnStart"), data_->ShowSplashOnStart);
    readBool(QStringLiteral("AutoLoadLastGame"), data_->AutoLoadLastGame);
    readBool(QStringLiteral("ShowHints"), data_->ShowHints);
    // SetCompressLevel keeps ExtPattern in step with the value read.
    if (ValueExists(QStringLiteral("CompressLevel")))
        data_->SetCompressLevel(ReadBool(QStringLiteral("CompressLevel")));
    readBool(QStringLiteral("FirstRun"), data_->FirstRun);
    for (const auto& [name, field] : aidSwitches()) {
        if (ValueExists(name)) {
            *field = ReadBool(name);
            aidsFound_ << name;
        }
    }
    CloseKey();
}

// These are pointers into data_'s fields. Load and Save walk the same list, so names and fields
// stay paired.
std::vector<std::pair<QString, bool*>> UREGistry::aidSwitches() const {
    return {{QStringLiteral("ShowFinishedPicture"), &data_->ShowFinishedPicture},
            {QStringLiteral("KeepPlayTimes"), &data_->KeepPlayTimes},
            {QStringLiteral("OfferScaledPicture"), &data_->OfferScaledPicture},
            {QStringLiteral("UndoMoves"), &data_->UndoMoves}};
}

void UREGistry::loadMachineDefaults(bool reposFound, bool languageFound) {
    // For example, with "Last_language" stored but no "Path_to_repos", only the repository folder
    // is taken from the defaults.
    if (reposFound && languageFound)
        return;
    SetRootKey(HKEY_USERS);
    SetAccess(KEY_READ);
    if (!OpenKey(kMachineDefaultsKey, false))
        return;
    if (!reposFound && ValueExists(QStringLiteral("Path_to_repos")))
        data_->Path_to_repos = ReadString(QStringLiteral("Path_to_repos"));
    // On the machine side the language value is named "Default_language".
    if (!languageFound && ValueExists(QStringLiteral("Default_language")))
        data_->Last_language = ReadString(QStringLiteral("Default_language"));
    CloseKey();
}

void UREGistry::loadRecentFiles() {
    // "0" is never read: the head came back through "File_last".
    SetRootKey(HKEY_CURRENT_USER);
    SetAccess(KEY_READ);
    if (!OpenKey(kRecentFilesKey, true))
        return;
    // The items are appended behind the head, and missing numbers are skipped.
    for (int i = 1; i <= RecentFilesList::kCapacity; ++i) {
        const QString name = QString::number(i);
        if (ValueExists(name))
            data_->RecentFiles->Add(ReadString(name), false);
    }
    CloseKey();
}

void UREGistry::Save() {
    // One replace of the file at most, and none when nothing changed since the start.
    WriteTogether([this] { saveValues(); });
}

void UREGistry::openForSaving(const QString& key) {
    if (OpenKey(key, true))
        return;
    const QString message = QStringLiteral("Failed to create key %1").arg(key);
    // A store-file failure carries the file and its reason, which start-up turns into a localized
    // message; any other failure carries only the text.
    if (LastFileFailure())
        throw ERegistryException(message, StoreFile(HKEY_CURRENT_USER), *LastFileFailure());
    throw ERegistryException(message);
}

void UREGistry::saveValues() {
    // The loading steps left read access and possibly the HKEY_USERS root, so both are set again.
    SetRootKey(HKEY_CURRENT_USER);
    SetAccess(KEY_WRITE);
    openForSaving(kSettingsKey);
    WriteString(QStringLiteral("Path_to_repos"), data_->Path_to_repos);
    WriteString(QStringLiteral("Path_to_saved"), data_->Path_to_saved);
    WriteString(QStringLiteral("Path_to_img"), data_->Path_to_img);
    // The head is stored here and again as "0" in the recent sub-key, and loading reads only this
    // copy.
    WriteString(QStringLiteral("File_last"), data_->GetLastFile());
    WriteString(QStringLiteral("Last_language"), data_->Last_language);
    WriteInteger(QStringLiteral("ActiveSkin"), data_->ActiveSkin);
    WriteBool(QStringLiteral("MsStickInput"), data_->MsStickInput);
    WriteBool(QStringLiteral("ButsFrame"), data_->ButsFrame);
    WriteBool(QStringLiteral("ShowSplashOnStart"), data_->ShowSplashOnStart);
    WriteBool(QStringLiteral("AutoLoadLastGame"), data_->AutoLoadLastGame);
    WriteBool(QStringLiteral("ShowHints"), data_->ShowHints);
    WriteBool(QStringLiteral("CompressLevel"), data_->CompressLevel);
    WriteBool(QStringLiteral("FirstRun"), data_->FirstRun);
    // For example, KeepPlayTimes left on and absent at load is not written, and once turned off it
    // is written as false. On a later run it is found, so it is written even when turned back on,
    // replacing the stored false.
    for (const auto& [name, field] : aidSwitches())
        if (!*field || aidsFound_.contains(name))
            WriteBool(name, *field);
    CloseKey();

    const RecentFilesList& recent = *data_->RecentFiles;
    // An empty list neither opens nor creates the recent sub-key, so anything already in it stays
    // as it is.
    if (recent.Count() == 0)
        return;
    openForSaving(kRecentFilesKey);
    // Values are named from "0", the head, upward.
    for (int i = 0; i < recent.Count() && i < RecentFilesList::kCapacity; ++i)
        WriteString(QString::number(i), recent.Item(i));
    CloseKey();
}
