#pragma once

#include "platform/registry.h"

// A registry wrapper bound to one value of the settings key; the file hand-off between two
// instances uses it for "OpenFileRequestName". Both operations swallow every error.
class UREGistrySimple : public Registry {
public:
    UREGistrySimple(const QString& valueName, std::uint32_t access, RegistryRoot root);

    void WriteText(const QString& text);
    // The empty text when the value is absent or cannot be read.
    QString ReadText();

private:
    QString valueName_;
};
