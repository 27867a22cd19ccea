/*
 * Checks how typed search input becomes SQL conditions and how a user's choice of locations is
 * kept and applied. Values travel as bound parameters beside the SQL text, while column names go
 * into the text itself and so have to pass an identifier check first. The database tests insert
 * rows into Locate, build a condition through UniversalQuery, FindConditionBuilder or LocateScope,
 * run it after a WHERE and compare the codes or names found. The location tests also depend on the
 * global gLogin, which decides whose grants apply, so their fixture sets it before each test and
 * resets it afterwards.
 */
#include "FindConditionBuilder.h"
#include "FindInputMemory.h"
#include "Globals.h"
#include "LocateScope.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "UniversalQuery.h"

#include <QAbstractItemModelTester>

// Lets failed expectations show the text of a QString. It has to stay outside the unnamed
// namespace: googletest finds it by argument-dependent lookup, which searches the global namespace
// of QString but not unnamed namespaces inside it.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Runs the condition as a real query and returns the matching codes. The text goes straight after
// WHERE, so an empty condition would give invalid SQL. Codes sort as text, so expected lists must
// be written as 1, 101, 10101, 10101001, 10102, 201. A failed query is reported with EXPECT
// because ASSERT cannot be used in a function that returns a value.
QStringList codesWhere(const SqlCondition& c)
{
    QStringList codes;
    QSqlQuery q = NewQuery();
    EXPECT_TRUE(OpenQuerySQL(q, "SELECT LocateID FROM Locate WHERE " + c.sql + " ORDER BY LocateID", c.params))
        << c.sql.toStdString();
    while (q.next())
        codes << FieldText(q, 0);
    return codes;
}

void addLocate(const QString& id, const QString& treeId, const QString& name, const QString& type = {})
{
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name, LocateType) VALUES (?, ?, ?, ?)", {id, treeId, name, type});
}

// Adds a layout row marked as usable in conditions. FieldNM gets what follows the last dot, so
// "Locate.Name" is stored as "Name" there and in full in FieldNMCondition; a column without a dot
// goes whole into both.
void addConditionField(const QString& frmId, const QString& title, const QString& column, const QString& type,
                       int order)
{
    ExecuteSQL("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, ShowOrder, FieldNMCondition, FieldType, IsCondition)"
               " VALUES (?, ?, ?, ?, ?, ?, 1)",
               {frmId, column.section('.', -1), title, order, column, type});
}

ConditionField field(const QString& column, const QString& type, const QString& title = "字段")
{
    return ConditionField{title, column, column, type, 0};
}

// The numbers are the operator positions that addLine takes. Eq to Le (0 to 5) also index the
// CompareOp array in the decimal test, so the order must not change.
enum Op { Eq = 0, Ne, Gt, Ge, Lt, Le, Prefix, Suffix, Contains };

} // namespace

