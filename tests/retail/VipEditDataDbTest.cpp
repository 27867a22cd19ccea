// Member cards without a window: numbers by the customer rule, refusals,
// the grade question, what a save stores, paging over members only and two
// workstations saving at once.

#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "RecordNav.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "VipEditData.h"

#include <QDate>
#include <QSqlQuery>
#include <QThread>
#include <thread>

namespace {

// The number and name go in last, so they win over the same keys in more. Without an ISVIP entry
// there the row is an ordinary customer, not a member.
void addVipCustomer(const QString& id, const QString& name, const QVariantMap& more = {})
{
    QVariantMap row = more;
    row.insert("CustomerID", id);
    row.insert("Name", name);
    InsertRow("Customer", row);
}

// Reads the column as text. NULL and an empty string look the same here, which is why the tests
// count rows with IS NULL where the difference matters.
QString vipField(const QString& id, const QString& column)
{
    return LookupFieldValue("Customer", "CustomerID", id, column);
}

// Every customer row as text, to prove a refusal wrote nothing.
QStringList vipCustomerRows()
{
    QStringList rows;
    QSqlQuery q = NewQuery();
    // Sorted by number, so two snapshots are equal whenever these four columns are unchanged,
    // whatever order the engine would return the rows in.
    q.exec("SELECT CustomerID, Name, ISVIP, DisCount FROM Customer ORDER BY CustomerID");
    while (q.next())
        rows << QStringList{FieldText(q, 0), FieldText(q, 1), FieldText(q, 2), FieldText(q, 3)}.join('|');
    return rows;
}

VipRecord vipRecord(const QString& code, const QString& name)
{
    VipRecord r;
    r.CustomerID = code;
    r.Name = name;
    r.State = VipEditData::kStateNormal;
    return r;
}

} // namespace

// Gives each test a signed-in user and a recorder for messages. The tests call VipEditData
// directly and judge it by its result, the last message and the rows in Customer.
class VipEditDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one must look for
        // itself before it goes on.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin = LoginState();
        gLogin.CurrentUserId = "007";
        // Saved cards are expected to carry this name as Operator.
        gLogin.CurrentUserName = "李四";
        gLogin.HomeLocateId = "101";
        gSettings.UseWubiCode = false;
    }
    void TearDown() override
    {
        // gLogin is global and outlives the fixture; without the reset the next test would start
        // signed in as this user.
        gLogin = LoginState();
        DbTest::TearDown();
    }
    // GoogleTest builds a new fixture for each test, so the count starts at zero there; loops over
    // cases must clear it themselves.
    MsgRecorder msgs;
};

