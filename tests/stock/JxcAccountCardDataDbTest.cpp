// The stock card's run: the opening row from a closed month and the bills
// before the range, one row per posted bill of each kind with its partner,
// returns with negative quantities, the supply bill on both sides, the running
// balance, the warehouse subtree, the goods pattern, the opening sources, the
// kind filter, the windows rows open and two workstations side by side.

#include "StockListFixture.h"

#include "JxcAccountCardData.h"
#include "MsgRecorder.h"
#include "Money.h"
#include "SqlServices.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using namespace JxcAccountCardData;

QString num(const QVariant& v)
{
    return v.isNull() ? QString() : Money::fromVariant(v).toPlainString();
}

void bill(const char* table, const char* key, const QString& no, const QDate& date, const QVariantMap& more = {})
{
    QVariantMap v{{QString::fromLatin1(key), no}, {"State", QStringLiteral("已入帐")}, {"FillDate", date}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    InsertRow(QString::fromLatin1(table), v);
}

void line(const char* table, const char* key, const QString& no, const char* matId, int qty,
          const QVariantMap& more = {})
{
    QVariantMap v{{QString::fromLatin1(key), no}, {"MatID", QString::fromLatin1(matId)}, {"Qty", qty}, {"Size1", qty}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    InsertRow(QString::fromLatin1(table), v);
}

// A one-line stock-in or stock-out bill at a warehouse.
void inOut(const char* head, const QString& no, const QDate& date, const char* locate, int qty,
           const QVariantMap& more = {})
{
    QVariantMap h{{"LocateID", QString::fromLatin1(locate)}};
    for (auto it = more.begin(); it != more.end(); ++it)
        h.insert(it.key(), it.value());
    bill(head, "MatIOID", no, date, h);
    line(QString::fromLatin1(head) == QLatin1String("MatIN") ? "MatINList" : "MatOutList", "MatIOID", no, "G1", qty,
         {{"LocateID", QString::fromLatin1(locate)}});
}

struct CardRow {
    QString kind, no, date, company, begin, in, out, end, endSize1;
    bool operator==(const CardRow&) const = default;
};

void PrintTo(const CardRow& r, std::ostream* os)
{
    const QStringList cells{r.kind, r.no, r.date, r.company, r.begin, r.in, r.out, r.end, r.endSize1};
    *os << cells.join(QLatin1Char('|')).toStdString();
}

QList<CardRow> shown(const QString& kind = {}, const ScopeOwner& owner = ScopeOwner::Current())
{
    const SqlCondition s = ListParts(kind, owner).Assemble();
    QList<CardRow> rows;
    QSqlQuery q = OpenPassedOn(s.sql, s.params);
    while (q.next()) {
        const QSqlRecord r = q.record();
        rows << CardRow{r.value("BillType").toString(), r.value("MatIOID").toString(), r.value("FillDate").toString(),
                        r.value("Company").toString(),  num(r.value("BeginQty")),       num(r.value("INQty")),
                        num(r.value("OutQty")),         num(r.value("EndQty")),         num(r.value("EndSize1"))};
    }
    return rows;
}

} // namespace

class JxcAccountCardDataTest : public StockListFixture {
protected:
    void SetUp() override
    {
        StockListFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptBeginDay = 1;
        BillLineFixture::Locate(QStringLiteral("300"), QStringLiteral("104"), QStringLiteral("门店"));
        InsertRow(QStringLiteral("MMF"), {{"MatID", "G1"}, {"Code", "AB-100"}});
        InsertRow(QStringLiteral("MMF"), {{"MatID", "G2"}, {"Code", "ZZ-9"}});
        InsertRow(QStringLiteral("Provider"), {{"ProviderID", "P1"}, {"Name", "供应商甲"}});
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "C1"}, {"Name", "客户乙"}});
    }
    static QDate d(int day) { return QDate(2024, 3, day); }
    CardInput input(const QString& locate = QStringLiteral("华东仓")) const
    {
        CardInput in;
        in.Locate = locate;
        in.Begin = d(15);
        in.End = d(31);
        return in;
    }

    // A bill of every kind for G1 around 华东仓 (200, with its child 201) and 门店 (300).
    void everyKind()
    {
        // The opening at 200: a balance of 10 before 2000 and a stock-in of 5; 100 in at 300.
        InsertRow(QStringLiteral("StockMonth"),
                  {{"YearMonth", "199912"}, {"MatID", "G1"}, {"LocateID", "200"}, {"EndQty", 10}, {"EndSize1", 10}});
        inOut("MatIN", "IN0", d(1), "200", 5);
        inOut("MatIN", "IN9", d(2), "300", 100);
        // Bought, returned to the provider, made from 门店's stock-out.
        inOut("MatIN", "IN1", d(16), "200", 4, {{"ProviderID", "P1"}});
        inOut("MatIN", "IN2", d(17), "200", -2, {{"ProviderID", "P1"}, {"RedBill", "√"}});
        inOut("MatIN", "IN3", d(18), "200", 3, {{"ProviderID", "300"}, {"IsSupply", "√√"}});
        // Not on the card: a distribution stock-in, a bill that is no sale, an unposted one.
        inOut("MatIN", "IN4", d(18), "200", 50, {{"IsSupply", "√"}});
        inOut("MatIN", "IN5", d(18), "200", 50, {{"IsNotSale", "√"}});
        inOut("MatIN", "IN6", d(18), "200", 50, {{"State", "未入帐"}});
        // A transfer from 门店 into the child 201.
        bill("MatMove", "MatIOID", "MV1", d(19), {{"LocateIDOut", "300"}, {"LocateIDIN", "201"}});
        line("MatMoveList", "MatIOID", "MV1", "G1", 6);
        // Issued by 门店 on 03-10, signed by 200 on 03-20.
        InsertRow(QStringLiteral("Supply"), {{"POID", "SP1"}, {"LocateIDOut", "300"}, {"LocateIDIN", "200"},
                                             {"DeliverState", 1}, {"SignState", 1}, {"FillDate", d(10)},
                                             {"SignDate", d(20)}});
        line("SupplyList", "POID", "SP1", "G1", 7);
        // A count at 200: a gain of 3 and a loss of 1.
        bill("CheckBill", "CheckID", "CK1", d(21), {{"LocateID", "200"}});
        InsertRow(QStringLiteral("CheckBillList"), {{"CheckID", "CK1"}, {"MatID", "G1"}, {"OldQty", 5}, {"ChkQty", 8},
                                                    {"OldSize1", 5}, {"ChkSize1", 8}});
        InsertRow(QStringLiteral("CheckBillList"), {{"CheckID", "CK1"}, {"MatID", "G1"}, {"OldQty", 4}, {"ChkQty", 3},
                                                    {"OldSize1", 4}, {"ChkSize1", 3}});
        // Sold, returned by the customer, sold at the till.
        inOut("MatOut", "OUT1", d(22), "200", 2, {{"CustomerID", "C1"}});
        inOut("MatOut", "OUT2", d(23), "200", -1, {{"CustomerID", "C1"}, {"RedBill", "√"}});
        inOut("MatOut", "POS1", d(24), "200", 1, {{"CustomerID", "C1"}, {"IsPos", "√"}});
        // Out of 200 to 门店 by transfer and by supply.
        bill("MatMove", "MatIOID", "MV2", d(25), {{"LocateIDOut", "200"}, {"LocateIDIN", "300"}});
        line("MatMoveList", "MatIOID", "MV2", "G1", 2);
        InsertRow(QStringLiteral("Supply"), {{"POID", "SP2"}, {"LocateIDOut", "200"}, {"LocateIDIN", "300"},
                                             {"DeliverState", 1}, {"SignState", 0}, {"FillDate", d(26)}});
        line("SupplyList", "POID", "SP2", "G1", 1);
        // Another goods.
        inOut("MatIN", "IN7", d(16), "200", 40);
        ExecuteSQL(QStringLiteral("UPDATE MatINList SET MatID = 'G2' WHERE MatIOID = 'IN7'"));
    }
};

