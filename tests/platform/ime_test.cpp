// Width conversion of kana and the reading capture of a name field, driven by the
// input-method events Mozc sends: the kana preedit, the converted candidates, the commit.
#include "ime/ime_read_capture.h"
#include "ime/kana_width.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace kvx {
namespace {

struct WidthCase {
    const char16_t* full;
    const char16_t* half;
};

TEST(KanaWidth, ToHalfWidthKatakana) {
    const WidthCase cases[] = {
        {u"やまだ", u"ﾔﾏﾀﾞ"},           {u"ガギグゲゴ", u"ｶﾞｷﾞｸﾞｹﾞｺﾞ"},
        {u"パピプペポ", u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"}, {u"ヴァイオリン", u"ｳﾞｧｲｵﾘﾝ"},
        {u"ぱっきょー", u"ﾊﾟｯｷｮｰ"},     {u"「ア、イ。」・", u"｢ｱ､ｲ｡｣･"},
        {u"ヶヵヮヰヱ", u"ｹｶﾜｲｴ"},      {u"ＡＢＣ　１２３", u"ABC 123"},
        {u"山田ヤマダ", u"山田ﾔﾏﾀﾞ"},   {u"ﾔﾏﾀﾞ", u"ﾔﾏﾀﾞ"},
    };
    for (const WidthCase& c : cases)
        EXPECT_EQ(toHalfWidthKatakana(QString::fromUtf16(c.full)), QString::fromUtf16(c.half))
            << QString::fromUtf16(c.full).toStdString();
}

TEST(KanaWidth, ToFullWidth) {
    const WidthCase cases[] = {
        {u"ヤマダ", u"ﾔﾏﾀﾞ"},
        {u"ガギグゲゴ", u"ｶﾞｷﾞｸﾞｹﾞｺﾞ"},
        {u"パポ", u"ﾊﾟﾎﾟ"},
        {u"ヴ", u"ｳﾞ"},
        {u"ア゛", u"ｱﾞ"},
        {u"゛ア", u"ﾞｱ"},
        {u"ＡＢＣ　１２３", u"ABC 123"},
        {u"「ッー」", u"｢ｯｰ｣"},
        {u"山田", u"山田"},
    };
    for (const WidthCase& c : cases)
        EXPECT_EQ(toFullWidth(QString::fromUtf16(c.half)), QString::fromUtf16(c.full))
            << QString::fromUtf16(c.half).toStdString();
}

// A name field under capture, and the events an input method sends to it.
class ReadCapture : public ::testing::Test {
protected:
    void SetUp() override {
        reading = QStringLiteral("前の読み");
        StartImeReadCapture(&box, reading);
    }
    void TearDown() override { StopImeReadCapture(); }

    void preedit(const QString& text) {
        QInputMethodEvent event(text, {});
        QApplication::sendEvent(&box, &event);
    }
    void commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&box, &event);
    }
    // Romaji typed one letter at a time, as Mozc shows it.
    void type(std::initializer_list<const char16_t*> preedits) {
        for (const char16_t* p : preedits)
            preedit(QString::fromUtf16(p));
    }

    QLineEdit box;
    QString reading;
};

TEST_F(ReadCapture, StartEmptiesTheReading) {
    EXPECT_EQ(reading, QString());
}

TEST_F(ReadCapture, AConversionAddsTheKanaTypedBeforeIt) {
    type({u"y", u"や", u"やm", u"やま", u"やまd", u"やまだ"});
    preedit(QStringLiteral("山田"));
    commit(QStringLiteral("山田"));
    EXPECT_EQ(reading, QStringLiteral("ﾔﾏﾀﾞ"));
    EXPECT_EQ(box.text(), QStringLiteral("山田")); // the event still reaches the field

    type({u"た", u"たろ", u"たろう"});
    preedit(QStringLiteral("太郎"));
    preedit(QStringLiteral("太朗")); // the next candidate
    commit(QStringLiteral("太朗"));
    EXPECT_EQ(reading, QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"));
}

TEST_F(ReadCapture, AKatakanaCandidateIsAConversion) {
    type({u"は", u"はな"});
    preedit(QStringLiteral("ハナ"));
    commit(QStringLiteral("ハナ"));
    EXPECT_EQ(reading, QStringLiteral("ﾊﾅ"));
}

TEST_F(ReadCapture, TextWithoutConversionAddsNothing) {
    type({u"や", u"やま"});
    commit(QStringLiteral("やま")); // Enter on the kana
    commit(QStringLiteral("abc"));  // committed directly
    EXPECT_EQ(reading, QString());
    EXPECT_EQ(box.text(), QStringLiteral("やまabc"));
}

TEST_F(ReadCapture, PasteAndDeletionAddNothing) {
    QApplication::clipboard()->setText(QStringLiteral("山田"));
    box.setFocus();
    box.paste();
    QTest::keyClick(&box, Qt::Key_Backspace);
    type({u"か", u"かわ"});
    preedit(QString()); // the composition deleted
    commit(QStringLiteral("川"));
    EXPECT_EQ(reading, QString());
    EXPECT_EQ(box.text(), QStringLiteral("山川"));
}

TEST_F(ReadCapture, StopEndsTheCollection) {
    StopImeReadCapture();
    type({u"や", u"やま"});
    preedit(QStringLiteral("山"));
    commit(QStringLiteral("山"));
    EXPECT_EQ(reading, QString());
}

} // namespace
} // namespace kvx
