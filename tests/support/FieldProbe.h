#pragma once
// A print's fields read back one by one: a template naming each field and its
// total on a line of its own ("Field=value Field+total"), and what a PDF's
// text (pdftotext -layout) shows on such a line.

#include "Globals.h"
#include "ReportTables.h"

#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>

inline RptTemplate FieldProbeTemplate(const QString& dataset, const QStringList& fields)
{
    RptTemplate t;
    RptPage page;
    page.height = 40 + 7 * fields.size();
    for (const QString& f : fields) {
        RptBand b = RptMakeBand(RptBandType::MasterData, f, 6, dataset);
        b.objects << RptTextObject(QStringLiteral("T"), QStringLiteral("%1=[%1|2] %1+[SUM(%1)|2]").arg(f),
                                   {0, 0, 180, 6});
        page.bands << b;
    }
    t.pages << page;
    return t;
}

struct FieldProbeLine {
    QString value, total;
};

// The field's line of a FieldProbeTemplate print; none when it is missing.
inline std::optional<FieldProbeLine> FieldProbeOf(const QString& text, const QString& field)
{
    const QString name = QRegularExpression::escape(field);
    const QRegularExpression line(QStringLiteral(R"(^\s*%1=(\S*)\s+%1\+(\S*)\s*$)").arg(name),
                                  QRegularExpression::MultilineOption);
    // pdftotext gives a ligature where the font draws one ("ﬁlldate", "Diﬀ").
    QString plain = text;
    plain.replace(QChar(0xFB00), QLatin1String("ff"))
        .replace(QChar(0xFB01), QLatin1String("fi"))
        .replace(QChar(0xFB02), QLatin1String("fl"))
        .replace(QChar(0xFB03), QLatin1String("ffi"))
        .replace(QChar(0xFB04), QLatin1String("ffl"));
    const QRegularExpressionMatch m = line.match(plain);
    if (!m.hasMatch())
        return std::nullopt;
    return FieldProbeLine{m.captured(1), m.captured(2)};
}

// Fields with the value each prints ("15.50").
using FieldValues = QList<QPair<const char*, const char*>>;

inline QStringList FieldNamesOf(std::initializer_list<const FieldValues*> groups)
{
    QStringList names;
    for (const FieldValues* group : groups)
        for (const auto& field : *group)
            names << QString::fromLatin1(field.first);
    return names;
}

// Each field's line of a FieldProbeTemplate print shows its value and total
// where shown, and nothing where withheld.
inline void ExpectFieldProbes(const QString& text, const FieldValues& fields, bool shown)
{
    for (const auto& [field, value] : fields) {
        const std::optional<FieldProbeLine> line = FieldProbeOf(text, QString::fromLatin1(field));
        ASSERT_TRUE(line) << field << "\n" << qPrintable(text);
        EXPECT_EQ(line->value, shown ? QString::fromLatin1(value) : QString()) << field;
        EXPECT_EQ(line->total, shown ? QString::fromLatin1(value) : QString()) << field << " total";
    }
}

// The login's super-user flag for a scope.
class SuperUserScope {
public:
    explicit SuperUserScope(bool super) : m_was(gLogin.IsSuperUser) { gLogin.IsSuperUser = super; }
    ~SuperUserScope() { gLogin.IsSuperUser = m_was; }

private:
    bool m_was;
};
