// A caller that opens its own unit around a posting asks the posting's
// questions before the unit (CheckBeforePost / CheckBeforeUnpost) and hands
// the consent to the posting inside it: no question is ever asked with a
// transaction open, and a group found short only inside is refused.

#include "DbSession.h"
#include "DbTrans.h"
#include "RecordingPrompt.h"
#include "SqlError.h"
#include "StockBookFixture.h"
#include "UCheckBill.h"
#include "UInBill.h"
#include "UInBillSupply.h"
#include "UMoveBill.h"
#include "UMoveBillBOM.h"
#include "UOutBill.h"
#include "UOutBillSupply.h"

#include <QDate>
#include <functional>
#include <optional>

using namespace StockBook;

namespace {

// The day lies in month 202603, the one the tests below close through StockMonth; the two have to
// be changed together.
const QDate kDay(2026, 3, 15);
const QString kMonthClosed = QStringLiteral("本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!");
const QString kMonthClosedUnpost = QStringLiteral("本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!");

using Consent = std::optional<PostingConsent>;

// Qty of A1 and B1 at 01, and the bill's state.
QStringList picture(const char* table, const char* key, const char* bill)
{
    // Goods first, then state, so one comparison covers what a posting changes at 01. The key
    // column is a parameter because not every bill table is keyed by MatIOID.
    QStringList p;
    for (const char* g : {"A1", "B1"})
        p << SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND LocateID = '01'"),
                           {QString::fromLatin1(g)});
    p << LookupFieldValue(QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(bill),
                          QStringLiteral("State"))
             .trimmed();
    return p;
}

void setStock(const char* matId, const char* qty)
{
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = ? WHERE MatID = ? AND LocateID = '01'"),
               {mv(qty), QString::fromLatin1(matId)});
}

// A bill of two lines at 01: A1 (short) and B1 (enough), quantities as the kind needs them.
void twoLines(const char* lineTable, const char* key, const char* bill, const char* a, const char* b)
{
    // The line tables do not share one set of columns, so a row is filled from the full list with
    // those its table defines. Without a definition no column passes and the row stays empty.
    const TableDef* table = SchemaRegistry::instance().table(QString::fromLatin1(lineTable));
    for (const auto& [matId, qty] : {std::pair{"A1", a}, {"B1", b}}) {
        const QVariantMap all{{key, bill},         {"MatID", matId},      {"LocateID", "01"},    {"Model", "红"},
                              {"Qty", mv(qty)},    {"Total", mv(qty)},    {"Price", mv("1")},    {"CostPrice", mv("1")}};
        QVariantMap row; // the columns the line table has
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (table && table->column(it.key()))
                row.insert(it.key(), it.value());
        InsertRow(QString::fromLatin1(lineTable), row);
    }
}

} // namespace

// The stock is chosen for bills that take 5 of A1 and 1 of B1: A1 has 2 and falls to -3, so it
// raises the question, while B1 goes from 10 to 9 and does not.
class PostingConsentTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        goods("A1", {{"Model", "红"}});
        goods("B1", {{"Model", "红"}});
        stock("A1", "01", "2");
        stock("B1", "01", "10");
    }
};