TEST_F(JxcAccountCardDataTest, EveryKindWithItsPartnerAndRunningBalance)
{
    everyKind();
    CardInput in = input();
    in.Code = QStringLiteral("b-1"); // anywhere in the code, any case
    ASSERT_TRUE(JxcAccountCardData::Run(in));
    const QList<CardRow> expected{
        {OpeningKind, "", OpeningDate, "", "15", "", "", "15", "15"},
        {"采购入库", "IN1", "2024-03-16", "供应商甲", "", "4", "", "19", "19"},
        {"采购入库", "IN2", "2024-03-17", "供应商甲", "", "-2", "", "17", "17"},
        {"采购入库", "IN3", "2024-03-18", "门店", "", "3", "", "20", "20"},
        {"调拨入库", "MV1", "2024-03-19", "门店", "", "6", "", "26", "26"},
        {"配货入库", "SP1", "2024-03-20", "门店", "", "7", "", "33", "33"},
        {"盘盈", "CK1", "2024-03-21", "华东仓", "", "3", "", "36", "36"},
        {"盘亏", "CK1", "2024-03-21", "华东仓", "", "", "1", "35", "35"},
        {"出货", "OUT1", "2024-03-22", "客户乙", "", "", "2", "33", "33"},
        {"出货", "OUT2", "2024-03-23", "客户乙", "", "", "-1", "34", "34"},
        {"零售", "POS1", "2024-03-24", "客户乙", "", "", "1", "33", "33"},
        {"调拨出库", "MV2", "2024-03-25", "门店", "", "", "2", "31", "31"},
        {"配货出库", "SP2", "2024-03-26", "门店", "", "", "1", "30", "30"},
    };
    EXPECT_EQ(shown(), expected);

    // The kind filter narrows the shown rows; blank shows them all again.
    const QList<CardRow> gains = shown(QStringLiteral("盘盈"));
    ASSERT_EQ(gains.size(), 1);
    EXPECT_EQ(gains[0].no, "CK1");
    EXPECT_EQ(shown(QStringLiteral(" ")).size(), expected.size());
}

