/*
 * Exercises the saving, loading, numbering and finding of providers against a test database. A
 * test fills the tables directly, hands a ProviderRecord to Save, and then reads the rows back
 * past the record, while the message recorder tells which refusal was shown. The list tests merge
 * a find condition into the list statement and compare the codes it returns. Operator, home
 * warehouse and options come from the globals gLogin and gSettings, so these must be set before
 * the call under test.
 */
#include "../masterdata/LocateFixtures.h"
#include "FormStyle.h"
#include "Globals.h"
#include "ListQuery.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "ProvListData.h"
#include "ProviderData.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Writes the row without going through Save, so a test can store what Save would refuse or change,
// such as a name with blanks around it. ProviderID and Name replace entries of the same key in
// more.
void addProvider(const QString& id, const QString& name, const QVariantMap& more = {})
{
    QVariantMap row = more;
    row.insert("ProviderID", id);
    row.insert("Name", name);
    InsertRow("Provider", row);
}

QString field(const QString& id, const QString& column)
{
    return LookupFieldValue("Provider", "ProviderID", id, column);
}

// Every provider row as text, to prove a refusal wrote nothing.
QStringList providerRows()
{
    // Sorted by code and joined into one text per row, so that two snapshots compare with a plain
    // equality.
    QStringList rows;
    QSqlQuery q = NewQuery();
    q.exec("SELECT ProviderID, Name, INLocateID, DisCount FROM Provider ORDER BY ProviderID");
    while (q.next())
        rows << QStringList{FieldText(q, 0), FieldText(q, 1), FieldText(q, 2), FieldText(q, 3)}.join('|');
    return rows;
}

// The providers the list statement shows with a find condition.
QStringList listed(const SqlCondition& find, bool scoped = false)
{
    // The find condition is merged with the statement's own base condition and does not replace
    // it; otherwise the warehouse scope would be lost as soon as somebody searched.
    ListSqlParts parts = ProvListData::ListStatement(scoped);
    parts.WhereSql = MergeWhere(parts.BaseWhere, find);
    // The text and its parameters come out together and must be run together, since the conditions
    // use bound values.
    const SqlCondition s = parts.Assemble();
    QSqlQuery q = NewQuery();
    EXPECT_TRUE(OpenQuerySQL(q, s.sql, s.params)) << qPrintable(s.sql);
    QStringList codes;
    while (q.next())
        codes << FieldText(q, 0).trimmed();
    return codes;
}

// Sets the two fields nearly every case needs; the others keep the record's defaults.
ProviderRecord record(const QString& code, const QString& name)
{
    ProviderRecord r;
    r.ProviderID = code;
    r.Name = name;
    return r;
}

} // namespace

// Logs in user 007 with home warehouse 101 and starts each test from default settings. Message
// boxes land in msgs, which the tests clear before each case so that last() and count() belong to
// that case alone.
class ProviderDataDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Resets the settings first; the login and the options set below would otherwise be lost
        // again.
        SetDefaultGlobals();
        gLogin = LoginState();
        gLogin.CurrentUserId = "007";
        gLogin.CurrentUserName = "李四";
        gLogin.HomeLocateId = "101";
        // The expected mnemonics and code prefixes are pinyin letters, HX for 红星, so the other
        // input code must be off.
        gSettings.UseWubiCode = false;
    }
    void TearDown() override
    {
        // Clears the login so that a test which made the user a super user does not pass that on.
        gLogin = LoginState();
        DbTest::TearDown();
    }
    MsgRecorder msgs;
};

