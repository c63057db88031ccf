// Writes the report templates into the application folder, each only when it is not there
// yet: an inn edits its own copies, which a new build must not overwrite.
// Usage: kvx_template_generator FOLDER [--replace]
#include "templates.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    // A missing folder argument exits with 2; a folder or template write failure exits with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvx_template_generator FOLDER [--replace]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Only the second argument is looked at, and anything other than --replace there is ignored.
    const bool replace = argc > 2 && QByteArray(argv[2]) == "--replace";
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "kvx_template_generator: cannot create %s\n", argv[1]);
        return 1;
    }
    struct Template {
        const char* name;
        bool (*write)(const QString&);
    };
    using namespace kvx::templates;
    const Template all[] = {{"領収書ひな形B5.xlsx", writeReceiptPortrait},
                            {"領収書ひな形A5.xlsx", writeReceiptSideBySide},
                            {"売上集計表.xlsx", writeSalesSummary},
                            {"日次売上集計表.xlsx", writeDailySales},
                            {"精算表.xlsx", writeCashUp},
                            {"はがきひな形.xlsx", writePostcard},
                            {"宿泊税申告集計表.xlsx", writeLodgingTaxFiling},
                            {"入湯税申告集計表.xlsx", writeBathTaxFiling},
                            {"宿泊カードひな形.xlsx", writeRegistrationCard}};
    int failures = 0;
    for (const Template& t : all) {
        const QString path = folder.filePath(QString::fromUtf8(t.name));
        // An existing file is kept unless --replace was given.
        if (QFileInfo::exists(path) && !replace)
            continue;
        // A template that fails is reported and counted, and the remaining templates are still
        // written.
        if (!t.write(path)) {
            std::fprintf(stderr, "kvx_template_generator: could not write %s\n",
                         path.toLocal8Bit().constData());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
