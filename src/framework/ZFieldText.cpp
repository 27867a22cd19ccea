#include "ZFieldText.h"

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

QString ZFieldCellText(const QSqlQuery& query, int index, const QString& dateFormat, const BoolTexts& boolTexts)
{
    const QVariant v = query.value(index);
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? boolTexts.trueText : boolTexts.falseText;
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0)).toString(QtDateFormat(dateFormat));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QtDateFormat(dateFormat));
    case QMetaType::QString: {
        // SQLite keeps date-times as text in this one layout.
        static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
        const QString s = v.toString();
        if (query.record().field(index).metaType().id() == QMetaType::QString && re.match(s).hasMatch()) {
            QDateTime dt = s.size() == 10 ? QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0))
                                          : QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (dt.isValid())
                return dt.toString(QtDateFormat(dateFormat));
        }
        break;
    }
    default:
        break;
    }
    return FieldText(query, index);
}