// A column name cannot be bound as a parameter, so this check is what keeps other SQL out of the
// text. One qualifier is accepted, two are not; a name may start with a letter or underscore but
// not with a digit, and neither the whole name nor the part after the dot may be empty.
TEST(FindCondition, FieldNamesAreCheckedIdentifiers)
{
    struct Case { const char* name; bool ok; };
    const Case cases[] = {{"Name", true}, {"Provider.Name", true}, {"_x1", true}, {"a.b.c", false},
                          {"1abc", false}, {"Name;drop", false}, {"Name--", false}, {"", false},
                          {"Name Like 'x'", false}, {"MMF.", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsConditionFieldName(QString::fromUtf8(c.name)), c.ok) << c.name;
}

// Conditions are joined with "and" in the order of the calls. Blank input, whether "" or only
// spaces, adds neither text nor parameter, so an unused input box does not narrow the search.
TEST(FindCondition, BuilderBindsEveryValueAndSkipsEmptyInputs)
{
    FindConditionBuilder b;
    b.addLike("Provider.ProviderID", "A'1%")
        .addContains("Provider.Name", "  ")
        .addContains("Provider.Name", "x--")
        .addStartsWith("Provider.Tel", "")
        .addDate("Provider.EditDate", CompareOp::GreaterEqual, QDate(2024, 3, 1))
        .addCondition(SqlCondition("Provider.State = ?", {"正常"}));
    // addNumber returns a bool and therefore cannot stand in the chain above. True means the input
    // is acceptable, which includes a blank that adds nothing; false means it is not a number, and
    // then nothing is added either.
    EXPECT_TRUE(b.addNumber("Provider.Qty", CompareOp::Greater, "5"));
    EXPECT_TRUE(b.addNumber("Provider.Rate", CompareOp::Less, "1.25"));
    EXPECT_TRUE(b.addNumber("Provider.Rate", CompareOp::Less, " "));
    EXPECT_FALSE(b.addNumber("Provider.Rate", CompareOp::Less, "1;--"));
    const SqlCondition c = b.result();
    EXPECT_EQ(c.sql, "Provider.ProviderID LIKE ? ESCAPE '\\' and Provider.Name LIKE ? ESCAPE '\\' and "
                     "Provider.EditDate >= ? and (Provider.State = ?) and Provider.Qty > ? and "
                     "Provider.Rate < CAST(? AS NUMERIC)");
    // Parameters must match the question marks one by one. addLike binds the typed pattern as it
    // is, addContains wraps "x--" into "%x--%", a date becomes midnight of that day, and 5 is
    // bound as an integer while 1.25 stays text for the CAST to convert.
    EXPECT_EQ(c.params, (QVariantList{"A'1%", "%x--%", "2024-03-01 00:00:00", "正常", qlonglong(5), "1.25"}));
    // A bad column name throws instead of returning false.
    EXPECT_THROW(FindConditionBuilder().addEquals("Name or 1=1", "x"), std::invalid_argument);
    EXPECT_TRUE(FindConditionBuilder().addEquals("Name", " ").result().isEmpty());
}

// The file outlives the process, so it is deleted first to drop what an earlier run left. After
// the last delete Load must come back empty, so it may not answer from a copy held in memory.
TEST(FindCondition, InputMemoryKeepsOneSectionPerCaption)
{
    FindInputMemory::DeleteFile();
    FindInputMemory::Save("更多查询条件", {{"edtID", "A01"}, {"chkAll", "1"}});
    FindInputMemory::Save("供应商档案条件", {{"edtID", "P9"}});
    FindInputMemory::Save("更多查询条件", {{"edtNM", "红"}});  // replaces the section
    EXPECT_EQ(FindInputMemory::Load("更多查询条件"), (QMap<QString, QString>{{"edtNM", "红"}}));
    EXPECT_EQ(FindInputMemory::Load("供应商档案条件").value("edtID"), "P9");
    EXPECT_TRUE(FindInputMemory::Load("没有的").isEmpty());
    FindInputMemory::DeleteFile();
    EXPECT_TRUE(FindInputMemory::Load("供应商档案条件").isEmpty());
}

// Each case adds a single line, so its joiner does not appear in the result, yet the brackets do.
// An empty value is allowed for a text field and reads as 空. For " 101->总仓" the text from the
// arrow on is cut and the leading blank stays, giving " 101".
TEST(UniversalQueryLines, TextOperatorsBindTheirPatterns)
{
    MsgRecorder msgs;
    struct Case { int op; const char* value; const char* sql; const char* bound; const char* readable; };
    const Case cases[] = {
        {Contains, "v", "Locate.Name LIKE ? ESCAPE '\\'", "%v%", "名称包含v"},
        {Prefix, "v", "Locate.Name LIKE ? ESCAPE '\\'", "v%", "名称前部分等于v"},
        {Suffix, "v", "Locate.Name LIKE ? ESCAPE '\\'", "%v", "名称后部分等于v"},
        {Eq, "", "Locate.Name = ?", "", "名称等于空"},
        {Ne, " 101->总仓", "Locate.Name <> ?", " 101", "名称不等于 101"},
    };
    for (const Case& c : cases) {
        UniversalQuery q;
        q.setFields({field("Locate.Name", "S", "名称")});
        ASSERT_EQ(q.addLine(0, c.op, QString::fromUtf8(c.value), {}, UniversalQuery::Joiner::And),
                  UniversalQuery::AddResult::Added);
        EXPECT_EQ(q.result().sql, "(" + QString::fromUtf8(c.sql) + ")") << c.value;
        EXPECT_EQ(q.result().params, QVariantList{QString::fromUtf8(c.bound)});
        EXPECT_EQ(q.readableText(), QString::fromUtf8(c.readable));
    }
    EXPECT_EQ(msgs.count(), 0);
}

// A line's joiner stands before that line, so the joiner given with the first line is not used.
// The lines get no brackets of their own: in "a or b and c and d or e" SQL evaluates the "and"
// parts first.
TEST(UniversalQueryLines, JoinersTypesAndRefusals)
{
    MsgRecorder msgs;
    UniversalQuery q;
    q.setFields({field("Locate.Name", "S", "名称"), field("Locate.MaxQty", "N", "数量"),
                 field("Locate.IsOutByStock", "B", "按库存"), field("Locate.EditDate", "D", "日期"),
                 field("Locate.LocateID", "S", "仓库")});
    using J = UniversalQuery::Joiner;
    using R = UniversalQuery::AddResult;
    EXPECT_EQ(q.addLine(-1, Eq, "x", {}, J::And), R::NoField);
    EXPECT_EQ(msgs.last(), "请选择字段");
    // Unlike a text field, a number field refuses a blank value. The recorder is cleared in each
    // round so that last() can only be the message of this round.
    for (const char* bad : {"", "  ", "12a", "1;delete from Locate"}) {
        msgs.clear();
        EXPECT_EQ(q.addLine(1, Eq, bad, {}, J::And), R::BadValue) << bad;
        EXPECT_EQ(msgs.last(), "请输入正确的条件值");
    }
    EXPECT_TRUE(q.isEmpty());

    EXPECT_EQ(q.addLine(0, Contains, "a", {}, J::And), R::Added);
    EXPECT_EQ(q.addLine(1, Ge, "12.5", {}, J::Or), R::Added);
    // A yes/no field takes the word 是 and binds it as 1.
    EXPECT_EQ(q.addLine(2, Eq, "是", {}, J::And), R::Added);
    // A date field takes its value from the date argument; the text "ignored" turns up in none of
    // the results below.
    EXPECT_EQ(q.addLine(3, Lt, "ignored", QDate(2024, 5, 6), J::And), R::Added);
    // For a LocateID field, the type name 自营店 is not compared as a code but becomes a sub-select
    // of the locations having that LocateType.
    EXPECT_EQ(q.addLine(4, Eq, "自营店", {}, J::Or), R::Added);
    const SqlCondition r = q.result();
    EXPECT_EQ(r.sql, "(Locate.Name LIKE ? ESCAPE '\\' or Locate.MaxQty >= CAST(? AS NUMERIC) and "
                     "Locate.IsOutByStock = ? and "
                     "Locate.EditDate < ? or Locate.LocateID IN (SELECT LocateID FROM Locate WHERE LocateType = ?))");
    EXPECT_EQ(r.params, (QVariantList{"%a%", "12.5", 1, "2024-05-06 00:00:00", "自营店"}));
    // Conditions and joiners alternate, so five lines give nine entries. The date is shown without
    // the midnight time that is bound for the query.
    EXPECT_EQ(q.chineseLines(), (QStringList{"名称包含a", " 或者 ", "数量大于等于12.5", " 并且 ", "按库存等于是",
                                             " 并且 ", "日期小于2024-05-06", " 或者 ", "仓库等于自营店"}));
    // Here the values are written into the text, whereas result() keeps question marks and
    // separate parameters.
    EXPECT_EQ(q.conditionLines().mid(0, 3), (QStringList{"Locate.Name LIKE '%a%' ESCAPE '\\'", " or ",
                                                   "Locate.MaxQty >= CAST('12.5' AS NUMERIC)"}));
    q.clear();
    EXPECT_TRUE(q.result().isEmpty());
}

class UniversalQueryDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be tested here
        // before touching the database. Provider and Customer are emptied because the suggestion
        // test expects nothing from them.
        if (!IsSkipped())
            TestDb::ClearDeliveredRows({"Provider", "Customer"});
    }
};

