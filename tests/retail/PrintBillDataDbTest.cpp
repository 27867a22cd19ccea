// The receipt and its reprint: the receipt's lines and sums, the figures its
// memos print, the stored pay rows, the built-in layout read back from PDF,
// a till's bills of a day, and the cash drawer's bytes.

#include "CashDrawer.h"
#include "OutBillPosFixture.h"
#include "PrintBillData.h"
#include "ReportPdf.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using PayRow = PrintBillData::PayRow;
using PrintBillData::Figures;

// Gives the text of the first pair with that name. The dash for a name not in the list keeps a
// memo that was never made apart from one made with empty text.
QString memo(const QList<QPair<QString, QString>>& memos, const QString& name)
{
    for (const auto& [n, t] : memos)
        if (n == name)
            return t;
    return QStringLiteral("–");
}

} // namespace

// The base fixture supplies the posBill and posLine helpers and the msgs recorder that the drawer
// test reads at its end.
class PrintBillDataDbTest : public OutBillPosFixture {
protected:
    // A sold bill: goods line M1 of 86 and a deposit line whose goods row does not exist.
    static void soldBill(const QString& id, const QString& till, const QDate& day = QDate::currentDate())
    {
        // OutTotal is written as given, not summed from the lines, so a test that adds a line
        // leaves it at 86. The line's quote of 100 against 86 is the 14 of discount expected on
        // the receipt.
        posBill(id, {{"TabNM", till}, {"FillDate", day}, {"Operator", "李四"}, {"OutTotal", 86}});
        posLine(id, "M1", {{"Qty", 1}, {"Price", 86}, {"Total", 86}, {"QuotePrice", 100}, {"QuoteTotal", 100},
                           {"Des", "促销价"}});
    }
};

TEST_F(PrintBillDataDbTest, FiguresOfTheMemos)
{
    struct Case {
        const char* name;
        Money received, change, billTotal;
        QList<PayRow> rows;
        const char *memo18, *memo23, *memo24;
    };
    // MEMO24 departs from the change in MEMO23 only where the voucher exceeds the bill: 120
    // against 100, with 150 received, prints 150 - 120 = 30, the cash part, and not the 50 above
    // the bill. With a voucher of 50 against 95 the plain change of 5 stays.
    const QList<Case> cases{
        {"cash 100 for 86", Money::fromInt(100), Money::fromInt(14), Money::fromInt(86),
         {{"", "现金", Money::fromInt(100)}}, "100.00", "14.00", "14.00"},
        {"voucher 120 over a bill of 100, received 150", Money::fromInt(150), Money(), Money::fromInt(100),
         {{"cashpaper", "现金券", Money::fromInt(120)}, {"", "现金", Money::fromInt(30)}}, "150.00", "0.00", "30.00"},
        {"voucher below the bill", Money::fromInt(100), Money::fromInt(5), Money::fromInt(95),
         {{"CASHPAPER", "现金券", Money::fromInt(50)}}, "100.00", "5.00", "5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto memos = PrintBillData::Memos(PrintBillData::SaleFigures(c.received, c.change, c.rows, c.billTotal),
                                                QDate(2026, 3, 4), "李四", "积分：12");
        EXPECT_EQ(memo(memos, "MEMO18"), c.memo18);
        EXPECT_EQ(memo(memos, "MEMO23"), c.memo23);
        EXPECT_EQ(memo(memos, "MEMO24"), c.memo24);
        EXPECT_EQ(memo(memos, "MEMO6"), "2026-03-04");
        EXPECT_EQ(memo(memos, "MEMO26"), "收银员：李四");
        EXPECT_EQ(memo(memos, "MEMOConsume"), "积分：12");
    }
    // The reprint's figures come from the stored rows: change is the "找赎" row.
    const Figures f = PrintBillData::StoredFigures(
        {{"", "现金", Money::fromInt(100)}, {"", "找赎", Money::fromInt(14)}}, Money::fromInt(86));
    // The 找赎 row is kept out of the sum: 100 received, not 114.
    EXPECT_EQ(f.Received, Money::fromInt(100));
    EXPECT_EQ(f.Change, Money::fromInt(14));
    EXPECT_EQ(f.ChangeToPrint, Money::fromInt(14));
}

