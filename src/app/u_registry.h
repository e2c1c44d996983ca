#pragma once

#include "platform/registry.h"

#include <QStringList>
#include <utility>
#include <vector>

class ProgramDATA;

// The settings key of the current user; the recent list lives in its sub-key "recent_files".
inline const QString kSettingsKey = QStringLiteral("\\Software\\Vintaroft\\Zellora");

// Loads the program data from the registry at start and saves it at exit.
class UREGistry : public Registry {
public:
    UREGistry(ProgramDATA* data, RegistryRoot root, std::uint32_t access);

    // Every setting, then the machine-wide defaults for an absent "Path_to_repos" or
    // "Last_language", then the recent list. Never throws: the first value that fails (a wrong
    // type, a missing right) ends the loading silently, and what follows keeps its initial value.
    void Load();
    // Every setting, then the recent list if it is not empty, in one replace of the store file
    // and only when a value changed. Errors propagate and then nothing is written; a store file
    // that cannot be read or written comes with its reason (ERegistryException::Failure).
    void Save();

private:
    void saveValues();
    // Opens or makes a key of the settings; throws when it cannot.
    void openForSaving(const QString& key);
    void loadSettings(bool& reposFound, bool& languageFound);
    void loadMachineDefaults(bool reposFound, bool languageFound);
    void loadRecentFiles();
    // The switches of the player's aids (ProgramDATA::ShowFinishedPicture and the others):
    // each value name with its field.
    std::vector<std::pair<QString, bool*>> aidSwitches() const;

    ProgramDATA* data_;
    // The aids' switches the store held at loading. A switch is written only when it is off or
    // was there before, so the store of a player who never turned one off keeps its layout.
    QStringList aidsFound_;
};

// The settings store of the running program, set by start-up and null outside its life.
extern UREGistry* ProgramRegistry;