// Each value holds characters that would end a string or start a comment if pasted into SQL. With
// "x' or '1'='1" pasted in, the condition would hold for every row; bound, it finds just 204.
// Location 1 in the last case is not added here: it comes with the test database, and its name
// 所有仓库/门店 also ends in 店.
TEST_F(UniversalQueryDb, QuotesAndCommentsInValuesFindExactlyTheirRows)
{
    addLocate("201", "10201", "O'Neil 店");
    addLocate("202", "10202", "a--b");
    addLocate("203", "10203", "a b");
    addLocate("204", "10204", "x' or '1'='1");
    struct Case { int op; const char* value; QStringList codes; };
    const Case cases[] = {
        {Contains, "'", {"201", "204"}},
        {Eq, "O'Neil 店", {"201"}},
        {Contains, "--", {"202"}},
        {Eq, "a--b", {"202"}},
        {Eq, "x' or '1'='1", {"204"}},
        {Prefix, "a", {"202", "203"}},
        {Suffix, "店", {"1", "201"}},
    };
    for (const Case& c : cases) {
        UniversalQuery q;
        q.setFields({field("Name", "S")});
        ASSERT_EQ(q.addLine(0, c.op, QString::fromUtf8(c.value), {}, UniversalQuery::Joiner::And),
                  UniversalQuery::AddResult::Added);
        EXPECT_EQ(codesWhere(q.result()), c.codes) << c.value;
    }
    // Joined lines, a number and a pattern on a number column run on both engines.
    ExecuteSQL("UPDATE Locate SET MaxQty = ? WHERE LocateID IN ('201', '202')", {"12.5"});
    UniversalQuery q;
    q.setFields({field("Name", "S"), field("MaxQty", "N"), field("LocateType", "S")});
    q.addLine(0, Eq, "a b", {}, UniversalQuery::Joiner::And);
    q.addLine(1, Ge, "12", {}, UniversalQuery::Joiner::Or);
    // 203 matches by name, 201 and 202 by their quantity of 12.5; the result is in code order, not
    // in the order of the lines.
    EXPECT_EQ(codesWhere(q.result()), (QStringList{"201", "202", "203"}));
    UniversalQuery p;
    p.setFields({field("MaxQty", "N"), field("LocateType", "S")});
    p.addLine(0, Prefix, "12", {}, UniversalQuery::Joiner::And);
    // A prefix search on a number column compares its digits as text, so "12" finds 12.5.
    EXPECT_EQ(codesWhere(p.result()), (QStringList{"201", "202"}));
    UniversalQuery shops;
    shops.setFields({field("LocateID", "S")});
    shops.addLine(0, Eq, "自营店", {}, UniversalQuery::Joiner::And);
    // The locations added above have no type, so only the existing 101 is of this type.
    EXPECT_EQ(codesWhere(shops.result()), QStringList{"101"});
}

