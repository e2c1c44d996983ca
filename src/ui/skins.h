#pragma once

#include <QString>
#include <QStringList>

// The skin engine: a skin is a Qt style sheet given to the whole application, so every window,
// menu, message box, tool tip and the board's frame take it at once. The nine skins of the
// program are built in (their names end in " (internal)" and come in the order of their display
// names 40 to 48 of the text table); further skins are ".qss" files in the "skins" folder of the
// user's data folder, listed after them under their file names. Switched off, the application has no style
// sheet: the desktop's own look.
class SkinEngine {
public:
    // Limits on the user's skin folder: it is read at every listing and a file is read whole.
    // A skin of the game's own is under 7 KiB; Qt matches every rule against every widget, and
    // 256 KiB of rules took 1.4 s to reach a hundred widgets (the window has more).
    static constexpr int kMaxUserSkins = 64;
    static constexpr qint64 kMaxSkinBytes = 64 * 1024;
    static constexpr int kMaxNameLength = 64;

    // `userFolder`: where the user's skins are looked for (UserSkinFolder() by default).
    explicit SkinEngine(const QString& userFolder = UserSkinFolder());
    // Gives the application its own look back when the engine had set a skin.
    ~SkinEngine();
    SkinEngine(const SkinEngine&) = delete;
    SkinEngine& operator=(const SkinEngine&) = delete;

    // The built-in skins in their order, then the user's sorted without regard to case.
    QStringList SkinNames() const;
    // The skin to show when the engine is on; a name the engine does not know shows nothing
    // but is kept.
    void SetSkinName(const QString& name);
    QString SkinName() const { return skinName_; }
    bool Active() const { return active_; }
    void SetActive(bool on);
    // Gives the application the current skin now, or no style sheet while switched off.
    void Repaint();
    // The style sheet of a skin; empty for a name the engine does not know or a file that
    // cannot be read or is too large.
    QString StyleSheet(const QString& name) const;

    // "skins" in the user's data folder ($XDG_DATA_HOME/zellora/skins).
    static QString UserSkinFolder();
    // The built-in skins in list order; the first is the engine's skin before any choice.
    static QStringList BuiltInSkinNames();

private:
    QString userFolder_;
    QString skinName_;
    bool active_ = true;
    bool applied_ = false; // the application's style sheet is ours
};
