/*
 * Rewrites calls to Jet's built-in functions as SQL text for SQLite or the server. The name is
 * looked up case-insensitively in a sorted table, and each function checks its argument count. It
 * then builds a call, often to one of the kvx_ functions, or a CASE or coalesce expression,
 * together with the kind of value the result holds. A count that does not fit gives nullopt, while
 * count, sum, avg, max and min accept any count.
 */
#include "jetdb/jet_function_calls.h"

#include <algorithm>
#include <iterator>

namespace kvx::jetdb {

namespace {

enum class Fn {
    Avg,
    Count,
    Date,
    Format,
    GetDate,
    Iif,
    LCase,
    Left,
    Len,
    LTrim,
    Max,
    Mid,
    Min,
    Now,
    Nz,
    Right,
    RTrim,
    Sum,
    ToDate,
    Trim,
    UCase,
    Val,
};

struct FnEntry {
    const char16_t* name;
    Fn fn;
};

// Sorted by name.
constexpr FnEntry kFunctions[] = {
    {u"avg", Fn::Avg},        {u"count", Fn::Count},     {u"date", Fn::Date},
    {u"format", Fn::Format},  {u"getdate", Fn::GetDate}, {u"iif", Fn::Iif},
    {u"lcase", Fn::LCase},    {u"left", Fn::Left},       {u"len", Fn::Len},
    {u"ltrim", Fn::LTrim},    {u"max", Fn::Max},         {u"mid", Fn::Mid},
    {u"min", Fn::Min},        {u"now", Fn::Now},         {u"nz", Fn::Nz},
    {u"right", Fn::Right},    {u"rtrim", Fn::RTrim},     {u"sum", Fn::Sum},
    {u"to_date", Fn::ToDate}, {u"trim", Fn::Trim},       {u"ucase", Fn::UCase},
    {u"val", Fn::Val},
};

// lower_bound relies on kFunctions being sorted in the same case-insensitive order as this
// comparison. The second compare rejects the next larger name when there is no exact match, so
// "lef" is not taken as "left".
std::optional<Fn> functionOf(QStringView name) {
    const auto* found = std::lower_bound(
        std::begin(kFunctions), std::end(kFunctions), name, [](const FnEntry& e, QStringView n) {
            return QStringView(e.name).compare(n, Qt::CaseInsensitive) < 0;
        });
    if (found != std::end(kFunctions) &&
        QStringView(found->name).compare(name, Qt::CaseInsensitive) == 0)
        return found->fn;
    return std::nullopt;
}

// Builds name(a, b, ...) from the argument texts alone, with an empty first field and
// level::kPrimary. No arguments give name().
SqlNode call(const QString& name, const std::vector<SqlNode>& args, ValueKind kind) {
    QString text = name + u'(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += args[i].text;
    }
    text += u')';
    return SqlNode{QString(), text, kind, level::kPrimary};
}

// Keeps a kind only when both agree: Text and Number give Unknown.
ValueKind common(ValueKind a, ValueKind b) {
    return a == b ? a : ValueKind::Unknown;
}

bool argCountIn(const std::vector<SqlNode>& args, size_t least, size_t most) {
    return args.size() >= least && args.size() <= most;
}

} // namespace