// Typed "%", "_" and "\" match themselves on both engines, through every
// builder of LIKE conditions.
TEST_F(UniversalQueryDb, TypedWildcardsAndBackslashesMatchLiterally)
{
    // Every special name has neighbours that a wildcard would catch: an unescaped "a_b" would also
    // find "a%b" and "axb", and "[a]" is a character set in some SQL dialects and would then find
    // "ab".
    const QStringList names{"%", "_", "a%b", "a_b", "\\", "back\\slash", "[a]", "ab", "axb"};
    for (int i = 0; i < names.size(); ++i)
        addLocate(QString::number(301 + i), QString::number(10301 + i), names[i]);
    // Sorts in memory instead of with ORDER BY, since the engines may order punctuation
    // differently. The expected lists go through the same QString sort.
    auto namesWhere = [](const SqlCondition& c) {
        QStringList found;
        QSqlQuery q = NewQuery();
        EXPECT_TRUE(OpenQuerySQL(q, "SELECT Name FROM Locate WHERE " + c.sql, c.params)) << c.sql.toStdString();
        while (q.next())
            found << FieldText(q, 0);
        found.sort();
        return found;
    };
    auto sorted = [](QStringList l) { l.sort(); return l; };
    auto universal = [](int op, const QString& text) {
        UniversalQuery q;
        q.setFields({field("Name", "S")});
        EXPECT_EQ(q.addLine(0, op, text, {}, UniversalQuery::Joiner::And), UniversalQuery::AddResult::Added);
        return q.result();
    };
    struct Case { QString typed; QStringList contains; QStringList startsWith; };
    const Case cases[] = {
        {"%", {"%", "a%b"}, {"%"}},
        {"_", {"_", "a_b"}, {"_"}},
        {"a%b", {"a%b"}, {"a%b"}},
        {"a_b", {"a_b"}, {"a_b"}},
        {"\\", {"\\", "back\\slash"}, {"\\"}},
        {"back\\slash", {"back\\slash"}, {"back\\slash"}},
        {"[a]", {"[a]"}, {"[a]"}},
    };
    for (const Case& c : cases) {
        const std::string typed = c.typed.toStdString();
        EXPECT_EQ(namesWhere(FindConditionBuilder().addContains("Name", c.typed).result()), sorted(c.contains)) << typed;
        EXPECT_EQ(namesWhere(FindConditionBuilder().addStartsWith("Name", c.typed).result()), sorted(c.startsWith))
            << typed;
        EXPECT_EQ(namesWhere(universal(Contains, c.typed)), sorted(c.contains)) << typed;
        EXPECT_EQ(namesWhere(universal(Prefix, c.typed)), sorted(c.startsWith)) << typed;
        // Each typed text is itself a stored name, so a prefix test that takes it literally must
        // find it.
        EXPECT_EQ(KeyPrefixExists("Locate", "Name", c.typed), true) << typed;
    }
    EXPECT_EQ(namesWhere(universal(Suffix, "\\")), QStringList{"\\"});
    EXPECT_FALSE(KeyPrefixExists("Locate", "Name", "a%c"));
    // A typed pattern keeps its wildcards; its "\" is a plain character.
    EXPECT_EQ(namesWhere(FindConditionBuilder().addLike("Name", "a_b").result()), (QStringList{"a%b", "a_b", "axb"}));
    // The condition declares "\" as its escape character, so a typed backslash has to be doubled
    // before it is bound. Otherwise "\%" would mean a literal percent sign and "back\slash" would
    // not be found.
    EXPECT_EQ(namesWhere(FindConditionBuilder().addLike("Name", "back\\%").result()), QStringList{"back\\slash"});
    EXPECT_EQ(namesWhere(FindConditionBuilder().addLike("Name", "\\").result()), QStringList{"\\"});
}

