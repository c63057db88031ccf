#include "refusals/refusal_grounds.h"

namespace kvx {

namespace {

constexpr int kNoRoom = 4;

} // namespace

const QList<RefusalGround>& RefusalGrounds() {
    static const QList<RefusalGround> grounds = {
        {1, QStringLiteral("特定感染症"),
         QStringLiteral("宿泊しようとする者が特定感染症の患者等であるとき（第5条第1項第1号）")},
        {2, QStringLiteral("違法行為・風紀"),
         QStringLiteral("賭博その他の違法行為又は風紀を乱す行為をするおそれがあると認められる"
                        "とき（第5条第1項第2号）")},
        {3, QStringLiteral("過重な負担の要求"),
         QStringLiteral("実施に伴う負担が過重であって他の宿泊者に対する宿泊に関するサービスの"
                        "提供を著しく阻害するおそれのある要求として厚生労働省令で定めるものを"
                        "繰り返したとき（第5条第1項第3号）")},
        {kNoRoom, QStringLiteral("満室"),
         QStringLiteral("宿泊施設に余裕がないとき（第5条第1項第4号）")},
        {5, QStringLiteral("条例で定める事由"),
         QStringLiteral("都道府県が条例で定める事由があるとき（第5条第1項第4号）")},
    };
    return grounds;
}

const RefusalGround* FindRefusalGround(int code) {
    for (const RefusalGround& ground : RefusalGrounds()) {
        if (ground.code == code)
            return &ground;
    }
    return nullptr;
}

bool RefusalGroundNeedsReason(int code) {
    return code != kNoRoom;
}

} // namespace kvx
