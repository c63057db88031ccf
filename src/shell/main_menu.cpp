#include "main_menu.h"

#include "messages/message_box.h"
#include "startup.h"
#include "zulcom/session_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kvx {

namespace {

const char16_t* const kMenuCaptions[] = {u"顧客管理",   u"フロント会計", u"帳票印刷",
                                         u"マスタ保守", u"データ復旧",   u"システム終了"};
constexpr int kRestoreButton = 4;
constexpr int kExitButton = 5;

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

FR_MAINMENU::FR_MAINMENU(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FR_MAINMENU"));
    setWindowTitle(SYSTEM_TITLE);

    LB_SYSTITLE = namedLabel(QStringLiteral("LB_SYSTITLE"), SYSTEM_TITLE, this);
    LB_SYSTITLE->setAlignment(Qt::AlignCenter);
    LB_LOGINTTL =
        namedLabel(QStringLiteral("LB_LOGINTTL"), QStringLiteral("ログインユーザー"), this);
    LB_LOGINUSR = namedLabel(QStringLiteral("LB_LOGINUSR"), QString(), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LB_SYSTITLE);
    auto* login = new QHBoxLayout;
    login->addStretch();
    login->addWidget(LB_LOGINTTL);
    login->addWidget(LB_LOGINUSR);
    layout->addLayout(login);
    for (int i = 0; i < int(std::size(kMenuCaptions)); ++i) {
        auto* button = new QPushButton(QString::fromUtf16(kMenuCaptions[i]), this);
        button->setObjectName(QStringLiteral("BT_MENUITEM_%1").arg(i));
        layout->addWidget(button, 0, Qt::AlignHCenter);
        BT_MENUITEM.append(button);
    }
    layout->addStretch();

    connect(BT_MENUITEM[kExitButton], &QPushButton::clicked, this, &QWidget::close);
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, &QWidget::close);
}

bool FR_MAINMENU::load() {
    WriteStartupSettings();
    switch (InitMainSession(*this)) {
    case SessionStart::OtherInstanceRunning:
        return false;
    case SessionStart::NoDatabase:
        LB_LOGINTTL->hide();
        LB_LOGINUSR->hide();
        for (int i = 0; i < kRestoreButton; ++i)
            BT_MENUITEM[i]->setEnabled(false);
        break;
    case SessionStart::Ready:
        if (SystemSettings.NINSYO != QStringLiteral("1")) {
            LB_LOGINTTL->hide();
            LB_LOGINUSR->hide();
        }
        break;
    }
    return true;
}

} // namespace kvx
