#include "bookings/booking_layout.h"

#include "ini/profile_document.h"
#include "zulcom/app_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvx {

namespace {

const QString kFileSection = QStringLiteral("ファイル");
const QString kColumnSection = QStringLiteral("列");
const QString kStateSection = QStringLiteral("状態");
const QString kPlanSection = QStringLiteral("プラン");

struct FieldName {
    BookingField field;
    const char16_t* name;
};

const FieldName kFieldNames[] = {
    {BookingField::Site, u"サイト"},
    {BookingField::Number, u"予約番号"},
    {BookingField::State, u"状態"},
    {BookingField::Name, u"氏名"},
    {BookingField::Reading, u"カナ"},
    {BookingField::Telephone, u"電話"},
    {BookingField::Mail, u"メール"},
    {BookingField::PostNo, u"郵便番号"},
    {BookingField::Address, u"住所"},
    {BookingField::CheckIn, u"チェックイン"},
    {BookingField::CheckOut, u"チェックアウト"},
    {BookingField::Nights, u"泊数"},
    {BookingField::Night, u"宿泊日"},
    {BookingField::Adults, u"大人"},
    {BookingField::Children, u"子供"},
    {BookingField::Plan, u"プラン"},
    {BookingField::Amount, u"料金"},
    {BookingField::Paid, u"事前決済"},
    {BookingField::Note, u"備考"},
};

std::optional<BookingField> fieldNamed(const QString& name) {
    for (const FieldName& f : kFieldNames) {
        if (name == QStringView(f.name))
            return f.field;
    }
    return std::nullopt;
}

bool isItemId(const QString& text) {
    return text.size() == 6 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A list in a value: words separated by "," or "、".
QStringList words(const QString& value) {
    QStringList list;
    for (const QString& word : QString(value).replace(u'、', u',').split(u',')) {
        if (!word.trimmed().isEmpty())
            list << word.trimmed();
    }
    return list;
}

class LayoutParser {
public:
    LayoutParser(const QString& path, BookingLayout& layout) : m_path(path), m_layout(layout) {}

    // The problem of line lineNo ("" when it is right).
    QString keyLine(const ProfileLine& line, int lineNo) {
        // A key given twice would be read as the last one without a word: the inn would not
        // know which line counts.
        const QString sectionKey = line.section + u'\n' + line.key;
        if (const int earlier = m_keyLines.value(sectionKey); earlier > 0)
            return QStringLiteral("「%1」は %2 行目にもあります。").arg(line.key).arg(earlier);
        m_keyLines.insert(sectionKey, lineNo);
        m_lineNo = lineNo;
        if (line.section == kFileSection)
            return fileKey(line.key, line.value);
        if (line.section == kColumnSection)
            return columnKey(line.key, line.value);
        if (line.section == kStateSection)
            return stateKey(line.key, line.value);
        if (line.section == kPlanSection)
            return planKey(line.key, line.value);
        return QStringLiteral("[%1] は取込設定の区分ではありません（[ファイル] [列] [状態] "
                              "[プラン] のいずれかです）。")
            .arg(line.section);
    }

    QString at(int lineNo, const QString& problem) const {
        return QStringLiteral("取込設定 %1 の %2 行目: %3").arg(m_path).arg(lineNo).arg(problem);
    }
    QString whole(const QString& problem) const {
        return QStringLiteral("取込設定 %1: %2").arg(m_path, problem);
    }

private:
    QString fileKey(const QString& key, const QString& value) {
        if (key == u"文字コード") {
            const QString v = value.toUpper().remove(u'-').remove(u'_');
            if (v == u"UTF8")
                m_layout.encoding = FileEncoding::Utf8;
            else if (v == u"SHIFTJIS" || v == u"SJIS" || v == u"CP932" || v == u"MS932")
                m_layout.encoding = FileEncoding::ShiftJis;
            else
                return QStringLiteral("文字コードは UTF-8 か Shift_JIS です（「%1」）。")
                    .arg(value);
        } else if (key == u"区切り") {
            const QString v = value.toUpper();
            if (v == u"TAB")
                m_layout.delimiter = u'\t';
            else if (value.size() == 1 && value != u"\"" && value.at(0).isPrint())
                m_layout.delimiter = value.at(0);
            else
                return QStringLiteral("区切りは 1 文字か TAB です（「%1」）。").arg(value);
        } else if (key == u"見出し行") {
            bool ok = false;
            const int row = value.toInt(&ok);
            if (!ok || row < 0)
                return QStringLiteral("見出し行は行番号か 0（見出しなし）です（「%1」）。")
                    .arg(value);
            m_layout.headingRow = row;
        } else if (key == u"日付形式") {
            m_layout.dateFormats = words(value);
            if (m_layout.dateFormats.isEmpty())
                return QStringLiteral("日付形式がありません（例: yyyy/M/d, yyyyMMdd）。");
        } else if (key == u"1行1泊") {
            if (value != u"0" && value != u"1")
                return QStringLiteral("1行1泊は 0 か 1 です（「%1」）。").arg(value);
            m_layout.perNight = value == u"1";
        } else if (key == u"料金") {
            if (value == u"合計")
                m_layout.amountKind = AmountKind::Total;
            else if (value == u"1泊")
                m_layout.amountKind = AmountKind::PerNight;
            else
                return QStringLiteral("料金は 合計 か 1泊 です（「%1」）。").arg(value);
        } else if (key == u"サイト") {
            m_layout.site = value;
        } else if (key == u"送客区分") {
            bool ok = false;
            value.toInt(&ok);
            if (!ok)
                return QStringLiteral("送客区分は番号です（「%1」）。").arg(value);
            m_layout.usageClassId = value;
        } else if (key == u"予約金項目") {
            if (!isItemId(value))
                return QStringLiteral("予約金項目は 6 桁の項目IDです（「%1」）。").arg(value);
            m_layout.depositItem = value;
        } else {
            return QStringLiteral("[ファイル] に「%1」という設定はありません。").arg(key);
        }
        return {};
    }

    QString columnKey(const QString& key, const QString& value) {
        const std::optional<BookingField> field = fieldNamed(key);
        if (!field)
            return QStringLiteral("[列] に「%1」という項目はありません。").arg(key);
        if (value.isEmpty())
            return {}; // not in this site's file
        ColumnRef column;
        if (value.startsWith(u'#')) {
            bool ok = false;
            column.position = value.mid(1).toInt(&ok);
            if (!ok || column.position < 1)
                return QStringLiteral("列の番号は #1 からです（「%1」）。").arg(value);
        } else {
            column.heading = value;
        }
        m_layout.columns[*field] = column;
        return {};
    }

    QString stateKey(const QString& key, const QString& value) {
        BookingState state;
        if (key == u"新規")
            state = BookingState::New;
        else if (key == u"変更")
            state = BookingState::Changed;
        else if (key == u"取消")
            state = BookingState::Cancelled;
        else
            return QStringLiteral("[状態] は 新規・変更・取消 です（「%1」）。").arg(key);
        for (const QString& word : words(value)) {
            if (const int earlier = m_stateLines.value(word); earlier > 0)
                return QStringLiteral("状態の言葉「%1」は %2 行目にもあります。")
                    .arg(word)
                    .arg(earlier);
            m_stateLines.insert(word, m_lineNo);
            m_layout.states.insert(word, state);
        }
        return {};
    }

    QString planKey(const QString& key, const QString& value) {
        const QStringList items = value.split(u'/');
        PlanItems plan{items.value(0).trimmed(), items.value(1).trimmed()};
        if (items.size() > 2 || !isItemId(plan.adultItem) ||
            (items.size() == 2 && !isItemId(plan.childItem)))
            return QStringLiteral("プランの項目は 6 桁の宿泊項目ID（子供用は / の後）です"
                                  "（「%1」）。")
                .arg(value);
        m_layout.plans.insert(key, plan);
        return {};
    }

    QString m_path;
    BookingLayout& m_layout;
    int m_lineNo = 0;
    QHash<QString, int> m_keyLines;   // section and key → the line giving it
    QHash<QString, int> m_stateLines; // a site's word → the line mapping it
};

} // namespace

QString BookingFieldName(BookingField field) {
    for (const FieldName& f : kFieldNames) {
        if (f.field == field)
            return QString::fromUtf16(f.name);
    }
    return {};
}

QString BookingLayoutFolder() {
    return appFolder() + QStringLiteral("import/");
}

QStringList BookingLayoutNames() {
    QStringList names;
    for (const QFileInfo& file :
         QDir(BookingLayoutFolder())
             .entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
        names << file.completeBaseName();
    return names;
}

LayoutRead ReadBookingLayout(const QString& name) {
    return ReadBookingLayoutFile(BookingLayoutFolder() + name + QStringLiteral(".ini"));
}

LayoutRead ReadBookingLayoutFile(const QString& path) {
    BookingLayout layout;
    layout.name = QFileInfo(path).completeBaseName();
    LayoutParser parser(path, layout);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {
            std::nullopt,
            parser.whole(QStringLiteral("ファイルを開けません（%1）。").arg(file.errorString()))};
    const ProfileDocument doc = ProfileDocument::fromBytes(file.readAll());
    if (doc.textError() != ProfileTextError::None)
        return {std::nullopt,
                parser.whole(QStringLiteral("UTF-8 か Shift_JIS のテキストではありません。"))};
    const QList<ProfileLine> lines = doc.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ProfileLine& line = lines[i];
        QString problem;
        switch (line.kind) {
        case ProfileLine::Kind::Key:
            problem = parser.keyLine(line, int(i + 1));
            break;
        case ProfileLine::Kind::BrokenSection:
            problem = QStringLiteral("区分の見出しに「]」がありません。");
            break;
        case ProfileLine::Kind::Stray:
            problem = QStringLiteral("「項目=値」の形ではありません。");
            break;
        default:
            break;
        }
        if (!problem.isEmpty())
            return {std::nullopt, parser.at(int(i + 1), problem)};
    }

    QStringList missing;
    const auto need = [&](BookingField field) {
        if (!layout.columns.contains(field))
            missing << BookingFieldName(field);
    };
    need(BookingField::Number);
    need(BookingField::Name);
    need(BookingField::Adults);
    need(BookingField::Plan);
    if (layout.perNight) {
        need(BookingField::Night);
    } else {
        need(BookingField::CheckIn);
        if (!layout.columns.contains(BookingField::CheckOut) &&
            !layout.columns.contains(BookingField::Nights))
            missing << QStringLiteral("チェックアウト（または泊数）");
    }
    if (layout.site.isEmpty() && !layout.columns.contains(BookingField::Site))
        missing << QStringLiteral("サイト（[列] か [ファイル] に）");
    if (!missing.isEmpty())
        return {
            std::nullopt,
            parser.whole(QStringLiteral("%1 の列が設定されていません。").arg(missing.join(u'、')))};
    if (layout.columns.contains(BookingField::State) && layout.states.isEmpty())
        return {std::nullopt,
                parser.whole(QStringLiteral("状態の列がありますが [状態] の言葉がありません。"))};
    if (layout.plans.isEmpty())
        return {std::nullopt, parser.whole(QStringLiteral("[プラン] に項目がありません。"))};
    bool byHeading = false;
    for (const ColumnRef& column : std::as_const(layout.columns))
        byHeading = byHeading || !column.heading.isEmpty();
    if (byHeading && layout.headingRow == 0)
        return {std::nullopt, parser.whole(QStringLiteral("見出し行が 0 のときは列を #番号 で"
                                                          "指定してください。"))};
    return {layout, {}};
}

} // namespace kvx