std::optional<SqlNode> translateFunctionCall(QStringView name, const std::vector<SqlNode>& args,
                                             SqlTarget target) {
    const std::optional<Fn> fn = functionOf(name);
    if (!fn)
        return std::nullopt;
    const QString written = name.toString();
    const bool server = target == SqlTarget::Server;
    switch (*fn) {
    case Fn::Val:
        if (args.size() == 1)
            return call(QStringLiteral("kvx_val"), args, ValueKind::Number);
        break;
    case Fn::Format:
        if (argCountIn(args, 1, 2))
            return call(QStringLiteral("kvx_format"), args, ValueKind::Text);
        break;
    case Fn::Mid:
        if (argCountIn(args, 2, 3))
            return call(QStringLiteral("substr"), args, ValueKind::Text);
        break;
    case Fn::Left:
        if (args.size() == 2)
            return call(QStringLiteral("substr"),
                        {args[0], SqlNode{{}, QStringLiteral("1")}, args[1]}, ValueKind::Text);
        break;
    case Fn::Right:
        // substr with a negative start counts from the end, so the start is kept at 1 or more.
        if (args.size() == 2) {
            // For "abcde" and 2 the start is 5 - 2 + 1 = 4, giving "de". For 9 the start would be
            // -3 and is raised to 1, giving the whole text. n is wrapped in parentheses so an
            // expression argument subtracts as a whole. The two-value maximum is spelled greatest
            // on the server and max in SQLite.
            const SqlNode start{
                {},
                QStringLiteral("%1(length(%2) - (%3) + 1, 1)")
                    .arg(server ? QStringLiteral("greatest") : QStringLiteral("max"), args[0].text,
                         args[1].text)};
            return call(QStringLiteral("substr"), {args[0], start}, ValueKind::Text);
        }
        break;
    case Fn::Iif:
        if (args.size() == 3) {
            // The three texts are spliced in as written. The kind comes from the two results only,
            // never from the condition.
            return SqlNode{{},
                           QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                               .arg(args[0].text, args[1].text, args[2].text),
                           common(args[1].kind, args[2].kind),
                           level::kPrimary};
        }
        break;
    case Fn::Nz:
        // The server's coalesce wants one type, so its kvx_nz picks the empty value by type
        // and takes a value for Null of another kind.
        if (server && argCountIn(args, 1, 2))
            return call(QStringLiteral("kvx_nz"), args, ValueKind::Unknown);
        // With one argument, Null becomes the empty text, and the kind is Unknown since the result
        // may be text or the original value's kind.
        if (args.size() == 1)
            return call(QStringLiteral("coalesce"), {args[0], SqlNode{{}, QStringLiteral("''")}},
                        ValueKind::Unknown);
        if (args.size() == 2)
            return call(QStringLiteral("coalesce"), args, common(args[0].kind, args[1].kind));
        break;
    case Fn::ToDate:
        if (argCountIn(args, 1, 2))
            return call(QStringLiteral("kvx_todate"), args, ValueKind::Date);
        break;
    case Fn::GetDate:
    case Fn::Now:
        // On the server the current time is LOCALTIMESTAMP(0), whole seconds with no fraction.
        // SQLite goes through kvx_now. Any argument makes the call unknown here.
        if (args.empty() && server)
            return SqlNode{
                {}, QStringLiteral("LOCALTIMESTAMP(0)"), ValueKind::Date, level::kPrimary};
        if (args.empty())
            return call(QStringLiteral("kvx_now"), args, ValueKind::Date);
        break;
    case Fn::Date:
        if (args.empty() && server)
            return SqlNode{{},
                           QStringLiteral("CAST(CURRENT_DATE AS timestamp(0))"),
                           ValueKind::Date,
                           level::kPrimary};
        if (args.empty())
            return call(QStringLiteral("kvx_today"), args, ValueKind::Date);
        break;
    case Fn::UCase:
        if (args.size() == 1)
            return call(QStringLiteral("upper"), args, ValueKind::Text);
        break;
    case Fn::LCase:
        if (args.size() == 1)
            return call(QStringLiteral("lower"), args, ValueKind::Text);
        break;
    case Fn::Len:
        if (args.size() == 1)
            return call(QStringLiteral("length"), args, ValueKind::Number);
        break;
    case Fn::Trim:
    case Fn::LTrim:
    case Fn::RTrim:
        if (args.size() == 1)
            return call(written, args, ValueKind::Text);
        break;
    case Fn::Count:
    case Fn::Sum:
    case Fn::Avg:
        // Aggregates pass through under their written name with any number of arguments; only the
        // result kind is set.
        return call(written, args, ValueKind::Number);
    case Fn::Max:
    case Fn::Min:
        // Max and Min take the kind of a single argument. With several arguments, SQLite's scalar
        // form, the kind is Unknown.
        return call(written, args, args.size() == 1 ? args[0].kind : ValueKind::Unknown);
    }
    return std::nullopt;
}

} // namespace kvx::jetdb
