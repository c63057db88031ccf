// The master window of a short list the inn names itself (payment methods, meal places):
// names changed in the grid, an entry added with F2 (the next code), removed with F3 where
// allowed, the list stored with F5 as a whole; F12 asks before unsaved edits are left. Codes
// stay as given: what is stored elsewhere names an entry by its code.
#pragma once

#include "forms/function_key_form.h"
#include "zulcom/code_names.h"

#include <QList>
#include <optional>

namespace kvx {

class Grid;

class CodeListWindow : public FunctionKeyForm {
    Q_OBJECT
public:
    Grid* grid() const { return m_grid; }
    // The grid differs from what is stored.
    bool isEdited() const;

protected:
    struct Texts {
        QString formCode;
        QString title;
        QString note;     // above the grid: what the list is for
        QString gridName; // the grid's objectName
        QString nameHeader;
    };
    CodeListWindow(const Texts& texts, QWidget* parent);
    // Reads the list into the grid; call once from the subclass's constructor.
    void loadGrid();

    // The stored list; nullopt when the query failed (the session told why).
    virtual std::optional<QList<CodeName>> readList() const = 0;
    // Stores the whole list: "" when stored, the message when refused (nothing written);
    // nullopt when the database failed (the session told why).
    virtual std::optional<QString> saveList(const QList<CodeName>& list) const = 0;
    // Why the entry may not leave the list at all; "" when it may.
    virtual QString removalProblem(const CodeName& entry) const;

    void closeEvent(QCloseEvent* event) override;

private:
    enum Column { Code = 1, Name };

    void addRow();
    void deleteRow();
    // The F5 save; `tellSuccess` false when the close question tells it instead.
    bool save(bool tellSuccess);
    QList<CodeName> shownList() const;

    Grid* m_grid;
    QList<CodeName> m_stored;
};

} // namespace kvx