// A NUL in typed or imported text is no SQL error: it is stored and found as
// U+FFFD, the same on both engines.
TEST_F(UniversalQueryDb, NulInTextIsBoundAsReplacementCharacter)
{
    const QChar nul(0);
    const QString typed = QStringLiteral("a") + nul + QStringLiteral("b");
    addLocate("301", "10301", typed);
    const QString stored = QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b");
    EXPECT_EQ(LookupFieldValue("Locate", "LocateID", "301", "Name"), stored);
    EXPECT_EQ(codesWhere(SqlCondition("Name = ?", {typed})), QStringList{"301"});
    // Not finding "ab" shows that the NUL was replaced and not simply dropped.
    EXPECT_TRUE(codesWhere(SqlCondition("Name = ?", {QStringLiteral("ab")})).isEmpty());
    // A lone NUL does not count as blank input: it is searched for as the replacement character.
    EXPECT_EQ(codesWhere(FindConditionBuilder().addContains("Name", QString(nul)).result()), QStringList{"301"});
}

// "1.5" or a number beyond 64 bits against an integer column compares by value.
TEST_F(UniversalQueryDb, DecimalAndHugeNumbersCompareWithIntegerColumns)
{
    addLocate("201", "10201", "甲");
    addLocate("202", "10202", "乙");
    ExecuteSQL("UPDATE Locate SET IsOutByStock = 2 WHERE LocateID = '201'");
    ExecuteSQL("UPDATE Locate SET IsOutByStock = 1 WHERE LocateID = '202'");
    struct Case { int op; const char* value; QStringList codes; };
    const Case cases[] = {
        {Ge, "1.5", {"201"}},
        {Eq, "1.5", {}},
        {Lt, "1.5", {"1", "101", "202"}},
        {Eq, "2.0", {"201"}},
        {Eq, "12345678901234567890", {}},
        {Lt, "12345678901234567890", {"1", "101", "201", "202"}},
        {Gt, "-99999999999999999999", {"1", "101", "201", "202"}},
    };
    // The locations that come with the database need a known value too, as they take part in the
    // cases. The column now holds 2 for 201, 1 for 202 and 0 for 1 and 101. Were 1.5 cut to 1, ">=
    // 1.5" would wrongly include 202.
    ExecuteSQL("UPDATE Locate SET IsOutByStock = 0 WHERE LocateID NOT IN ('201', '202')");
    for (const Case& c : cases) {
        UniversalQuery q;
        q.setFields({field("IsOutByStock", "N")});
        ASSERT_EQ(q.addLine(0, c.op, QString::fromUtf8(c.value), {}, UniversalQuery::Joiner::And),
                  UniversalQuery::AddResult::Added);
        EXPECT_EQ(codesWhere(q.result()), c.codes) << c.value;
        FindConditionBuilder b;
        // Indexed by Op, so this test may only use the six comparisons; Prefix and the operators
        // after it lie beyond the end of the array.
        const CompareOp ops[] = {CompareOp::Equal, CompareOp::NotEqual, CompareOp::Greater, CompareOp::GreaterEqual,
                                 CompareOp::Less, CompareOp::LessEqual};
        ASSERT_TRUE(b.addNumber("IsOutByStock", ops[c.op], QString::fromUtf8(c.value)));
        EXPECT_EQ(codesWhere(b.result()), c.codes) << c.value;
    }
}

