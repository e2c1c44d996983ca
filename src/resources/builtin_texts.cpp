/*
 * Holds the interface texts as a static table of UTF-8 literals, one per index, and decodes it
 * into a QStringList on the first call. Empty entries keep unused indices in place. Some entries
 * carry %1 and %2 placeholders. The filter entries pair a description with its patterns, separated
 * by "|". Later calls reuse the decoded list.
 */
#include "resources/builtin_texts.h"

#include <iterator>

// The position in the array is the index, so inserting or removing an entry would shift every
// later text onto a wrong index; new texts go at the end.
QStringList BuiltinDynamicTexts() {
    // Entries that no code reads (1 to 11, 30 to 33, 37) are kept empty.
    static const char* const texts[] = {
        "Зеллорчики", // 0: product name
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "Размер мозаики превышает текущее разрешение экрана", // 12
        "Размер слишком велик",
        "Файл не может быть прочитан",
        "Ошибка загрузки файла. Неизвестный формат.", // 15
        "Размер(ы) загружаемого изображения превышают текущее разререшение экрана.",
        "Изображение слишком велико",
        "Файлы мозаик|*", // 18: the extension is appended
        "Выберите мозаику",
        "Сохранение игры", // 20
        "Сохраненные игры|*",
        "Загрузка сохраненной игры",
        ("Все файлы|*.bmp;*.jpg;*.jpeg;*.png;*.gif|JPG-файлы|*.jpg;*.jpeg|BMP-файлы|*.bmp|"
         "PNG-файлы|*.png|GIF-файлы|*.gif"),
        "Выберите исходный графический файл",
        "Мозаика", // 25
        "Сохранить мозаику",
        "Сохранить текущую игру?    ",
        "Запрос на сохранение игры",
        "Файл не обнаружен",
        "",
        "",
        "",
        "",                                                    // 30 to 33
        "https://vintaroft.com/soft/zellorchiki/gallery.html", // 34
        "Зеллорчики — мозаика из любой картинки.",
        "Сделайте мозаику в редакторе и соберите её на странице «Мозаика».",
        "",
        "Zellorchiki.html", // 38: the manual, in the program data folder
        "Стандартный",     // 39: skin names up to 48
        "Металлик",
        "Фэнтази",
        "Светло-серый",
        "Небесный",
        "Светло-небесный",
        "Звездолёт",
        "Снежный день",
        "Ночное бдение",
        "Священная роща",
        "", // 49
        // 50 to 57: why a file could not be read or written (see lang/dynamic_text.h)
        "Нет прав доступа к файлу или папке.",
        "На диске не осталось места.",
        "Диск доступен только для чтения.",
        "Папка не найдена.",
        "Файл слишком велик.",
        "Это папка, а не файл.",
        "Это не обычный файл, а устройство, канал или сокет.",
        "Настройки не сохранены: файл «%1» не удалось записать.",
        "Плитка мозаики «%1» не годится:", // 58: kTextMosaicTileUnfit
        "В мозаике нет плитки «%1».",       // 59: kTextSavedGameUnknownTile
        "Место плитки «%1» указано неверно: «%2».",
        "Мозаика не сохранена.", // 61: kTextMosaicNotSaved
        "Игра не сохранена: файл «%1» не удалось записать.",
        "Описание мозаики «desc.txt» повреждено:",
        "Архив мозаики повреждён:",
        "Папка для мозаик не задана.", // 65: kTextNoMosaicFolder
        "Ошибка чтения файла: ",
        "Не удалось прочитать текст \"%1\": %2",
        "Не удалось прочитать картинку \"%1\": %2",
        "Мозаика повреждена: в ней %1 × %2 плиток.",
        "Мозаика повреждена: нет первой плитки «%1».", // 70: kTextMosaicFirstTileMissing
        "ОК",
        "Да",
        "Нет",
        "Отмена", // 74: kTextButtonCancel
        "Восстановить игру, не сохранённую при прошлом завершении?", // 75: kTextRestoreUnsavedGame
        "Версия %1", // 76: kTextAboutVersion
        ("Фотографии мозаик, что идут с игрой, — общественное достояние (Wikimedia Commons): "
         "мост в Цинциннати — Derek Jensen; цитрусовые — Министерство сельского хозяйства США; "
         "медоносная пчела — John Severns."),
        ("Свободная программа: её можно распространять и изменять на условиях GNU General "
         "Public License версии 3 или более поздней."),
        "Выберите каталог", // 79: kTextChooseFolder
        "qtbase_ru",                                                  // 80: kTextQtTranslation
        "Языковой пакет: файл «%1» больше %2 байт и пропущен.", // 81
        "Время этой игры: %1",                                   // 82: kTextPlayTime
        "Лучшее время этой мозаики: %1",                         // 83: kTextBestTime
        "Открыть картинку, уменьшенную до размеров экрана?", // 84: kTextOfferScaledPicture
    };
    // The static_assert stops the build whenever the number of literals differs from
    // kDynamicTextCount, so a missing or extra entry cannot pass unnoticed.
    static_assert(std::size(texts) == kDynamicTextCount, "one text for every index");
    // Decoded once: every language package loaded and dropped starts from the table again.
    static const QStringList list = [] {
        // The lambda runs once, during the static's thread-safe initialisation, and fromUtf8 turns
        // each byte literal into a QString.
        QStringList decoded;
        // reserve avoids regrowing the list while the literals are appended.
        decoded.reserve(kDynamicTextCount);
        // Entries keep table order, empty ones included, so index i of the list is the literal at
        // index i.
        for (const char* text : texts)
            decoded << QString::fromUtf8(text);
        return decoded;
    }();
    // QStringList is implicitly shared, so the returned copy duplicates no text until a caller
    // changes its own list.
    return list;
}
