/*
 * Checks the payment list against a test database: which rows each view shows, how search input
 * narrows them, how a row is classified, and what deleting or batch posting does. The fixture
 * inserts Pay and PayList rows directly instead of saving bills, so a test can set up any mix of
 * state, flag and remark. For the list tests, listed joins the statement parts with a search
 * condition, runs the result and returns the payment numbers in order. The later tests call the
 * row functions and then read the tables and recorded messages.
 */
#include "../bills/StockBookFixture.h"
#include "MsgRecorder.h"
#include "PayListData.h"
#include "PayRows.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace StockBook;
using PayListData::Kind;

namespace {

// The listed numbers (column 0) of the assembled statement, in order.
QStringList listed(const ListSqlParts& parts, const SqlCondition& find = {})
{
    // The parts are copied because the caller reuses them for several searches. Only WhereSql is
    // replaced; the date range of the view still holds.
    ListSqlParts p = parts;
    p.WhereSql = MergeWhere({}, find);
    const SqlCondition full = p.Assemble();
    QStringList out;
    QSqlQuery q = OpenPassedOn(full.sql, full.params);
    while (q.next())
        out << FieldText(q, 0).trimmed();
    return out;
}

// A refused delete of the companion row ("…P") of payId.
void refuseCompanionDelete(const QString& payId)
{
    // Both branches make the database itself refuse the delete, so the failure arises in the
    // middle of the work, after the checks have passed. SQLite can raise the error inside the
    // trigger, while PostgreSQL needs a function for it.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseDelPay BEFORE DELETE ON Pay WHEN OLD.PayID = '%1P' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(payId));
    } else {
        // RETURN OLD lets deletes of other rows go on; a null result from a BEFORE row trigger
        // would silently skip them. The function must exist before the trigger that names it.
        ExecuteSQL(QStringLiteral("CREATE FUNCTION refuse_del_pay() RETURNS trigger AS $$ BEGIN "
                                  "IF OLD.PayID = '%1P' THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; "
                                  "END $$ LANGUAGE plpgsql")
                       .arg(payId));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseDelPay BEFORE DELETE ON Pay FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_del_pay()"));
    }
}

} // namespace

class PayListDataDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // The short names differ from the full names, so a search by short name can be told from
        // one by name.
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}, {"ShortName", "宏达"}});
        InsertRow("Provider", {{"ProviderID", "P02"}, {"Name", "百丽"}, {"ShortName", "百丽鞋"}});
    }
    // A row of Pay dated in December 2026 (day), des null when not given.
    static void pay(const char* id, const char* provider, const char* total, int day, const char* state = "未入帐",
                    const QVariant& des = QVariant(), int prePay = 0, const QVariantMap& more = {})
    {
        QVariantMap v{{"PayID", QString::fromUtf8(id)},     {"ProviderID", provider},
                      {"Total", mv(total)},             {"PayDate", QDate(2026, 12, day)},
                      {"State", QString::fromUtf8(state)}, {"ISPrePay", prePay}};
        // An invalid QVariant leaves Des out of the insert, so the column is null and not an empty
        // string.
        if (des.isValid())
            v.insert("Des", des);
        // Inserted last, so that a value in more replaces the default under the same key; this is
        // how a row gets a date outside December.
        v.insert(more);
        InsertRow("Pay", v);
    }
    static void line(const char* payId, const char* bill, const char* total)
    {
        InsertRow("PayList", {{"PayID", QString::fromUtf8(payId)}, {"MatIOID", bill}, {"Total", mv(total)},
                              {"InTotal", mv("100")}, {"FillDate", QDate(2026, 12, 1)}});
    }
    // Both ends belong to the range: rows of 1 and 31 December are expected in the list.
    static PayListData::ListFilter december(PayListData::View view, bool all = false)
    {
        PayListData::ListFilter f;
        f.view = view;
        f.begin = QDate(2026, 12, 1);
        f.end = QDate(2026, 12, 31);
        f.showAll = all;
        return f;
    }

    MsgRecorder msgs;
};

