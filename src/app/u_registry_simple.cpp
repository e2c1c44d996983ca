/*
 * Stores and fetches one text value under the settings key of the current user's registry. Each
 * call sets root and access anew, opens the key, always closes it afterwards, and turns any
 * registry exception into a lost write or an empty read.
 */
#include "app/u_registry_simple.h"

#include "app/u_registry.h"

UREGistrySimple::UREGistrySimple(const QString& valueName, std::uint32_t access, RegistryRoot root)
    : Registry(access), valueName_(valueName) {
    SetRootKey(root);
}

void UREGistrySimple::WriteText(const QString& text) {
    try {
        SetRootKey(HKEY_CURRENT_USER);
        SetAccess(KEY_WRITE);
        if (OpenKey(kSettingsKey, true))
            WriteString(valueName_, text);
    } catch (const ERegistryException&) {
        // The request is lost; the receiver finds the old or the empty text.
    }
    // Runs after the try, so the key is closed whether the write succeeded, the key failed to
    // open, or an exception was caught.
    CloseKey();
}

QString UREGistrySimple::ReadText() {
    QString text;
    try {
        SetRootKey(HKEY_CURRENT_USER);
        SetAccess(KEY_READ);
        if (OpenKey(kSettingsKey, true) && ValueExists(valueName_))
            text = ReadString(valueName_);
    } catch (const ERegistryException&) {
        text.clear();
    }
    CloseKey();
    return text;
}
