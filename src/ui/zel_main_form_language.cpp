// The interface language: the language list of the settings page and the switch between
// languages at run time.
#include "app/program_data.h"
#include "lang/dynamic_text.h"
#include "lang/lang_param.h"
#include "lang/t_lang_loader.h"
#include "ui/settings_page.h"
#include "ui/zel_main_form.h"

#include <QComboBox>

namespace {

QString nameOf(const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? line : line.left(equals);
}

QString valueOf(const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.mid(equals + 1);
}

} // namespace

QComboBox* TZelMainForm::LanguageBox() const {
    return settings_ != nullptr ? settings_->Language() : nullptr;
}

void TZelMainForm::ApplyLanguage() {
    if (LangParam == nullptr || !LangParam->Loaded ||
        LangParam->IsApplied(LangPARAM::kMainWindow))
        return;
    if (QComboBox* languages = LanguageBox()) {
        // Filling the list is no choice of the player's.
        const QSignalBlocker quiet(languages);
        languages->clear();
        int current = -1;
        const QString key = ProgramData != nullptr ? ProgramData->Last_language : QString();
        for (qsizetype i = 0; i < LangParam->LanguageNames.size(); ++i) {
            const QString& line = LangParam->LanguageNames.at(i);
            languages->addItem(valueOf(line));
            if (nameOf(line) == key)
                current = int(i);
        }
        languages->setCurrentIndex(current);
    }
    TLangLoader::Apply(this, LangParam->StaticTexts);
    LangParam->SetApplied(LangPARAM::kMainWindow);
}

void TZelMainForm::ComB_LanguageChange() {
    QComboBox* languages = LanguageBox();
    if (languages == nullptr || languages->currentText().isEmpty() || LangParam == nullptr ||
        ProgramData == nullptr)
        return;
    const QString chosen = languages->currentText();
    qsizetype position = -1;
    for (qsizetype i = 0; i < LangParam->LanguageNames.size(); ++i)
        if (valueOf(LangParam->LanguageNames.at(i)) == chosen) {
            position = i;
            break;
        }
    // Stuff and Trans list the languages in the same order: the position names the key.
    if (position < 0 || position >= languages->count() ||
        position >= LangParam->Languages.size())
        return;
    const QString oldProductName = LangParam->DynamicText(kTextProductName);
    ProgramData->Last_language = nameOf(LangParam->Languages.at(position));
    LangParam->ResetApplied();
    LangParam->SelectLanguage(ProgramData->Last_language);
    ApplyLanguage();
    ProgramData->SetAppTitle(LangParam->DynamicText(kTextProductName));
    if (!oldProductName.isEmpty())
        setWindowTitle(windowTitle().replace(oldProductName, ProgramData->AppTitle,
                                             Qt::CaseInsensitive));
    LanguageChanged();
}

void TZelMainForm::LanguageChanged() {
    // The settings page lays every sheet out afresh for the new texts (its About sheet reads
    // its texts again then), and the skin list takes the new skin names.
    if (settings_ != nullptr)
        settings_->Relayout();
    ApplySavedSkin();
}
