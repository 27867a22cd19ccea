// The stock-in reports' statements (detail and summary) and the return list's
// statement and posting refusals.

#include "InBillFixture.h"
#include "InListData.h"
#include "InReportData.h"

#include <QSqlRecord>

using StockBook::m;
using StockBook::mv;

class InReportDataDbTest : public InBillFixture {
protected:
    // A bill of one line of goods matId with qty, total and Size1 = qty.
    static void reportBill(const QString& id, const QString& matId, const char* qty, const char* total,
                           const QVariantMap& more = {})
    {
        QVariantMap h{{"MatIOID", id},      {"ProviderID", "P01"}, {"LocateID", "101"},  {"InTypeID", "01"},
                      {"FillDate", QDate::currentDate()}, {"TabNM", "王五"}, {"State", "未入帐"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            h.insert(it.key(), it.value());
        InsertRow("MatIN", h);
        InsertRow("MatINList", {{"MatIOID", id}, {"MatID", matId}, {"LocateID", h.value("LocateID")},
                                {"Qty", mv(qty)}, {"Total", mv(total)}, {"Size1", mv(qty)}, {"Price", mv("1.2345")}});
    }
    static InReportData::ReportFilter today()
    {
        InReportData::ReportFilter f;
        f.BeginDate = f.EndDate = QDate::currentDate();
        return f;
    }
    // The rows of a statement: the named columns of each row joined by "/".
    static QStringList rowsOf(const ListSqlParts& parts, const QStringList& columns)
    {
        const SqlCondition s = parts.Assemble();
        QSqlQuery q = OpenPassedOn(s.sql, s.params);
        QStringList out;
        while (q.next()) {
            QStringList values;
            for (const QString& c : columns) {
                const QVariant v = q.record().value(c);
                if (c == "Code" || c == "MatIOID" || c == "RedBill") {
                    values << v.toString().trimmed();
                    continue;
                }
                // Amounts without trailing zeros: "3.3300" reads "3.33", "3.0000" reads "3".
                QString text = Money::fromVariant(v).toString();
                while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
                    text.chop(1);
                values << text;
            }
            out << values.join('/');
        }
        return out;
    }
};

TEST_F(InReportDataDbTest, SummarySumsByGoodsCode)
{
    reportBill("IN-1", "M1", "4", "30");
    reportBill("IN-2", "M1", "-1", "-20", {{"RedBill", "√"}, {"State", "已入帐"}});
    reportBill("IN-3", "M2", "2", "5", {{"State", "已作废"}});
    reportBill("IN-4", "M2", "-2", "-4", {{"RedBill", "√"}});
    // Left out: a fee bill, a distribution bill, a bill of another day.
    reportBill("IN-5", "M1", "9", "9", {{"IsNotSale", "√"}});
    reportBill("IN-6", "M1", "9", "9", {{"IsSupply", "√"}});
    reportBill("IN-7", "M1", "9", "9", {{"FillDate", QDate::currentDate().addDays(-1)}});

    // Price is round(total / qty, 2); a sum of 0 pieces has price 0; the red bills lower every sum.
    const QStringList columns{"Code", "Qty", "Total", "Price", "Size1", "Size5"};
    EXPECT_EQ(rowsOf(InReportData::SumParts(today()), columns),
              (QStringList{"A1/3/10/3.33/3/0", "B2/0/1/0/0/0"}));
    // The detail shows every line of the range, void and unposted bills included.
    EXPECT_EQ(rowsOf(InReportData::DetailParts(today()), {"MatIOID", "Qty", "Total", "Price"}),
              (QStringList{"IN-1/4/30/1.23", "IN-2/-1/-20/1.23", "IN-3/2/5/1.23", "IN-4/-2/-4/1.23"}));
    // As many size columns as are in use.
    const SqlCondition s = InReportData::DetailParts(today()).Assemble();
    QSqlQuery q = OpenPassedOn(s.sql, s.params);
    ASSERT_TRUE(q.next());
    EXPECT_GE(q.record().indexOf("Size5"), 0);
    EXPECT_LT(q.record().indexOf("Size6"), 0);
    EXPECT_EQ(FieldText(q, q.record().indexOf("ProviderNM")), "甲供应商");
    EXPECT_EQ(FieldText(q, q.record().indexOf("InTypeNM")), "采购入库");
}

TEST_F(InReportDataDbTest, FiltersOfTheBar)
{
    BillLineFixture::Goods("M3", "XA1", {{"PYDM", "QQ"}});
    BillLineFixture::Goods("M4", "Z9", {{"BarCode", "A19"}});
    BillLineFixture::Goods("M5", "C5", {{"PYDM", "QA1Q"}});
    BillLineFixture::Goods("M6", "A1B");
    BillLineFixture::Locate("200", "103", "华东仓");
    BillLineFixture::Locate("109", "10302", "分仓二"); // a child renumbered out of its parent's prefix
    BillLineFixture::Locate("1031", "104", "别仓");    // a code beginning with the parent's, in another tree
    reportBill("IN-1", "M1", "1", "1");
    reportBill("IN-2", "M3", "1", "1");
    reportBill("IN-3", "M4", "1", "1");
    reportBill("IN-4", "M5", "1", "1");
    reportBill("IN-5", "M6", "1", "1", {{"LocateID", "109"}});
    reportBill("IN-6", "M2", "1", "1", {{"LocateID", "200"}});
    reportBill("IN-7", "M2", "1", "1", {{"LocateID", "1031"}});

    struct Case {
        const char* name;
        QString locate, style;
        QStringList bills;
    };
    const QList<Case> cases{
        {"nothing", "", "", {"IN-1", "IN-2", "IN-3", "IN-4", "IN-5", "IN-6", "IN-7"}},
        {"style code, barcode, mnemonic", "", " A1 ", {"IN-1", "IN-3", "IN-4", "IN-5"}},
        {"wildcard is literal", "", "%", {}},
        {"warehouse subtree", "华东仓", "", {"IN-5", "IN-6"}},
        {"unknown warehouse", "无此仓", "", {"IN-1", "IN-2", "IN-3", "IN-4", "IN-5", "IN-6", "IN-7"}},
        {"both", "华东仓", "A1", {"IN-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InReportData::ReportFilter f = today();
        f.LocateName = c.locate;
        f.StyleCode = c.style;
        EXPECT_EQ(rowsOf(InReportData::DetailParts(f), {"MatIOID"}), c.bills);
        // The summary takes the same lines: one piece each.
        Money pieces;
        for (const QString& qty : rowsOf(InReportData::SumParts(f), {"Qty"}))
            pieces += Money::fromString(qty);
        EXPECT_EQ(pieces, Money::fromInt(c.bills.size()));
    }
    // Lines outside the warehouses the user may see count for nothing.
    InsertRow("LocateGrant", {{"UsrID", "007"}, {"LocateIDView", "200"}});
    gLogin.VisibleLocatesSql =
        SqlCondition("(SELECT LocateGrant.LocateIDView FROM LocateGrant WHERE LocateGrant.UsrID = ?)", {"007"});
    EXPECT_EQ(rowsOf(InReportData::SumParts(today()), {"Code", "Qty"}), QStringList{"B2/1"});
}

TEST_F(InReportDataDbTest, ReturnListRowsAndRefusals)
{
    reportBill("IN-1", "M1", "-1", "-10", {{"RedBill", "√"}});
    reportBill("IN-2", "M1", "1", "10");
    reportBill("IN-3", "M1", "1", "10", {{"IsNotSale", "√"}});
    reportBill("IN-4", "M1", "1", "10", {{"ISMat", "√"}});
    reportBill("IN-5", "M1", "1", "10", {{"IsSupply", "√"}});
    reportBill("IN-6", "M1", "-1", "-10", {{"RedBill", "√"}, {"State", "已入帐"}});
    InsertRow("Supply", {{"POID", "PS-1"}, {"Matinid", "IN-6"}});

    InListData::ListFilter f;
    f.BeginDate = f.EndDate = QDate::currentDate();
    f.AllMakers = true;
    EXPECT_EQ(rowsOf(InListData::ReturnListParts(f, true), {"MatIOID", "RedBill", "Total"}),
              (QStringList{"IN-1/√/-10", "IN-6/√/-10"}));
    EXPECT_EQ(rowsOf(InListData::ReturnListParts(f, false), {"MatIOID"}),
              (QStringList{"IN-1", "IN-2", "IN-3", "IN-4", "IN-6"}));
    // Only the maker's bills without the right to see all.
    f.AllMakers = false;
    f.MakerName = "李四";
    EXPECT_TRUE(rowsOf(InListData::ReturnListParts(f, false), {"MatIOID"}).isEmpty());

    struct Case {
        const char* id;
        bool posting;
        QString refusal;
    };
    const QList<Case> cases{
        {"IN-1", true, ""},
        {"IN-1", false, ""},
        {"IN-6", true, ""},
        {"IN-6", false, "当前单据为配货单签收生成的，不允许撤消入帐"},
        {"IN-3", true, "费用单请在费用单中入帐或撤消入帐!"},
        {"IN-3", false, "费用单请在费用单中入帐或撤消入帐!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.posting ? " post" : " unpost"));
        EXPECT_EQ(InListData::ReturnListPostRefusal(c.id, c.posting).value_or(""), c.refusal);
    }
}