TEST_F(JxcAccountCardDataTest, OpeningCountsEveryWarehouseWhenNoneIsGivenAndIsZeroWhenNothingMatches)
{
    everyKind();
    // 10 + 5 at 200, 100 in at 门店, 7 issued by 门店 on 03-10; G2's 40 is in the range.
    ASSERT_TRUE(JxcAccountCardData::Run(input(QString())));
    QList<CardRow> rows = shown();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].kind, OpeningKind);
    EXPECT_EQ(rows[0].begin, "108");
    // Without a goods pattern G2's stock-in shows too, and both sides of each transfer.
    EXPECT_EQ(rows.size(), 16);

    CardInput none = input();
    none.Code = QStringLiteral("NOPE");
    ASSERT_TRUE(JxcAccountCardData::Run(none));
    rows = shown();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (CardRow{OpeningKind, "", OpeningDate, "", "0", "", "", "0", "0"}));
}

TEST_F(JxcAccountCardDataTest, AWarehouseIsFoundByItsNameAndATextNamingNoneIsTold)
{
    everyKind();
    ASSERT_TRUE(JxcAccountCardData::Run(input(QStringLiteral("门店"))));
    const QList<CardRow> kept = shown();
    ASSERT_FALSE(kept.isEmpty());
    // A code, or a name that is no warehouse's: told, the former rows stay.
    for (const char* text : {"300", "不存在的仓"}) {
        MsgRecorder msgs;
        EXPECT_FALSE(JxcAccountCardData::Run(input(QString::fromUtf8(text)))) << text;
        EXPECT_EQ(msgs.last(), QStringLiteral("没有名称为“%1”的仓库,请输入仓库名称或双击选择仓库!").arg(QString::fromUtf8(text)));
        EXPECT_EQ(shown(), kept) << text;
    }
}

TEST_F(JxcAccountCardDataTest, OpeningSources)
{
    struct Case {
        QString source;
        QDate from;
        QString month;
    } cases[] = {
        {SourceStart, QDate(2000, 1, 1), "199912"},
        {SourceYear, QDate(2024, 1, 1), "202312"},
        {SourceMonth, QDate(2024, 3, 1), "202402"},
        {"其他", QDate(2024, 3, 1), ""},
    };
    for (const Case& c : cases) {
        const OpeningStart s = OpeningOf(c.source, d(15));
        EXPECT_EQ(s.From, c.from) << qPrintable(c.source);
        EXPECT_EQ(s.Month, c.month) << qPrintable(c.source);
    }

    // A closed month's balance counts only under its own source, with the bills after it.
    InsertRow(QStringLiteral("StockMonth"),
              {{"YearMonth", "202312"}, {"MatID", "G1"}, {"LocateID", "200"}, {"EndQty", 20}});
    InsertRow(QStringLiteral("StockMonth"),
              {{"YearMonth", "202402"}, {"MatID", "G1"}, {"LocateID", "200"}, {"EndQty", 30}});
    inOut("MatIN", "IN1", QDate(2024, 2, 10), "200", 4);
    inOut("MatIN", "IN2", d(5), "200", 2);
    const QList<QPair<QString, QString>> openings{{SourceStart, "6"}, {SourceYear, "26"}, {SourceMonth, "32"}};
    for (const auto& [source, opening] : openings) {
        CardInput in = input();
        in.Source = source;
        ASSERT_TRUE(JxcAccountCardData::Run(in));
        EXPECT_EQ(shown().value(0).begin, opening) << qPrintable(source);
    }
}

TEST_F(JxcAccountCardDataTest, TwoWorkstationsKeepTheirOwnCards)
{
    everyKind();
    const ScopeOwner a{QStringLiteral("007"), QStringLiteral("PC-A")};
    const ScopeOwner b{QStringLiteral("007"), QStringLiteral("PC-B")};
    CardInput none = input();
    none.Code = QStringLiteral("NOPE");
    ASSERT_TRUE(JxcAccountCardData::Run(input(), a));
    ASSERT_TRUE(JxcAccountCardData::Run(none, b));
    EXPECT_EQ(shown({}, a).size(), 14);
    EXPECT_EQ(shown({}, b).size(), 1);
    // A second run replaces only the workstation's own rows.
    ASSERT_TRUE(JxcAccountCardData::Run(input(), a));
    EXPECT_EQ(shown({}, a).size(), 14);
    EXPECT_EQ(shown({}, b).size(), 1);
}

TEST_F(JxcAccountCardDataTest, WindowOfEachKind)
{
    const QList<QPair<QString, QString>> cases{
        {"盘亏", "CheckBill"},      {"盘盈", "CheckBill"},      {"调拨出库", "MoveBill"}, {"调拨入库", "MoveBill"},
        {"仓库退货", "InBill"},     {"采购入库", "InBill"},     {"出货", "OutBill"},      {"零售", "OutBill"},
        {"配货出库", "SupplyBill"}, {"配货入库", "SupplyBill"}, {OpeningKind, ""},        {"", ""}};
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(WindowName(WindowOf(kind)), name) << qPrintable(kind);
}
