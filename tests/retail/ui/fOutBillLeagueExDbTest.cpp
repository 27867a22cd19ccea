// The till-side POS sales bill editor: its header and "新单" defaults, line
// entry where it differs from the office editor, saving under its own
// warehouse, numbering and goods rules, the sales history and packing
// buttons, its prints; and a stored bill opened as the counter list opens it
// on a fresh database.

#include "../OutBillPosFixture.h"
#include "fOutBillPosWindow.h"

#include "BillNumbering.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "Registry.h"
#include "Report.h"
#include "RetailWindowOpener.h"
#include "Rights.h"
#include "SystemParams.h"
#include "TreeCodes.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fOutBillLeagueEx.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

class TestOutBillLeagueEx : public TfrmOutBillLeagueEx {
public:
    using TfrmOutBillLeagueEx::TfrmOutBillLeagueEx;
    std::function<void(QDialog*)> picker;

protected:
    void ShowCustomerCreditDialog(const QString&) override {}
    void ExecPicker(QDialog* dialog) override
    {
        if (picker)
            picker(dialog);
    }
};

// A program that has the sales history and the packing window: records
// what it is asked to open.
class KeyedRecorder : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass&, const QString&, const QString&) override { return nullptr; }
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        opened << name + QLatin1Char(':') + keys.join(QLatin1Char(','));
        return nullptr;
    }
    bool HasKeyedForm(const QString& name) const override
    {
        return name == QStringLiteral("OutListReportHistory") || name == QStringLiteral("BoxBill");
    }
    QStringList opened;
};

const QString kAllButtons = QStringLiteral("新单;保存;打印;销售历史;扫描装箱");

} // namespace

class TfrmOutBillLeagueExDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillLeagueExTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillLeagueExTest\\FormFormat\\");
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\POS销售单", "自动拆分条码", "0");
        gSettings.OptSalePriceType = QStringLiteral("PRICE");
        gSettings.OptAllowcostSale = true;
        gSettings.OptAllowBillAuto = true;
        gSettings.OptBeginDay = 1;
        gSettings.OptPosOutTypeID = QStringLiteral("9");
        InsertRow("OutType", {{"OutTypeID", "9"}, {"TreeID", "109"}, {"Name", "零售"}});
        // 102 a franchise the user works in.
        ExecuteSQL("UPDATE Locate SET LocateType = ? WHERE LocateID = '102'", {QStringLiteral("加盟店")});
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "102"}});
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "102"}, {"Model", "红"}, {"Qty", 10}, {"CostPrice", 25}});
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        GoodsPrinter::Output = nullptr;
        OutBillPosFixture::TearDown();
    }
    void open(const QString& rights = kAllButtons)
    {
        w = std::make_unique<TestOutBillLeagueEx>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->RightsText = rights;
        w->CheckRights = true;
        w->show();
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    Money money(int row, const char* field) const { return Money::fromString(at(row, field)); }
    void type(int row, const char* field, const QString& text)
    {
        w->SetCurrent(row, QString::fromLatin1(field));
        w->qryList->setValue(row, QString::fromLatin1(field), text);
    }
    int line(const QString& code, const QString& size1)
    {
        w->AppendEmptyRow();
        const int row = w->qryList->rowCount() - 1;
        type(row, "Code", code);
        type(row, "Size1", size1);
        return row;
    }
    std::unique_ptr<TestOutBillLeagueEx> w;
};

