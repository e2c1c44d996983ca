// The settings page (SettingsPage): its sheets and controls, the folder editors, the lazy layout
// of the sheets, the help button and the gallery button.
#include "ui/settings_page.h"

#include "lang/dynamic_text.h"
#include "platform/dialogs.h"
#include "platform/standard_folders.h"
#include "resources/zellora_pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kMaxFolderLength = 255;
constexpr int kHelpButtonSize = 16;
constexpr int kAboutIconSize = 64;
// Room between the groups of a sheet and its edges.
constexpr int kSheetMargin = 4;
// The smallest gap between two switches in a row; a row that would need less wraps.
constexpr int kMinSwitchGap = 8;

int tagOf(const QObject* object) {
    return object->property("Tag").toInt();
}

void setTag(QObject* object, int value) {
    object->setProperty("Tag", value);
}

// The client area of a group box: below its title, inside its frame.
QRect clientArea(const QGroupBox* box) {
    const int title = box->fontMetrics().height() + 4;
    return box->rect().adjusted(kSheetMargin, title, -kSheetMargin, -kSheetMargin);
}

int titleHeight(const QGroupBox* box) {
    return box->fontMetrics().height() + 4;
}

QList<QCheckBox*> switchesOf(const QWidget* group) {
    return group->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
}

// The switches of a group in rows that fit its client width, in order.
QList<QList<QCheckBox*>> switchRows(const QList<QCheckBox*>& switches, int width, int minGap) {
    QList<QList<QCheckBox*>> rows;
    int used = 0;
    for (QCheckBox* box : switches) {
        const int w = box->sizeHint().width();
        if (rows.isEmpty() || used + minGap + w > width) {
            rows.append({box});
            used = minGap + w;
        } else {
            rows.last().append(box);
            used += minGap + w;
        }
    }
    return rows;
}

int rowHeight(const QList<QCheckBox*>& row) {
    int height = 0;
    for (const QCheckBox* box : row)
        height = std::max(height, box->sizeHint().height());
    return height;
}

// How the switches of a row share its width: packed 2 pixels apart and centred as a whole, or
// spread with equal gaps before, between and after them.
enum class RowStyle { kPacked, kSpread };

// Places the switches of a group in rows, the rows as a block centred vertically in the
// group's client area; returns the height the block needs.
int placeSwitches(QGroupBox* group, RowStyle style, bool place) {
    const QRect area = clientArea(group);
    const int minGap = style == RowStyle::kPacked ? 2 : kMinSwitchGap;
    const auto rows = switchRows(switchesOf(group), area.width(), minGap);
    int block = 0;
    for (const auto& row : rows)
        block += rowHeight(row);
    block += 2 * std::max<int>(0, static_cast<int>(rows.size()) - 1);
    if (!place)
        return block;
    int top = area.top() + (area.height() - block) / 2;
    for (const auto& row : rows) {
        int total = 0;
        for (const QCheckBox* box : row)
            total += box->sizeHint().width();
        const int count = static_cast<int>(row.size());
        const int gap = style == RowStyle::kPacked ? 2 : (area.width() - total) / (count + 1);
        int left = style == RowStyle::kPacked
                       ? area.left() + (area.width() - (total + 2 * (count - 1))) / 2
                       : area.left() + gap;
        const int height = rowHeight(row);
        for (QCheckBox* box : row) {
            box->setGeometry(QRect(QPoint(left, top), box->sizeHint()));
            left += box->width() + gap;
        }
        top += height + 2;
    }
    return block;
}

// Stacks the groups of a sheet from its top, each at least as high as it needs, and shares out
// the spare height as equal gaps.
void stackGroups(QWidget* sheet, const QList<std::pair<QGroupBox*, int>>& groups, int reserve) {
    const int width = sheet->width() - 2 * kSheetMargin;
    int needed = reserve;
    for (const auto& [group, height] : groups)
        needed += height;
    const int count = static_cast<int>(groups.size());
    const int gap = std::max(kSheetMargin, (sheet->height() - needed) / (count + 1));
    int top = gap;
    for (const auto& [group, height] : groups) {
        group->setGeometry(kSheetMargin, top, width, height);
        top += height + gap;
    }
}

