// The stock-out query dialogs driven through their widgets offscreen: the
// exit checks of the code boxes, a customer picked with F2 and a category
// typed handing a list its condition, "清空", the shared remembered inputs.

#include "FindInputMemory.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "PickerHooks.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TestUser.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseListEx.h"
#include "fOutReportFind.h"
#include "fSaleDayReportFind.h"
#include "SqlListModel.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// A dialog whose pickers answer at once with the value the test set.
template <class Dialog>
class OutFindAnswering : public Dialog {
public:
    QString answer;
    int pickers = 0;

protected:
    void ExecPicker(QDialog*) override
    {
        ++pickers;
        gDialog.PickedValue = answer;
    }
};

// A stock-out list as the openers build it: MatOut, MatOutList and MMF under these names.
class OutFindTestList : public TfrmBaseListEx {
public:
    OutFindTestList()
    {
        setWindowTitle(QStringLiteral("出货单测试列表"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void RefreshList(const QString&, const QString&) override
    {
        Sql.SelectSql = QStringLiteral("SELECT DISTINCT MatOut.MatIOID FROM MatOut JOIN MatOutList ON"
                                       " MatOutList.MatIOID = MatOut.MatIOID JOIN MMF ON MMF.MatID = MatOutList.MatID");
        Sql.TailSql = QStringLiteral("ORDER BY MatOut.MatIOID");
        OpenListQuery();
    }
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < qrydata->rowCount(); ++r)
            out << qrydata->index(r, 0).data().toString().trimmed();
        return out;
    }
    // Opens dialog through the find contract; fill runs on it once it is shown.
    template <class Dialog>
    bool find(Dialog* dialog, const std::function<void(Dialog&)>& fill)
    {
        QTimer::singleShot(0, dialog, [dialog, fill] { fill(*dialog); });
        const bool confirmed = RunFindDialog(dialog);
        if (confirmed)
            RefreshList(QString(), QString());
        return confirmed;
    }
};

} // namespace

class TfrmOutReportFindTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        FindInputMemory::DeleteFile();
        LogInTestUser("007", "赵六", "101");
        // "000" passes the exit check even when no customer has that code.
        ExecuteSQL("DELETE FROM Customer WHERE CustomerID = '000'");
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲"}});
        InsertRow("Customer", {{"CustomerID", "C02"}, {"Name", "乙"}});
        InsertRow("Series", {{"SeriesID", "01"}, {"TreeID", "101"}, {"Name", "上装"}});
        InsertRow("Series", {{"SeriesID", "09"}, {"TreeID", "10101"}, {"Name", "衬衫"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"KeyMatID", "M1"}, {"Code", "A1"}, {"SeriesID", "09"}});
        InsertRow("MMF", {{"MatID", "M2"}, {"KeyMatID", "M2"}, {"Code", "B2"}});
        bill("S-01", "C01", "M1", "李四");
        bill("S-02", "C02", "M1", "王五");
        bill("S-03", "C02", "M2", "李四");
    }
    void TearDown() override
    {
        FindInputMemory::DeleteFile();
        GoodsPicker() = nullptr;
        SetDefaultGlobals();
        DbTest::TearDown();
    }
    static void bill(const QString& id, const QString& customer, const QString& matId, const QString& maker)
    {
        InsertRow("MatOut", {{"MatIOID", id}, {"CustomerID", customer}, {"LocateID", "101"}, {"TabNM", maker}});
        InsertRow("MatOutList", {{"MatIOID", id}, {"MatID", matId}});
    }
    // Leaves box by focusing another input.
    static void leave(QWidget* box, QWidget* next)
    {
        box->setFocus();
        next->setFocus();
    }
};

