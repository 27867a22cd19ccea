// The quick entries of a provider and a customer, alone and from the
// multi-select picker's 新增.

#include "DataGrid.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TickListModel.h"
#include "ZEdit.h"
#include "fBaseDataMMFEx.h"
#include "fCustEditModal.h"
#include "fProvEditModal.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Lets one test body run for both partner tables: customer selects the window, the rule setting
// and the expected message, while table and key are spliced into the SQL of rowsOf().
struct Kind {
    bool customer;
    QString table, key;
};
const Kind kProvider{false, "Provider", "ProviderID"};
const Kind kCustomer{true, "Customer", "CustomerID"};

// The caller owns the window and reaches the boxes the two entries share through the base class.
std::unique_ptr<TfrmPartnerEditModal> newEntry(const Kind& k)
{
    if (k.customer)
        return std::make_unique<TfrmCustEditModal>();
    return std::make_unique<TfrmProvEditModal>();
}

// Call this before newEntry(), because the tests expect a freshly shown window to follow the rule
// already.
void setRule(const Kind& k, const QString& rule)
{
    (k.customer ? gSettings.OptCustCodeRule : gSettings.OptProvCodeRule) = rule;
}

// Snapshot of a table as "code|name" lines, such as "P1|红星". Sorting by the key makes two
// snapshots comparable, so an added, removed or renamed row shows up as a difference.
QStringList rowsOf(const Kind& k)
{
    QStringList rows;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1, Name FROM %2 ORDER BY %1").arg(k.key, k.table));
    while (q.next())
        rows << FieldText(q, 0) + '|' + FieldText(q, 1);
    return rows;
}

// Reads the codes from the list model in display order. The column is looked up by field name, so
// the helper does not depend on the grid's layout.
QStringList listed(const TfrmBaseDataMMFEx& w)
{
    QStringList out;
    const int c = w.DbgrdData->columnOfField("Code");
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        out << w.listModel()->index(r, c).data().toString().trimmed();
    return out;
}

} // namespace

class PartnerEntryWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp() only leaves that function, so this one must stop by itself
        // before it runs SQL.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin = LoginState();
        gLogin.IsSuperUser = true;
        gLogin.CurrentUserName = "李四";
        gLogin.HomeLocateId = "101";
        // With Wubi off the mnemonic PYDM is built from pinyin initials, which is why 红星服装 is
        // expected as HXFZ below.
        gSettings.UseWubiCode = false;
        // Both tables get the same code and name, so one duplicate case serves the provider and
        // the customer.
        ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES ('P1', '红星')");
        ExecuteSQL("INSERT INTO Customer (CustomerID, Name) VALUES ('P1', '红星')");
    }
    void TearDown() override
    {
        // The login is a global that outlives the fixture, so it is reset before the next test can
        // see it.
        gLogin = LoginState();
        DbTest::TearDown();
    }
    MsgRecorder msgs;
};

TEST_F(PartnerEntryWindow, RefusalsKeepTheWindowOpenAndWriteNothing)
{
    struct Case {
        const char* rule;       // the provider's spelling; the customer's staff rule is by sales representative
        const char* code, *shortName, *name;
        const char* provider, *customer;
    };
    // Each row breaks one check. A lone space counts as empty for the code and for the name, and
    // "p1" collides with the stored P1 although the case differs.
    const Case cases[] = {
        {"人工编号", " ", "红", "红星", "供应商编号不能为空!", "客户编号不能为空!"},
        {"电脑流水号", "", "红", " ", "供应商名称不能为空!", "客户名称不能为空!"},
        {"按简称产生编号", "", "", "红星", "供应商简称不能为空!", "客户简称不能为空!"},
        {"按类型产生编号", "", "红", "红星", "供应商类型不能为空!", "客户类型不能为空!"},
        {"按采购员产生编号", "", "红", "红星", "采购员不能为空!", "业务员不能为空!"},
        {"人工编号", "p1", "红", "蓝天", "供应商编号已存在，请重输或重试！", "客户编号已存在，请重输或重试！"},
    };
    for (const Kind& k : {kProvider, kCustomer}) {
        const QStringList before = rowsOf(k);
        for (const Case& c : cases) {
            QString rule = QString::fromUtf8(c.rule);
            // Turns 按采购员产生编号 into 按业务员产生编号; the other rule names contain no 采购员 and stay as they
            // are.
            if (k.customer)
                rule.replace("采购员", "业务员");
            setRule(k, rule);
            auto w = newEntry(k);
            w->show();
            // Under an automatic rule the code box shows the rule's own name until a code is
            // drawn, so the code from the case is used for manual rules only.
            if (!w->CodeRule.isManual())
                EXPECT_EQ(w->edtID->text(), rule);
            else
                w->edtID->setText(c.code);
            w->edtShortNm->setText(c.shortName);
            w->edtNM->setText(c.name);
            // Cleared after the boxes are filled, so that the count of 1 covers the click on save
            // alone.
            msgs.clear();
            w->btnSave->click();
            EXPECT_EQ(msgs.last(), QString::fromUtf8(k.customer ? c.customer : c.provider)) << c.rule;
            EXPECT_EQ(msgs.count(), 1);
            EXPECT_TRUE(w->isVisible()) << c.rule;
            // DialogConfirmed tells the opener how the entry ended: 0 while it is still open after
            // a refusal, 1 after a save, 2 when it was left without saving.
            EXPECT_EQ(gDialog.DialogConfirmed, 0);
            EXPECT_EQ(rowsOf(k), before) << c.rule;
        }
    }
}