TEST_F(ProviderDataDb, NewCodesFollowTheRule)
{
    ExecuteSQL("INSERT INTO ProvType (ProvTypeID, ProvType) VALUES ('001', '面料商')");
    struct Case {
        const char* rule;
        int lenChar, len;
        QStringList existing;
        const char* shortName;
        const char* type;
        const char* box;      // "=" : the prefix of the named box as typed; "rule": the rule's name
        const char* code;     // the code saved, or empty when refused
        const char* message;  // the refusal
    };
    // Numbers go on from the highest with the same prefix: HX0007 gives HX0008. With the rule's
    // name left in the box a plain serial is drawn, provided the field the rule needs is filled.
    // P1 is no number, so 0007 and P1 give 0008. Under the manual rule an empty box takes the next
    // number, 00012 giving 00013, and a typed code is kept.
    const Case cases[] = {
        {"按简称产生编号", 2, 4, {}, "红星服装", "", "=", "HX0001", ""},
        {"按简称产生编号", 2, 4, {"HX0007"}, "红星服装", "", "=", "HX0008", ""},
        {"按简称产生编号", 2, 4, {}, "红星服装", "", "rule", "000001", ""},
        {"按简称产生编号", 2, 4, {}, "", "", "rule", "", "供应商简称不能为空!"},
        {"按类型产生编号", 2, 3, {}, "", "", "rule", "", "供应商类型不能为空!"},
        {"按类型产生编号", 3, 3, {}, "", "面料商", "=", "MLS001", ""},
        {"按采购员产生编号", 2, 3, {}, "", "", "rule", "", "采购员不能为空!"},
        {"电脑流水号", 0, 4, {"0007", "P1"}, "", "", "rule", "0008", ""},
        {"电脑流水号", 0, 6, {}, "", "", "rule", "000001", ""},
        {"人工编号", 0, 3, {"00012"}, "", "", "", "00013", ""},
        {"人工编号", 0, 3, {}, "", "", "Q-1", "Q-1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.code + " " + c.message);
        // Each case starts from the built-in provider 000 alone, so that numbers saved by earlier
        // cases do not count.
        ExecuteSQL("DELETE FROM Provider WHERE ProviderID <> '000'");
        for (const QString& code : c.existing)
            addProvider(code, "旧" + code);
        const PartnerCodeRule rule(QString::fromUtf8(c.rule), c.lenChar, c.len, 5);
        // The expected code becomes part of the name, which keeps it apart from the names of the
        // existing rows.
        ProviderRecord rec = record(QString(), "全称" + QString::fromUtf8(c.code));
        rec.ShortName = QString::fromUtf8(c.shortName);
        rec.ProvType = QString::fromUtf8(c.type);
        const QString box = QString::fromUtf8(c.box);
        // Imitates what stands in the code box: the prefix made from the type or the short name,
        // the rule's own name, or typed text.
        rec.ProviderID = box == "=" ? rule.prefixOf(rule.kind() == PartnerCodeRule::ByType ? rec.ProvType : rec.ShortName)
                       : box == "rule" ? rule.name() : box;
        // Taken after the existing rows are in, so that a refusal is measured against them.
        const QStringList before = providerRows();
        msgs.clear();
        const ProviderData::SaveResult r = ProviderData::Save(rec, true, true, rule);
        if (*c.message) {
            EXPECT_EQ(r.status, ProviderData::SaveResult::Refused);
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
            EXPECT_EQ(providerRows(), before);
            continue;
        }
        EXPECT_TRUE(r.ok()) << qPrintable(msgs.last());
        // Save writes the drawn code back into the record, so the caller knows which provider it
        // has just stored.
        EXPECT_EQ(rec.ProviderID, QString::fromUtf8(c.code));
        EXPECT_EQ(field(c.code, "Name"), "全称" + QString::fromUtf8(c.code));
    }
    // The prefix is cut to the prefix length; an unknown rule numbers by serial.
    EXPECT_EQ(PartnerCodeRule("按全称产生编号", 2, 4, 5).prefixOf("红星服装"), "HX");
    // Blanks at the ends are dropped and Latin letters raised to capitals: ab红星 gives ABHX, cut to
    // the three letters ABH.
    EXPECT_EQ(PartnerCodeRule("按全称产生编号", 3, 4, 5).prefixOf(" ab红星 "), "ABH");
    EXPECT_EQ(PartnerCodeRule("随便", 2, 4, 5).kind(), PartnerCodeRule::Serial);
}

TEST_F(ProviderDataDb, RefusedSavesChangeNothing)
{
    // Stored with blanks around it on purpose: 红星 without them must still count as the same name.
    // Acme does the same for upper and lower case.
    addProvider("P1", " 红星 ");
    addProvider("P2", "蓝天");
    addProvider("P3", "Acme");
    const PartnerCodeRule manual("人工编号", 0, 5, 5);
    struct Case {
        bool isNew;
        const char* code;
        const char* name;
        const char* discount;
        const char* message;
        const char* focus;
    };
    // The third column is the name and the fourth the discount, whose 100 is already too much.
    // Names and codes clash regardless of case, and an edit is refused as well when it takes
    // another provider's name or when its row, like P404, does not exist.
    const Case cases[] = {
        {true, "P5", "", "", "供应商名称不能为空!", "Name"},
        {true, "P5", "  ", "", "供应商名称不能为空!", "Name"},
        {true, "P5", "红星", "", "供应商名称已经存在,请重新输入！", "Name"},
        {true, "P5", " ACME ", "", "供应商名称已经存在,请重新输入！", "Name"},
        {false, "P2", "红星 ", "", "供应商名称已经存在,请重新输入！", "Name"},
        {true, "P2", "新名", "", "供应商编号已存在，请重输或重试！", "ProviderID"},
        {true, "p2", "新名", "", "供应商编号已存在，请重输或重试！", "ProviderID"},
        {true, "P6", "新名", "100", "折扣率不能大于或等于100,请重输!", "DisCount"},
        {false, "P404", "新名", "", "程序发生严重错误，请退出本窗口重试！", "ProviderID"},
        {false, " ", "新名", "", "供应商编号不能为空!", "ProviderID"},
    };
    // One snapshot serves for the whole loop, since no case may write anything.
    const QStringList before = providerRows();
    for (const Case& c : cases) {
        msgs.clear();
        ProviderRecord rec = record(QString::fromUtf8(c.code), QString::fromUtf8(c.name));
        rec.DisCount = QString::fromUtf8(c.discount);
        const ProviderData::SaveResult r = ProviderData::Save(rec, c.isNew, true, manual);
        EXPECT_EQ(r.status, ProviderData::SaveResult::Refused) << c.code << c.name;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.code << c.name;
        // Checking stops at the first refusal, so the user sees one message and the focus goes to
        // the field it speaks of.
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_EQ(r.focus, QString::fromUtf8(c.focus)) << c.code << c.name;
        EXPECT_EQ(providerRows(), before) << c.code << c.name;
    }
    // A provider keeps its own name; the built-in row may stay nameless.
    ProviderRecord own = record("P1", "红星");
    // The stored name is P1's own, so the duplicate check has to leave the edited row out.
    EXPECT_TRUE(ProviderData::Save(own, false, true, manual).ok()) << qPrintable(msgs.last());
    ProviderRecord builtIn = record("000", "");
    EXPECT_TRUE(ProviderData::Save(builtIn, false, true, manual).ok()) << qPrintable(msgs.last());
    EXPECT_TRUE(ProviderData::NameTaken("红星"));
    // The second argument names the provider to leave out of the search.
    EXPECT_FALSE(ProviderData::NameTaken("红星", "P1"));
}

TEST_F(ProviderDataDb, HomeWarehouseMustLieUnderTheUsersOwnWhileViewsAreGranted)
{
    AddLocate("102", "102", "分店");
    AddLocate("101001", "101001", "一部");
    AddLocate("109", "101002", "二部");  // a child of 101 renumbered
    const PartnerCodeRule manual("人工编号", 0, 5, 5);
    struct Case {
        bool grant;
        const char* locate;
        bool saved;
    };
    // The home warehouse is 101, so 101 itself and those below it in the tree pass. 109 passes
    // through its TreeID 101002, though its code does not begin with 101. An empty or unknown
    // warehouse is refused while the option is on; with it off even 102 is accepted.
    const Case cases[] = {
        {true, "102", false}, {true, "101001", true}, {true, "109", true}, {true, "101", true},
        {true, "", false},    {true, "999", false},   {false, "102", true},
    };
    // Counts the cases so that each has its own code and name; a refusal can then come from the
    // warehouse alone.
    int n = 0;
    for (const Case& c : cases) {
        gSettings.OptDocViewGrant = c.grant;
        msgs.clear();
        const QString code = QString("Q%1").arg(++n);
        ProviderRecord rec = record(code, "供应商" + code);
        rec.INLocateID = QString::fromUtf8(c.locate);
        const bool ok = ProviderData::Save(rec, true, true, manual).ok();
        EXPECT_EQ(ok, c.saved) << c.locate << " " << qPrintable(msgs.last());
        // The table must agree with the status: a refused provider has no row.
        EXPECT_EQ(KeyValueExists("Provider", "ProviderID", code), c.saved) << c.locate;
    }
    // The last case switched the option off, and without it the save below would succeed and show
    // no message.
    gSettings.OptDocViewGrant = true;
    ProviderRecord rec = record("Q99", "供应商Q99");
    rec.INLocateID = "102";
    msgs.clear();
    ProviderData::Save(rec, true, true, manual);
    EXPECT_EQ(msgs.last(), "你可操作的仓库权限为:101(总仓)\r\r所属门店为:102(分店)\r\r无此仓库权限,请检查！");
}

TEST_F(ProviderDataDb, SavedRowsTakeCodesDefaultsAndTheOperator)
{
    ExecuteSQL("INSERT INTO ProvType (ProvTypeID, ProvType) VALUES ('001', '面料商')");
    ExecuteSQL("INSERT INTO PayType (PayTypeID, PayType) VALUES ('002', '月结')");
    ExecuteSQL("INSERT INTO Personnel (PersonnelID, Name) VALUES ('P01', '王五')");
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES ('01', '101', '华东')");
    const PartnerCodeRule manual("人工编号", 0, 5, 5);

    // Only code and name are really filled. The lone quotation marks must end up as a single
    // blank, and a city that does not exist as the default 1.
    ProviderRecord bare = record("A1", "空白");
    bare.Des = " ' ";
    bare.Note = "'";
    bare.Qcp = "'";
    bare.Tcp = "85";
    bare.CityID = "9999";
    ASSERT_TRUE(ProviderData::Save(bare, true, true, manual).ok()) << qPrintable(msgs.last());
    // The expected list below follows this order. Type, buyer and payment type fall back to 000,
    // warehouse and city to 1, and the operator is the name of the logged-in user, not his number.
    const QStringList columns{"ProvTypeID", "PurchaseID", "PayTypeID", "INLocateID", "CityID", "Operator",
                              "TranTypeID", "Des", "Note", "Qcp", "Tcp"};
    QStringList values;
    for (const QString& c : columns)
        values << field("A1", c);
    EXPECT_EQ(values, QStringList({"000", "000", "000", "1", "1", "李四", "", " ", " ", " ", "85"}));
    EXPECT_EQ(Money::fromVariant(SQLFirstValue("SELECT DisCount FROM Provider WHERE ProviderID = 'A1'")), Money());
    EXPECT_FALSE(field("A1", "EditDate").isEmpty());

    // The record holds type, buyer and payment type as names, and Save looks up their codes: 面料商,
    // 王五 and 月结 are stored as 001, P01 and 002.
    ProviderRecord full = record("A2", "全的");
    full.ProvType = "面料商";
    full.Purchase = "王五";
    full.PayType = "月结";
    full.CityID = "01";
    full.DisCount = "12.5";
    full.Credit = "3000";
    full.INLocateID = "101";
    ASSERT_TRUE(ProviderData::Save(full, true, true, manual).ok()) << qPrintable(msgs.last());
    EXPECT_EQ(field("A2", "ProvTypeID"), "001");
    EXPECT_EQ(field("A2", "PurchaseID"), "P01");
    EXPECT_EQ(field("A2", "PayTypeID"), "002");
    EXPECT_EQ(field("A2", "CityID"), "01");

    // Loaded again, the codes show as names; a change of the subject alone saves.
    ProviderRecord loaded;
    // The code is found in any case, and the record then carries it as stored, A2.
    ASSERT_TRUE(ProviderData::Load("a2", loaded));
    EXPECT_EQ(QStringList({loaded.ProviderID, loaded.ProvType, loaded.Purchase, loaded.PayType, loaded.DisCount,
                           loaded.Credit}),
              QStringList({"A2", "面料商", "王五", "月结", "12.5", "3000"}));
    // The third argument says whether anything was edited; with false Save reports Unchanged.
    EXPECT_EQ(ProviderData::Save(loaded, false, false, manual).status, ProviderData::SaveResult::Unchanged);
    loaded.SubjectID = "1001";
    EXPECT_TRUE(ProviderData::Save(loaded, false, true, manual).ok());
    EXPECT_EQ(field("A2", "SubjectID"), "1001");
    // The buyer went from code to name on loading and back to a code on saving, and must still be
    // P01.
    EXPECT_EQ(field("A2", "PurchaseID"), "P01");
    EXPECT_FALSE(ProviderData::Load("nobody", loaded));
}

TEST_F(ProviderDataDb, FindConditionsAndTheWarehouseScopeOfTheList)
{
    ExecuteSQL("INSERT INTO ProvType (ProvTypeID, ProvType) VALUES ('001', '面料商')");
    ExecuteSQL("INSERT INTO Personnel (PersonnelID, Name) VALUES ('P01', '王五'), ('P02', '赵六')");
    // The second value is the TreeID. City 09 lies under 01 by its TreeID 10102, although its code
    // does not show it.
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES ('01', '101', '华东'), ('0101', '10101', '上海'), "
               "('02', '102', '华南'), ('09', '10102', '浙江')");
    AddLocate("102", "102", "分店");
    addProvider("A", "红星服装", {{"PurchaseID", "P01"}, {"CityID", "01"}, {"PYDM", "HXFZ"}, {"INLocateID", "101"},
                                 {"LinkNM", "张"}, {"Note", "100%棉"}, {"ProvTypeID", "001"}});
    // XP01 contains the buyer code P01 without being equal to it, which is why the search for 王五
    // also lists B.
    addProvider("B", "蓝天", {{"PurchaseID", "XP01"}, {"CityID", "0101"}, {"INLocateID", "102"}});
    addProvider("C", "白云", {{"PurchaseID", "P02"}, {"CityID", "02"}, {"INLocateID", ""}});
    // The underscore in the name and the HX inside AHX tell a literal search and a match in the
    // middle from a wildcard and a match at the start.
    addProvider("D", "Red_Star", {{"CityID", "09"}, {"PYDM", "AHX"}});

    using In = ProvListData::FindInput;
    struct Case {
        In in;
        QStringList codes;
    };
    // Builds a find input with only the named fields set, so that each case shows just what it
    // searches for.
    auto in = [](auto set) {
        In i;
        set(i);
        return i;
    };
    // An empty input lists everything. Without sub-regions a city matches itself alone; with them
    // 01 brings in B and D by TreeID. The code box also searches the mnemonic, so hx finds HXFZ
    // and AHX. Typed _ and % are literal, several fields narrow the result together, and an
    // unknown type lists nothing.
    const Case cases[] = {
        {In{}, {"000", "A", "B", "C", "D"}},
        {in([](In& i) { i.employee = "王五"; }), {"A", "B"}},
        {in([](In& i) { i.cityId = "01"; i.withSubRegions = true; }), {"A", "B", "D"}},
        {in([](In& i) { i.cityId = "01"; }), {"A"}},
        {in([](In& i) { i.cityId = "1"; i.withSubRegions = true; }), {"000", "A", "B", "C", "D"}},
        {in([](In& i) { i.code = "hx"; }), {"A", "D"}},
        {in([](In& i) { i.name = "_"; }), {"D"}},
        {in([](In& i) { i.note = "%"; i.linkNM = "张"; }), {"A"}},
        {in([](In& i) { i.type = "面料商"; }), {"A"}},
        {in([](In& i) { i.type = "没有"; }), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(ProvListData::FindCondition(c.in)), c.codes)
            << qPrintable(ProvListData::FindCondition(c.in).sql);

    // Scoped: a user who is not a super user sees his visible warehouses only.
    ExecuteSQL("INSERT INTO LocateGrant (UsrID, LocateIDView) VALUES ('007', '101')");
    // The sub-select brings its own parameter, which has to keep its place among those of the list
    // statement.
    gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateGrant.LocateIDView FROM LocateGrant WHERE "
                                            "LocateGrant.UsrID = ?)",
                                            {"007"});
    gSettings.OptDocViewGrant = true;
    EXPECT_TRUE(ProvListData::Scoped(true));
    EXPECT_FALSE(ProvListData::Scoped(false));
    // B belongs to 102, while C has an empty warehouse and D was given none, so A is the one left;
    // the built-in 000 drops out too.
    EXPECT_EQ(listed({}, true), QStringList({"A"}));
    // A super user is not limited even with the option on and the argument true.
    gLogin.IsSuperUser = true;
    EXPECT_FALSE(ProvListData::Scoped(true));
}

