// Realistic demo data for trying the program and for benchmarks: rooms, staff, the inn's
// profile, guests with Japanese names and addresses from the postal dictionary, and stays
// with charge lines spread around today.
#pragma once

#include <QDate>
#include <QString>

namespace kvx {
class ADODB001;
}

namespace kvx::ctl {

struct DemoShape {
    int guests = 300;
    int stays = 1200;
    int linesPerStay = 0; // 0: between 2 and 6 lines, as a real stay has
    QDate today = QDate::currentDate();
};

// Fills an open database that has the schema and the starting masters, in one transaction.
bool FillDemoInn(ADODB001& db, const DemoShape& shape, QString& error);

} // namespace kvx::ctl