TEST_F(TfrmOutBillLeagueExDbTest, HeaderDefaultsPayTypesAndButtons)
{
    InsertRow("PayType", {{"PayTypeID", "91"}, {"PayType", "刷卡"}});
    open();
    EXPECT_EQ(w->windowTitle(), "POS销售单");
    QStringList captions;
    for (const QLabel* l : w->PanelContent->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_TRUE(captions.contains("仓    库"));
    EXPECT_FALSE(captions.contains("销售仓库"));
    // The pay types as stored, none chosen.
    QStringList payTypes;
    for (int i = 0; i < w->edtPayType->count(); ++i)
        payTypes << w->edtPayType->itemText(i);
    payTypes.sort();
    QStringList stored;
    ReadPrepared("SELECT DISTINCT PayType FROM PayType", {}, [&](QSqlQuery& q) {
        while (q.next())
            stored << q.value(0).toString().trimmed();
    });
    stored.sort();
    EXPECT_EQ(payTypes, stored);
    EXPECT_TRUE(payTypes.contains("刷卡"));
    EXPECT_FALSE(payTypes.contains("支票"));
    EXPECT_EQ(w->edtPayType->currentText(), "");
    // The POS out type is not put in: the first out type of the tree stays.
    const QString firstOutType = GetFirstTreeLeaf("OutType", "OutTypeID");
    EXPECT_EQ(w->edtOutTypeID->text(), firstOutType);
    EXPECT_EQ(w->edtLocateID->text(), "101");
    EXPECT_FALSE(w->btnReturnAnalys->isEnabled());
    EXPECT_TRUE(w->btnStockAnalyst->isEnabled());
    // Without those windows in the program their buttons are off.
    EXPECT_FALSE(w->SpeedButton1->isEnabled());
    EXPECT_FALSE(w->btnBox->isEnabled());

    // "新单": the first warehouse of the tree, the first out type.
    w->edtLocateID->setText("102");
    w->edtOutTypeID->setText("9");
    w->btnNew->click();
    EXPECT_EQ(w->edtLocateID->text(), GetFirstTreeLeaf("Locate", "LocateID"));
    EXPECT_EQ(w->edtOutTypeID->text(), firstOutType);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TfrmOutBillLeagueExDbTest, LineEntryWhereItDiffers)
{
    InsertRow("MMFColor", {{"MatID", "M1"}, {"ColorID", "07"}, {"ColorNM", "红"}});
    gSettings.OptCostType = QStringLiteral("档案成本");
    open();
    w->edtLocateID->setText("102");
    EXPECT_FALSE(w->qryList->hasField("RetailTotal"));
    // The stock cost of the warehouse whatever the cost option; no colour code.
    const int row = line("A1", "3");
    EXPECT_EQ(at(row, "MatID"), "M1");
    EXPECT_EQ(money(row, "CostPrice"), Money::fromInt(25));
    EXPECT_EQ(at(row, "ColorID"), "");
    EXPECT_EQ(money(row, "Qty"), Money::fromInt(3));
    // The goods' cost where the warehouse holds no cost.
    w->edtLocateID->setText("101");
    EXPECT_EQ(money(line("A1", "1"), "CostPrice"), Money::fromInt(20));

    // A typed amount is derived into price and discount once: 100 / 3 at a tag of 50.
    type(row, "Total", "100");
    EXPECT_EQ(money(row, "Price"), Money::fromString("33.33"));
    EXPECT_EQ(money(row, "DisCount"), Money::fromString("66.66"));
    EXPECT_EQ(money(row, "Total"), Money::fromInt(100));

    // A retail price edit leaves the line as it is.
    {
        CachedTableModel::Suspend quiet(*w->qryList);
        w->qryList->setValue(row, "Size2", "5");
    }
    type(row, "RetailPrice", "70");
    EXPECT_EQ(money(row, "Qty"), Money::fromInt(3));

    // A minus sign is refused in a size column, not in the price.
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
    w->SetCurrent(row, "Size3");
    msgs.clear();
    EXPECT_TRUE(w->dbgrdDataKeyPress(&minus));
    EXPECT_EQ(msgs.last(), "不允许输入负数！");
    msgs.clear();
    w->SetCurrent(row, "Price");
    w->dbgrdDataKeyPress(&minus);
    EXPECT_EQ(msgs.count(), 0);
    w->SetCurrent(row, "Size3");
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_Minus);
    EXPECT_EQ(msgs.last(), "不允许输入负数！");
    EXPECT_NE(at(row, "Size3"), "-");

    // The customer picker lists the customers that are no members.
    ShownCustomerPicker shown{true, {}};
    w->picker = RecordCustomerPicker(shown, "C02");
    QApplication::setActiveWindow(w.get());
    w->edtCustomerID->clear();
    w->edtCustomerID->setFocus();
    QTest::keyClick(w->edtCustomerID, Qt::Key_F2);
    EXPECT_FALSE(shown.vipOnly);
    EXPECT_TRUE(shown.listed.contains("C02")) << qPrintable(shown.listed.join(','));
    EXPECT_FALSE(shown.listed.contains("V01")) << qPrintable(shown.listed.join(','));
    EXPECT_EQ(w->edtCustomerID->text(), "C02");
}

TEST_F(TfrmOutBillLeagueExDbTest, SavingUnderItsOwnRules)
{
    ExecuteSQL("UPDATE MatIOSysOption SET CodeRule = '年月', ISUsedBarCode = 0 WHERE ID = '001'");
    const int goods = SQLFirstValue("SELECT COUNT(*) FROM MMF").toInt();
    open();
    w->edtOutTypeID->setText("9");
    struct Case {
        const char* locate;
        const char* message;
    };
    line("A1", "1");
    for (const Case& c : {Case{"1", "仓库不能为空或为1！"}, Case{"", "仓库不能为空或为1！"}}) {
        w->edtLocateID->setText(QString::fromLatin1(c.locate));
        w->btnSave->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.locate;
    }
    // An unknown code on line 2 keeps the whole bill out.
    w->edtLocateID->setText("102");
    msgs.clear();
    const int unknown = line("NOPE", "1");
    EXPECT_EQ(msgs.messages.value(0).text, "无此货品，请重新输入!");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "第2行货品不存在,不允许保存!");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut").toInt(), 0);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF").toInt(), goods);
    EXPECT_EQ(gLogin.CurrentLocateId, "101");

    // A franchise's bill saves with a stock-out number; the workstation stays at 101.
    w->qryList->removeRowAt(unknown);
    w->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    const QString number = w->edtMatIoID->text();
    EXPECT_EQ(number, "Out" + BillNumbering::periodPart(QDate::currentDate()) + "-0001");
    EXPECT_FALSE(number.startsWith("A"));
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", number, "LocateID"), "102");
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
    EXPECT_FALSE(w->IsNewBill);
}

