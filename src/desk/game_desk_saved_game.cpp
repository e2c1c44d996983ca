// Saved games: an INI file naming the package, the window's placement and, for every tile, the
// cell it occupies and the figure it belongs to.
#include "desk/buts_gr.h"
#include "desk/dock_zone.h"
#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "platform/ini_file.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

const QString kPreSets = QStringLiteral("PreSets");
const QString kMain = QStringLiteral("Main");
const QString kDock = QStringLiteral("Dock");

// Lets the progress bar move and the window repaint; the player's input waits.
void Pump() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// How often a long save or load lets the window repaint: often enough for a moving progress
// bar, seldom enough that repainting hundreds of tiles does not take most of the time.
constexpr int kPumpIntervalMs = 30;

// Closes the progress bar however a save or load ends, and gives the panel its state back.
class Progress {
public:
    Progress(QWidget* panel, qint64 steps) : panel_(panel), window_(panel->window()) {
        PostWindowMessage(window_, WM_PROGRESS, steps, 0);
        sincePump_.start();
    }
    ~Progress() {
        PostWindowMessage(window_, WM_PROGRESS, 0, 0);
        if (disabled_ && !panel_.isNull())
            panel_->setEnabled(true);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Step() {
        PostWindowMessage(window_, WM_PROGRESS, 0, 1);
        if (sincePump_.elapsed() >= kPumpIntervalMs) {
            Pump();
            sincePump_.restart();
        }
    }
    void DisablePanel() {
        disabled_ = panel_->isEnabled();
        panel_->setEnabled(false);
    }

private:
    QPointer<QWidget> panel_;
    QPointer<QWidget> window_;
    bool disabled_ = false;
    QElapsedTimer sincePump_;
};

// A decimal number with an optional sign, nothing else.
std::optional<int> ParseNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    return value;
}

// "column_row" or "column_row_figure".
struct Place {
    int column = 0;
    int row = 0;
    int figure = 0;
};

std::optional<Place> ParsePlace(const QString& value) {
    const qsizetype first = value.indexOf(QLatin1Char('_'));
    if (first < 0)
        return std::nullopt;
    const QString rest = value.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char('_'));
    const auto column = ParseNumber(value.left(first));
    const auto row = ParseNumber(second < 0 ? rest : rest.left(second));
    const auto figure = second < 0 ? std::optional<int>(0) : ParseNumber(rest.mid(second + 1));
    if (!column || !row || !figure)
        return std::nullopt;
    return Place{*column, *row, *figure};
}

QString CellText(const TGameCell* cell) {
    return QStringLiteral("%1_%2").arg(cell->Column).arg(cell->Row);
}

void ForgetFigureEntry(std::vector<Buts_Gr>& entries, const TMyBitBtn* tile) {
    std::erase_if(entries, [tile](const Buts_Gr& entry) { return entry.Tile == tile; });
}

} // namespace

SavedGameHeader ReadSavedGameHeader(const IniFile& ini) {
    SavedGameHeader header;
    header.SrcFile = ini.ReadString(kPreSets, QStringLiteral("SrcFile"));
    if (!header.SrcFile.isEmpty() && !QFileInfo::exists(header.SrcFile)) {
        QString slashed = header.SrcFile;
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (QFileInfo::exists(slashed))
            header.SrcFile = slashed;
    }
    const auto value = [&](const char* key, int defaultValue) {
        return ini.ReadInteger(kPreSets, QString::fromLatin1(key), defaultValue);
    };
    header.Window = QRect(value("Left", 1), value("Top", 1), value("WindowWidth", 800),
                          value("WindowHeight", 600));
    return header;
}

bool GameDesk::SaveGame(const QString& filePath, const QString& packagePath, FileFailure* failure) {
    if (BoardPanel.isNull())
        return false;
    Progress progress(BoardPanel, static_cast<qint64>(Tiles.size()));
    progress.DisablePanel();

    const QWidget* window = BoardPanel->window();
    IniFile ini;
    bool written = ini.WriteString(kPreSets, QStringLiteral("Version"), QStringLiteral("2.2")) &&
                   ini.WriteString(kPreSets, QStringLiteral("SrcFile"), packagePath) &&
                   ini.WriteInteger(kPreSets, QStringLiteral("Left"), window->x()) &&
                   ini.WriteInteger(kPreSets, QStringLiteral("Top"), window->y()) &&
                   ini.WriteInteger(kPreSets, QStringLiteral("WindowWidth"), window->width()) &&
                   ini.WriteInteger(kPreSets, QStringLiteral("WindowHeight"), window->height());
    for (const auto& cell : Cells) {
        if (const TMyBitBtn* tile = cell->Occupant) {
            QString value = CellText(cell.get());
            if (tile->Figure != nullptr)
                value += QStringLiteral("_%1").arg(tile->Figure->Id);
            written = ini.WriteString(kMain, tile->objectName(), value) && written;
            progress.Step();
        }
    }
    for (const auto& cell : Dock->Cells) {
        if (const TMyBitBtn* tile = cell->Occupant)
            written = ini.WriteString(kDock, tile->objectName(), CellText(cell.get())) && written;
    }
    Pump();
    return written && ini.Save(filePath, failure);
}

