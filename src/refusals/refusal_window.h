// FR_KYOHIXXX 宿泊拒否の記録 — the refusals of a period listed above the fields of one record.
// F2 starts a new record (today, the time now, the clerk logged in), Enter or a double click
// on a row opens that record to correct it, F5 stores it after the checks of the record (the
// cursor put into the field at fault), F3 reads the period again, F8 previews it as printed
// and F9 writes it as CSV into output/register/, both files readable only by the inn's
// account. F12 and Esc ask before unsaved edits are left behind; records are never deleted.
#pragma once

#include "forms/function_key_form.h"
#include "refusals/refusal_rows.h"

#include <QDate>
#include <QList>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kvx {

class Grid;

class RefusalWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    explicit RefusalWindow(QWidget* parent = nullptr);

    bool isEdited() const { return m_edited; }
    // The file the last CSV output wrote; empty before.
    QString lastCsv() const { return m_lastCsv; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum Column { Date = 1, Time, Person, Staff, Ground };

    struct Period {
        QDate from, to;
    };
    std::optional<Period> period() const;
    // The records of the period typed; nullopt after telling why (a bad period, a failed
    // query, or none: `noneText`).
    std::optional<QList<Refusal>> periodRecords(const QString& noneText) const;
    void loadList();
    void openChosen();
    void startNew();
    // Asks before edits are left (Yes saves them); true when the window may go on.
    bool leaveEdits();
    void showRecord(const Refusal& refusal);
    Refusal typed() const;
    QWidget* fieldOf(RefusalField field) const;
    // The F5 save; `tellSuccess` false when the close question tells it instead.
    bool save(bool tellSuccess);
    void print();
    void writeCsv();
    void showGroundLaw();

    QLineEdit* FM_DATEFROM;
    QLineEdit* FM_DATETOXX;
    Grid* SP_KYOHIXXX;
    QLineEdit* TX_KYOHIBI;
    QLineEdit* TX_JIKOKUX;
    QLineEdit* TX_NAMEXXXX;
    QLineEdit* TX_RENRAKUX;
    QLineEdit* TX_TOKUCHOX;
    QComboBox* CB_TANTOXXX;
    QComboBox* CB_JIYUXXXX;
    QLabel* LB_JIYULAWX;
    QPlainTextEdit* TX_RIYUXXXX;
    QPlainTextEdit* TX_TAIOXXXX;

    QList<Refusal> m_records;
    QList<StaffMember> m_staff;
    int m_no = 0; // the record in the fields; 0 for a new one
    bool m_edited = false;
    QString m_lastCsv;
};

} // namespace kvx