TEST_F(PostingConsentTest, QuestionsComeBeforeTheUnitForEveryKind)
{
    InsertRow(QStringLiteral("MatMove"), {{"MatIOID", "M1"}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                          {"FillDate", kDay}, {"State", "未审核"}});
    twoLines("MatMoveList", "MatIOID", "M1", "5", "1");
    // I2 and I3 are stored as already posted, so their stock-in of 5 is taken out by the
    // unposting. I1 is a red bill with lines of -5 and -1, so its posting takes stock out. The
    // stock-outs mirror this: positive lines for posting, negative ones for unposting.
    const std::pair<const char*, const char*> ins[] = {{"I1", "未入帐"}, {"I2", "已入帐"}, {"I3", "已入帐"}};
    for (const auto& [bill, state] : ins)
        InsertRow(QStringLiteral("MatIN"), {{"MatIOID", bill}, {"FillDate", kDay}, {"State", state},
                                            {"RedBill", QString::fromLatin1(bill) == "I1" ? "√" : ""}});
    twoLines("MatINList", "MatIOID", "I1", "-5", "-1");
    twoLines("MatINList", "MatIOID", "I2", "5", "1");
    twoLines("MatINList", "MatIOID", "I3", "5", "1");
    const std::pair<const char*, const char*> outs[] = {
        {"O1", "未审核"}, {"O2", "已入帐"}, {"O3", "未审核"}, {"O4", "已入帐"}};
    for (const auto& [bill, state] : outs)
        InsertRow(QStringLiteral("MatOut"), {{"MatIOID", bill}, {"LocateID", "01"}, {"FillDate", kDay}, {"State", state}});
    twoLines("MatOutList", "MatIOID", "O1", "5", "1");
    twoLines("MatOutList", "MatIOID", "O2", "-5", "-1");
    twoLines("MatOutList", "MatIOID", "O3", "5", "1");
    twoLines("MatOutList", "MatIOID", "O4", "-5", "-1");

    // Both calls build a bill object of their own, so nothing the pre-check keeps in its object
    // can help the posting: the answer has to travel in the consent.
    struct Case {
        const char* name;
        const char* table;
        const char* bill;
        std::function<Consent(RecordingPrompt&)> check;
        std::function<bool(RecordingPrompt&, const QString& bill, const PostingConsent&)> post;
    };
    // The capture is by value because the returned function is called after this one has ended.
    const auto in = [](const char* bill, bool posting) {
        return std::function<Consent(RecordingPrompt&)>([=](RecordingPrompt& p) {
            TUInBill k(&p);
            return posting ? k.CheckBeforePost(QString::fromLatin1(bill)) : k.CheckBeforeUnpost(QString::fromLatin1(bill));
        });
    };
    const Case cases[] = {
        {"transfer", "MatMove", "M1", [](RecordingPrompt& p) { return TUMoveBill(&p).CheckBeforePost("M1"); },
         [](RecordingPrompt& p, const QString& no, const PostingConsent& c) { return TUMoveBill(&p).PostBill(no, c); }},
        {"stock-in red", "MatIN", "I1", in("I1", true),
         [](RecordingPrompt& p, const QString& no, const PostingConsent& c) { return TUInBill(&p).PostBill(no, c); }},
        {"stock-in unpost", "MatIN", "I2", in("I2", false),
         [](RecordingPrompt& p, const QString& no, const PostingConsent& c) { return TUInBill(&p).UnpostBill(no, c); }},
        {"stock-out", "MatOut", "O1", [](RecordingPrompt& p) { return TUOutBill(&p).CheckBeforePost("O1"); },
         [](RecordingPrompt& p, const QString& no, const PostingConsent& c) { return TUOutBill(&p).PostBill(no, c); }},
        {"stock-out unpost", "MatOut", "O2", [](RecordingPrompt& p) { return TUOutBill(&p).CheckBeforeUnpost("O2"); },
         [](RecordingPrompt& p, const QString& no, const PostingConsent& c) { return TUOutBill(&p).UnpostBill(no, c); }},
        {"distribution out", "MatOut", "O3", [](RecordingPrompt& p) { return TUOutBillSupply(&p).CheckBeforePost("O3"); },
         [](RecordingPrompt& p, const QString& no, const PostingConsent& c) {
             return TUOutBillSupply(&p).PostBill(no, c);
         }},
        {"distribution out unpost", "MatOut", "O4",
         [](RecordingPrompt& p) { return TUOutBillSupply(&p).CheckBeforeUnpost("O4"); },
         [](RecordingPrompt& p, const QString& no, const PostingConsent& c) {
             return TUOutBillSupply(&p).UnpostBill(no, c);
         }},
        {"distribution in unpost", "MatIN", "I3",
         [](RecordingPrompt& p) { return TUInBillSupply(&p).CheckBeforeUnpost("I3"); },
         [](RecordingPrompt& p, const QString& no, const PostingConsent& c) {
             return TUInBillSupply(&p).UnpostBill(no, c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bill = QString::fromLatin1(c.bill);
        const QStringList before = picture(c.table, "MatIOID", c.bill);
        // The end of the previous case has switched this off, so it is set for each case and not
        // once before the loop.
        gSettings.OptAllowNegativeStock = true;
        RecordingPrompt p;

        // No: no consent, no change; the question came outside any transaction.
        p.answers = {IDNO};
        EXPECT_FALSE(c.check(p));
        ASSERT_EQ(p.questions().size(), 1);
        EXPECT_FALSE(p.questions().first().inTransaction);
        EXPECT_EQ(picture(c.table, "MatIOID", c.bill), before);

        // Yes: the posting in the caller's unit asks nothing; its rollback leaves all as before.
        p.clear();
        Consent consent = c.check(p);
        ASSERT_TRUE(consent);
        ASSERT_EQ(p.questions().size(), 1);
        EXPECT_FALSE(p.questions().first().inTransaction);
        {
            // Inside the unit the picture must differ, which shows that the posting has really
            // written. After the rollback it must be the old one, which shows that the posting did
            // not commit on its own but left that to the caller.
            DbTransaction unit;
            EXPECT_TRUE(c.post(p, bill, *consent));
            EXPECT_NE(picture(c.table, "MatIOID", c.bill), before);
            unit.rollback();
        }
        EXPECT_EQ(p.questions().size(), 1);
        EXPECT_EQ(picture(c.table, "MatIOID", c.bill), before);

        // Another workstation takes B1's stock after the pre-check: refused inside, nothing asked.
        p.clear();
        consent = c.check(p);
        ASSERT_TRUE(consent);
        {
            // The consent was given while B1 had enough, so it covers the shortage of A1 alone.
            // With B1 at -100 the posting finds a second group short, which nobody was asked
            // about, and has to refuse. The block closes the second session before the unit
            // begins.
            auto other = TestDb::OpenSecondSession();
            ASSERT_TRUE(other);
            DbScope scope(other.get());
            setStock("B1", "-100");
        }
        {
            DbTransaction unit;
            EXPECT_FALSE(c.post(p, bill, *consent));
        }
        EXPECT_EQ(p.questions().size(), 1);
        EXPECT_TRUE(p.last().contains(QStringLiteral("B1")) && p.last().contains(QStringLiteral("库存不足")))
            << qPrintable(p.last());
        // The other session changed B1 and nothing else, so putting its 10 back must give the old
        // picture if the refused posting left no trace.
        setStock("B1", "10");
        EXPECT_EQ(picture(c.table, "MatIOID", c.bill), before);

        // A consent for another bill is refused.
        {
            DbTransaction unit;
            // X9 is a bill that does not exist here, yet the message speaks of the consent: its
            // match with the bill is tested first.
            EXPECT_FALSE(c.post(p, QStringLiteral("X9"), *consent));
            EXPECT_EQ(p.last(), QStringLiteral("入帐许可与此单不符,不能入帐!"));
        }

        // The pre-check inside a transaction is a programming error.
        {
            DbTransaction unit;
            // A question asked here would keep the transaction open for as long as the user takes
            // to answer, so the pre-check raises and does not ask.
            EXPECT_THROW(c.check(p), SqlError);
        }

        // Negative stock off: refused without a question.
        p.clear();
        gSettings.OptAllowNegativeStock = false;
        EXPECT_FALSE(c.check(p));
        EXPECT_TRUE(p.questions().isEmpty());
        EXPECT_TRUE(p.last().contains(QStringLiteral("库存不足"))) << qPrintable(p.last());

        // A closed month is refused by the pre-check.
        p.clear();
        // With 100 of A1 nothing is short any more, 5 leaving 95, so the closed month is what has
        // to cause the refusal, although negative stock is still switched off.
        setStock("A1", "100");
        InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}});
        EXPECT_FALSE(c.check(p));
        // The expected text is picked by the case's name: a new unposting case needs the word
        // unpost in its name, or it is compared with the posting message.
        EXPECT_EQ(p.last(), QByteArray(c.name).contains("unpost") ? kMonthClosedUnpost : kMonthClosed);
        ExecuteSQL(QStringLiteral("DELETE FROM StockMonth"));
        setStock("A1", "2");
        EXPECT_EQ(picture(c.table, "MatIOID", c.bill), before);
    }
}

