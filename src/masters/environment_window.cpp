#include "masters/environment_window.h"

#include "forms/form_layout.h"
#include "forms/grid_columns.h"
#include "forms/grid_helpers.h"
#include "masters/folder_chooser.h"
#include "masters/master_messages.h"
#include "messages/message_box.h"
#include "zulcom/app_folder.h"
#include "zulcom/save_transaction.h"
#include "zulcom/session_state.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace kvx {

namespace {

enum Column {
    ColTaxRate = 1,
    ColServiceRate,
    ColBathTax,
    ColBathTaxPersons,
    ColBathTaxPer,
    ColReceiptName,
    ColPaper,
    ColReducedRate
};

constexpr int kRow = 1;
constexpr int kSaveKey = 4;

// The places offered at first: the application folder (where the copies go when no folder
// is set) and the root of every writable mounted volume.
QStringList offeredFolders() {
    QStringList folders{QDir::cleanPath(appFolder())};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly())
            continue;
        const QString root = QDir::cleanPath(volume.rootPath());
        if (!folders.contains(root))
            folders << root;
    }
    return folders;
}

} // namespace

EnvironmentWindow::EnvironmentWindow(QWidget* parent)
    : FunctionKeyForm(parent), SP_ENVXXXXX(new Grid(this)), LB_BACKUPXX(new QLabel(this)),
      DR_BACKUPXX(new QComboBox(this)), BT_BACKUPXX(new QPushButton(this)) {
    setObjectName(QStringLiteral("FR_MSTENVXX"));
    setWindowTitle(QStringLiteral("動作環境設定マスタ保守"));

    Grid& grid = *SP_ENVXXXXX;
    grid.setObjectName(QStringLiteral("SP_ENVXXXXX"));
    defineColumns(
        grid,
        {
            {QStringLiteral("消費税率"), CellType::number(Currency(), kLargestTaxRate, 2), 90},
            {QStringLiteral("サービス料(%)"), CellType::number(0, 100, 2), 110},
            {QStringLiteral("入湯税額"), CellType::number(0, 99999, 0, true), 90},
            {QStringLiteral("入湯税対象区分"), CellType::comboBox(), 140},
            {QStringLiteral("入湯税課税対象"), CellType::comboBox(), 150},
            {QStringLiteral("領収書宛名"), CellType::comboBox(), 100},
            {QStringLiteral("領収書用紙"), CellType::comboBox(), 100},
            {QStringLiteral("軽減税率"), CellType::number(Currency(), kLargestTaxRate, 2), 90},
        });
    grid.setMaxRows(1);
    grid.setComboList(ColBathTaxPersons, kRow, QStringLiteral("大人のみ\t大人・子供両方"));
    grid.setComboList(ColBathTaxPer, kRow, QStringLiteral("１泊につき1回\t１利用につき１回"));
    grid.setComboList(ColReceiptName, kRow, QStringLiteral("姓のみ\t姓＋名"));
    grid.setComboList(ColPaper, kRow, QStringLiteral("A4縦2枚\tA4横集約"));
    grid.setFixedHeight(grid.horizontalHeader()->height() + grid.rowHeight(0) +
                        2 * grid.frameWidth() + grid.horizontalScrollBar()->sizeHint().height());

    LB_BACKUPXX->setObjectName(QStringLiteral("LB_BACKUPXX"));
    LB_BACKUPXX->setText(QStringLiteral("データバックアップ先ドライブ"));
    LB_BACKUPXX->setBuddy(DR_BACKUPXX);
    DR_BACKUPXX->setObjectName(QStringLiteral("DR_BACKUPXX"));
    DR_BACKUPXX->setMinimumContentsLength(30);
    for (const QString& folder : offeredFolders())
        DR_BACKUPXX->addItem(QDir::toNativeSeparators(folder), folder);
    BT_BACKUPXX->setObjectName(QStringLiteral("BT_BACKUPXX"));
    BT_BACKUPXX->setText(QStringLiteral("参照..."));
    BT_BACKUPXX->setAutoDefault(false);
    connect(BT_BACKUPXX, &QPushButton::clicked, this, &EnvironmentWindow::chooseBackupFolder);

    setFunctionCaptions(
        {{kSaveKey, QStringLiteral("保存(F5)")}, {kCloseKey, QStringLiteral("終了(F12)")}});
    connect(functionButton(kSaveKey), &QPushButton::clicked, this, &EnvironmentWindow::save);

    auto* backup = new QHBoxLayout;
    backup->addWidget(LB_BACKUPXX);
    backup->addWidget(DR_BACKUPXX);
    backup->addWidget(BT_BACKUPXX);
    backup->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SP_ENVXXXXX);
    layout->addLayout(backup);
    layout->addStretch();
    layout->addWidget(functionKeyBar());

    resize(900, 300);
    CenterForm(*this);
    load();
    setWindowState(windowState() | Qt::WindowMaximized);
}

