#include "shell/close_backup_window.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

namespace kvx {

namespace {

QString stepText(CloseBackupStep step) {
    switch (step) {
    case CloseBackupStep::Copying:
        return QStringLiteral("データをバックアップしています…");
    case CloseBackupStep::Compacting:
        return QStringLiteral("データを整理（圧縮）しています…");
    case CloseBackupStep::CopyingAgain:
        return QStringLiteral("整理したデータをバックアップしています…");
    }
    return {};
}

} // namespace

CloseBackupWindow::CloseBackupWindow(QWidget* parent)
    : m_dialog(std::make_unique<QProgressDialog>(stepText(CloseBackupStep::Copying), QString(), 0,
                                                 3, parent)) {
    m_dialog->setObjectName(QStringLiteral("FR_SYURYOXX"));
    m_dialog->setWindowTitle(QStringLiteral("終了処理中"));
    m_dialog->setCancelButton(nullptr); // a half-made copy is worth nothing
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
}

CloseBackupWindow::~CloseBackupWindow() = default;

CloseBackupProgress CloseBackupWindow::progress() {
    return [this](CloseBackupStep step) {
        m_dialog->setLabelText(stepText(step));
        m_dialog->setValue(int(step));
        m_dialog->show();
        // Each step blocks for a while: the window must be drawn before it starts.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QString CloseBackupFailureMessage(const QString& reason, const QString& database,
                                  const QString& backupFolder) {
    return QStringLiteral("終了時のバックアップができませんでした。\r\n%1\r\n\r\n"
                          "データは %2 に保存されています（入力した内容は失われていません）。\r\n"
                          "バックアップ先のフォルダ %3 を確かめてください"
                          "（動作環境設定マスタ）。")
        .arg(reason, QDir::toNativeSeparators(database), QDir::toNativeSeparators(backupFolder));
}

} // namespace kvx
