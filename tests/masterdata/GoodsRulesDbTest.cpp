/*
 * Checks the goods rules against a real database: the delivered layouts and rights, size captions
 * and groups, key rows, the in-use test, ticks and the label queue. Most tests write rows directly
 * with SQL, call one rule and read the tables or its answer back. The rules read global settings
 * and the login state, so the fixture resets these around each test. Ticks and label rows are kept
 * per user and computer, which the last two tests prove with several owners.
 */
#include "DbSession.h"
#include "FixtureTables.h"
#include "FormStyle.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "Login.h"
#include "MsgRecorder.h"
#include "Passwords.h"
#include "SqlServices.h"
#include "TestDb.h"

using namespace GoodsRules;

namespace {

void addGoods(const QString& matId, const QString& code, const QString& keyMatId = QString(),
              const QString& isMatAdd = QString())
{
    // IsKey and KCode are left unset, so a value found there later was written by the rule under
    // test.
    ExecuteSQL(QStringLiteral("INSERT INTO MMF (MatID, Code, KeyMatID, IsMatAdd, SeriesID) VALUES (?, ?, ?, ?, '1')"),
               {matId, code, keyMatId, isMatAdd});
}

QStringList column(const QString& sql, const QVariantList& params = {})
{
    QStringList values;
    // A statement that fails gives an empty list, the same as one that finds no rows.
    QSqlQuery q = NewQuery();
    if (OpenQuerySQL(q, sql, params))
        while (q.next())
            values << FieldText(q, 0).trimmed();
    return values;
}

QStringList goodsWhere(const SqlCondition& c)
{
    // The condition follows WHERE directly and its parameters are the only ones, so they bind in
    // the order the condition lists them.
    return column(QStringLiteral("SELECT MatID FROM MMF WHERE ") + c.sql + QStringLiteral(" ORDER BY MatID"), c.params);
}

} // namespace

class GoodsRulesDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it goes on without a database.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin = LoginState();
    }
    void TearDown() override
    {
        // The login state is global and one test really logs in, so it is cleared again before the
        // next test can see it.
        gLogin = LoginState();
        DbTest::TearDown();
    }
    MsgRecorder msgs;
};

TEST_F(GoodsRulesDb, ANewAccountSetDeliversTheGoodsLayoutsRowsAndButtons)
{
    // "FrmMatSize" and "frmmatsize" name one layout in two spellings: the look-up must not depend
    // on case.
    for (const char* layout : {"frmMat", "frmMatAll", "FrmMatSize", "frmmatsize", "frmMatColor", "frmMatAlarm"})
        EXPECT_GT(FormStyle::CountVisibleFields(QString::fromLatin1(layout)), 0) << layout;
    EXPECT_EQ(FormStyle::GetVisibleFieldNames("frmMat").mid(0, 5),
              (QStringList{"Code", "Name", "BarCode", "SeriesName", "RetailPrice"}));
    EXPECT_EQ(FormStyle::GetVisibleFieldNames("frmMatColor"), (QStringList{"IsCheck", "ColorID", "ColorNM"}));
    const QList<LayoutField> sizes = FormStyle::Load("frmMatSize");
    ASSERT_EQ(sizes.size(), 15);
    // The three captions belong to the size groups 1 to 3, from which SizeCaption picks.
    for (const LayoutField& f : sizes)
        EXPECT_EQ(f.FieldDes.split('|').size(), 3) << qPrintable(f.FieldNM);

    EXPECT_TRUE(KeyValueExists("Model1", "ModelID", "000"));
    const QString goodsNode = LookupFieldValue("FunctionEx", "FunctionID", "MMF", "TreeID").trimmed();
    // With an empty node the pattern below would be "%" and match the whole rights table, so the
    // test stops here.
    ASSERT_FALSE(goodsNode.isEmpty());
    // The buttons lie below the goods node, whose own row is excluded. The count must be exactly
    // 1, so a missing button fails as well as a doubled one.
    for (const char* word : {"新增", "修改", "保存", "删除", "格式", "导出", "打印", "设置", "合并数据", "显示成本价",
                             "显示销售价", "显示吊牌价", "显示价格管理页面", "显示批发价", "显示零售价", "显示预售价1",
                             "显示预售价2"})
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FunctionEx WHERE TreeID LIKE ? AND TreeID <> ? AND Name = ?",
                                {goodsNode + "%", goodsNode, QString::fromUtf8(word)}),
                  "1")
            << word;
}

