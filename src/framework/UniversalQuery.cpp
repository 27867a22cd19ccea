/*
 * Builds one bound SQL condition, and a Chinese text to match, from a chosen field, operator and
 * value. LoadFields can read a layout's fields for setFields; addLine then picks one by index and
 * appends the line to m_parts and m_chinese in step, with a joiner entry before each line but the
 * first. result glues the parts together. Column names stand in the SQL as text and are screened
 * on loading, while typed values travel as parameters.
 */
#include "UniversalQuery.h"

#include "DbSession.h"
#include "Dialect.h"
#include "FindConditionBuilder.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlServices.h"

#include <QDateTime>

namespace {

// Suggestions offers both words beside the warehouse codes, and addLine binds them as LocateType,
// so they must equal the stored type texts exactly.
const QString kSelfRun = QStringLiteral("自营店");
const QString kFranchise = QStringLiteral("加盟店");

QList<ConditionField> layoutFields(const QString& frmId)
{
    QList<ConditionField> fields;
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q,
                      QStringLiteral("SELECT FieldDes, FieldNM, FieldNMCondition, FieldType, ShowOrder FROM FormStyle"
                                     " WHERE FrmID = ? AND IsCondition = 1 AND COALESCE(FieldNMCondition, '') <> ''"
                                     " AND COALESCE(FieldType, '') <> '' ORDER BY ShowOrder, ID"),
                      {frmId}))
        return fields;
    while (q.next()) {
        // FieldType is trimmed and upper-cased because addLine compares it exactly; a stored "d"
        // would otherwise be taken for a number field.
        ConditionField f{FieldText(q, 0), FieldText(q, 1), FieldText(q, 2).trimmed(),
                         FieldText(q, 3).trimmed().toUpper(), FieldText(q, 4).toInt()};
        // The column goes into the statement as it stands, so only plain names pass.
        if (IsConditionFieldName(f.FieldNMCondition))
            fields << f;
    }
    return fields;
}

bool isLikeOperator(const QueryOperator& op)
{
    return op.sql.trimmed().compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
}

QString castText(const QString& field)
{
    return RequireSession().dialect().castText(field);
}

void badValue()
{
    ShowMsgBox(QStringLiteral("请输入正确的条件值"), MB_OK | MB_ICONWARNING);
}

} // namespace