// Runs each numbering rule through a real save, since the number is drawn there and written back
// into the record. Refusals are checked in the same loop: a rule that builds its prefix from an
// empty field must stop the save.
TEST_F(VipEditDataDbTest, NewNumbersFollowTheCustomerRule)
{
    ExecuteSQL("INSERT INTO CustType (CustTypeID, CustType) VALUES ('001', '批发客户')");
    struct Case {
        const char* rule;
        // lenChar is the count of prefix letters, len the count of digits after them: 2 and 4 give
        // ZS0008, 0 and 6 give 000124.
        int lenChar, len;
        QStringList existing;
        const char* box;       // the number box: typed, or the rule's name still shown
        const char* name;
        const char* shortName;
        const char* type;
        const char* saler;
        const char* code;      // the number saved, or empty when refused
        const char* message;   // the refusal
    };
    // Counting goes by prefix: with ZS0007 and ZT0009 stored, 张三 gets ZS0008, and the serial rule
    // passes over ZS0009 to continue from 000123. Prefixes are pinyin initials, so 批发客户 gives PF
    // and 赵六 gives ZL. A typed "ZS" under the full-name rule isn't taken as the number; it still
    // becomes ZS0001.
    const Case cases[] = {
        {"电脑流水号", 0, 6, {"000123", "ZS0009"}, "rule", "王五", "", "", "", "000124", ""},
        {"电脑流水号", 0, 4, {}, "rule", "王五", "", "", "", "0001", ""},
        {"按全称产生编号", 2, 4, {"ZS0007", "ZT0009"}, "rule", "张三", "", "", "", "ZS0008", ""},
        {"按全称产生编号", 2, 4, {}, "ZS", "张三", "", "", "", "ZS0001", ""},
        {"按简称产生编号", 2, 4, {"ZS0003"}, "rule", "某某有限公司", "张三服饰", "", "", "ZS0004", ""},
        {"按简称产生编号", 2, 4, {}, "rule", "某某有限公司", "", "", "", "", "客户简称不能为空!"},
        {"按类型产生编号", 2, 3, {}, "rule", "王五", "", "批发客户", "", "PF001", ""},
        {"按类型产生编号", 2, 3, {}, "rule", "王五", "", "", "", "", "客户类型不能为空!"},
        {"按业务员产生编号", 2, 3, {}, "rule", "王五", "", "", "赵六", "ZL001", ""},
        {"按业务员产生编号", 2, 3, {}, "rule", "王五", "", "", "", "", "业务员不能为空!"},
        {"人工编号", 0, 5, {}, "V-01", "王五", "", "", "", "V-01", ""},
        {"人工编号", 0, 5, {}, "", "王五", "", "", "", "", "客户编号不能为空!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.code + " " + c.message);
        // Each case starts from its own existing numbers; rows left by the case before would shift
        // the next number. Customer 000 is kept.
        ExecuteSQL("DELETE FROM Customer WHERE CustomerID <> '000'");
        for (const QString& code : c.existing)
            addVipCustomer(code, "旧" + code);
        const PartnerCodeRule rule(QString::fromUtf8(c.rule), c.lenChar, c.len, c.len, "按业务员产生编号");
        VipRecord rec = vipRecord(QString(), QString::fromUtf8(c.name));
        rec.ShortName = QString::fromUtf8(c.shortName);
        rec.CustType = QString::fromUtf8(c.type);
        rec.Saler = QString::fromUtf8(c.saler);
        // "rule" in the table stands for a box the user hasn't touched, which still shows the
        // rule's name; other text is taken as typed.
        rec.CustomerID = QString::fromLatin1(c.box) == "rule" ? rule.name() : QString::fromLatin1(c.box);
        const QStringList before = vipCustomerRows();
        msgs.clear();
        const ProviderData::SaveResult r = VipEditData::Save(rec, true, rule);
        // A case with a message expects a refusal, one without expects a saved card.
        if (*c.message) {
            EXPECT_EQ(r.status, ProviderData::SaveResult::Refused);
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
            EXPECT_EQ(vipCustomerRows(), before);
            continue;
        }
        // An assertion, because the number and name checks below mean nothing when the save was
        // refused.
        ASSERT_TRUE(r.ok()) << qPrintable(msgs.last());
        EXPECT_EQ(rec.CustomerID, QString::fromLatin1(c.code));
        EXPECT_EQ(vipField(c.code, "Name"), QString::fromUtf8(c.name));
        // The rule's name shown in the box is never stored.
        EXPECT_FALSE(KeyValueExists("Customer", "CustomerID", rule.name()));
    }
}

// Each case breaks one rule and must bring one message, the field to return to, and an unchanged
// table.
TEST_F(VipEditDataDbTest, RefusalsChangeNothing)
{
    // Stored with blanks around the name, so the name test has to trim the stored side as well as
    // the typed one.
    addVipCustomer("C1", " 张三 ", {{"ISVIP", "√"}});
    addVipCustomer("C2", "李四", {{"ISVIP", "√"}});
    // Not a member, yet its name is taken for members too, and " ACME " must match it despite the
    // case and the blanks.
    addVipCustomer("K1", "Acme");
    const PartnerCodeRule manual("人工编号", 0, 5, 5, "按业务员产生编号");
    struct Case {
        bool isNew;
        const char* code;
        const char* name;
        const char* discount;
        const char* birthDay;
        const char* message;
        const char* focus;
    };
    // The number is compared without regard to case, so a new "c2" meets C2. Editing C404, which
    // doesn't exist, must fail and not quietly create the card. 2026-02-30 has the right form but
    // is no day of the calendar.
    const Case cases[] = {
        {true, "C5", "张三", "", "", "客户名称已经存在,请重新输入！", "Name"},
        {true, "C5", " ACME ", "", "", "客户名称已经存在,请重新输入！", "Name"},
        {false, "C2", "张三", "", "", "客户名称已经存在,请重新输入！", "Name"},
        {true, "", "新会员", "", "", "客户编号不能为空!", "CustomerID"},
        {false, " ", "新会员", "", "", "客户编号不能为空!", "CustomerID"},
        {true, "C5", "", "", "", "客户名称不能为空!", "Name"},
        {true, "C5", "新会员", "101", "", "折扣率不能大于或等于100,请重输!", "DisCount"},
        {true, "C5", "新会员", "", "2026-02-30", "日期错误，请重输!", "BirthDay"},
        {true, "c2", "新会员", "", "", "客户编号已存在，请重输或重试！", "CustomerID"},
        {false, "C404", "新会员", "", "", "程序发生严重错误，请退出本窗口重试！", "CustomerID"},
    };
    // One snapshot serves all cases, since none of them may change a row.
    const QStringList before = vipCustomerRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.name + " " + c.message);
        msgs.clear();
        VipRecord rec = vipRecord(QString::fromUtf8(c.code), QString::fromUtf8(c.name));
        rec.DisCount = QString::fromLatin1(c.discount);
        rec.BirthDay = QString::fromLatin1(c.birthDay);
        const ProviderData::SaveResult r = VipEditData::Save(rec, c.isNew, manual);
        EXPECT_EQ(r.status, ProviderData::SaveResult::Refused);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        // Exactly one message: a save stops at the first rule broken and doesn't go on to complain
        // about the next.
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_EQ(r.focus, QString::fromLatin1(c.focus));
        EXPECT_EQ(vipCustomerRows(), before);
    }
    // A member keeps his own name; a discount of 100 passes.
    VipRecord own = vipRecord("C1", "张三");
    own.DisCount = "100";
    // C1 already holds this name, so the test for a taken name must leave out the card being
    // saved.
    EXPECT_TRUE(VipEditData::Save(own, false, manual).ok()) << qPrintable(msgs.last());
    EXPECT_EQ(Money::fromVariant(SQLFirstValue("SELECT DisCount FROM Customer WHERE CustomerID = 'C1'")), Money::fromInt(100));
}

