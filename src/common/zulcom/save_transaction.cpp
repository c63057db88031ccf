#include "zulcom/save_transaction.h"

#include "messages/message_box.h"
#include "zulcom/session_state.h"

namespace kvx {

SaveTransaction::~SaveTransaction() {
    rollback();
}

bool SaveTransaction::begin() {
    rollback();
    m_open = G_DB && G_DB->GF_ADOTRANS();
    return m_open;
}

bool SaveTransaction::exec(const QString& sql) {
    if (!m_open)
        return false;
    QString statement = sql;
    qint32 flag = 0;
    if (G_DB->GF_ADOSQEXE(statement, flag))
        return true;
    rollback();
    return false;
}

bool SaveTransaction::execOne(const QString& sql, const QString& notFound) {
    if (!exec(sql))
        return false;
    if (G_DB->rowsAffected() == 1)
        return true;
    rollback();
    showMessage(notFound, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

bool SaveTransaction::commit() {
    if (!m_open)
        return false;
    m_open = false; // a failed commit is undone by the session itself
    return G_DB->GF_ADOCOMIT();
}

void SaveTransaction::rollback() {
    if (!m_open)
        return;
    m_open = false;
    if (G_DB)
        G_DB->GF_ADOROLBK();
}

} // namespace kvx