QString EnvironmentWindow::backupFolder() const {
    return DR_BACKUPXX->currentData().toString();
}

void EnvironmentWindow::load() {
    Grid& grid = *SP_ENVXXXXX;
    if (const std::optional<EnvironmentRow> row = storedEnvironmentRow()) {
        SetCellText(grid, ColTaxRate, kRow, row->taxRate);
        SetCellText(grid, ColServiceRate, kRow, row->serviceRate);
        SetCellText(grid, ColBathTax, kRow, row->bathTax);
        SetComboIndex(grid, ColBathTaxPersons, kRow, row->bathTaxPersons);
        SetComboIndex(grid, ColBathTaxPer, kRow, row->bathTaxPer);
        SetComboIndex(grid, ColReceiptName, kRow, row->receiptName);
        SetComboIndex(grid, ColPaper, kRow, row->paper);
        grid.setActiveCell(ColTaxRate, kRow);
    }
    if (const std::optional<QString> reducedRate = storedReducedRate())
        SetCellText(grid, ColReducedRate, kRow, *reducedRate);
    // A folder that is gone leaves the list on its default, without a word.
    const QString stored = SystemSettings.BACKUP_PATH.trimmed();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        selectBackupFolder(stored);
}

EnvironmentRow EnvironmentWindow::gridRow() {
    Grid& grid = *SP_ENVXXXXX;
    return {GetCellText(grid, ColTaxRate, kRow),      GetCellText(grid, ColServiceRate, kRow),
            GetCellText(grid, ColBathTax, kRow),      GetComboIndex(grid, ColBathTaxPersons, kRow),
            GetComboIndex(grid, ColBathTaxPer, kRow), GetComboIndex(grid, ColReceiptName, kRow),
            GetComboIndex(grid, ColPaper, kRow),      GetCellText(grid, ColReducedRate, kRow)};
}

void EnvironmentWindow::save() {
    if (!confirmSave())
        return;
    const EnvironmentRow row = gridRow();
    if (const QString problem = environmentSaveProblem(row); !problem.isEmpty()) {
        showInputError(problem);
        return;
    }
    SaveTransaction transaction;
    if (!transaction.begin() || !saveEnvironment(transaction, row) || !transaction.commit())
        return;
    markChanged();

    const QString folder = backupFolder();
    QString error;
    if (!WriteIniValue(QStringLiteral("SYSTEM"), QStringLiteral("BACKUP_PATH"), folder, &error)) {
        showMessage(QStringLiteral("データバックアップ先を設定ファイルに書き込めませんでした。\n") +
                        error,
                    MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // As the start-up reads it, so the copies of this run land inside the folder.
    SystemSettings.BACKUP_PATH = withTrailingSeparator(folder);
    showSaved();
}

void EnvironmentWindow::chooseBackupFolder() {
    const QString folder = chooseFolder(this, LB_BACKUPXX->text(), backupFolder());
    if (!folder.isEmpty())
        selectBackupFolder(folder);
}

void EnvironmentWindow::selectBackupFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    int index = DR_BACKUPXX->findData(clean);
    if (index < 0) {
        DR_BACKUPXX->addItem(QDir::toNativeSeparators(clean), clean);
        index = DR_BACKUPXX->count() - 1;
    }
    DR_BACKUPXX->setCurrentIndex(index);
}

} // namespace kvx