bool GameDesk::LoadGame(const QString& filePath) {
    if (BoardPanel.isNull())
        return false;
    for (const auto* grid : {&Cells, &Dock->Cells})
        for (const auto& cell : *grid)
            cell->Taken = false;
    Progress progress(BoardPanel, static_cast<qint64>(Tiles.size()));

    IniFile ini;
    if (!QFileInfo::exists(filePath) || !ini.Load(filePath))
        return false;
    const auto mainEntries = ini.Entries(kMain);
    Pump();

    std::vector<Buts_Gr> figureEntries;
    for (const auto& [key, value] : mainEntries) {
        TMyBitBtn* tile = FindTile(key);
        const auto place = ParsePlace(value);
        TGameCell* cell = place ? CellAt(place->column, place->row) : nullptr;
        if (tile == nullptr || cell == nullptr)
            return false;
        // A tile already in the cell is left without one; SettleTiles gives it another.
        tile->AssignCell(nullptr);
        if (TMyBitBtn* earlier = cell->Occupant)
            earlier->AssignCell(nullptr);
        tile->AssignCell(cell);
        tile->MoveToCell();
        ForgetFigureEntry(figureEntries, tile);
        if (place->figure > 0)
            figureEntries.push_back(Buts_Gr{tile, place->figure});
        tile->setVisible(true);
        progress.Step();
    }

    // Dock places belong to the window size the game was saved at: a tile whose place this
    // dock does not have, or has by the board, is parked again once every tile is in.
    std::vector<TMyBitBtn*> toPark;
    for (const auto& [key, value] : ini.Entries(kDock)) {
        TMyBitBtn* tile = FindTile(key);
        const auto place = ParsePlace(value);
        if (tile == nullptr || !place)
            return false;
        if (tile->Docked)
            Dock->UnparkTile(tile);
        tile->AssignCell(nullptr);
        // Docked tiles belong to no figure.
        ForgetFigureEntry(figureEntries, tile);
        tile->setVisible(true);
        progress.Step();
        TGameCell* cell = Dock->CellAt(place->column, place->row);
        if (cell == nullptr || Dock->LiesByBoard(*cell, Tiles)) {
            toPark.push_back(tile);
            continue;
        }
        if (TMyBitBtn* earlier = cell->Occupant) {
            earlier->Cell = nullptr;
            earlier->Docked = false;
        }
        tile->Docked = true;
        cell->Taken = true;
        cell->SetTile(tile);
        tile->Cell = cell;
        tile->MoveToCell();
    }

    // Figures come back in ascending order of their numbers, each with its own number.
    std::stable_sort(figureEntries.begin(), figureEntries.end(),
                     [](const Buts_Gr& a, const Buts_Gr& b) { return a.Id < b.Id; });
    for (auto first = figureEntries.begin(); first != figureEntries.end();) {
        const auto last = std::find_if(first, figureEntries.end(), [first](const Buts_Gr& entry) {
            return entry.Id != first->Id;
        });
        Selection::TileList tiles;
        for (auto entry = first; entry != last; ++entry)
            tiles.push_back(entry->Tile);
        PictoPairs->CreateWithId(first->Id, tiles);
        first = last;
    }
    TileSelection->Clear();
    TileSelection->Recompute();

    Dock->MarkBlockedCells(Tiles);
    for (TMyBitBtn* tile : toPark)
        if (tile->Cell == nullptr && !Dock->Full)
            Dock->ParkTile(tile);
    SettleTiles();
    RecountCorrect();
    return true;
}

void GameDesk::SettleTiles() {
    for (TMyBitBtn* tile : Tiles) {
        if (tile->Cell == nullptr)
            PutIntoFirstEmptyCell(tile);
        tile->setVisible(true);
    }
}
