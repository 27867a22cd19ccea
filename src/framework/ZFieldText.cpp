#include "ZFieldText.h"

#include "Money.h"
#include "SqlServices.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

QString QtDateFormat(const QString& f)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        int n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        QString run(n, c);
        if (c == QLatin1Char('m')) {
            run = afterHour ? QString(n, QLatin1Char('m')) : QString(n, QLatin1Char('M'));
        } else if (c == QLatin1Char('n')) {
            run = QString(n, QLatin1Char('m'));
        } else if (c == QLatin1Char('h')) {
            run = QString(n, QLatin1Char('H'));
            afterHour = true;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d') || c == QLatin1Char('s')) {
            if (c != QLatin1Char('s'))
                afterHour = false;
        } else {
            run = f.mid(i, n);
        }
        out += run;
        i += n;
    }
    return out;
}

ZFieldReader::ZFieldReader(const QSqlQuery& query, const QString& dateFormat, const BoolTexts& boolTexts)
    : m_query(query)
    , m_qtDateFormat(QtDateFormat(dateFormat))
    , m_bool(boolTexts)
{
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        m_fieldTypes.append(rec.field(i).metaType().id());
}

QString ZFieldReader::text(int index) const
{
    const QVariant v = m_query.value(index);
    if (v.isNull() || !v.isValid())
        return QString();
    const int fieldType = m_fieldTypes.value(index, QMetaType::UnknownType);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? m_bool.trueText : m_bool.falseText;
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0)).toString(m_qtDateFormat);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(m_qtDateFormat);
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromVariant(v).toPlainString();
    case QMetaType::QString: {
        const QString s = v.toString();
        // PostgreSQL hands numerics over as exact text.
        if (fieldType == QMetaType::Double)
            return Money::fromVariant(v).toPlainString();
        // SQLite keeps date-times as text in this one layout.
        if ((s.size() == 10 || s.size() == 19) && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
            static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
            if (re.match(s).hasMatch()) {
                const QDateTime dt = s.size() == 10 ? QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0))
                                                    : QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (dt.isValid())
                    return dt.toString(m_qtDateFormat);
            }
        }
        return s;
    }
    default:
        return FieldText(m_query, index);
    }
}

QString ZFieldCellText(const QSqlQuery& query, int index, const QString& dateFormat, const BoolTexts& boolTexts)
{
    return ZFieldReader(query, dateFormat, boolTexts).text(index);
}
