// Every column of every print dataset the program makes, read from a fresh
// account set on each engine and printed by a template that names them all:
// for a user who is no super user, no cost, price or amount made from one
// reaches the paper, nor its total, whatever the column is called; a super
// user's print shows each column. The PDF is read back with pdftotext.

#include "PricedColumnProbe.h"
#include "RptLayoutRegistry.h"
#include "TestDb.h"

#include <QTemporaryDir>

class PrintPriceRightsDb : public DbTest {};

TEST_F(PrintPriceRightsDb, NoColumnOfAPrintDatasetShowsAPriceToAUserWithoutTheRights)
{
    QTemporaryDir dir;
    int file = 0, priced = 0, probed = 0;
    for (const RptBuiltInLayout& layout : RptLayoutRegistry::instance().layouts()) {
        if (!layout.datasets)
            continue;
        SCOPED_TRACE(layout.name.toStdString());
        for (const auto& [name, made] : layout.datasets()) {
            ASSERT_TRUE(made) << name.toStdString();
            // One row of values each column's own, under the kinds its maker declared.
            const QStringList fields = made->fieldNames();
            const RptReport report = FieldProbeReport(name, *made);
            // A window that names only each kind's own price field withholds
            // the rest by the kinds the dataset declares, not by their names.
            RptReport byKind = report;
            byKind.setWithheldFields({"Price", "CostPrice", "QuotePrice", "RetailPrice", "Profit", "ProfitRate"});
            QString asSuper;
            QList<QPair<const char*, QString>> clerks;
            {
                SuperUserScope super(true);
                asSuper = FieldProbePrinted(report, dir.filePath(QStringLiteral("s%1.pdf").arg(++file)));
            }
            {
                SuperUserScope clerk(false);
                clerks << qMakePair("untold", FieldProbePrinted(report, dir.filePath(QStringLiteral("c%1.pdf").arg(file))))
                       << qMakePair("by kind", FieldProbePrinted(byKind, dir.filePath(QStringLiteral("k%1.pdf").arg(file))));
            }
            for (int i = 0; i < fields.size(); ++i) {
                const QString value = FieldProbeValue(i);
                const std::optional<FieldProbeLine> super = FieldProbeOf(asSuper, fields[i]);
                ASSERT_TRUE(super) << fields[i].toStdString();
                ++probed;
                EXPECT_EQ(super->value, value) << "a super user misses " << fields[i].toStdString();
                // A prepayment's Total is money paid to the provider, no price.
                if (!pricedColumn(fields[i]) || (layout.name == QStringLiteral("预付款单") && fields[i].toLower() == "total"))
                    continue;
                ++priced;
                for (const auto& [how, text] : clerks) {
                    const std::optional<FieldProbeLine> clerk = FieldProbeOf(text, fields[i]);
                    ASSERT_TRUE(clerk) << how << " " << fields[i].toStdString();
                    EXPECT_EQ(clerk->value, QString()) << how << ", printed without the price rights: "
                                                       << fields[i].toStdString();
                    EXPECT_EQ(clerk->total, QString()) << how << ", total printed without the price rights: "
                                                       << fields[i].toStdString();
                }
            }
        }
    }
    EXPECT_GE(probed, 1000);
    EXPECT_GE(priced, 200);
}
