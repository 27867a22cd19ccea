// Every built-in print of the program, printed as a window that never said
// what it withholds: for a user who is no super user, no goods price and no
// amount made from one reaches the paper, neither from a dataset nor from a
// memo that carries a total; a super user's print shows each. The PDF is read
// back with pdftotext.

#include "FieldProbe.h"
#include "LayoutSamples.h"
#include "PdfWords.h"
#include "RptLayoutRegistry.h"
#include "Report.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace LayoutSamples;

// The kinds the price rights govern: prices of every kind, the amounts made
// from them, discounts, costs and profits, by field name.
bool priceKind(const QString& field)
{
    return matches(field, R"(Price|^Total$|RetailTotal|CostTotal|QuoteTotal|DiscountTotal|Discount$|Profit|价|^金额|成本|毛利|折率|折扣)");
}

// A value no other field of the print holds, so the paper tells which field
// it came from; prices and amounts print it whole at any decimals.
QString probe(int n)
{
    return QString::number(80000 + n);
}

struct Probes {
    QMap<QString, QString> priced;  // probe -> what it stands for
};

QStringList printedWords(const RptReport& report, const QString& pdf)
{
    QStringList words;
    if (!RptExportPdf(RptPrepareForUser(report), pdf))
        return {QStringLiteral("cannot write ") + pdf};
    for (const QList<PdfWord>& page : PdfWordsOf(pdf))
        for (const PdfWord& w : page)
            words << w.text;
    return words;
}

bool printed(const QStringList& words, const QString& probeText)
{
    const QRegularExpression whole(QStringLiteral(R"((^|[^\d]))") + probeText + QStringLiteral(R"(($|[^\d]))"));
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& w) { return whole.match(w).hasMatch(); });
}

} // namespace

TEST(PrintPriceRights, NoBuiltInPrintShowsAPriceToAUserWithoutTheRights)
{
    const QList<RptBuiltInLayout>& layouts = RptLayoutRegistry::instance().layouts();
    ASSERT_GE(layouts.size(), 40);
    QTemporaryDir dir;
    int file = 0, checked = 0;
    for (const RptBuiltInLayout& layout : layouts) {
        SCOPED_TRACE(layout.name.toStdString());
        Probes probes;
        int n = 0;
        auto value = [&](const QString& dataset, const QString& field, int decimals) {
            if (!priceKind(field))
                return sampleValue(field, decimals);
            const QString p = probe(++n);
            probes.priced.insert(p, dataset + QLatin1Char('.') + field);
            return p;
        };
        auto memo = [&](const QString& name) {
            if (RptPriceMemoField(name).isEmpty())
                return sampleMemo(name);
            const QString p = probe(++n);
            probes.priced.insert(p, QStringLiteral("memo ") + name);
            return p;
        };
        // One row, so a total prints what the row holds.
        const RptReport report = sampleReport(layout.make(), 1, value, memo);
        checked += int(probes.priced.size());
        QStringList asSuper, asClerk;
        {
            SuperUserScope super(true);
            asSuper = printedWords(report, dir.filePath(QStringLiteral("s%1.pdf").arg(++file)));
        }
        {
            SuperUserScope clerk(false);
            asClerk = printedWords(report, dir.filePath(QStringLiteral("c%1.pdf").arg(file)));
        }
        for (auto it = probes.priced.cbegin(); it != probes.priced.cend(); ++it) {
            EXPECT_TRUE(printed(asSuper, it.key())) << "a super user misses " << it.value().toStdString();
            EXPECT_FALSE(printed(asClerk, it.key())) << "printed without the price rights: " << it.value().toStdString();
        }
    }
    EXPECT_GE(checked, 100);
}