// Without showAll the summary leaves out the companion, the automatic write-off, the payment of
// zero and the row whose remark speaks of a prepayment write-off. With it, only the date range
// decides, so PAYOLD of 30 November stays out in both cases.
TEST_F(PayListDataDbTest, ViewsListTheRangeAndHideWriteOffRowsUntilAllAreAsked)
{
    pay("PAY1", "P01", "100", 5, "未入帐", QStringLiteral("货款"));
    pay("PAY1P", "P01", "20", 5, "已入帐", PayRows::CompanionDes, 1);
    pay("PAY2", "P01", "0", 6);
    pay("PAY3", "P02", "-30", 7, "已入帐", PayRows::AutoWriteOffDes, 1);
    // A row without a remark is an ordinary row.
    pay("PAY4", "P02", "50", 31);
    // Neither flagged as prepayment nor zero, so only its remark can keep this row out of the
    // short list.
    pay("PAY5", "P01", "70", 1, "未入帐", QStringLiteral("预付款冲减"));
    pay("PAYOLD", "P01", "80", 1, "未入帐", QVariant(), 0, {{"PayDate", QDate(2026, 11, 30)}});
    // Two lines make PAY1 appear twice in the detail view, once for each line.
    line("PAY1", "IN1", "60");
    line("PAY1", "IN2", "40");
    line("PAYOLD", "IN0", "80");

    using PayListData::View;
    EXPECT_EQ(listed(PayListData::ListParts(december(View::Summary))), QStringList({"PAY1", "PAY4"}));
    EXPECT_EQ(listed(PayListData::ListParts(december(View::Summary, true))),
              QStringList({"PAY1", "PAY1P", "PAY2", "PAY3", "PAY4", "PAY5"}));
    // The detail view lists every line of the range, whatever chkAll says.
    EXPECT_EQ(listed(PayListData::ListParts(december(View::Detail))), QStringList({"PAY1", "PAY1"}));

    // The summary columns as the grid shows them: the prepayment flag is a tick.
    const ListSqlParts parts = PayListData::ListParts(december(View::Summary, true));
    const SqlCondition full = parts.Assemble();
    QStringList flags;
    QSqlQuery q = OpenPassedOn(full.sql, full.params);
    while (q.next()) {
        EXPECT_EQ(q.record().count(), 11);
        // Column 3 holds the flag as text, with an empty string for ordinary payments.
        flags << FieldText(q, 3);
    }
    EXPECT_EQ(flags, QStringList({"", "√", "", "√", "", ""}));
}

