#include "zulcom/session_open.h"

#include "data/database_kind.h"
#include "messages/message_box.h"
#include "zulcom/session_state.h"

namespace kvx {

bool OpenSessionDatabase(const QString& connectString) {
    if (!G_DB)
        G_DB = std::make_unique<ADODB001>();
    if (!jetdb::Connection::namesServer(connectString)) {
        const QString file = jetdb::Connection::dataSourceOf(connectString);
        const DatabaseInspection inspection = InspectDatabaseFile(file);
        if (inspection.kind != DatabaseKind::Kvx && inspection.kind != DatabaseKind::Missing) {
            showMessage(NotKvxDatabaseMessage(file, inspection) +
                            QStringLiteral("\r\nこのファイルは開かず、変更もしていません。"
                                           "データ復旧（kvxctl restore）でバックアップから戻すか、"
                                           "kvxctl init で新しいデータベースを作成してください。"),
                        MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("データベース接続"));
            return false;
        }
    }
    G_DB->PL_CONSTRXX(connectString);
    return G_DB->GF_ADOOPENX();
}

} // namespace kvx