TEST_F(PrintBillDataDbTest, ReceiptOfAStoredSale)
{
    soldBill("R-1", "T1");
    // Quoted and sold at the same 20, so this line raises the sales sum but not the discount.
    posLine("R-1", "DEPOSIT", {{"Qty", 1}, {"Price", 20}, {"Total", 20}, {"QuoteTotal", 20}});
    // Paid 120 less the 14 handed back is 106, the sum of both lines (86 + 20).
    InsertRow("MatOutPayType", {{"MatIOID", "R-1"}, {"PayTypeID", "现金"}, {"Total", 120}});
    InsertRow("MatOutPayType", {{"MatIOID", "R-1"}, {"PayTypeID", "找赎"}, {"Total", 14}});

    RptDatasetPtr rows = PrintBillData::ReceiptRows("R-1", true);
    ASSERT_EQ(rows->rowCount(), 2); // the deposit line prints without a goods row
    EXPECT_EQ(rows->fieldNames().first().toLower(), "filldate");
    EXPECT_EQ(rows->value(0, "Name").toString(), LookupFieldValue("MMF", "MatID", "M1", "Name"));
    EXPECT_EQ(rows->value(1, "MatID").toString().trimmed(), "DEPOSIT");
    // Sums over the whole bill, read from its first row: 86 + 20 sold, 86 from the line marked 促销价
    // alone, and a discount of (100 - 86) + (20 - 20) = 14.
    EXPECT_EQ(Money::fromVariant(rows->value(0, "销售额")), Money::fromInt(106));
    EXPECT_EQ(Money::fromVariant(rows->value(0, "促销金额")), Money::fromInt(86));
    EXPECT_EQ(Money::fromVariant(rows->value(0, "总折让金额")), Money::fromInt(14));
    EXPECT_EQ(rows->value(0, "收银机").toString().trimmed(), "T1");

    const QList<PayRow> paid = PrintBillData::StoredPayRows("R-1");
    ASSERT_EQ(paid.size(), 2);
    // Only a name a pay type has gets its code.
    for (const PayRow& r : paid)
        EXPECT_EQ(r.ID.isEmpty(), r.PayTypeID == "找赎") << r.PayTypeID.toStdString();

    RptReport report = PrintBillData::ReceiptReport("R-1", paid, true);
    // The memos must be set before the PDF is made, since the cashier text looked for below comes
    // from them.
    PrintBillData::SetMemos(report, PrintBillData::Memos(PrintBillData::StoredFigures(paid, Money::fromInt(106)),
                                                         QDate::currentDate(), "李四"));
    EXPECT_EQ(report.templ().pages.first().width, 80);
    const QString text = ReportPdfText(report);
    for (const char* shown : {"R-1", "120.00", "14.00", "找赎", "收银员：李四", "106.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();

    // A template without the cashier memo prints without it and without error.
    RptTemplate t = PrintBillData::BuiltInReceipt(2, 2);
    RptBand* summary = t.findBandByName("Summary");
    ASSERT_NE(summary, nullptr);
    // The band pointer leads into t, so the memo is taken out before the template is handed to the
    // report.
    summary->objects.removeIf([](const RptObject& o) { return o.name == "MEMO26"; });
    report.setTemplate(t);
    EXPECT_FALSE(report.setMemo("MEMO26", "收银员：李四"));
    EXPECT_FALSE(ReportPdfText(report).contains("收银员"));
}

TEST_F(PrintBillDataDbTest, TillBillsOfTheDayNewestFirst)
{
    // Sold out of number order, so neither the order of insertion nor its reverse gives the
    // expected list. P-04 is left out by its till and P-05 by its day.
    soldBill("P-01", "T1");
    soldBill("P-03", "T1");
    soldBill("P-02", "T1");
    soldBill("P-04", "T2");
    soldBill("P-05", "T1", QDate::currentDate().addDays(-1));
    const SqlCondition s = PrintBillData::TodayBillsStatement("T1", QDate::currentDate());
    QStringList ids;
    QSqlQuery q = OpenPassedOn(s.sql, s.params);
    while (q.next()) {
        ids << FieldText(q, 0).trimmed();
        EXPECT_EQ(FieldText(q, 1).trimmed(), "V01 会员甲");
        EXPECT_EQ(Money::fromVariant(q.value(4)), Money::fromInt(86));
    }
    // Comparing the whole list also catches an empty result, for which the checks inside the loop
    // would never run.
    EXPECT_EQ(ids, QStringList({"P-03", "P-02", "P-01"}));
    EXPECT_EQ(PrintBillData::BillTotal("P-01"), Money::fromInt(86));
}

TEST_F(PrintBillDataDbTest, DrawerBytes)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    {
        // Creates an empty file and closes it at the end of the block, so a plain file takes the
        // place of the port.
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(CashDrawer::CanOpenPort(device));
    EXPECT_EQ(CashDrawer::Open(device), CashDrawer::Result::Sent);
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole content is compared: CanOpenPort has left nothing in the file, and Open has
    // written these five bytes once.
    EXPECT_EQ(f.readAll(), QByteArray::fromHex("1b70003232"));

    // A port that cannot be opened: nothing happens, nothing is said.
    for (const QString& path : {dir.filePath("no/such/port"), QString()}) {
        // Tried with a path through a missing directory and with an empty one; both must come back
        // as NotAvailable, with no message recorded.
        EXPECT_FALSE(CashDrawer::CanOpenPort(path));
        EXPECT_EQ(CashDrawer::Open(path), CashDrawer::Result::NotAvailable);
    }
    EXPECT_EQ(msgs.count(), 0);
}
