// Saved games: an INI file naming the package, the window's placement and, for every tile, the
// cell it occupies and the figure it belongs to.
#include "desk/buts_gr.h"
#include "desk/dock_zone.h"
#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/pre_sets.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "desk/tile_arrangement.h"
#include "files/description.h"
#include "lang/dynamic_text.h"
#include "platform/ini_file.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

const QString kMain = QStringLiteral("Main");
const QString kDock = QStringLiteral("Dock");

// Lets the progress bar move and the window repaint; the player's input waits.
void pump() {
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
            pump();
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
std::optional<int> parseNumber(const QString& text) {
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

std::optional<Place> parsePlace(const QString& value) {
    const qsizetype first = value.indexOf(QLatin1Char('_'));
    if (first < 0)
        return std::nullopt;
    const QString rest = value.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char('_'));
    const auto column = parseNumber(value.left(first));
    const auto row = parseNumber(second < 0 ? rest : rest.left(second));
    const auto figure = second < 0 ? std::optional<int>(0) : parseNumber(rest.mid(second + 1));
    if (!column || !row || !figure)
        return std::nullopt;
    return Place{*column, *row, *figure};
}

QString cellText(const TGameCell* cell) {
    return QStringLiteral("%1_%2").arg(cell->Column).arg(cell->Row);
}

// Reading keeps at most IniFile::kMaxLines lines, so a search of the entries at every line stays
// small.
void forgetFigureEntry(std::vector<Buts_Gr>& entries, const TMyBitBtn* tile) {
    std::erase_if(entries, [tile](const Buts_Gr& entry) { return entry.Tile == tile; });
}

// A tile named again by a later line goes where its last line says, the earlier lines dropped
// before anything moves: a file repeating its lines costs no more moves (nor progress steps)
// than it has tiles.
void keepLastLinePerTile(std::vector<PlacementPlan::Line>& lines) {
    std::unordered_set<const TMyBitBtn*> seen;
    std::vector<PlacementPlan::Line> kept;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (seen.insert(line->tile).second)
            kept.push_back(*line);
    std::reverse(kept.begin(), kept.end());
    lines = std::move(kept);
}

} // namespace

PreSets GameDesk::WindowHead(const QString& packagePath) const {
    const QWidget* window = BoardPanel->window();
    return PreSets{packagePath, QRect(window->pos(), window->size())};
}

bool GameDesk::SaveGame(const QString& filePath, const QString& packagePath, FileFailure* failure) {
    if (BoardPanel.isNull())
        return false;
    return SaveGame(filePath, WindowHead(packagePath), failure);
}

bool GameDesk::SaveGame(const QString& filePath, const PreSets& head, FileFailure* failure) {
    if (BoardPanel.isNull())
        return false;
    Progress progress(BoardPanel, static_cast<qint64>(Tiles.size()));
    progress.DisablePanel();
    IniFile ini;
    const bool written = WriteSavedGame(ini, head, [&] { progress.Step(); });
    pump();
    return written && ini.Save(filePath, failure);
}

bool GameDesk::WriteSavedGame(IniFile& ini, const PreSets& head,
                              const std::function<void()>& tileWritten) const {
    if (BoardPanel.isNull())
        return false;
    bool written = head.Write(ini);
    for (const auto& cell : Cells) {
        if (const TMyBitBtn* tile = cell->Occupant) {
            QString value = cellText(cell.get());
            if (tile->Figure != nullptr)
                value += QStringLiteral("_%1").arg(tile->Figure->Id);
            written = ini.WriteString(kMain, tile->objectName(), value) && written;
            if (tileWritten)
                tileWritten();
        }
    }
    for (const auto& cell : Dock->Cells) {
        if (const TMyBitBtn* tile = cell->Occupant)
            written = ini.WriteString(kDock, tile->objectName(), cellText(cell.get())) && written;
    }
    return written;
}

bool GameDesk::LoadGame(const QString& filePath) {
    IniFile ini;
    return !BoardPanel.isNull() && QFileInfo::exists(filePath) && ini.Load(filePath) &&
           LoadGame(ini);
}