TEST_F(PostingConsentTest, AConsentServesItsKindBillAndActionOnly)
{
    InsertRow(QStringLiteral("MatIN"), {{"MatIOID", "I1"}, {"FillDate", kDay}, {"State", "未入帐"}});
    twoLines("MatINList", "MatIOID", "I1", "1", "1");
    // The count finds 3 where the book has 2. Stock-in and count both add stock, so neither
    // pre-check has anything to ask and both give their consent silently.
    InsertRow(QStringLiteral("CheckBill"), {{"CheckID", "K1"}, {"MonthID", "202603"}, {"State", "未入帐"}});
    InsertRow(QStringLiteral("CheckBillList"), {{"CheckID", "K1"}, {"MatID", "A1"}, {"LocateID", "01"},
                                                {"OldQty", mv("2")}, {"ChkQty", mv("3")}, {"OldSize1", mv("2")},
                                                {"ChkSize1", mv("3")}, {"CostPrice", mv("1")}});
    RecordingPrompt p;
    const Consent stockIn = TUInBill(&p).CheckBeforePost(QStringLiteral("I1"));
    const Consent count = TUCheckBill(&p).CheckBeforePost(QStringLiteral("K1"));
    ASSERT_TRUE(stockIn && count);
    EXPECT_TRUE(p.entries.isEmpty());
    const QString refused = QStringLiteral("入帐许可与此单不符,不能入帐!");
    {
        DbTransaction unit;
        // TUInBillSupply works on the same MatIN bill, so a comparison by number alone would let
        // this through; the kind has to match as well.
        EXPECT_FALSE(TUInBillSupply(&p).PostBill(QStringLiteral("I1"), *stockIn)) << "another kind";
        EXPECT_EQ(p.last(), refused);
        p.clear();
        EXPECT_FALSE(TUInBill(&p).UnpostBill(QStringLiteral("I1"), *stockIn)) << "the other action";
        EXPECT_EQ(p.last(), refused);
        p.clear();
        // The two refusals have neither used up the consent nor spoiled the unit: the right kind,
        // bill and action still go through, and a second bill with its own consent is posted in
        // the same unit.
        EXPECT_TRUE(TUInBill(&p).PostBill(QStringLiteral("I1"), *stockIn));
        EXPECT_TRUE(TUCheckBill(&p).PostBill(QStringLiteral("K1"), *count));
        EXPECT_TRUE(unit.commit());
    }
    EXPECT_EQ(LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QStringLiteral("K1"),
                               QStringLiteral("State")),
              QStringLiteral("已入帐"));
    // Without the caller's unit the consent overload is a programming error.
    const Consent unpost = TUCheckBill(&p).CheckBeforeUnpost(QStringLiteral("K1"));
    ASSERT_TRUE(unpost);
    // The count's unit has been committed, so no transaction is open here. The consent itself is
    // the right one, and what raises is the missing unit around the call.
    EXPECT_THROW(TUCheckBill(&p).UnpostBill(QStringLiteral("K1"), *unpost), SqlError);
    // Kinds without unposting have no pre-check for it.
    EXPECT_THROW(TUMoveBillBOM(&p).CheckBeforeUnpost(QStringLiteral("S1")), SqlError);
}