// Fields come back in ShowOrder, not in the order they were inserted. Rows are left out when the
// column is no valid identifier, the type is empty or IsCondition is 0.
TEST_F(UniversalQueryDb, FieldsComeFromConditionRowsOfTheLayout)
{
    addConditionField("frmList", "名称", "Locate.Name", "S", 2);
    addConditionField("frmList", "编号", "Locate.LocateID", "S", 1);
    addConditionField("frmList", "坏的", "Name; drop table Locate", "S", 3);
    addConditionField("frmList", "无类型", "Locate.Tel", "", 4);
    addConditionField("frmMat", "货号", "MMF.Code", "S", 1);
    ExecuteSQL("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, FieldNMCondition, FieldType, IsCondition)"
               " VALUES ('frmList', 'Des', '备注', 'Locate.Des', 'S', 0)");
    auto titles = [](const QList<ConditionField>& fields) {
        QStringList t;
        for (const ConditionField& f : fields)
            t << f.FieldDes;
        return t;
    };
    EXPECT_EQ(titles(UniversalQueryData::LoadFields("frmList", "select * from Locate")), (QStringList{"编号", "名称"}));
    // Form names and table names are matched without regard to case. The fields of frmMat are
    // appended when the form's query reads from MMF, and the next check shows that frmMat itself
    // does not get them twice.
    EXPECT_EQ(titles(UniversalQueryData::LoadFields("FRMLIST", "select * from mmf, Locate")),
              (QStringList{"编号", "名称", "货号"}));
    EXPECT_EQ(titles(UniversalQueryData::LoadFields("frmMat", "select * from MMF")), QStringList{"货号"});

    UniversalQuery q;
    q.setFields({field("X", "S", "甲"), field("Y", "S", "乙")});
    EXPECT_EQ(q.fieldOfTitle("乙"), 1);
    EXPECT_EQ(q.fieldOfTitle("丙"), -1);
}