TEST_F(GoodsRulesDb, SizeCaptionTakesTheGroupsItemOrTheLast)
{
    ExecuteSQL("UPDATE FormStyle SET FieldDes = 'S|36' WHERE FrmID = 'FrmMatSize' AND FieldNM = 'Size2'");
    ExecuteSQL("UPDATE FormStyle SET FieldDes = '' WHERE FrmID = 'FrmMatSize' AND FieldNM = 'Size3'");
    struct Case { int column; const char* group; const char* caption; };
    // The group counts from 1. With "S|36", group "1" gives "S" and "2" gives "36"; "3", "0", ""
    // and "x" name no item and fall back to the last. An empty FieldDes gives an empty caption for
    // any group.
    const Case cases[] = {
        {2, "1", "S"}, {2, "2", "36"}, {2, "3", "36"}, {2, "0", "36"}, {2, "", "36"}, {2, "x", "36"}, {3, "1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeCaption(c.column, c.group), QString::fromUtf8(c.caption)) << c.column << " " << c.group;
}

TEST_F(GoodsRulesDb, OwnKeyRowAndTheSizeGroupOfTheKeyRow)
{
    const QString x1 = NextMatID();
    EXPECT_EQ(x1, "000001");
    // The blanks around the code are deliberate: KCode must come out as "X1".
    addGoods(x1, " X1 ");
    // A high number with a gap before it: the next MatID has to follow the highest, 000009, and
    // not fill the gap at 000002.
    addGoods("000009", "M1", QString(), kYes);
    MakeOwnKeyRow(x1);
    MakeOwnKeyRow("000009");
    QStringList row{QString(), QString(), QString()};
    SQLFirstValues("SELECT KCode, IsKey, KeyMatID FROM MMF WHERE MatID = ?", {x1}, row);
    EXPECT_EQ(row, (QStringList{"X1", kYes, x1}));
    EXPECT_EQ(SizeGroupOf(x1), "");
    // Asking for the group of a goods without a size row must not create that row.
    EXPECT_FALSE(KeyValueExists("mmfsize", "MatID", x1));
    // A material row takes part in no key-row rule.
    EXPECT_EQ(LookupFieldValue("MMF", "MatID", "000009", "IsKey").trimmed(), "");
    EXPECT_EQ(NextMatID(), "000010");

    // A colour row reads the group of its key row's size row, not its own.
    addGoods("000002", "X102", x1);
    // The key row gets group 2 and the colour row 3, so the answer "2" for the colour row can only
    // come from its key row.
    ExecuteSQL("INSERT INTO mmfsize (MatID, SizeIndex, Size1) VALUES (?, 2, 1)", {x1});
    ExecuteSQL("INSERT INTO mmfsize (MatID, SizeIndex) VALUES ('000002', 3)");
    EXPECT_EQ(SizeGroupOf("000002"), "2");
    EXPECT_EQ(SizeGroupOf(x1), "2");
    EXPECT_EQ(SizeGroupOf("nope"), "");
}

TEST_F(GoodsRulesDb, KeyRowsTakeTheirSerialOnlyWithAPurchaseOrderPrefix)
{
    ExecuteSQL("UPDATE MatIOSysOption SET Property1Name = 'PO' WHERE ID = '001'");
    EXPECT_TRUE(SerialBarcodeForKeyRow());
    // A prefix of blanks counts as none.
    ExecuteSQL("UPDATE MatIOSysOption SET Property1Name = '  ' WHERE ID = '001'");
    EXPECT_FALSE(SerialBarcodeForKeyRow());
}

TEST_F(GoodsRulesDb, GoodsInUseByAnyListedTable)
{
    QList<TableDef> users;
    for (const CodeColumn& c : GoodsUsers())
        if (c.table != "ChkStock") // stays absent: it holds no goods
            users << FixtureTable(c.table, {"MatID"});
    // ChkStock is missing at this point, and the look-ups below must pass over it without a
    // message.
    EnsureFixtureTables(users);
    EXPECT_FALSE(GoodsInUse({"M1"}));
    // One table at a time holds M1, and the row is deleted before the next turn, so a hit proves
    // that this very table is searched. M1 stands second in the list asked for, since one goods in
    // use is enough.
    for (const TableDef& t : users) {
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (MatID) VALUES ('M1')").arg(t.name));
        EXPECT_TRUE(GoodsInUse({"M2", "M1"})) << qPrintable(t.name);
        EXPECT_FALSE(GoodsInUse({"M2"})) << qPrintable(t.name);
        ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(t.name));
    }
    EXPECT_EQ(msgs.count(), 0);

    // A table that goes away behind this session's back: the look-up fails and counts as a use.
    EnsureFixtureTables({FixtureTable("ChkStock", {"MatID"})});
    // This look-up runs while the table exists, so the session has seen it before it is dropped.
    EXPECT_FALSE(GoodsInUse({"M1"}));
    auto second = TestDb::OpenSecondSession();
    {
        // Sends the DROP through the second connection; the block ends the scope, so the look-up
        // after it runs on the first one again.
        DbScope s(second.get());
        ExecuteSQL("DROP TABLE ChkStock");
    }
    EXPECT_TRUE(GoodsInUse({"M1"}));
    EXPECT_GT(msgs.count(), 0);
}

TEST_F(GoodsRulesDb, MarksBelongToOneWorkstationAndUser)
{
    for (const char* id : {"M1", "M2", "M3", "M4"})
        addGoods(QString::fromLatin1(id), QString::fromLatin1(id));
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, LocateIDEdit) VALUES ('007', '李四', '1', '101')");
    SetUserPassword("007", "pw");
    // The owners differ from "here" in one half each, the computer or the user, so a rule that
    // compares just one of the two fails.
    const ScopeOwner here{"007", GetComputerNameStr()}, there{"007", "PC-2"}, other{"008", GetComputerNameStr()};

    // The list is untidy on purpose: a repeated code gives one mark, " M2" is trimmed and an empty
    // code gives none.
    EXPECT_TRUE(SetMarked({"M1", " M2", "M1", ""}, true, here));
    EXPECT_TRUE(SetMarked({"M3"}, true, there));
    EXPECT_TRUE(SetMarked({"M4"}, true, other));
    EXPECT_TRUE(SetMarked({"M2"}, true, here)); // ticking twice keeps one mark
    EXPECT_EQ(Marked(here), (QStringList{"M1", "M2"}));
    // "选中" and "不选中" see only the owner's ticks.
    EXPECT_EQ(goodsWhere(MarkedCondition("MMF.MatID", true, here)), (QStringList{"M1", "M2"}));
    // M3 and M4 are ticked by the other owners, yet count as not ticked here. The column may be
    // given with or without its table name.
    EXPECT_EQ(goodsWhere(MarkedCondition("MatID", false, here)), (QStringList{"M3", "M4"}));
    // The expression stands in the select list and brings its own parameters, which therefore come
    // first in the statement.
    const SqlCondition isCheck = IsCheckColumn("MMF.MatID", there);
    EXPECT_EQ(column("SELECT " + isCheck.sql + " FROM MMF ORDER BY MatID", isCheck.params),
              (QStringList{"0", "0", "1", "0"}));
    // The column name becomes part of the SQL text, so anything other than a name is refused with
    // an exception.
    EXPECT_THROW(MarkedCondition("MatID) OR (1=1", true, here), std::invalid_argument);

    EXPECT_TRUE(SetMarked({"M1"}, false, here));
    EXPECT_EQ(Marked(here), QStringList{"M2"});

    // A login clears only the ticks of its own user at its own workstation.
    LoginLogic login;
    // Replaces the waiting in the login, so the test does not pause.
    login.Delay = [](int) {};
    ASSERT_EQ(login.Confirm("李四", "pw"), LoginResult::Succeeded);
    EXPECT_TRUE(Marked(here).isEmpty());
    EXPECT_EQ(Marked(there), QStringList{"M3"});
    EXPECT_EQ(Marked(other), QStringList{"M4"});
}

TEST_F(GoodsRulesDb, ALabelFillClearsOnlyItsOwnQueue)
{
    const ScopeOwner here{"007", "PC-1"}, there{"007", "PC-2"};
    // The computer name is stored as the barcode too, so the row that is left tells whose it was.
    for (const ScopeOwner& o : {here, there})
        ExecuteSQL("INSERT INTO Pos_BarCode (UsrID, ComputerName, Code, BarCode, Price) VALUES (?, ?, 'K1', ?, 10)",
                   {o.UsrID, o.ComputerName, o.ComputerName});
    ClearLabelQueue(here);
    const SqlCondition mine = LabelQueueOwner(there);
    EXPECT_EQ(column("SELECT BarCode FROM Pos_BarCode WHERE " + mine.sql + " ORDER BY Code, BarCode", mine.params),
              QStringList{"PC-2"});
    // The count over all owners shows that the other row is really gone and not merely filtered
    // out.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Pos_BarCode"), "1");
}
