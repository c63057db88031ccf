// One save of a window: a transaction of the session that is rolled back the moment
// anything in it fails, so the stored rows are never left half-replaced (a table deleted in
// the transaction comes back at once, not only when the next transaction begins).
#pragma once

#include <QString>

namespace kvx {

class SaveTransaction {
public:
    SaveTransaction() = default;
    // Rolls back what is still open (a save that returned early).
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // GF_ADOTRANS; false when no transaction could be begun (the session told the user).
    bool begin();
    // GF_ADOSQEXE; on failure the transaction is rolled back before returning false.
    bool exec(const QString& sql);
    // exec for a statement that must change exactly one row (the update or delete of one
    // stored record): matching no row is a failure too, told to the user with `notFound`.
    bool execOne(const QString& sql, const QString& notFound);
    // GF_ADOCOMIT; false when the commit failed (nothing of the save is kept).
    bool commit();
    // GF_ADOROLBK, when the transaction is still open.
    void rollback();

private:
    bool m_open = false;
};

} // namespace kvx