// A location field offers each location as "code->name" and then the type names, which addLine
// turns into a sub-select. ValueOf gets the code back out of such a choice.
TEST_F(UniversalQueryDb, SuggestionsByFieldKind)
{
    addLocate("10101", "10101", "一店");
    EXPECT_EQ(UniversalQueryData::Suggestions(field("Locate.IsOutByStock", "B")), (QStringList{"是", "否"}));
    EXPECT_EQ(UniversalQueryData::Suggestions(field("Usr.LocateID", "S")),
              (QStringList{"1->所有仓库/门店", "101->总仓", "10101->一店", "自营店", "加盟店"}));
    // Empty tables give no suggestions.
    EXPECT_TRUE(UniversalQueryData::Suggestions(field("Customer.Name", "S")).isEmpty());
    EXPECT_TRUE(UniversalQueryData::Suggestions(field("Provider.Name", "S")).isEmpty());
    EXPECT_EQ(UniversalQuery::ValueOf("101->总仓"), "101");
    // With an arrow, the part before it is taken exactly, blanks included; without one, the text
    // is trimmed.
    EXPECT_EQ(UniversalQuery::ValueOf(" 101 ->总仓"), " 101 ");
    EXPECT_EQ(UniversalQuery::ValueOf(" 101 "), "101");
}

// Logs in an ordinary user U1 and builds a small tree: 10101 and 10102 lie below 101, and 10101001
// lies below 10101.
class LocateScopeDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gLogin.CurrentUserId = "U1";
        gLogin.IsSuperUser = false;
        // While this is empty, the rows of LocateGrant decide what the user sees.
        gLogin.VisibleLocatesSql.clear();
        addLocate("10101", "10101", "一店");
        addLocate("10102", "10102", "二店");
        addLocate("10101001", "10101001", "一店仓");
    }
    void TearDown() override
    {
        // gLogin is global, so without this reset later tests in the same process would run as U1.
        gLogin = LoginState{};
        DbTest::TearDown();
    }
    static QStringList codes(const QList<LocateChoice>& rows, bool onlyChecked)
    {
        QStringList c;
        for (const LocateChoice& r : rows)
            if (!onlyChecked || r.Checked)
                c << r.LocateID;
        return c;
    }
};

// A choice belongs to the form key together with the user and the workstation: a and b share the
// user, a and other share the workstation, and none sees another's rows. Saving trims codes and
// drops duplicates, so three entries become 101 and 10101.
TEST_F(LocateScopeDb, TwoWorkstationsKeepTheirOwnChoice)
{
    const ScopeOwner a{"U1", "PC-A"}, b{"U1", "PC-B"}, other{"U2", "PC-A"};
    using R = LocateScope::SaveResult;
    EXPECT_EQ(LocateScope::Save("frmStock", {"10101", " 101", "10101"}, a), R::Saved);
    EXPECT_EQ(LocateScope::Save("frmStock", {"10102"}, b), R::Saved);
    EXPECT_EQ(LocateScope::Save("frmStock", {"1"}, other), R::Saved);
    EXPECT_EQ(LocateScope::Chosen("frmStock", a), (QStringList{"101", "10101"}));
    EXPECT_EQ(LocateScope::Chosen("frmStock", b), QStringList{"10102"});

    // The second workstation's own connection changes only its rows.
    auto second = TestDb::OpenSecondSession();
    {
        // Makes the second connection the current one for this block. The session is declared
        // outside so that it outlives the scope using it. Saving an empty list removes the choice.
        DbScope s(second.get());
        EXPECT_EQ(LocateScope::Save("frmStock", {}, b), R::Saved);
        LocateScope::Clear("frmStock", other);
    }
    EXPECT_EQ(LocateScope::Chosen("frmStock", a), (QStringList{"101", "10101"}));
    EXPECT_TRUE(LocateScope::Chosen("frmStock", b).isEmpty());
    EXPECT_TRUE(LocateScope::Chosen("frmStock", other).isEmpty());
    EXPECT_EQ(codesWhere(LocateScope::ScopeCondition("Locate.LocateID", "frmStock", a)), (QStringList{"101", "10101"}));
    // An empty choice yields a condition that matches no row. It must not turn into "no
    // restriction", which would show every location.
    EXPECT_TRUE(codesWhere(LocateScope::ScopeCondition("LocateID", "frmStock", b)).isEmpty());
    EXPECT_THROW(LocateScope::ScopeCondition("LocateID)--", "k", a), std::invalid_argument);
}