bool GameDesk::LoadGame(const IniFile& ini, QString* error) {
    if (BoardPanel.isNull())
        return false;
    Progress progress(BoardPanel, static_cast<qint64>(Tiles.size()));

    // Why the game cannot be put on this board, for the player.
    const auto refuse = [error](const QString& key, const QString& value, bool knownTile) {
        if (error != nullptr)
            *error =
                knownTile
                    ? DynamicText(kTextSavedGameBadPlace).arg(QuotedValue(key), QuotedValue(value))
                    : DynamicText(kTextSavedGameUnknownTile).arg(QuotedValue(key));
        return false;
    };
    const auto mainEntries = ini.Entries(kMain);
    pump();

    PlacementPlan plan;
    std::vector<Buts_Gr> figureEntries;
    for (const auto& [key, value] : mainEntries) {
        TMyBitBtn* tile = FindTile(key);
        const auto place = parsePlace(value);
        if (tile == nullptr || !place || CellAt(place->column, place->row) == nullptr)
            return refuse(key, value, tile != nullptr);
        plan.board.push_back({tile, place->column, place->row});
        forgetFigureEntry(figureEntries, tile);
        if (place->figure > 0)
            figureEntries.push_back(Buts_Gr{tile, place->figure});
    }
    for (const auto& [key, value] : ini.Entries(kDock)) {
        TMyBitBtn* tile = FindTile(key);
        const auto place = parsePlace(value);
        if (tile == nullptr || !place)
            return refuse(key, value, tile != nullptr);
        plan.dock.push_back({tile, place->column, place->row});
        // Docked tiles belong to no figure.
        forgetFigureEntry(figureEntries, tile);
    }
    keepLastLinePerTile(plan.board);
    keepLastLinePerTile(plan.dock);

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
        plan.figures.emplace_back(first->Id, std::move(tiles));
        first = last;
    }
    PlaceTiles(plan, [&] { progress.Step(); });
    return true;
}

void GameDesk::PlaceTiles(const PlacementPlan& plan, const std::function<void()>& tilePlaced) {
    for (const auto* grid : {&Cells, &Dock->Cells})
        for (const auto& cell : *grid)
            cell->Taken = false;

    for (const PlacementPlan::Line& line : plan.board) {
        TMyBitBtn* tile = line.tile;
        TGameCell* cell = CellAt(line.column, line.row);
        // A tile already in the cell is left without one; SettleTiles gives it another.
        tile->AssignCell(nullptr);
        if (TMyBitBtn* earlier = cell->Occupant)
            earlier->AssignCell(nullptr);
        tile->AssignCell(cell);
        tile->MoveToCell();
        tile->setVisible(true);
        if (tilePlaced)
            tilePlaced();
    }

    // Dock places belong to the window size the game was saved at: a tile whose place this
    // dock does not have, or has by the board, is parked again once every tile is in.
    std::vector<TMyBitBtn*> toPark;
    const DockZone::BoardHomes homes(*Dock, Tiles);
    for (const PlacementPlan::Line& line : plan.dock) {
        TMyBitBtn* tile = line.tile;
        if (tile->Docked)
            Dock->UnparkTile(tile);
        tile->AssignCell(nullptr);
        tile->setVisible(true);
        if (tilePlaced)
            tilePlaced();
        TGameCell* cell = Dock->CellAt(line.column, line.row);
        if (cell == nullptr || homes.Near(*cell)) {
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

    for (const auto& [number, tiles] : plan.figures)
        PictoPairs->CreateWithId(number, tiles);
    TileSelection->Clear();
    TileSelection->Recompute();

    Dock->MarkBlockedCells(Tiles);
    for (TMyBitBtn* tile : toPark)
        if (tile->Cell == nullptr && !Dock->Full)
            Dock->ParkTile(tile);
    SettleTiles();
    RecountCorrect();
}

void GameDesk::SettleTiles() {
    for (TMyBitBtn* tile : Tiles) {
        if (tile->Cell == nullptr)
            PutIntoFirstEmptyCell(tile);
        tile->setVisible(true);
    }
}