// A check box that shows its action: the action's caption and hint whenever they change (a
// caption given to the box itself stays until the action's own changes), and its check mark.
void showAction(QCheckBox* box, QAction* action) {
    box->setText(action->text());
    box->setToolTip(action->toolTip());
    box->setChecked(action->isChecked());
    QObject::connect(action, &QAction::changed, box,
                     [box, action, text = action->text(), hint = action->toolTip()]() mutable {
                         if (action->text() != text)
                             box->setText(text = action->text());
                         if (action->toolTip() != hint)
                             box->setToolTip(hint = action->toolTip());
                         box->setChecked(action->isChecked());
                     });
    QObject::connect(box, &QCheckBox::clicked, action, [box, action] {
        action->trigger();
        box->setChecked(action->isChecked());
    });
}

QGroupBox* makeGroup(QWidget* sheet, const char* name, const char* caption) {
    auto* group = new QGroupBox(QString::fromUtf8(caption), sheet);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// --- the folder editor

FolderEdit::FolderEdit(QWidget* parent, const QString& name, const QString& hint)
    : QLineEdit(parent) {
    setObjectName(name);
    setToolTip(hint);
    setMaxLength(kMaxFolderLength);
    BrowseAction =
        addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    BrowseAction->setObjectName(name + QStringLiteral("_Browse"));
    connect(BrowseAction, &QAction::triggered, this, &FolderEdit::Browse);
}

void FolderEdit::Browse() {
    Dialogs::FileRequest request;
    request.title = DynamicText(kTextChooseFolder);
    // Browsing starts at the top of the file system, as from the computer's level.
    request.folder = QDir::rootPath();
    const QString folder = Dialogs::Current().FolderName(request);
    if (!folder.isEmpty())
        setText(WithTrailingSeparator(folder).left(kMaxFolderLength));
}

// --- the page

SettingsPage::SettingsPage(QWidget* window, QFrame* bottom, const Hooks& hooks)
    : QObject(window), window_(window), hooks_(hooks), P_Bottom(bottom) {
    setObjectName(QStringLiteral("SettingsPage"));
    PageControl_SetGame = new QTabWidget(P_Bottom);
    PageControl_SetGame->setObjectName(QStringLiteral("PageControl_SetGame"));
    PageControl_SetGame->setGeometry(P_Bottom->rect());
    // Client-aligned in P_Bottom, also while P_Bottom is hidden.
    P_Bottom->installEventFilter(this);
    const auto sheet = [this](QWidget*& field, const char* name, const char* caption) {
        field = new QWidget;
        field->setObjectName(QString::fromLatin1(name));
        PageControl_SetGame->addTab(field, QString::fromUtf8(caption));
    };
    sheet(TS_SetCommon, "TS_SetCommon", "Общие");
    sheet(TS_SetGame, "TS_SetGame", "Мозаика");
    sheet(TS_SetEdit, "TS_SetEdit", "Редактор");
    sheet(TS_SetAbout, "TS_SetAbout", "О программе");
    CreateCommonSheet();
    CreateGameSheet();
    CreateEditSheet();
    CreateAboutSheet();

    A_ShowHelp = new QAction(QStringLiteral("Показать справку"), window_);
    A_ShowHelp->setObjectName(QStringLiteral("A_ShowHelp"));
    A_ShowHelp->setToolTip(QStringLiteral("Справка"));
    A_ShowHelp->setIcon(HelpIcon());
    connect(A_ShowHelp, &QAction::triggered, this, &SettingsPage::A_ShowHelpExecute);
    BB_ShowHelp = new QToolButton(P_Bottom);
    BB_ShowHelp->setObjectName(QStringLiteral("BB_ShowHelp"));
    BB_ShowHelp->setDefaultAction(A_ShowHelp);
    BB_ShowHelp->setAutoRaise(true);
    BB_ShowHelp->setFocusPolicy(Qt::NoFocus);
    BB_ShowHelp->setIconSize(QSize(kHelpButtonSize, kHelpButtonSize));
    BB_ShowHelp->setGeometry(0, 0, kHelpButtonSize, kHelpButtonSize);
    BB_ShowHelp->setVisible(false);

    connect(PageControl_SetGame, &QTabWidget::currentChanged, this,
            [this] { PageControl_SetGameChange(PageControl_SetGame); });
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::CreateCommonSheet() {
    GB_DirsSelect = makeGroup(TS_SetCommon, "GB_DirsSelect", "Каталоги");
    SL_MozReposDir = makeLabel(GB_DirsSelect, "SL_MozReposDir");
    SL_MozReposDir->setText(QStringLiteral("Мозаики"));
    DE_MozReposDir = new FolderEdit(GB_DirsSelect, QStringLiteral("DE_MozReposDir"),
                                    QStringLiteral("Каталог содержащий файлы мозаик"));
    SL_MozReposDir->setBuddy(DE_MozReposDir);
    SL_SavedGameDir = makeLabel(GB_DirsSelect, "SL_SavedGameDir");
    SL_SavedGameDir->setText(QStringLiteral("Сохраненные игры"));
    DE_SavedGameDir = new FolderEdit(GB_DirsSelect, QStringLiteral("DE_SavedGameDir"),
                                     QStringLiteral("Каталог содержащий сохраненные игры"));
    SL_SavedGameDir->setBuddy(DE_SavedGameDir);
    connect(DE_MozReposDir, &QLineEdit::textChanged, this, &SettingsPage::DE_MozReposDirChange);
    connect(DE_SavedGameDir, &QLineEdit::textChanged, this, &SettingsPage::DE_SavedGameDirChange);

    GB_SkinSelect = makeGroup(TS_SetCommon, "GB_SkinSelect", "Вариант оформления и язык");
    ComB_SkinSelect = new QComboBox(GB_SkinSelect);
    ComB_SkinSelect->setObjectName(QStringLiteral("ComB_SkinSelect"));
    ComB_SkinSelect->setToolTip(QStringLiteral("Выбор активного скина"));
    ComB_Language = new QComboBox(GB_SkinSelect);
    ComB_Language->setObjectName(QStringLiteral("ComB_Language"));
    ComB_Language->setToolTip(QStringLiteral("Выбор языка интерфейса"));
    for (QComboBox* combo : {ComB_SkinSelect, ComB_Language}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
    }

    GB_ShowOrNot = makeGroup(TS_SetCommon, "GB_ShowOrNot", "Показывать");
    MakeSwitch(GB_ShowOrNot, QStringLiteral("CB_ShowSplashOnStart"), hooks_.A_ShowSplashOnStart);
    MakeSwitch(GB_ShowOrNot, QStringLiteral("CB_LoadLastGameOnStart"),
               hooks_.A_LoadLastGameOnStart);
    MakeSwitch(GB_ShowOrNot, QStringLiteral("CB_ShowHints"), hooks_.A_ShowHints);
}

void SettingsPage::CreateGameSheet() {
    GB_GameField = makeGroup(TS_SetGame, "GB_GameField", "Игровое поле");
    MakeSwitch(GB_GameField, QStringLiteral("CB_StickButtons"), hooks_.A_StickButtons);
    MakeSwitch(GB_GameField, QStringLiteral("CB_ButsFrame"), hooks_.A_ButsFrame);
    B_ShareMosaic = new QPushButton(QStringLiteral("Опубликовать свою мозаику"), TS_SetGame);
    B_ShareMosaic->setObjectName(QStringLiteral("B_ShareMosaic"));
    connect(B_ShareMosaic, &QPushButton::clicked, this, &SettingsPage::B_ShareMosaicClick);
}

void SettingsPage::CreateEditSheet() {
    GB_OutMozSettings = makeGroup(TS_SetEdit, "GB_OutMozSettings", "Уровень сжатия");
    MakeSwitch(GB_OutMozSettings, QStringLiteral("CB_MozSizeLevel"), hooks_.A_MozCompressLevel);
}

void SettingsPage::CreateAboutSheet() {
    auto* layout = new QHBoxLayout(TS_SetAbout);
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(10);
    SL_AboutIcon = makeLabel(TS_SetAbout, "SL_AboutIcon");
    SL_AboutIcon->setFixedSize(kAboutIconSize, kAboutIconSize);
    layout->addWidget(SL_AboutIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    layout->addLayout(texts, 1);
    SL_AboutName = makeLabel(TS_SetAbout, "SL_AboutName");
    QFont big = SL_AboutName->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    SL_AboutName->setFont(big);
    SL_AboutVersion = makeLabel(TS_SetAbout, "SL_AboutVersion");
    SL_AboutText = makeLabel(TS_SetAbout, "SL_AboutText");
    SL_AboutPhotos = makeLabel(TS_SetAbout, "SL_AboutPhotos");
    SL_AboutLicence = makeLabel(TS_SetAbout, "SL_AboutLicence");
    // The credits and the licence in a smaller print, so everything fits the sheet.
    QFont small = SL_AboutPhotos->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    SL_AboutPhotos->setFont(small);
    SL_AboutLicence->setFont(small);
    for (QLabel* label :
         {SL_AboutName, SL_AboutVersion, SL_AboutText, SL_AboutPhotos, SL_AboutLicence}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    texts->addStretch(1);
}

QCheckBox* SettingsPage::MakeSwitch(QWidget* parent, const QString& name, QAction* action) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    if (action != nullptr)
        showAction(box, action);
    return box;
}

QCheckBox* SettingsPage::AddSwitch(Sheet sheet, const QString& name, QAction* action) {
    QGroupBox* group = sheet == kSheetGame ? GB_GameField : GB_ShowOrNot;
    QCheckBox* box = MakeSwitch(group, name, action);
    box->setVisible(true);
    QWidget* page = sheet == kSheetGame ? TS_SetGame : TS_SetCommon;
    setTag(page, 0);
    LayOutSheet(page);
    return box;
}

bool SettingsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == P_Bottom && event->type() == QEvent::Resize)
        PageControl_SetGame->setGeometry(P_Bottom->rect());
    return QObject::eventFilter(watched, event);
}

// --- the folder editors

void SettingsPage::ShowReposDir(const QString& folder) {
    if (DE_MozReposDir->text() != folder)
        DE_MozReposDir->setText(folder);
}

void SettingsPage::ShowSavedDir(const QString& folder) {
    if (DE_SavedGameDir->text() != folder)
        DE_SavedGameDir->setText(folder);
}

// A half-typed path never reaches the program data: only a text naming an existing folder is
// taken, as it is.
void SettingsPage::DE_MozReposDirChange() {
    const QString text = DE_MozReposDir->text();
    if (!text.isEmpty() && QFileInfo(text).isDir() && hooks_.setReposDir)
        hooks_.setReposDir(text);
}

void SettingsPage::DE_SavedGameDirChange() {
    const QString text = DE_SavedGameDir->text();
    if (!text.isEmpty() && QFileInfo(text).isDir() && hooks_.setSavedDir)
        hooks_.setSavedDir(text);
}

// --- help and gallery

QString SettingsPage::HelpFilePath() {
    const QString name = DynamicText(kTextHelpFile);
    // A language package names the document: it may not reach out of the program's folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString path = ShippedDataFolder() + name;
    return QFileInfo(path).isFile() ? path : QString();
}

void SettingsPage::A_ShowHelpExecute() {
    const QString path = HelpFilePath();
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SettingsPage::B_ShareMosaicClick() {
    const QUrl address(DynamicText(kTextGalleryAddress), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (address.isValid() && !address.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(address);
}

// --- layout

int SettingsPage::LayoutPasses(const QObject* control) {
    return tagOf(control);
}

void SettingsPage::ResetLayoutCounts() {
    for (QWidget* sheet : {TS_SetCommon, TS_SetGame, TS_SetEdit, TS_SetAbout})
        setTag(sheet, 0);
    setTag(PageControl_SetGame, 0);
}

void SettingsPage::Relayout() {
    ResetLayoutCounts();
    PageControl_SetGameChange(P_Bottom);
}

void SettingsPage::FirstResize() {
    PageControl_SetGame->setCurrentWidget(TS_SetCommon);
    PageControl_SetGameChange(P_Bottom);
}

void SettingsPage::SettingsPanelOpened() {
    PageControl_SetGameChange(PageControl_SetGame);
    BB_ShowHelp->setVisible(true);
    BB_ShowHelp->raise();
    PageControl_SetGameChange(PageControl_SetGame);
}

// No pending events are processed here: Qt lays out and paints without them, and the first
// pass runs while the window is being shown, before the event loop runs (a request to end the
// program handled there would be lost).
void SettingsPage::PageControl_SetGameChange(QObject* sender) {
    // A hidden P_Bottom gets its resize event only when it shows: the page control follows
    // its size here too.
    PageControl_SetGame->setGeometry(P_Bottom->rect());
    const bool all = sender == P_Bottom;
    auto* control = static_cast<QWidget*>(sender);
    if (tagOf(sender) < kMaxLayoutPasses || all) {
        setTag(sender, tagOf(sender) + 1);
        // The help button keeps to the top-right corner, over the sheets' tabs.
        BB_ShowHelp->move(control->width() - BB_ShowHelp->width() - 2, 4);
        BB_ShowHelp->raise();
        BB_ShowHelp->update();
    }
    for (QWidget* sheet : {TS_SetCommon, TS_SetGame, TS_SetEdit, TS_SetAbout}) {
        if ((sheet == PageControl_SetGame->currentWidget() || all) &&
            tagOf(sheet) < kMaxLayoutPasses) {
            setTag(sheet, tagOf(sheet) + 1);
            LayOutSheet(sheet);
        }
    }
}

void SettingsPage::LayOutSheet(QWidget* sheet) {
    // A sheet that is not shown has not been sized by its page control yet: it takes the size
    // of the shown one, or what the page control leaves below its tabs.
    if (!sheet->isVisible()) {
        const QWidget* shown = PageControl_SetGame->currentWidget();
        if (shown != nullptr && shown->isVisible())
            sheet->resize(shown->size());
        else
            sheet->resize(PageControl_SetGame->width() - 4,
                          PageControl_SetGame->height() -
                              PageControl_SetGame->tabBar()->sizeHint().height() - 4);
    }
    if (sheet == TS_SetCommon)
        LayOutCommonSheet();
    else if (sheet == TS_SetGame)
        LayOutGameSheet();
    else if (sheet == TS_SetEdit)
        LayOutEditSheet();
    else
        LayOutAboutSheet();
}

void SettingsPage::LayOutCommonSheet() {
    // The folder rows: labels in one column, the editors beside them.
    const int labelWidth =
        std::max(SL_MozReposDir->sizeHint().width(), SL_SavedGameDir->sizeHint().width());
    const int rowHeight =
        std::max(DE_MozReposDir->sizeHint().height(), SL_MozReposDir->sizeHint().height());
    const int dirsHeight = titleHeight(GB_DirsSelect) + 2 * rowHeight + 2 + 2 * kSheetMargin;
    const int comboHeight =
        std::max(ComB_SkinSelect->sizeHint().height(), ComB_Language->sizeHint().height());
    const int skinHeight = titleHeight(GB_SkinSelect) + comboHeight + 2 * kSheetMargin;
    // The switches' block depends on the width the group gets.
    GB_ShowOrNot->resize(TS_SetCommon->width() - 2 * kSheetMargin, 1000);
    const int showHeight = titleHeight(GB_ShowOrNot) +
                           placeSwitches(GB_ShowOrNot, RowStyle::kPacked, false) + 2 * kSheetMargin;
    stackGroups(
        TS_SetCommon,
        {{GB_DirsSelect, dirsHeight}, {GB_SkinSelect, skinHeight}, {GB_ShowOrNot, showHeight}}, 0);

    const QRect dirs = clientArea(GB_DirsSelect);
    const int editorWidth = std::min(260, dirs.width() - labelWidth - 6);
    const int w = labelWidth + 6 + editorWidth;
    const int left = dirs.left() + (dirs.width() - w) / 2;
    const int top = dirs.top() + (dirs.height() - (2 * rowHeight + 2)) / 2;
    const std::pair<QLabel*, FolderEdit*> rows[] = {{SL_MozReposDir, DE_MozReposDir},
                                                    {SL_SavedGameDir, DE_SavedGameDir}};
    for (int i = 0; i < 2; ++i) {
        const int y = top + i * (rowHeight + 2);
        rows[i].first->setGeometry(left, y, labelWidth, rowHeight);
        rows[i].first->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows[i].second->setGeometry(left + labelWidth + 6, y, editorWidth, rowHeight);
    }

    // The two combo boxes with three equal gaps.
    const QRect skins = clientArea(GB_SkinSelect);
    const int comboWidth = std::min(ComB_SkinSelect->sizeHint().width(), (skins.width() - 12) / 2);
    const int gap = (skins.width() - 2 * comboWidth) / 3;
    const int comboTop = skins.top() + (skins.height() - comboHeight) / 2;
    ComB_SkinSelect->setGeometry(skins.left() + gap, comboTop, comboWidth, comboHeight);
    ComB_Language->setGeometry(skins.left() + 2 * gap + comboWidth, comboTop, comboWidth,
                               comboHeight);

    placeSwitches(GB_ShowOrNot, RowStyle::kPacked, true);
    P_Bottom->update();
}

void SettingsPage::LayOutGameSheet() {
    const int buttonHeight = B_ShareMosaic->sizeHint().height();
    const int reserve = buttonHeight + 15;
    GB_GameField->resize(TS_SetGame->width() - 2 * kSheetMargin, 1000);
    const int block = placeSwitches(GB_GameField, RowStyle::kSpread, false);
    // The group takes the height the button leaves, at least what its switches need.
    const int fieldHeight = std::max(titleHeight(GB_GameField) + block + 2 * kSheetMargin,
                                     (TS_SetGame->height() - reserve - 3 * kSheetMargin) * 2 / 3);
    GB_GameField->setGeometry(kSheetMargin, kSheetMargin, TS_SetGame->width() - 2 * kSheetMargin,
                              fieldHeight);
    placeSwitches(GB_GameField, RowStyle::kSpread, true);
    const int width = TS_SetGame->width() - TS_SetGame->width() / 3;
    B_ShareMosaic->setGeometry((TS_SetGame->width() - width) / 2,
                               GB_GameField->y() + GB_GameField->height() + 15, width,
                               buttonHeight);
}

void SettingsPage::LayOutEditSheet() {
    GB_OutMozSettings->setGeometry(kSheetMargin, kSheetMargin,
                                   TS_SetEdit->width() - 2 * kSheetMargin,
                                   (TS_SetEdit->height() - 2 * kSheetMargin) / 2);
    placeSwitches(GB_OutMozSettings, RowStyle::kPacked, true);
    P_Bottom->update();
}

void SettingsPage::LayOutAboutSheet() {
    // The icon is drawn for the screen's pixel ratio, so it stays sharp when scaled.
    const qreal ratio = TS_SetAbout->devicePixelRatioF();
    SL_AboutIcon->setPixmap(ApplicationIconPixmap(kAboutIconSize, ratio));
    SL_AboutName->setText(DynamicText(kTextProductName));
    SL_AboutVersion->setText(DynamicText(kTextAboutVersion).arg(QStringLiteral(ZELLORA_VERSION)));
    SL_AboutText->setText(DynamicText(kTextAboutFirst) + QLatin1Char(' ') +
                          DynamicText(kTextAboutSecond));
    SL_AboutPhotos->setText(DynamicText(kTextAboutPhotos));
    SL_AboutLicence->setText(DynamicText(kTextAboutLicence));
}
