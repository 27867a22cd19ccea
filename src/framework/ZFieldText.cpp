#include "ZFieldText.h"

#include "Money.h"
#include "SqlServices.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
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

namespace {

// A number as PostgreSQL hands numerics over ("-12.5000": at most four
// decimals, no exponent) without its trailing zeros, as Money would write it,
// but without the trip through Money a big fill pays for every cell. Null for
// any other text, which then goes through Money.
QString plainDecimalText(const QString& s)
{
    const qsizetype n = s.size();
    const qsizetype first = n > 0 && s[0] == QLatin1Char('-') ? 1 : 0;
    qsizetype dot = -1;
    for (qsizetype k = first; k < n; ++k) {
        const char16_t c = s[k].unicode();
        if (c == u'.' && dot < 0)
            dot = k;
        else if (c < u'0' || c > u'9')
            return {};
    }
    const qsizetype whole = (dot < 0 ? n : dot) - first;
    if (whole < 1 || whole > 14 || (whole > 1 && s[first] == QLatin1Char('0')) || (dot >= 0 && n - dot - 1 > 4))
        return {};
    qsizetype end = n;
    if (dot >= 0) {
        while (end > dot + 1 && s[end - 1] == QLatin1Char('0'))
            --end;
        if (end == dot + 1)
            end = dot;
    }
    if (first == 1 && end == 2 && s[1] == QLatin1Char('0'))
        return QStringLiteral("0");
    return end == n ? s : s.left(end);
}

// A double as Money::fromVariant reads it (its shortest decimal text, rounded
// half away from zero to four decimals once) and writes it back without
// trailing zeros, in a stack buffer. Null when the whole part is too big for Money.
QString plainDoubleText(double d)
{
    char buf[400];
    const auto written = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (written.ec != std::errc())
        return {};
    const int n = int(written.ptr - buf);
    const bool neg = buf[0] == '-';
    int k = neg ? 1 : 0;
    int64_t whole = 0;
    int digits = 0;
    for (; k < n && buf[k] != '.'; ++k, ++digits)
        whole = whole * 10 + (buf[k] - '0');
    if (digits == 0 || digits > 14)
        return {};
    // Decimal i (1-based), or 0 past the end of the text.
    const auto decimal = [&](int i) { return k + i < n ? buf[k + i] - '0' : 0; };
    int64_t units = whole;
    for (int i = 1; i <= 4; ++i)
        units = units * 10 + decimal(i);
    if (decimal(5) >= 5)
        ++units;
    char out[32];
    char* p = out;
    if (neg && units != 0)
        *p++ = '-';
    p = std::to_chars(p, out + sizeof out, units / Money::Scale).ptr;
    if (int64_t frac = units % Money::Scale) {
        *p++ = '.';
        for (int64_t unit = Money::Scale / 10; unit > 0 && frac > 0; unit /= 10) {
            *p++ = char('0' + frac / unit);
            frac %= unit;
        }
    }
    return QString::fromLatin1(out, p - out);
}

} // namespace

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
    case QMetaType::Float: {
        const QString plain = std::isfinite(v.toDouble()) ? plainDoubleText(v.toDouble()) : QString();
        return plain.isNull() ? Money::fromVariant(v).toPlainString() : plain;
    }
    case QMetaType::QString: {
        const QString s = v.toString();
        // PostgreSQL hands numerics over as exact text.
        if (fieldType == QMetaType::Double) {
            const QString plain = plainDecimalText(s);
            return plain.isNull() ? Money::fromVariant(v).toPlainString() : plain;
        }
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
