/*
 * Opens a zip archive from a checked path, indexes its entry names, reads text and picture
 * entries, and reports failures in message boxes. SetSource only records the path. Open loads the
 * archive and fills index_. EntryIndex calls Open again whenever nothing is loaded or
 * ReleaseContents has dropped the entry data, so ReadText and ReadPicture can be called at any
 * time after SetSource. index_ maps each name, with "/" turned into "\" and case folded, to the
 * entry's position in archive_.Files.
 */
#include "files/extractor.h"

#include "app/program_data.h"
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "lang/dynamic_text.h"
#include "lang/file_failure_text.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"

#include <QFileInfo>

namespace {

void showError(const QString& text) {
    // The program's title is used when one is set, otherwise the product name, so a message can be
    // shown before the program data exist.
    const QString caption = ProgramData && !ProgramData->AppTitle.isEmpty()
                                ? ProgramData->AppTitle
                                : DynamicText(kTextProductName);
    Dialogs::Current().MessageBox(text, caption, Dialogs::Buttons::Ok, Dialogs::Icon::Error);
}

} // namespace

Extractor::Extractor(ProgramDATA* data) : data_(data) {
    index_.reserve(100);
}

bool Extractor::SetSource(const QString& path) {
    QString existing = path;
    // Paths recorded on another system may use "\" between folders.
    if (!QFileInfo(existing).isFile() && existing.contains(QLatin1Char('\\')))
        existing.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A failed path leaves the earlier path and index in place but marks the source invalid, so
    // Open refuses until a good path is set.
    if (!QFileInfo(existing).isFile()) {
        sourceValid_ = false;
        loaded_ = false;
        return false;
    }
    index_.clear();
    sourcePath_ = existing;
    sourceValid_ = true;
    loaded_ = false;
    return true;
}

bool Extractor::Open() {
    if (!sourceValid_)
        return false;
    // State is reset before loading, so a failed load leaves the reader unloaded with an empty
    // index, and the next EntryIndex tries again.
    loaded_ = false;
    contentsReleased_ = false;
    index_.clear();
    openError_.clear();
    try {
        archive_.LoadFromFile(sourcePath_);
    } catch (const std::exception& error) {
        openError_ = QString::fromUtf8(error.what());
        // The two characters backslash and n are part of the message as users know it; why the
        // file could not be read follows on lines of its own.
        QString text =
            DynamicText(kTextArchiveReadError) + sourcePath_ + QStringLiteral("\\nExtractor 55");
        if (const auto* fileError = dynamic_cast<const ZipFileError*>(&error))
            text += QStringLiteral("\n\n") + FileFailureText(fileError->Failure());
        showError(text);
        return false;
    }
    for (int i = 0; i < archive_.GetCount(); ++i) {
        const TLocalFile& entry = archive_.Files.at(i);
        // A later entry of the same name replaces the earlier one.
        index_.insert(indexKey(ZipEntryNameText(entry.FileName, entry.GeneralPurposeBitFlag)), i);
    }
    loaded_ = true;
    return true;
}

QString Extractor::indexKey(const QString& name) {
    QString key = name;
    // For example, "Tiles/A_0_0.JPG" and "tiles\a_0_0.jpg" give the same key.
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return key.toCaseFolded();
}

void Extractor::ReleaseContents() {
    for (TLocalFile& entry : archive_.Files)
        entry.CompressedData = QByteArray();
    contentsReleased_ = true;
}

int Extractor::EntryIndex(const QString& name) {
    // After ReleaseContents the entries hold no data, so the archive is read again from
    // sourcePath_ before any lookup.
    if ((!loaded_ || contentsReleased_) && !Open())
        return -1;
    // The index's own separator rule, so that a name holding "/" finds its entry.
    return index_.value(indexKey(name), -1);
}

bool Extractor::JpegTiles() const {
    return !data_ || data_->CompressLevel;
}

bool Extractor::ReadText(QStringList& list, const QString& name) {
    const int entry = EntryIndex(name);
    if (entry < 0)
        return false;
    // The list is emptied only once the entry is found, so a missing entry leaves it untouched,
    // while text that cannot be decoded leaves it empty.
    list.clear();
    const QByteArray bytes = archive_.GetUncompressed(entry);
    try {
        list = SplitTextLines(DecodeAnsiText(bytes));
    } catch (const std::exception& e) {
        showError(DynamicText(kTextEntryTextUnreadable).arg(name, QString::fromUtf8(e.what())) +
                  QStringLiteral("\nExtractor 76"));
        return false;
    }
    return true;
}

bool Extractor::ReadPicture(QImage& dest, const QString& name) {
    const int entry = EntryIndex(name);
    if (entry < 0)
        return false;
    const QByteArray bytes = archive_.GetUncompressed(entry);
    QString error;
    QImage picture = JpegTiles() ? jpeg_.Decode(bytes, &error) : DecodeBmp(bytes, &error);
    if (picture.isNull()) {
        showError(DynamicText(kTextEntryPictureUnreadable).arg(name, error) +
                  QStringLiteral("\nExtractor 117"));
        return false;
    }
    dest = picture;
    return true;
}

QString Extractor::LoadedPath() const {
    return sourceValid_ && loaded_ ? sourcePath_ : QString();
}
