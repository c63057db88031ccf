// A fresh application folder with kvx.mde (G_DB open on it) and MIRALDOS.INI, for tests of
// the menus and the restore window.
#pragma once

#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/app_folder.h"
#include "zulcom/backup_names.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace kvx::test {

class ShellWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAppFolder(m_db.dir().path());
        ASSERT_TRUE(QDir().mkpath(backups()));
    }

    QString app() const { return m_db.dir().path() + u'/'; }
    QString live() const { return app() + QStringLiteral("kvx.mde"); }
    QString backups() const { return app() + QStringLiteral("bk/"); }

    void writeIni(const QString& text) const {
        QFile file(app() + QStringLiteral("MIRALDOS.INI"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // The backup copies of database files in a folder.
    static QStringList copiesIn(const QString& folder) {
        QStringList copies;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            BackupCopy copy;
            if (ParseBackupCopyName(name, copy) && copy.extension == u"mde")
                copies << name;
        }
        return copies;
    }

    TestDatabase m_db;
    ScriptedMessages m_messages;
};

} // namespace kvx::test
