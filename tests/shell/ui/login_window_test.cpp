// The login: the database check with its literal rules, and the window as a clerk uses it
// (Enter, Esc, retries, the selection on focus).
#include "data/password_hash.h"
#include "shell/login_window.h"
#include "support/key_input.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_database.h"
#include "zulcom/session_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace kvx {
namespace {

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_db.exec(
            QStringLiteral("INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) VALUES "
                           "('Sato', '佐藤 花子', 0, 'Pass1'), ('O''Neil', 'オニール', 0, 'x y'), "
                           "('nokname', Null, 0, 'pw')")));
        G_LOGINOK = false;
        G_LOGINID.clear();
        G_LOGINNAME.clear();
    }
    static QLineEdit* edit(QWidget& w, const char16_t* name) {
        return w.findChild<QLineEdit*>(QString::fromUtf16(name));
    }
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    QString passwordOf(const QString& id) {
        return m_db.rows(u"SELECT PASSWORD FROM T_KVX_SYAIN WHERE NAME = '"_qs + id + u'\'')
            .value(0);
    }

    test::TestDatabase m_db;
    test::ScriptedMessages m_messages;
};

TEST_F(LoginTest, CheckLoginCases) {
    const struct {
        const char16_t* id;
        const char16_t* password;
        bool ok;
        const char16_t* loginId;
        const char16_t* loginName;
    } cases[] = {
        {u"Sato", u"Pass1", true, u"Sato", u"佐藤 花子"},
        {u"Sato ", u" Pass1", true, u"Sato", u"佐藤 花子"}, // blanks around are not part of it
        {u"SATO", u"pass1", true, u"Sato", u"佐藤 花子"},   // letter case does not count
        {u"O'Neil", u"x y", true, u"O'Neil", u"オニール"},
        {u"nokname", u"pw", true, u"nokname", u""},
        {u"Sato", u"Pass2", false, nullptr, nullptr},
        {u"Sato' OR 'a'='a", u"' OR 'a'='a", false, nullptr, nullptr},
        {u"", u"", false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromUtf16(c.id);
        G_LOGINID = QStringLiteral("before");
        EXPECT_EQ(CheckLogin(id, QString::fromUtf16(c.password)), c.ok) << id.toStdString();
        if (c.ok) {
            EXPECT_EQ(G_LOGINID, QString::fromUtf16(c.loginId));
            EXPECT_EQ(G_LOGINNAME, QString::fromUtf16(c.loginName));
        } else {
            EXPECT_EQ(G_LOGINID, u"before") << id.toStdString();
        }
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(LoginTest, EmptyEntriesMatchOnlyARowWithEmptyTexts) {
    ASSERT_TRUE(m_db.exec(QStringLiteral(
        "INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) VALUES ('', '空', 0, '')")));
    EXPECT_TRUE(CheckLogin(QString(), QStringLiteral("  ")));
    EXPECT_EQ(G_LOGINNAME, u"空");
}

// Hashed passwords: one set since the conversion (letter case counts) and one converted
// from a plain text (any case, as before). The typed password is compared with the hash,
// never put into the statement.
TEST_F(LoginTest, CheckLoginWithHashedPasswords) {
    ASSERT_TRUE(m_db.exec(u"INSERT INTO T_KVX_SYAIN (NAME, KNAME, KENGEN, PASSWORD) VALUES "
                          "('Kato', '加藤', 0, '"_qs +
                          HashPassword(u"Ab'c d"_qs) + u"'), ('Ueda', '上田', 0, '"_qs +
                          HashLegacyPassword(u"Mixed1"_qs) + u"')"_qs));
    const struct {
        const char16_t* id;
        const char16_t* password;
        const char16_t* loginId; // null: refused
    } cases[] = {
        {u"Kato", u"Ab'c d", u"Kato"},
        {u"kato ", u"  Ab'c d ", u"Kato"}, // the ID in any case, blanks around dropped
        {u"Kato", u"ab'c d", nullptr},     // a password set now: letter case counts
        {u"Kato", u"Ab'c", nullptr},
        {u"Kato", u"", nullptr},
        {u"Kato", u"' OR 'a'='a", nullptr},
        {u"Ueda", u"MIXED1", u"Ueda"}, // converted from a plain text: any case
        {u"ueda", u"mixed1", u"Ueda"},
        {u"Ueda", u"Mixed2", nullptr},
        {u"Nobody", u"Ab'c d", nullptr}, // an ID with no account
    };
    for (const auto& c : cases) {
        const QString id = QString::fromUtf16(c.id);
        G_LOGINID.clear();
        EXPECT_EQ(CheckLogin(id, QString::fromUtf16(c.password)), c.loginId != nullptr)
            << id.toStdString() << " / " << QString::fromUtf16(c.password).toStdString();
        EXPECT_EQ(G_LOGINID, c.loginId ? QString::fromUtf16(c.loginId) : QString());
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // A plain password the start left (it could not convert it) is converted at its login.
    EXPECT_TRUE(CheckLogin(u"Sato"_qs, u"PASS1"_qs));
    EXPECT_TRUE(passwordOf(u"Sato"_qs).startsWith(u"ci:$argon2id$"_qs));
    EXPECT_TRUE(CheckLogin(u"Sato"_qs, u"pass1"_qs));
    EXPECT_FALSE(CheckLogin(u"Sato"_qs, u"Pass2"_qs));
}

// Which IDs exist cannot be told by how long a refusal takes: an ID without an account, or
// with no password, costs one hash check like a wrong password does.
TEST_F(LoginTest, AWrongIdTakesAsLongAsAWrongPassword) {
    ASSERT_TRUE(
        m_db.exec(u"INSERT INTO T_KVX_SYAIN (NAME, KENGEN, PASSWORD) VALUES ('Kato', 0, '"_qs +
                  HashPassword(u"right"_qs) + u"'), ('Nopass', 0, Null)"_qs));
    const QStringList ids{u"Kato"_qs, u"Nobody"_qs, u"Nopass"_qs};
    QList<QList<qint64>> nanoseconds(ids.size());
    for (int round = 0; round < 5; ++round) {
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            EXPECT_FALSE(CheckLogin(ids[i], u"wrong"_qs));
            nanoseconds[i] << timer.nsecsElapsed();
        }
    }
    QList<qint64> medians;
    for (QList<qint64>& times : nanoseconds) {
        std::sort(times.begin(), times.end());
        medians << times[times.size() / 2];
    }
    for (qsizetype i = 1; i < ids.size(); ++i) {
        EXPECT_LT(medians[0], 2 * medians[i]) << ids[i].toStdString();
        EXPECT_LT(medians[i], 2 * medians[0]) << ids[i].toStdString();
    }
}

// "パスワード変更": ID, current password, the new one twice; each refusal told, then the
// login with the new password.
TEST_F(LoginTest, AClerkChangesTheirOwnPasswordByKeys) {
    LoginWindow window;
    ASSERT_TRUE(test::waitForActive(window));
    QLineEdit* id = edit(window, u"TX_USERIDXX");
    QLineEdit* password = edit(window, u"TX_PASSWORD");
    auto* change = window.findChild<QPushButton*>(QStringLiteral("BT_PASSWORD"));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->text(), u"パスワード変更");
    type(id, QStringLiteral("sato"));

    const QString wrong = QStringLiteral("ユーザーIDまたは現在のパスワードに誤りがあります。");
    const QString mismatch = QStringLiteral("新しいパスワードと確認用のパスワードが一致しません。");
    const QString empty = QStringLiteral("新しいパスワードを入力してください。");
    // Enter moves through the fields; in the last one it confirms.
    const auto enter = [](const QStringList& entries) {
        for (const QString& entry : entries) {
            test::typeText(entry);
            test::press(Qt::Key_Return);
        }
    };
    test::ModalScript script([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), u"FR_PASSWORD");
        EXPECT_TRUE(test::waitForActive(dialog));
        EXPECT_EQ(edit(dialog, u"TX_USERIDXX")->text(), u"sato");
        for (const char16_t* name : {u"TX_PASSWORD", u"TX_NEWPASS1", u"TX_NEWPASS2"})
            EXPECT_EQ(edit(dialog, name)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(QApplication::focusWidget(), edit(dialog, u"TX_PASSWORD"));

        enter({u"Pass2"_qs, u"Neu-1"_qs, u"Neu-1"_qs});
        EXPECT_EQ(m_messages.texts(), QStringList{wrong});
        EXPECT_EQ(QApplication::focusWidget(), edit(dialog, u"TX_PASSWORD"));

        enter({u"pass1"_qs, u"Neu-1"_qs, u"Neu-2"_qs});
        EXPECT_EQ(m_messages.texts().last(), mismatch);
        EXPECT_TRUE(edit(dialog, u"TX_NEWPASS2")->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), edit(dialog, u"TX_NEWPASS1"));

        test::press(Qt::Key_Delete);
        test::press(Qt::Key_Return);
        enter({u"  "_qs});
        EXPECT_EQ(m_messages.texts().last(), empty);
        EXPECT_EQ(MatchPassword(passwordOf(u"Sato"_qs), u"PASS1"_qs), PasswordMatch::Right)
            << "still the old password after the refusals";
        EXPECT_TRUE(dialog.isVisible());

        enter({u"Neu-1"_qs, u"Neu-1"_qs});
        EXPECT_EQ(m_messages.texts().last(), u"パスワードを変更しました。");
        EXPECT_EQ(m_messages.shown().last().icon, MsgIcon::Information);
        return dialog.result();
    });
    change->setFocus();
    test::press(Qt::Key_Space);
    EXPECT_EQ(m_messages.texts(),
              (QStringList{wrong, mismatch, empty, u"パスワードを変更しました。"_qs}));
    EXPECT_FALSE(G_LOGINOK) << "changing the password is no login";
    EXPECT_TRUE(passwordOf(u"Sato"_qs).startsWith(u"$argon2id$"_qs));

    // Back in the login: the ID as stored, the password field empty and focused.
    ASSERT_TRUE(test::waitForActive(window));
    EXPECT_EQ(id->text(), u"Sato");
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), password);
    for (const QString& old : {u"Pass1"_qs, u"neu-1"_qs}) {
        type(password, old);
        test::press(Qt::Key_Return);
        EXPECT_FALSE(G_LOGINOK) << old.toStdString();
    }
    type(password, u"Neu-1"_qs);
    test::press(Qt::Key_Return);
    EXPECT_TRUE(G_LOGINOK);
    EXPECT_EQ(G_LOGINID, u"Sato");
}