// Each case fills one or two search fields and compares the numbers found. Text is matched
// anywhere in the value, so "AY" finds the three PAY numbers but not YF01.
TEST_F(PayListDataDbTest, FindConditionsNarrowTheListWithTheirValuesBound)
{
    pay("PAY1", "P01", "100", 5, "未入帐", QStringLiteral("货款"), 0,
        {{"PayTypeID", "01"}, {"PayNM", "张三"}, {"BillDate", QDate(2026, 12, 4)}});
    pay("PAY2", "P02", "200", 6, "已入帐", QVariant(), 0, {{"PayNM", "李四"}});
    pay("YF01", "P02", "300", 7, "未入帐", QVariant(), 1);
    // Provider 000 has no row in Provider. The payment must still be listed, and only the search
    // for named providers drops it.
    pay("PAY3", "000", "10", 8);
    line("PAY1", "IN1", "60");
    line("PAY2", "IN%2", "40");

    using In = PayListData::FindInput;
    // Starts from an empty input, so a case is narrowed by nothing but the fields it sets.
    const auto with = [](const std::function<void(In&)>& set) {
        In in;
        set(in);
        return in;
    };
    const struct {
        const char* what;
        In input;
        QStringList expected;
    } cases[] = {
        {"number", with([](In& i) { i.payId = "AY"; }), {"PAY1", "PAY2", "PAY3"}},
        {"payments", with([](In& i) { i.payKind = "付款"; }), {"PAY1", "PAY2", "PAY3"}},
        {"prepayments", with([](In& i) { i.payKind = "预付款"; }), {"YF01"}},
        {"state", with([](In& i) { i.state = "已入帐"; }), {"PAY2"}},
        {"named provider", with([](In& i) { i.namedProvider = true; }), {"PAY1", "PAY2", "YF01"}},
        {"provider", with([](In& i) { i.providerId = "P02"; }), {"PAY2", "YF01"}},
        {"pay type", with([](In& i) { i.payTypeId = "01"; }), {"PAY1"}},
        {"payer", with([](In& i) { i.payNm = "李"; }), {"PAY2"}},
        {"invoice date", with([](In& i) {
             // From and to are the same day, so the row is found only if both ends are included.
             // The other rows have no invoice date.
             i.byBillDate = true;
             i.billFrom = QDate(2026, 12, 4);
             i.billTo = QDate(2026, 12, 4);
         }),
         {"PAY1"}},
        {"stock-in bill", with([](In& i) { i.matIoId = "IN1"; }), {"PAY1"}},
        // Typed wildcards are plain characters.
        {"literal wildcard", with([](In& i) { i.matIoId = "N%2"; }), {"PAY2"}},
        {"short name", with([](In& i) { i.shortName = "百丽"; }), {"PAY2", "YF01"}},
        {"quote and comment", with([](In& i) { i.providerId = "%'--"; }), {}},
        {"two at once", with([](In& i) {
             // "P0" fits both P01 and P02 but not 000; the state then removes the posted PAY2,
             // which leaves PAY1 and YF01.
             i.providerId = "P0";
             i.state = "未入帐";
         }),
         {"PAY1", "YF01"}},
    };
    const ListSqlParts parts = PayListData::ListParts(december(PayListData::View::Summary, true));
    for (const auto& c : cases) {
        const SqlCondition find = PayListData::FindCondition(c.input);
        EXPECT_FALSE(find.isEmpty()) << c.what;
        // A search value written into the statement as a pattern would show up as a quote followed
        // by a percent sign. Bound values leave no such text.
        EXPECT_FALSE(find.sql.contains("'%")) << c.what << ": " << qPrintable(find.sql);
        EXPECT_EQ(listed(parts, find), c.expected) << c.what;
    }
    // Nothing filled: no condition at all.
    EXPECT_TRUE(PayListData::FindCondition(In{}).isEmpty());
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

// The number decides first: one beginning with 调付 is an adjustment whatever its flag or remark.
// Next comes a remark beginning with the full adjustment mark, then the prepayment flag, and what
// remains is a plain payment. PAY5 carries only part of the mark and so stays a payment.
TEST_F(PayListDataDbTest, KindsAndUnpostRefusalsFollowNumberFlagAndRemark)
{
    const struct {
        const char* number;
        int prePay;
        QVariant des;
        Kind kind;
    } kinds[] = {
        {"调付0001", 0, QStringLiteral("应付款对单调整 预付款增加"), Kind::Adjustment},
        {"调付0002", 1, QVariant(), Kind::Adjustment},
        {"PAY1", 1, QStringLiteral(" 应付款对单调整"), Kind::BillMatched},
        {"PAY2", 0, QStringLiteral("应付款对单调整"), Kind::BillMatched},
        {"PAY3P", 1, PayRows::CompanionDes, Kind::Prepay},
        {"YF01", 1, QVariant(), Kind::Prepay},
        {"PAY4", 0, QVariant(), Kind::Payment},
        {"PAY5", 0, QStringLiteral("应付款对单"), Kind::Payment},
    };
    for (const auto& k : kinds) {
        pay(k.number, "P01", "10", 3, "未入帐", k.des, k.prePay);
        // The trailing spaces must not prevent the row from being found.
        const auto row = PayListData::ReadRow(QString::fromUtf8(k.number) + "  ");
        ASSERT_TRUE(row) << k.number;
        EXPECT_EQ(row->kind, k.kind) << k.number;
        // The flag is reported on its own, so a bill-matched row such as PAY1 can still be a
        // prepayment.
        EXPECT_EQ(row->isPrePay, k.prePay == 1) << k.number;
    }
    EXPECT_FALSE(PayListData::ReadRow("NOPE"));
    EXPECT_FALSE(PayListData::ReadRow(""));

    const struct {
        QVariant des;
        const char* refusal;
    } remarks[] = {
        {QStringLiteral("进货即付"), "此付款记录是根据进货时实付款情况生成的,不能撤消入帐!"},
        {QStringLiteral("预付款冲帐 "), "此付款记录是付款单入帐时生成的预付款冲帐记录,不能撤消入帐!"},
        {QStringLiteral("预付款自动冲帐"), "此付款记录是付款单入帐时生成的预付款冲帐记录,不能撤消入帐!"},
        {QStringLiteral("订金"), "此付款记录是根据采购订单的预付款自动生成的,不能撤消入帐!"},
        {QStringLiteral("订金 余款"), ""},
        {QVariant(), ""},
    };
    // The remark must equal a known text once outer spaces are removed. "订金" alone is refused, but
    // "订金 余款" gives an empty result, which means unposting is not refused.
    for (const auto& r : remarks)
        EXPECT_EQ(PayListData::UnpostRefusal(r.des), QString::fromUtf8(r.refusal)) << qPrintable(r.des.toString());
    // Two states count as posted, and spaces around them are ignored.
    for (const char* posted : {"已入帐", "已审核", " 已入帐 "})
        EXPECT_TRUE(PayListData::IsPostedState(QString::fromUtf8(posted)));
    EXPECT_FALSE(PayListData::IsPostedState("未入帐"));
}

// The state of the payment decides, not that of its companion: PAY1P is posted and still goes with
// the unposted PAY1.
TEST_F(PayListDataDbTest, DeleteTakesLinesAndCompanionInOneUnitOnlyWhenUnposted)
{
    using PayListData::Deleted;
    pay("PAY1", "P01", "100", 5);
    pay("PAY1P", "P01", "20", 5, "已入帐", PayRows::CompanionDes, 1);
    line("PAY1", "IN1", "80");
    pay("PAY2", "P01", "50", 5, "已入帐");
    line("PAY2", "IN2", "50");
    pay("PAY3", "P01", "60", 5);
    pay("PAY3P", "P01", "10", 5, "已入帐", PayRows::CompanionDes, 1);
    line("PAY3", "IN3", "50");

    EXPECT_EQ(PayListData::DeletePayment("PAY1"), Deleted::Done);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID IN ('PAY1', 'PAY1P')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList WHERE PayID = 'PAY1'"), 0);

    EXPECT_EQ(PayListData::DeletePayment("PAY2"), Deleted::Posted);
    EXPECT_EQ(msgs.last(), "你选中的单据已经审核入帐,不能进行删除操作!");
    // The line is still there, so the refusal came before any part of the payment was removed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList WHERE PayID = 'PAY2'"), 1);
    EXPECT_EQ(PayListData::DeletePayment("NOPE"), Deleted::Missing);

    // A failing companion delete keeps the payment and its lines too.
    refuseCompanionDelete("PAY3");
    msgs.clear();
    EXPECT_EQ(PayListData::DeletePayment("PAY3"), Deleted::Failed);
    // At least one message is required; the exact number is left open.
    EXPECT_GE(msgs.count(), 1);
    // PAY3 and PAY3P are both still present, so the work done before the refused delete was rolled
    // back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID IN ('PAY3', 'PAY3P')"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList WHERE PayID = 'PAY3'"), 1);
}

// The results stand in the order of the numbers passed in. PAY2 is already posted and PAY3 falls
// in a closed month, so both give false, and neither stops or undoes the posting of PAY1.
TEST_F(PayListDataDbTest, BatchPostPostsEachUnpostedRowInItsOwnUnit)
{
    gSettings.OptAutoVoucher = false;
    pay("PAY1", "P01", "100", 5);
    pay("PAY2", "P01", "50", 6, "已入帐");
    // The date of 20 November puts this payment in the month 202611, closed for P01 by the next
    // insert.
    pay("PAY3", "P01", "60", 1, "未入帐", QVariant(), 0, {{"PayDate", QDate(2026, 11, 20)}});
    InsertRow("PayMonth", {{"ProviderID", "P01"}, {"YearMonth", "202611"}, {"State", PayRows::MonthClosed}});

    EXPECT_EQ(PayListData::BatchPost({"PAY1", "PAY2", "PAY3"}), QList<bool>({true, false, false}));
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "PAY1", "State"), "已入帐");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "PAY3", "State"), "未入帐");
    // Only the locked month is told; the posted row is passed over silently.
    EXPECT_EQ(msgs.count(), 1) << qPrintable(msgs.last());
    EXPECT_TRUE(msgs.last().contains("月结")) << qPrintable(msgs.last());
}