TEST_F(ProviderDataDb, PinyinRegenerationRewritesTheMnemonicsInOneGo)
{
    addProvider("A", "红星服装");
    addProvider("B", "蓝天");
    // The mnemonic comes from the name handed in and not from the stored one: 蓝天 Co gives LTCO,
    // blank dropped and letters raised, though the table holds 蓝天. The code b finds B, and the
    // entry without a code is passed over without a message.
    ASSERT_TRUE(ProvListData::RegeneratePinyin({{"A", "红星服装"}, {"b", "蓝天 Co"}, {"", "无码"}}));
    EXPECT_EQ(field("A", "PYDM"), "HXFZ");
    EXPECT_EQ(field("B", "PYDM"), "LTCO");
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(ProviderDataDb, AFreshAccountSetDeliversWhatTheListNeeds)
{
    // This test inserts nothing; it reads what a new account set already contains. The buttons are
    // looked for below this node of the function tree.
    const QString node = LookupFieldValue("FunctionEx", "FunctionID", "Provider", "TreeID");
    ASSERT_FALSE(node.isEmpty());
    // The LIKE takes in the node itself, so it is excluded by name; each button must be an entry
    // beneath it.
    for (const char* button : {"新增", "修改", "删除", "查找", "格式", "修改编号", "打印", "导出", "生成拼音", "保存"})
        EXPECT_TRUE(SQLHasRows("SELECT FunctionID FROM FunctionEx WHERE TreeID LIKE ? AND TreeID <> ? AND Name = ?",
                               {node + "%", node, QString::fromUtf8(button)}))
            << button;
    const QStringList fields = FormStyle::GetVisibleFieldNames(ProvListData::kLayout);
    // An empty or single-column layout stops the test here, before the first two fields are
    // compared.
    ASSERT_GE(fields.size(), 2);
    EXPECT_EQ(fields.mid(0, 2), QStringList({"ProviderID", "Name"}));
    // Every field of the layout is a column of the list statement.
    const SqlCondition s = ProvListData::ListStatement(false).Assemble();
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, s.sql, s.params));
    // indexOf gives -1 for a name the statement does not return, and the message then names the
    // layout field concerned.
    for (const QString& f : fields)
        EXPECT_GE(q.record().indexOf(f), 0) << qPrintable(f);
    // A row 000 must exist in both tables; a missing one would leave the lookup without its 000.
    EXPECT_EQ(LookupFieldValue("TranType", "TranTypeID", "000", "TranTypeID"), "000");
    EXPECT_EQ(LookupFieldValue("TranFee", "TranFeeID", "000", "TranFeeID"), "000");
}