TEST_F(LoginTest, WindowRetriesUntilRightThenCloses) {
    LoginWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(window.windowTitle(), SYSTEM_TITLE + QStringLiteral("　ログオン"));
    QLineEdit* id = edit(window, u"TX_USERIDXX");
    QLineEdit* password = edit(window, u"TX_PASSWORD");
    ASSERT_TRUE(id && password);
    EXPECT_TRUE(id->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Enter in the ID goes on to the password; it logs in from there.
    type(id, QStringLiteral("sato"));
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), password);
    EXPECT_TRUE(m_messages.shown().isEmpty());

    for (int attempt = 0; attempt < 3; ++attempt) {
        type(id, QStringLiteral("sato"));
        type(password, QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        ASSERT_EQ(m_messages.shown().size(), attempt + 1);
        const MessageRequest& last = m_messages.shown().last();
        EXPECT_EQ(last.text, u"ユーザーIDまたはパスワードに誤りがあります。");
        EXPECT_EQ(last.icon, MsgIcon::Critical);
        EXPECT_EQ(last.title, SYSTEM_TITLE);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(G_LOGINOK);
        // The entries stay; the ID is selected so that typing replaces it.
        EXPECT_EQ(QApplication::focusWidget(), id);
        EXPECT_EQ(id->selectedText(), u"sato");
        EXPECT_EQ(password->text(), u"wrong");
    }
    type(password, QStringLiteral("PASS1"));
    // Enter is the window's key even on the cancel button.
    window.findChild<QPushButton*>(QStringLiteral("BT_CANCELXX"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_TRUE(G_LOGINOK);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(G_LOGINID, u"Sato");
    EXPECT_EQ(G_LOGINNAME, u"佐藤 花子");
    EXPECT_EQ(m_messages.shown().size(), 3);
}

TEST_F(LoginTest, EscCancelButtonAndCloseBoxLeaveLoginFalse) {
    const std::function<void(LoginWindow&)> ways[] = {
        [](LoginWindow& w) { QTest::keyClick(edit(w, u"TX_PASSWORD"), Qt::Key_Escape); },
        [](LoginWindow& w) { w.findChild<QPushButton*>(QStringLiteral("BT_CANCELXX"))->click(); },
        [](LoginWindow& w) { w.close(); },
    };
    for (const auto& cancel : ways) {
        G_LOGINOK = true;
        LoginWindow window;
        window.show();
        type(edit(window, u"TX_USERIDXX"), QStringLiteral("Sato"));
        type(edit(window, u"TX_PASSWORD"), QStringLiteral("Pass1"));
        cancel(window);
        EXPECT_FALSE(G_LOGINOK);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(LoginTest, FocusSelectsTheWholeEntry) {
    LoginWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    QLineEdit* id = edit(window, u"TX_USERIDXX");
    QLineEdit* password = edit(window, u"TX_PASSWORD");
    id->setText(QStringLiteral("Sato"));
    password->setText(QStringLiteral("abc"));
    id->setFocus();
    id->deselect();
    QTest::keyClick(id, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), password);
    EXPECT_EQ(password->selectedText(), u"abc");
    password->setCursorPosition(1);
    id->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(id->selectedText(), u"Sato");
}

} // namespace
} // namespace kvx