TEST_F(TfrmOutBillLeagueExDbTest, HistoryPackingAndPrints)
{
    posBill("P1");
    posLine("P1", "M1", {{"Model", "红"}, {"Qty", 1}, {"Size1", 1}, {"Price", 60}, {"Total", 60}});
    KeyedRecorder recorder;
    WindowOpener* previous = SetWindowOpener(&recorder);
    open();
    w->LoadBill("P1");
    ASSERT_TRUE(w->SpeedButton1->isEnabled());
    ASSERT_TRUE(w->btnBox->isEnabled());
    w->SetCurrent(0, "Size1");
    w->SpeedButton1->click();
    w->btnBox->click();
    EXPECT_EQ(recorder.opened, (QStringList{"OutListReportHistory:A1,会员甲", "BoxBill:P1"}));
    EXPECT_EQ(gDialog.PickedValue, "P1");
    // Each needs its own right.
    w->RightsText = QStringLiteral("新单");
    w->SpeedButton1->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    msgs.clear();
    w->btnBox->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(recorder.opened.size(), 2);
    SetWindowOpener(previous);
    // "配套分析" does nothing.
    msgs.clear();
    w->btnStockAnalyst->click();
    EXPECT_EQ(msgs.count(), 0);

    // Prints are titled by the template's name alone.
    QStringList titles;
    GoodsPrinter::Output = [&titles](const RptReport& report, bool) { titles << report.title; };
    w->RightsText = kAllButtons;
    w->N11->trigger();
    EXPECT_EQ(titles, QStringList{"报表 - POS销售单"});
}

// ---- on a fresh database, as the counter list opens it

class TfrmOutBillLeagueExFreshDbTest : public RetailWindowTest {};

TEST_F(TfrmOutBillLeagueExFreshDbTest, AStoredBillIsChangedAndSavedAgain)
{
    InsertRow("MMF", {{"MatID", "M1"}, {"KeyMatID", "M1"}, {"Code", "A1"}, {"Name", "衬衫"}, {"QuotePrice", 50},
                      {"RetailPrice", 60}, {"CostPrice", 20}});
    LoadSystemParams();
    gSettings.OptSizeWidth = 5;
    InsertRow("MatOut", {{"MatIOID", "P1"}, {"LocateID", "101"}, {"IsPos", "√"}, {"CustomerID", "000"},
                         {"OutTypeID", GetFirstTreeLeaf("OutType", "OutTypeID")}, {"State", "未审核"}});
    InsertRow("MatOutList", {{"MatIOID", "P1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 1}, {"Size1", 1},
                             {"Price", 60}, {"Total", 60}});
    InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
    // The buttons the editor tests are delivered under its function.
    for (const char* b : {"保存", "销售历史", "扫描装箱"})
        EXPECT_TRUE(SQLHasRows("SELECT 1 FROM FunctionEx f JOIN FunctionEx p ON substr(f.TreeID, 1, "
                               "length(p.TreeID)) = p.TreeID WHERE p.FunctionID = 'OutBillPos' AND f.Name = ?",
                               {QString::fromUtf8(b)}))
            << b;
    grant("OutBillPos", "修改");
    grant("OutBillPos", "保存");
    MsgRecorder msgs;
    // As the counter list does: the user's rights of the function, then the bill.
    QString rights;
    ASSERT_TRUE(CheckFunctionRight("OutBillPos", rights));
    TfrmOutBillLeagueEx w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.RightsText = rights;
    w.Create();
    w.show();
    w.LoadBill("P1");
    EXPECT_EQ(w.edtMatIoID->text(), "P1");
    QStringList fields;
    for (const DataGridColumn& c : w.dbgrdData->columns())
        fields << c.fieldName.toUpper();
    EXPECT_TRUE(fields.contains("CODE"));
    for (const LayoutField& f : FormStyle::Load("OutList"))
        if (w.qryList->hasField(f.FieldNM))
            EXPECT_TRUE(fields.contains(f.FieldNM.toUpper())) << qPrintable(f.FieldNM);

    w.SetCurrent(0, "Size1");
    w.qryList->setValue(0, "Size1", "3");
    w.btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM MatOutList WHERE MatIOID = 'P1'")), Money::fromInt(3));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut").toInt(), 1);
    w.Modified = false;
}
