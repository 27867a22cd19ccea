#pragma once
// A built-in print layout filled with sample rows: the fields its bands name,
// by dataset, each with a value a print of the field could meet, and the
// memos a window fills when it prints. The checks over every registered
// layout print these.

#include "Report.h"
#include "ReportTables.h"

#include <QMap>
#include <QRegularExpression>
#include <functional>

namespace LayoutSamples {

inline const QRegularExpression& amountPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(^-?\d[\d,]*(\.\d+)?$)"));
    return re;
}

inline bool matches(const QString& name, const char* pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption)
        .match(name)
        .hasMatch();
}

// A value a print of the field could meet: amounts of six digits, prices of
// four, quantities of four, sizes of two.
inline QString sampleValue(const QString& field, int decimals)
{
    const bool size = matches(field, R"(^size|^Size(One|Two|Three|Four|Five|Six)?\d+$|^S\d+$)");
    const bool amount = matches(field, "金额|合计|Total|Money|额|款$|Balance|Sum");
    const bool price = matches(field, "价|Price|Rate|折");
    const bool qty = matches(field, "数量|Qty|数|件|Count");
    if (decimals == 0 || (decimals < 0 && (qty || size)))
        return size ? QStringLiteral("12") : QStringLiteral("1234");
    if (decimals > 0 || amount || price) {
        const QString whole = amount ? QStringLiteral("123456") : QStringLiteral("1234");
        const int d = decimals > 0 ? decimals : 2;
        return whole + QLatin1Char('.') + QStringLiteral("5678").left(d);
    }
    if (matches(field, "日期|Date"))
        return QStringLiteral("2026-12-16");
    if (matches(field, "条码|Barcode|BarCode"))
        return QStringLiteral("6901234567892");
    return QStringLiteral("样品AB12");
}

// The fields the template reads, by dataset, in the order the bands name them.
struct SampleData {
    QStringList datasets;
    QMap<QString, QMap<QString, int>> fields;  // dataset -> field -> decimals (-1 none)

    // A dataset a band prints once per row, even with no field of it named.
    void addDataset(const QString& dataset)
    {
        if (!datasets.contains(dataset))
            datasets << dataset;
    }

    void add(const QString& dataset, const QString& field, int decimals)
    {
        addDataset(dataset);
        QMap<QString, int>& m = fields[dataset];
        m[field] = std::max(m.value(field, -1), decimals);
    }
};

inline QStringList expressions(const QString& text)
{
    QStringList out;
    int i = 0;
    while ((i = int(text.indexOf(QLatin1Char('['), i))) >= 0) {
        bool quoted = false;
        int k = i + 1;
        for (; k < text.size(); ++k) {
            if (text[k] == QLatin1Char('"'))
                quoted = !quoted;
            else if (text[k] == QLatin1Char(']') && !quoted)
                break;
        }
        if (k >= text.size())
            break;
        out << text.mid(i + 1, k - i - 1);
        i = k + 1;
    }
    return out;
}

inline SampleData sampleFields(const RptTemplate& t)
{
    SampleData s;
    const QString first = [&] {
        for (const RptBand& b : t.pages.value(0).bands)
            if (!b.dataset.isEmpty())
                return b.dataset;
        return QStringLiteral("Query1");
    }();
    static const QRegularExpression qualified(QStringLiteral(R"re(^\s*([^."]+)\.\s*"?([^"]+)"?\s*$)re"));
    QString master = first;
    for (const RptBand& b : t.pages.value(0).bands) {
        if (b.type == RptBandType::MasterData && !b.dataset.isEmpty())
            master = b.dataset;
        // Linked rows print under their master row: both sides carry the key.
        if (b.type == RptBandType::DetailData && !b.masterField.isEmpty() && !b.linkField.isEmpty()) {
            s.add(master, b.masterField, -1);
            s.add(b.dataset, b.linkField, -1);
        }
        const bool rows = b.type == RptBandType::MasterData || b.type == RptBandType::DetailData ||
                          b.type == RptBandType::MasterHeader || b.type == RptBandType::GroupHeader ||
                          b.type == RptBandType::GroupFooter || b.type == RptBandType::Summary ||
                          b.type == RptBandType::PageFooter;
        const QString own = b.dataset.isEmpty() ? first : b.dataset;
        if (!b.dataset.isEmpty() && (b.type == RptBandType::MasterData || b.type == RptBandType::DetailData))
            s.addDataset(b.dataset);
        for (const RptObject& o : b.objects)
            for (QString e : expressions(o.text)) {
                int decimals = -1;
                if (const int bar = int(e.lastIndexOf(QLatin1Char('|'))); bar > 0) {
                    bool ok = false;
                    const int d = e.mid(bar + 1).toInt(&ok);
                    if (ok) {
                        decimals = d;
                        e = e.left(bar);
                    }
                }
                e = e.trimmed();
                if (e.startsWith(QStringLiteral("SUM("), Qt::CaseInsensitive) && e.endsWith(QLatin1Char(')')))
                    e = e.mid(4, e.size() - 5).trimmed();
                if (e.compare(QStringLiteral("COUNT"), Qt::CaseInsensitive) == 0 || e.contains(QLatin1Char('#')) ||
                    e.compare(QStringLiteral("TOTALPAGES"), Qt::CaseInsensitive) == 0 ||
                    e.compare(QStringLiteral("DATE"), Qt::CaseInsensitive) == 0 ||
                    e.compare(QStringLiteral("TIME"), Qt::CaseInsensitive) == 0)
                    continue;
                if (e.startsWith(QLatin1Char('"')) && e.endsWith(QLatin1Char('"')) && e.size() > 1)
                    e = e.mid(1, e.size() - 2);
                if (auto m = qualified.match(e); m.hasMatch() && !e.startsWith(QLatin1Char('"')))
                    s.add(m.captured(1).trimmed(), m.captured(2).trimmed(), decimals);
                else if (rows)
                    s.add(own, e, decimals);
            }
    }
    return s;
}

