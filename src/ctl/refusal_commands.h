// kvxctl refusal add|grounds and print refusals: the record of refused guests (宿泊拒否の記録)
// written and printed from the command line.
#pragma once

#include <QStringList>

namespace kvx::ctl {

// refusal add --date yyyy/mm/dd --time hh:mm [--name NAME] [--contact C] [--description D]
//   --staff ID --ground N [--reason TEXT] [--action TEXT]: stores a record and prints its
//   number; refusal grounds: the grounds by code.
int refusalCommand(const QStringList& args);

// print refusals FROM TO (--cells | --pdf FILE | --csv FILE)
int printRefusalsCommand(const QStringList& args);

} // namespace kvx::ctl