// Saves a nearly empty card to see the defaults, then the same card filled in, reads that back,
// and finally stops it. The record holds the names of customer type and payment type while the
// table holds their numbers, so Save and Load must translate in opposite directions.
TEST_F(VipEditDataDbTest, SavedCardsTakeDefaultsCodesAndTheState)
{
    ExecuteSQL("INSERT INTO CustType (CustTypeID, CustType) VALUES ('001', '批发客户')");
    ExecuteSQL("INSERT INTO PayType (PayTypeID, PayType) VALUES ('002', '月结')");
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES ('01', '101', '华东')");
    const PartnerCodeRule serial("电脑流水号", 0, 5, 5, "按业务员产生编号");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");

    VipRecord bare = vipRecord(serial.name(), "王五");
    // No such city exists here; the save is expected to put "1" in its place.
    bare.CityID = "99";
    // An empty date box still holds its separators; this must be stored as no date at all.
    bare.Properties = "    -  -  ";
    ASSERT_TRUE(VipEditData::Save(bare, true, serial).ok()) << qPrintable(msgs.last());
    const QString id = bare.CustomerID;
    EXPECT_EQ(id, "00001");
    struct Expect { const char* column; QString value; };
    // The card number falls back to the customer number, the three unset types to "000", and the
    // empty notes to a single blank.
    const Expect expected[] = {
        {"VipNumber", "00001"}, {"ISVIP", "√"}, {"Tag", ""}, {"State", "正常"}, {"IsInvalid", "0"},
        {"ConsumeTotal", "0"}, {"CityID", "1"}, {"CustTypeID", "000"}, {"PayTypeID", "000"}, {"TranTypeID", "000"},
        {"Note", " "}, {"OtherDes", " "}, {"memo1", " "}, {"Operator", "李四"}, {"EditDate", today},
        {"Properties", ""}, {"BirthDay", ""},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(vipField(id, e.column), e.value) << e.column;
    // The lookup above can't tell NULL from an empty text, so the unset mark is checked in SQL.
    EXPECT_TRUE(SQLFirstValue("SELECT COUNT(*) FROM Customer WHERE CustomerID = ? AND Tag IS NULL", {id}) == "1");

    // Copied after the save, so it already carries the drawn number; with isNew false the next
    // save updates that row.
    VipRecord full = bare;
    full.VipNumber = "CARD-9";
    full.CustType = "批发客户";
    full.PayType = "月结";
    full.CityID = "01";
    full.State = VipEditData::kStateLost;
    full.Tag = true;
    full.BirthDay = "1990-05-01";
    full.Properties = "2025-01-02";
    full.ConsumeTotal = "12.5";
    full.Note = "常客";
    full.Sex = "女";
    full.statureType = "标准";
    ASSERT_TRUE(VipEditData::Save(full, false, serial).ok()) << qPrintable(msgs.last());
    VipRecord loaded;
    ASSERT_TRUE(VipEditData::Load(id, loaded));
    EXPECT_EQ(loaded.VipNumber, "CARD-9");
    EXPECT_EQ(loaded.CustType, "批发客户");
    EXPECT_EQ(loaded.PayType, "月结");
    EXPECT_EQ(loaded.CityID, "01");
    EXPECT_EQ(loaded.State, "挂失");
    EXPECT_TRUE(loaded.Tag);
    EXPECT_EQ(loaded.BirthDay, "1990-05-01");
    EXPECT_EQ(loaded.Properties, "2025-01-02");
    EXPECT_EQ(loaded.ConsumeTotal, "12.5");
    EXPECT_EQ(loaded.Note, "常客");
    EXPECT_EQ(loaded.Sex, "女");
    EXPECT_EQ(loaded.statureType, "标准");
    // The record has no part in this: Save derives the flag from the state, 0 for a normal card
    // and 1 for a lost one.
    EXPECT_EQ(vipField(id, "IsInvalid"), "1");
    EXPECT_FALSE(VipEditData::Load("NONE", loaded));

    // A stopped card is invalid too; the mark goes back to NULL when untied.
    full.State = VipEditData::kStateStopped;
    full.Tag = false;
    ASSERT_TRUE(VipEditData::Save(full, false, serial).ok());
    EXPECT_EQ(vipField(id, "State"), "停用");
    EXPECT_EQ(vipField(id, "IsInvalid"), "1");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Customer WHERE CustomerID = ? AND Tag IS NULL", {id}), "1");
}

// Two questions asked before a save: whether the card has enough consumption for its grade, and
// whether another customer already bears the name.
TEST_F(VipEditDataDbTest, TheGradeFloorAndTheSameNameNotice)
{
    ExecuteSQL("INSERT INTO CustKind (CustKindID, Name, BegInintegral) VALUES ('01', '金卡', 100), ('02', '银卡', 30)");
    addVipCustomer("C1", "张三", {{"LinkNM", "张妻"}});
    struct Case { const char* grade; const char* cast; const char* opening; bool below; };
    // Consumption and opening total are added and held against the grade's floor. 20 + 30 = 50 is
    // below 100, 70 + 30 = 100 is just enough, and an empty opening counts as 0. Without a grade,
    // or with one that isn't in CustKind, there is no floor to miss.
    const Case cases[] = {
        {"金卡", "20", "30", true}, {"金卡", "70", "30", false}, {"银卡", "20", "", true},
        {"银卡", "20", "10", false}, {"", "0", "0", false},      {"无此等级", "x", "", false},
    };
    for (const Case& c : cases) {
        VipRecord rec = vipRecord("C1", "张三");
        rec.VIPGrade = QString::fromUtf8(c.grade);
        rec.CastConsumeToTal = QString::fromLatin1(c.cast);
        rec.ConsumeTotal = QString::fromLatin1(c.opening);
        EXPECT_EQ(VipEditData::BelowGradeFloor(rec), c.below) << c.grade << " " << c.cast << "+" << c.opening;
    }
    const VipEditData::NamedCustomer other = VipEditData::SameNameCustomer("张三", "");
    EXPECT_EQ(other.CustomerID, "C1");
    EXPECT_EQ(other.LinkNM, "张妻");
    // The second argument leaves out the card being edited, so a member isn't reported as his own
    // namesake; no match gives an empty number.
    EXPECT_TRUE(VipEditData::SameNameCustomer("张三", "C1").CustomerID.isEmpty());
    EXPECT_TRUE(VipEditData::SameNameCustomer("李四", "").CustomerID.isEmpty());
}

TEST_F(VipEditDataDbTest, PagingRunsOverMembersOnly)
{
    addVipCustomer("A0", "客户甲");
    addVipCustomer("A1", "会员甲", {{"ISVIP", "√"}});
    addVipCustomer("A2", "客户乙");
    addVipCustomer("A3", "会员乙", {{"ISVIP", "√"}});
    // An empty ISVIP must count as no member, just like the missing one of A0 and A2. Otherwise
    // Last would land on A4.
    addVipCustomer("A4", "客户丙", {{"ISVIP", ""}});
    const SqlCondition members = VipEditData::MembersOnly();
    struct Case { NavMove move; const char* current; bool isNew; const char* target; };
    // Next from A1 passes over A2 to A3, and Next from A3 has no target and gives an empty key. A
    // new card has no place in the order yet, so Prior goes to the last member.
    const Case cases[] = {
        {NavMove::First, "", false, "A1"}, {NavMove::Last, "", false, "A3"},  {NavMove::Next, "A1", false, "A3"},
        {NavMove::Prior, "A3", false, "A1"}, {NavMove::Next, "A3", false, ""}, {NavMove::Prior, "", true, "A3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavTargetKey("Customer", "CustomerID", c.move, c.current, c.isNew, members), QString(c.target))
            << c.current;
}

// Draws two numbers at overlapping times. The first save stays uncommitted while a second session
// saves; if that one didn't wait, it could miss 000124 and draw the same number.
TEST_F(VipEditDataDbTest, TwoWorkstationsSavingNewCardsGetDifferentNumbers)
{
    const PartnerCodeRule serial("电脑流水号", 0, 6, 6, "按业务员产生编号");
    addVipCustomer("000123", "老会员", {{"ISVIP", "√"}});
    QString second;
    // Written by the other thread and read only after join, so no lock is needed. It stays false
    // if the second session can't be opened.
    bool secondSaved = false;
    {
        DbTransaction tx;
        VipRecord mine = vipRecord(serial.name(), "甲会员");
        ASSERT_TRUE(VipEditData::Save(mine, true, serial).ok()) << qPrintable(msgs.last());
        EXPECT_EQ(mine.CustomerID, "000124");

        // The other workstation saves a new card meanwhile; its draw waits for this one.
        std::thread other([&] {
            // Opened inside the thread because Qt allows a database connection to be used only by
            // the thread that created it.
            auto session = TestDb::OpenSecondSession();
            if (!session)
                return;
            DbScope scope(session.get());
            VipRecord theirs = vipRecord(serial.name(), "乙会员");
            secondSaved = VipEditData::Save(theirs, true, serial).ok();
            second = theirs.CustomerID;
        });
        // Leaves the other save time to start and run into the open transaction before it is
        // committed.
        QThread::msleep(700);
        // The commit must come before join: the other save may be waiting for this transaction,
        // and joining first would then hang both. EXPECT rather than ASSERT, since returning here
        // with the thread unjoined would end the whole program.
        EXPECT_TRUE(tx.commit());
        other.join();
    }
    EXPECT_TRUE(secondSaved);
    EXPECT_EQ(second, "000125");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Customer WHERE ISVIP = '√'"), "3");
}

// A typed number another workstation stores while this one saves: however the
// engine lets it find the number (when testing for it or only when its insert
// meets the unique key), the loser is told the number is taken and nothing else.
TEST_F(VipEditDataDbTest, TheWorkstationThatLosesATypedNumberIsToldItIsTaken)
{
    const PartnerCodeRule manual("人工编号", 0, 5, 5, "按业务员产生编号");
    // Starts as true, so the check for false below passes only if the other thread really tried to
    // save and was refused.
    bool secondSaved = true;
    {
        DbTransaction tx;
        // Inserted directly and not yet committed: the number is taken, but the other session may
        // not be able to see it yet.
        addVipCustomer("V0001", "先存的", {{"ISVIP", "√"}});
        std::thread other([&] {
            auto session = TestDb::OpenSecondSession();
            if (!session)
                return;
            DbScope scope(session.get());
            VipRecord theirs = vipRecord("V0001", "后存的");
            secondSaved = VipEditData::Save(theirs, true, manual).ok();
        });
        QThread::msleep(700);
        EXPECT_TRUE(tx.commit());
        other.join();
    }
    EXPECT_FALSE(secondSaved);
    // One message only; an engine error shown beside the refusal would make it two.
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "客户编号已存在，请重输或重试！");
    EXPECT_EQ(vipField("V0001", "Name"), "先存的");
}
