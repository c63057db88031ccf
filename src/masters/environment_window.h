// FR_MSTENVXX 動作環境設定マスタ保守 — the one row of tax, service-charge, bath-tax and receipt
// settings with the reduced consumption-tax rate (T_KVX_INVOICE), and the folder the
// database copies are written to (BACKUP_PATH of MIRALDOS.INI). F5 replaces the row and
// stores the reduced rate in one transaction, then writes the folder.
#pragma once

#include "forms/function_key_form.h"
#include "masters/environment_settings.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kvx {

class Grid;

class EnvironmentWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    // Places the window and loads the settings row and the backup folder.
    explicit EnvironmentWindow(QWidget* parent = nullptr);

    Grid* grid() const { return SP_ENVXXXXX; }
    // The folder chosen for the backups (no closing "/").
    QString backupFolder() const;

private:
    void load();
    void save();
    EnvironmentRow gridRow();
    void chooseBackupFolder();
    // Chooses the folder in DR_BACKUPXX, adding it to the list when it is not there.
    void selectBackupFolder(const QString& folder);

    Grid* SP_ENVXXXXX;
    QLabel* LB_BACKUPXX;
    QComboBox* DR_BACKUPXX;
    QPushButton* BT_BACKUPXX;
};

} // namespace kvx