TEST_F(TfrmOutReportFindTest, CodeBoxesShowNamesAndCheckWhenLeft)
{
    MsgRecorder msgs;
    OutFindAnswering<TfrmOutReportFind> d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.windowTitle(), "货品出库报表条件");
    EXPECT_EQ(d.dtDateFrom->date(), QDate::currentDate());
    EXPECT_EQ(d.dtPayDate->date(), QDate::currentDate());

    const struct {
        TZEdit* box;
        const char* code;
        QString told; // empty: leaving passes
    } cases[] = {
        {d.edtProviderID, "ZZZ", "无此编号，请重输！\r\r缺省值为000"},
        {d.edtProviderID, "000", {}},
        {d.edtProviderID, "C01", {}},
        {d.edtLocateID, "99", "无此编号，请重输！\r\r缺省值为1"},
        {d.edtLocateID, "1", {}},
        {d.edtSeriesID, "77", "无此编号，请重输！\r\r缺省值为1"},
        {d.edtInTypeID, "77", "无此编号，请重输！\r\r缺省值为1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int before = msgs.count();
        c.box->setFocus();
        c.box->setText(c.code);
        d.edtMatIOID->setFocus();
        if (c.told.isEmpty()) {
            EXPECT_EQ(msgs.count(), before);
            EXPECT_TRUE(d.edtMatIOID->hasFocus());
        } else {
            EXPECT_EQ(msgs.last(), c.told);
            EXPECT_TRUE(c.box->hasFocus());
        }
        c.box->clear();
    }
    // A picker or another window taking the focus checks nothing.
    d.edtProviderID->setText("ZZZ");
    const int told = msgs.count();
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(d.edtProviderID, &away);
    EXPECT_EQ(msgs.count(), told);
    d.edtProviderID->setText("C01");
    EXPECT_EQ(d.edtProvider->text(), "甲");
    // Another customer empties the customer's warehouse.
    d.edtproviderLocateID->setText("101");
    EXPECT_EQ(d.edtproviderlocate->text(), "总仓");
    d.edtProviderID->setText("C02");
    EXPECT_TRUE(d.edtproviderLocateID->text().isEmpty());
    // Leaving the bin checks the warehouse.
    d.edtLocateID->setText("99");
    leave(d.edtLocate1, d.edtMatIOID);
    EXPECT_EQ(msgs.last(), "无此编号，请重输！\r\r缺省值为1");
    EXPECT_TRUE(d.edtLocateID->hasFocus());
    d.edtLocateID->clear();

    // F2 on a people box opens the staff list and takes the name.
    d.answer = "张三";
    d.edtDeliverNM->setFocus();
    QTest::keyClick(d.edtDeliverNM, Qt::Key_F2);
    EXPECT_EQ(d.edtDeliverNM->text(), "张三");
    // Goods come from the goods picker hook.
    GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList{"B2"}; };
    d.edtID->setFocus();
    d.PickField();
    EXPECT_EQ(d.edtID->currentText(), "B2");
    d.grab().save(QDir::temp().filePath("out-report-find.png"));
}

TEST_F(TfrmOutReportFindTest, ListTakesTheConfirmedCondition)
{
    OutFindTestList list;
    list.show();
    list.RefreshList(QString(), QString());
    ASSERT_EQ(list.listed(), (QStringList{"S-01", "S-02", "S-03"}));

    auto* full = new OutFindAnswering<TfrmOutReportFind>;
    full->answer = "C02";
    ASSERT_TRUE(list.find<OutFindAnswering<TfrmOutReportFind>>(full, [](auto& d) {
        d.edtProviderID->setFocus();
        d.PickField(); // the customer list answers C02
        d.edtSeriesID->setFocus();
        QTest::keyClicks(d.edtSeriesID, "01");
        d.edtTabNM->setText("王五");
        d.btnOK->click();
    }));
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_EQ(list.listed(), QStringList{"S-02"});

    // Cancel keeps the last condition and the inputs.
    EXPECT_FALSE(list.find<TfrmOutReportFind>(new TfrmOutReportFind, [](auto& d) {
        EXPECT_EQ(d.edtTabNM->text(), "王五");
        d.btnCancel->click();
    }));
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
    EXPECT_EQ(list.listed(), QStringList{"S-02"});

    // The second dialog shares the remembered inputs but has no maker box:
    // the maker does not narrow its list (S-03 is 李四's).
    ASSERT_TRUE(list.find<TfrmSaleDayReportFind>(new TfrmSaleDayReportFind, [](auto& d) {
        EXPECT_EQ(d.edtProviderID->text(), "C02");
        EXPECT_EQ(d.edtSeries->text(), "上装");
        d.edtSeriesID->clear();
        d.btnOK->click();
    }));
    EXPECT_EQ(list.listed(), (QStringList{"S-02", "S-03"}));

    // 清空 and 确认 removes the condition.
    ASSERT_TRUE(list.find<TfrmOutReportFind>(new TfrmOutReportFind, [](auto& d) {
        d.btnClear->click();
        d.btnOK->click();
    }));
    EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
    EXPECT_EQ(list.listed(), (QStringList{"S-01", "S-02", "S-03"}));
}

TEST_F(TfrmOutReportFindTest, SmallerDialogFitsAndShowsRegionNames)
{
    InsertRow("City", {{"CityID", "01"}, {"TreeID", "101"}, {"Name", "华东"}});
    TfrmSaleDayReportFind d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.edtCity->setText("01");
    EXPECT_EQ(d.edtCityName->text(), "华东");
    // The region narrows nothing in this dialog.
    d.btnOK->click();
    EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
    TfrmOutReportFind full;
    for (QWidget* w : {static_cast<QWidget*>(&d), static_cast<QWidget*>(&full)}) {
        w->show();
        QApplication::processEvents();
        EXPECT_LE(w->width(), 1366);
        EXPECT_LE(w->height(), 768);
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible())
                EXPECT_GE(l->width(), l->sizeHint().width()) << qPrintable(l->text());
    }
    d.grab().save(QDir::temp().filePath("sale-day-report-find.png"));
}