namespace UniversalQueryData {

// The position here is addLine's operatorIndex. The last three share the SQL word Like and differ
// only by title, which addLine compares to place the wildcards, so a changed title must change
// there too.
const QList<QueryOperator>& Operators()
{
    static const QList<QueryOperator> ops{
        {QStringLiteral("等于"), QStringLiteral("=")},
        {QStringLiteral("不等于"), QStringLiteral("<>")},
        {QStringLiteral("大于"), QStringLiteral(">")},
        {QStringLiteral("大于等于"), QStringLiteral(">=")},
        {QStringLiteral("小于"), QStringLiteral("<")},
        {QStringLiteral("小于等于"), QStringLiteral("<=")},
        {QStringLiteral("前部分等于"), QStringLiteral(" Like ")},
        {QStringLiteral("后部分等于"), QStringLiteral(" Like ")},
        {QStringLiteral("包含"), QStringLiteral(" Like ")},
    };
    return ops;
}

QList<ConditionField> LoadFields(const QString& frmId, const QString& selectPart)
{
    QList<ConditionField> fields = layoutFields(frmId);
    // A plain substring search, so a longer name containing MMF also brings the goods fields in.
    // frmMat itself is excepted, or its fields would be listed twice.
    if (selectPart.toUpper().contains(QLatin1String("MMF")) &&
        frmId.trimmed().toUpper() != QLatin1String("FRMMAT"))
        fields += layoutFields(QStringLiteral("frmMat"));
    return fields;
}

// Later matches replace earlier ones: for "MMF.SeriesID" the distinct goods values are read first,
// then give way to the "code->name" list when the Series table is known. A column without a table
// prefix skips the distinct-value step.
QStringList Suggestions(const ConditionField& field)
{
    QStringList items;
    if (field.FieldType == QLatin1String("B"))
        return {QStringLiteral("是"), QStringLiteral("否")};
    const QString c = field.FieldNMCondition;
    const QString upper = c.toUpper();
    const QString table = c.contains(QLatin1Char('.')) ? c.section(QLatin1Char('.'), 0, 0) : QString();
    const QString column = c.section(QLatin1Char('.'), -1);
    for (const QString& t : {QStringLiteral("MMF"), QStringLiteral("Customer"), QStringLiteral("Provider")}) {
        if (table.compare(t, Qt::CaseInsensitive) == 0 && IsKnownColumn(t, column)) {
            items.clear();
            FillComboFromSQL(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1").arg(c, t), {}, items);
        }
    }
    if (upper.contains(QLatin1String("SERIES")) && IsKnownColumn(QStringLiteral("Series"), QStringLiteral("SeriesID"))) {
        items.clear();
        FillComboFromSQL(QStringLiteral("SELECT RTRIM(SeriesID) || '->' || RTRIM(COALESCE(Name, '')) FROM Series"
                                        " ORDER BY SeriesID"),
                         {}, items);
    }
    if (upper.contains(QLatin1String("LOCATE"))) {
        items.clear();
        FillComboFromSQL(QStringLiteral("SELECT RTRIM(LocateID) || '->' || RTRIM(COALESCE(Name, '')) FROM Locate"
                                        " ORDER BY LocateID"),
                         {}, items);
        items << kSelfRun << kFranchise;
    }
    return items;
}

// Text parameters are quoted with inner quotes doubled, so O'Neil becomes 'O''Neil', while Int and
// LongLong values stand bare. A "?" left over after the last parameter is kept as it is.
QString DisplaySql(const SqlCondition& c)
{
    QString out;
    int next = 0;
    for (const QChar ch : c.sql) {
        if (ch != QLatin1Char('?') || next >= c.params.size()) {
            out += ch;
            continue;
        }
        const QVariant& v = c.params[next++];
        const bool number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
        out += number ? v.toString()
                      : QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                            QLatin1Char('\'');
    }
    return out;
}

} // namespace UniversalQueryData

// The first arrow counts: "A01->Main" gives "A01". Only text without an arrow is trimmed.
QString UniversalQuery::ValueOf(const QString& text)
{
    const int arrow = text.indexOf(QStringLiteral("->"));
    return arrow >= 0 ? text.left(arrow) : text.trimmed();
}

int UniversalQuery::fieldOfTitle(const QString& title) const
{
    // The strict "<" keeps the earlier field on a tie: for equal titles with ShowOrder 3, 1, 1 the
    // result is the second.
    int best = -1;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].FieldDes == title && (best < 0 || m_fields[i].ShowOrder < m_fields[best].ShowOrder))
            best = i;
    return best;
}