TEST_F(PartnerEntryWindow, ASaveDrawsTheCodeAndConfirms)
{
    setRule(kProvider, "电脑流水号");
    // The second round saves the same name again: the quick entry accepts it and the serial moves
    // from 00001 to 00002.
    for (int i = 0; i < 2; ++i) {
        TfrmProvEditModal w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "供应商新增");
        EXPECT_EQ(w.edtID->text(), "电脑流水号");
        EXPECT_FALSE(w.edtID->isEnabled());
        w.edtNM->setText("红星服装");
        w.edtArea->setText("999"); // no such region
        msgs.clear();
        w.btnSave->click();
        EXPECT_EQ(msgs.last(), "供应商数据保存成功!");
        EXPECT_EQ(gDialog.DialogConfirmed, 1);
        EXPECT_FALSE(w.isVisible());
        // The drawn code replaces the rule name in the box and can still be read after the window
        // has hidden itself.
        EXPECT_EQ(w.edtID->text(), QStringLiteral("0000%1").arg(i + 1));
    }
    // Two providers of one name, both saved; each visible under the user's own warehouse.
    QSqlQuery q = OpenPassedOn("SELECT ProviderID, Name, INLocateID, CityID, PYDM, Operator, TranTypeID FROM Provider"
                               " WHERE Name = '红星服装' ORDER BY ProviderID");
    QStringList rows;
    while (q.next())
        rows << QStringList{FieldText(q, 0), FieldText(q, 1), FieldText(q, 2), FieldText(q, 3), FieldText(q, 4),
                            FieldText(q, 5), FieldText(q, 6)}
                    .join('|');
    // The unknown region 999 is stored as CityID 1, the warehouse is the user's 101, and the
    // untouched TranTypeID stays empty.
    EXPECT_EQ(rows, QStringList({"00001|红星服装|101|1|HXFZ|李四|", "00002|红星服装|101|1|HXFZ|李四|"}));

    setRule(kCustomer, "电脑流水号");
    TfrmCustEditModal c;
    c.show();
    EXPECT_EQ(c.windowTitle(), "客户新增");
    c.edtNM->setText("蓝天商贸");
    c.edtState->setText("金卡");
    c.edtZipCode->setText("100081");
    c.Memo2->setPlainText("多行\n备注");
    c.btnSave->click();
    EXPECT_EQ(msgs.last(), "客户数据保存成功!");
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    const QString id = c.edtID->text();
    // Customers have their own serial: it starts at 00001 although two providers have just been
    // numbered.
    EXPECT_EQ(id, "00001");
    // Unlike the provider's empty TranTypeID, these customer references are stored as 000 when
    // nothing was chosen.
    for (const char* col : {"CustTypeID", "PayTypeID", "TranTypeID", "TranFeeID"})
        EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", id, col), "000") << col;
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", id, "CityID"), "1");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", id, "State"), "金卡");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", id, "Zip"), "100081");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", id, "memo2"), "多行\n备注");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", id, "PYDM"), "LTSM");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", id, "EditDate"), QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST_F(PartnerEntryWindow, ThePickerListsPartnersAndSearchesAgainOnlyAfterASave)
{
    setRule(kProvider, "电脑流水号");
    TfrmBaseDataMMFEx w;
    w.SetUp("供应商", "Code", "Code", 0, "PROVIDER");
    w.show();
    EXPECT_EQ(listed(w), QStringList({"000", "P1"}));
    EXPECT_GE(w.DbgrdData->columnOfField("ShortName"), 0);

    // 返回: nothing saved, and a row written meanwhile is not listed.
    QTimer::singleShot(0, [] {
        // Runs inside the modal loop of the trigger() below. It has to be queued beforehand,
        // because trigger() does not return until the entry is closed.
        auto* entry = qobject_cast<TfrmProvEditModal*>(QApplication::activeModalWidget());
        ASSERT_NE(entry, nullptr);
        ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES ('P2', '旁路')");
        entry->btnExit->click();
    });
    w.popNew->trigger();
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
    // P2 is in the table by now, so its absence proves that leaving without a save ran no new
    // search.
    EXPECT_EQ(listed(w), QStringList({"000", "P1"}));

    QTimer::singleShot(0, [] {
        auto* entry = qobject_cast<TfrmProvEditModal*>(QApplication::activeModalWidget());
        ASSERT_NE(entry, nullptr);
        entry->edtNM->setText("新星");
        entry->btnSave->click();
    });
    w.popNew->trigger();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    // P2 appears together with the new 00001, which shows that the save led to a fresh query and
    // not just to one appended row.
    EXPECT_EQ(listed(w), QStringList({"000", "00001", "P1", "P2"}));

    TfrmBaseDataMMFEx customers;
    customers.SetUp("客户", "Code", "Code", 0, "customer");
    // Set before show(), so the first search is already narrowed: 红 finds 红星 and leaves out 000.
    customers.SearchText = "红";
    customers.show();
    EXPECT_EQ(listed(customers), QStringList{"P1"});
    QTimer::singleShot(0, [] {
        QWidget* entry = QApplication::activeModalWidget();
        EXPECT_TRUE(entry && entry->inherits("TfrmCustEditModal"));
        if (entry)
            entry->close();
    });
    customers.popNew->trigger();
    // Closing the window counts as leaving without a save, just like btnExit above.
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
}