// A text a window could fill the memo with.
inline QString sampleMemo(const QString& name)
{
    if (matches(name, "BigTotal"))
        return QStringLiteral("壹拾贰万叁仟肆佰伍拾陆元柒角捌分");
    if (matches(name, "Date"))
        return QStringLiteral("2026-12-16");
    if (matches(name, "Qty|Sum|Pack|Count"))
        return QStringLiteral("1234");
    if (matches(name, "Total|Money|MEMO1[0-9]|MEMO2[0-4]"))
        return QStringLiteral("123456.78");
    return QStringLiteral("样品AB12");
}

// Long real texts: a goods name of 30 characters, a 21-character code, a
// customer of 17 characters; other texts as long as the name. Numbers, dates
// and barcodes as sampleValue has them.
inline const QString LongName = QStringLiteral("女士羊绒混纺双面呢大衣中长款加厚保暖修身翻领系带外套秋冬新款");
inline const QString LongCode = QStringLiteral("KKV2026AW-COAT-BLK-XL");
inline const QString LongCustomer = QStringLiteral("华东服饰贸易有限公司上海第一分公司");

inline QString longText(const QString& name)
{
    if (matches(name, "Customer|客户|Client|Provider|供应商|Supplier|Shop|门店|单位"))
        return LongCustomer;
    if (matches(name, "Code|ID$|号|Size"))
        return LongCode;
    return LongName;
}

inline QString longValue(const QString&, const QString& field, int decimals)
{
    const QString v = sampleValue(field, decimals);
    return v == QStringLiteral("样品AB12") ? longText(field) : v;
}

inline QString longMemo(const QString& name)
{
    const QString v = sampleMemo(name);
    return v == QStringLiteral("样品AB12") ? longText(name) : v;
}

using MemoOf = std::function<QString(const QString& memo)>;
// dataset, field, decimals of the print (-1 none) -> the sample value.
using ValueOf = std::function<QString(const QString& dataset, const QString& field, int decimals)>;

// The memos a window fills when it prints: the empty named texts.
inline void fillMemos(RptTemplate& t, const MemoOf& memo = sampleMemo)
{
    for (RptPage& p : t.pages)
        for (RptBand& b : p.bands)
            for (RptObject& o : b.objects)
                if (o.kind == RptObjectKind::Text && o.text.isEmpty() && o.rect.width() >= 1)
                    o.text = memo(o.name);
}

inline RptReport sampleReport(const RptTemplate& layout, int rows, const ValueOf& value = {},
                              const MemoOf& memo = sampleMemo)
{
    RptTemplate t = layout;
    fillMemos(t, memo);
    RptReport report(t);
    const SampleData s = sampleFields(t);
    for (const QString& name : s.datasets) {
        const QMap<QString, int>& fields = s.fields[name];
        auto data = std::make_shared<RptTableDataset>(fields.keys());
        for (int r = 0; r < rows; ++r) {
            QVariantList row;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                row << (value ? value(name, it.key(), it.value()) : sampleValue(it.key(), it.value()));
            data->appendRow(row);
        }
        report.setDataset(name, data);
    }
    return report;
}

} // namespace LayoutSamples