UniversalQuery::AddResult UniversalQuery::addLine(int fieldIndex, int operatorIndex, const QString& valueText,
                                                  const QDate& dateValue, Joiner joiner)
{
    if (fieldIndex < 0 || fieldIndex >= m_fields.size()) {
        ShowMsgBox(QStringLiteral("请选择字段"), MB_OK | MB_ICONWARNING);
        return AddResult::NoField;
    }
    const ConditionField& f = m_fields[fieldIndex];
    const QString& type = f.FieldType;
    // Dates take their value from dateValue, and a text field may be tested for being empty (shown
    // as 空); the other types need typed text.
    if (type != QLatin1String("D") && type != QLatin1String("S") && valueText.trimmed().isEmpty()) {
        badValue();
        return AddResult::BadValue;
    }
    const QList<QueryOperator>& ops = UniversalQueryData::Operators();
    // An index out of range is clamped: -1 gives 等于, 99 gives 包含.
    const QueryOperator& op = ops[qBound(0, operatorIndex, int(ops.size()) - 1)];
    const QString v = ValueOf(valueText);
    // With % as the wildcard, "ab" becomes "ab%" for 前部分等于, "%ab" for 后部分等于 and "%ab%" for 包含.
    const QString lead = (op.title == QStringLiteral("后部分等于") || op.title == QStringLiteral("包含"))
                             ? gSettings.LikeWildcard : QString();
    const QString trail = (op.title == QStringLiteral("前部分等于") || op.title == QStringLiteral("包含"))
                              ? gSettings.LikeWildcard : QString();
    const QString& c = f.FieldNMCondition;
    const bool like = isLikeOperator(op);
    // The typed text is matched literally; only the operator's own wildcards count.
    auto likeLine = [&](const QString& column, const QString& text) {
        return LikeCondition(column, lead + LikeLiteral(text) + trail);
    };
    // Compared as text on every engine when a pattern is asked of a non-text column.
    auto patternLine = [&](const QString& text) { return likeLine(castText(c), text); };
    auto compareLine = [&](const QVariant& value, const QString& placeholder = QStringLiteral("?")) {
        return SqlCondition(c + QLatin1Char(' ') + op.sql.trimmed() + QLatin1Char(' ') + placeholder, {value});
    };

    SqlCondition line;
    QString shown = v;
    if (type == QLatin1String("S")) {
        if (v == kSelfRun || v == kFranchise)
            line = SqlCondition(c + QStringLiteral(" IN (SELECT LocateID FROM Locate WHERE LocateType = ?)"), {v});
        else
            line = like ? likeLine(c, v) : compareLine(v);
        if (v.isEmpty())
            shown = QStringLiteral("空");
    } else if (type == QLatin1String("D")) {
        const QDate d = dateValue.isValid() ? dateValue : QDate::currentDate();
        shown = d.toString(Formats::Date);
        // The bound value is midnight, so ">=" takes in the whole day and "<" stops before it.
        line = like ? patternLine(shown) : compareLine(QDateTime(d, QTime(0, 0)));
    } else if (type == QLatin1String("B")) {
        const int b = v == QStringLiteral("是") ? 1 : 0;
        line = like ? patternLine(QString::number(b)) : compareLine(b);
    } else {
        // Checked ahead of the operator, so text that gives no number is refused under Like too,
        // and before anything is appended.
        const QVariant n = NumberBindValue(v);
        if (!n.isValid()) {
            badValue();
            return AddResult::BadValue;
        }
        line = like ? patternLine(v) : compareLine(n, NumberPlaceholder(n));
    }
    if (line.params.size() == 1)
        line.params[0] = BindableValue(line.params[0]);

    // The joiner is stored as an entry of its own, so two lines make three entries; for the first
    // line the argument has no effect.
    if (!m_parts.isEmpty()) {
        m_parts << SqlCondition(joiner == Joiner::And ? QStringLiteral(" and ") : QStringLiteral(" or "));
        m_chinese << (joiner == Joiner::And ? QStringLiteral(" 并且 ") : QStringLiteral(" 或者 "));
    }
    m_parts << line;
    m_chinese << f.FieldDes + op.title + shown;
    return AddResult::Added;
}

// Both lists must empty together, as addLine looks at m_parts alone to decide on a joiner. The
// fields stay, so new lines can follow at once.
void UniversalQuery::clear()
{
    m_parts.clear();
    m_chinese.clear();
}

// Joiners have no parameters and pass through DisplaySql unchanged, so the entries pair one to one
// with chineseLines.
QStringList UniversalQuery::conditionLines() const
{
    QStringList lines;
    for (const SqlCondition& p : m_parts)
        lines << UniversalQueryData::DisplaySql(p);
    return lines;
}

// Parameters are appended in the order of their placeholders. Lines get no brackets of their own,
// so "a or b and c" means a or (b and c); the outer pair keeps an "or" from mixing with conditions
// joined on outside.
SqlCondition UniversalQuery::result() const
{
    SqlCondition r;
    for (const SqlCondition& p : m_parts) {
        r.sql += p.sql;
        r.params += p.params;
    }
    if (r.isEmpty())
        return {};
    r.sql = QLatin1Char('(') + r.sql + QLatin1Char(')');
    return r;
}
