// kvxctl bath add|list, bathlog add and print bathlog: the baths and their hygiene log
// (浴槽の衛生管理記録) kept from the command line.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// bath add CODE NAME --kind 循環式|掛け流し --change-days N [--chlorine MIN-MAX]
//   [--per-day N]: stores the bath (replacing the one of its code); bath list: the baths.
int bathCommand(const QStringList& args);

// bathlog add BATH yyyy/mm/dd --time hh:mm --staff ID [--chlorine X] [--changed] [--cleaned]
//   [--accept]: one entry; a warning writes nothing unless --accept answers it.
int bathLogCommand(const QStringList& args);

// print bathlog yyyy/mm (--cells | --pdf FILE)
int printBathLogCommand(const QStringList& args);

} // namespace kvx::ctl
