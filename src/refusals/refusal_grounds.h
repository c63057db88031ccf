// The grounds on which 旅館業法 第5条 (as in force from 2023-12-13) lets an inn refuse a guest;
// a refusal is recorded under one of them, by its code.
#pragma once

#include <QList>
#include <QString>

namespace kvx {

struct RefusalGround {
    int code = 0;
    QString label; // short, for lists and the printout
    QString law;   // the ground as the law words it
};

const QList<RefusalGround>& RefusalGrounds();

// The ground of `code`; nullptr for none.
const RefusalGround* FindRefusalGround(int code);

// 満室 needs no circumstances written; every other ground does.
bool RefusalGroundNeedsReason(int code);

} // namespace kvx