// The key passed to Save is looked up as a promotion number. The state of P1 is stored with a
// trailing blank and still counts as approved. The refused save writes nothing, and the single
// message shows that saving P2 was silent.
TEST_F(LocateScopeDb, ApprovedPromotionKeepsItsScope)
{
    MsgRecorder msgs;
    ExecuteSQL("CREATE TABLE SalePromotion (POID VARCHAR(30), State VARCHAR(20))");
    ExecuteSQL("INSERT INTO SalePromotion (POID, State) VALUES ('P1', '已审核 '), ('P2', '未审核')");
    const ScopeOwner a{"U1", "PC-A"};
    using R = LocateScope::SaveResult;

    EXPECT_EQ(LocateScope::Save("P2", {"101"}, a), R::Saved);
    EXPECT_EQ(LocateScope::Save("P1", {"101"}, a), R::PromotionApproved);
    EXPECT_EQ(msgs.last(), "已审核单据不能再选择促销仓库");
    EXPECT_TRUE(LocateScope::Chosen("P1", a).isEmpty());
    EXPECT_EQ(msgs.count(), 1);
}

TEST_F(LocateScopeDb, ListsFollowTheUsersGrants)
{
    ExecuteSQL("INSERT INTO LocateGrant (UsrID, LocateIDView) VALUES ('U1', '10101'), ('U1', '10101001'), ('U2', '10102')");
    EXPECT_EQ(codes(LocateScope::UserLocates("U1"), true), (QStringList{"10101", "10101001"}));
    EXPECT_EQ(codes(LocateScope::UserLocates("U2"), true), QStringList{"10102"});
    gLogin.IsSuperUser = true;
    // A superuser gets all five locations checked, whatever the grants say.
    EXPECT_EQ(codes(LocateScope::UserLocates("U1"), true), (QStringList{"1", "101", "10101", "10101001", "10102"}));

    gLogin.IsSuperUser = false;
    const ScopeOwner me = ScopeOwner::Current();
    EXPECT_EQ(me.UsrID, "U1");
    // Saved under the current owner because ChosenLocates takes no owner argument. It lists the
    // locations the user may see and checks the chosen ones among them.
    LocateScope::Save("U1", {"10101001", "10102"}, me);
    const QList<LocateChoice> rows = LocateScope::ChosenLocates("U1");
    EXPECT_EQ(codes(rows, false), (QStringList{"10101", "10101001"}));   // 10102 is not his to see
    EXPECT_EQ(codes(rows, true), QStringList{"10101001"});
    // The login's sub-select is used when it is set.
    gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateID FROM Locate WHERE LocateID LIKE ?)", {"1010%"});
    // The pattern "1010%" covers 10102, for which U1 has no grant, but neither 1 nor 101, so the
    // sub-select replaces the grants.
    EXPECT_EQ(codes(LocateScope::ChosenLocates("U1"), false), (QStringList{"10101", "10101001", "10102"}));
}

TEST_F(LocateScopeDb, RowsIndentByTreeLevel)
{
    gLogin.IsSuperUser = true;
    LocateChoiceModel model;
    // Attached before the rows are set so that it also watches that change; any breach of the
    // model rules aborts the run. Being declared after the model, it is destroyed first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setChoices(LocateScope::UserLocates("U1"));
    ASSERT_EQ(model.rowCount(), 5);
    struct Case { int row; const char* code; const char* name; };
    // Below 101 each level adds two blanks to the code and four to the name, so 10101001, two
    // levels down, has four and eight.
    const Case cases[] = {{0, "1", "所有仓库/门店"}, {1, "101", "总仓"}, {2, "  10101", "    一店"},
                          {3, "    10101001", "        一店仓"}};
    for (const Case& c : cases) {
        EXPECT_EQ(model.index(c.row, 1).data().toString(), c.code);
        EXPECT_EQ(model.index(c.row, 2).data().toString(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::UserRole), "LocateID");
    // A superuser's rows arrive checked, so they are cleared before one is set.
    model.setAllChecked(false);
    EXPECT_TRUE(model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(3, 1), "x", Qt::EditRole));
    // Returns the bare code, without the blanks that the code column shows.
    EXPECT_EQ(model.checkedCodes(), QStringList{"10101001"});
}
