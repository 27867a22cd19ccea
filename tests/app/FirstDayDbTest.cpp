// A shop's first day through the windows alone, on a fresh account set: the
// delivered administrator sets up a shop, a category, two colours, a style
// in two colours and three sizes with its prices, and a provider, opening
// each window from the main menu as a user does; then books stock in by
// code and by barcode and posts it. After each step the stock query shows
// the expected figure. No row is written here with SQL: every row comes from
// the windows or is delivered with the account set.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FetchComboBox.h"
#include "Login.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "Money.h"
#include "PickerBindings.h"
#include "SqlListModel.h"
#include "TickListModel.h"
#include "WindowChecks.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "ZCheckBox.h"
#include "ZStringGrid.h"
#include "fBaseData.h"
#include "fBaseDataMMFEx.h"
#include "fCheckBill.h"
#include "fCheckList.h"
#include "fCustEditModal.h"
#include "fGrant.h"
#include "fINBill.h"
#include "fInList.h"
#include "fLocate.h"
#include "fMatList.h"
#include "fMatListAll.h"
#include "fMoveBill.h"
#include "fLogin.h"
#include "fOutBill.h"
#include "fPayBill.h"
#include "fPayList.h"
#include "fPosBillDOS.h"
#include "fPosReceiveDOS.h"
#include "fProvEditNav.h"
#include "fProvList.h"
#include "fProviderList.h"
#include "fSeries.h"
#include "fStockList.h"
#include "fSupplyBill.h"
#include "fSupplySign.h"
#include "fSupplySignStock.h"
#include "fSelLocate.h"
#include "fUserEdit.h"
#include "flocateGrant.h"
#include "fUserManager.h"
#include "fVipEditNav.h"
#include "fVipList.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTableWidget>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Typing into a box and leaving it, as the user's Tab does.
void TypeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// A tick clicked in a grid's tick column.
void Tick(CachedTableModel* m, int row, const QString& field)
{
    ASSERT_GE(row, 0);
    ASSERT_TRUE(m->setData(m->index(row, m->fieldColumn(field)), Qt::Checked, Qt::CheckStateRole)) << qPrintable(field);
}

// A warehouse ticked in a warehouse list of the user administration.
void TickLocate(TfrmLocateChecks* w, const QString& code)
{
    for (int r = 0; r < w->grdLocate->rowCount(); ++r)
        if (w->grdLocate->item(r, 1)->text().trimmed() == code) {
            w->grdLocate->item(r, 0)->setCheckState(Qt::Checked);
            return;
        }
    ADD_FAILURE() << "no warehouse " << qPrintable(code) << " to tick";
}

class FirstDay : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The delivered administrator, as a new shop owner logs in.
        LoginLogic login;
        ASSERT_EQ(login.Confirm(QStringLiteral("系统管理员"), QString()), LoginResult::Succeeded);
        BindProgramPickers();
        f = makeForm();
        f->show();
        QApplication::setActiveWindow(f);
    }
    void run(const char* entry)
    {
        const MainMenuEntry* e = FindMainMenuEntry(QString::fromLatin1(entry));
        ASSERT_NE(e, nullptr) << entry;
        f->RunEntry(*e);
        QCoreApplication::processEvents();
    }
    template <class T>
    T* child()
    {
        for (TFormBase* c : f->ChildForms())
            if (auto* t = qobject_cast<T*>(c))
                return t;
        return nullptr;
    }
    // The stock of a goods code and size column in a warehouse as 库存一览表
    // shows it: the query run for the code, the row of the warehouse.
    QString shownStock(const QString& code, const QString& locate, const QString& field)
    {
        run("actStockList");
        auto* list = child<TfrmStockList>();
        if (!list)
            return QStringLiteral("no stock query");
        Shot(list, QStringLiteral("stock_before_query.png"));
        list->cbxID->setEditText(code);
        list->btnCode->click();
        Shot(list, QStringLiteral("stock_%1_%2.png").arg(code, locate));
        QString shown = QStringLiteral("no row");
        SqlListModel* m = list->qrydata;
        auto cell = [m](int r, const QString& name) {
            return m->data(m->index(r, m->fieldColumn(name)), Qt::EditRole).toString().trimmed();
        };
        for (int r = 0; r < m->rowCount(); ++r)
            if (cell(r, QStringLiteral("Code")) == code && cell(r, QStringLiteral("LocateID")) == locate)
                shown = Money::fromString(cell(r, field)).toString(0);
        f->CloseChildForms(TfrmStockList::staticMetaObject);
        QCoreApplication::processEvents();
        return shown;
    }

    // Figures the stock query is to show: goods code, warehouse, column, figure.
    struct Figure {
        QString code, locate, field;
        const char* shown;
    };
    void expectStock(const QList<Figure>& figures)
    {
        for (const Figure& fig : figures)
            EXPECT_EQ(shownStock(fig.code, fig.locate, fig.field), fig.shown)
                << qPrintable((QStringList{fig.code, fig.locate, fig.field}.join(QLatin1Char(' '))));
    }

    // The shop day's master data, made through the windows.
    void setUpTheShop();
    // A stock-in of the red goods by code and of the blue one by its EAN, posted.
    void bookStockIn();
    // A transfer of red goods from the head warehouse to the shop, posted.
    void moveToTheShop();
    // A salesman added from the stock-out's salesperson box, a member card,
    // then a sale at the shop's till: cash, stored value refused for want of
    // balance, then cash.
    void sellAtTheTill();
    // A customer added from the stock-out's customer list, then a stock-out
    // to that customer, checked and posted.
    void shipToACustomer();
    // A stocktaking of the head warehouse from its stock, one red S short, posted.
    void countTheStock();
    // A supply bill of blue goods to the shop: audited, issued by the head
    // warehouse and signed by the shop.
    void supplyTheShop();
    // A payment to the provider writing off the stock-in.
    void payTheProvider();
    // A till user made and granted in 用户资料, who logs in, adds a salesman
    // from the till's 营业员 box and sells at the till.
    void aTillUserSells();
    // The cashier window opened from the menu with the receipt and drawer
    // stubbed and the cashier's ticks set; sell runs on it, then it closes.
    void atTheTill(const std::function<void(TfrmPosBillDOS*)>& sell);
    // Every child window closed, as the user ends a step of the day.
    void closeAll()
    {
        f->CloseChildForms(TFormBase::staticMetaObject);
        QCoreApplication::processEvents();
    }
    // 保存, then the posting button, whose message starts with posted.
    void saveAndPost(TfrmNewBaseBill* bill, QAbstractButton* post, const QString& posted)
    {
        msgs.clear();
        bill->btnSave->click();
        ASSERT_EQ(msgs.last(), "保存成功!") << qPrintable(msgs.last());
        post->click();
        ASSERT_TRUE(msgs.last().startsWith(posted)) << qPrintable(msgs.last());
    }
    // Logs in again through the login window.
    void logIn(const QString& name, const QString& password);
    // F2 in a salesperson box opens 员工清单; with add, its 新增 adds the
    // salesperson first; then that row is chosen.
    void pickSalesperson(QLineEdit* box, const QString& name, bool add);
    // A size typed on a bill line, as the user types into its cell.
    static void typeCell(TfrmNewBaseBill* bill, int row, const QString& field, const QString& text)
    {
        bill->SetCurrent(row, field);
        bill->qryList->setValue(row, field, text);
    }
    // A new line of a bill by its code; the one piece a new line starts with
    // in the first size column is cleared and the pieces typed under the
    // goods' own sizes.
    static void typeLine(TfrmNewBaseBill* bill, const QString& code, const QList<QPair<const char*, const char*>>& pieces)
    {
        bill->AppendEmptyRow();
        const int row = bill->qryList->rowCount() - 1;
        typeCell(bill, row, QStringLiteral("Code"), code);
        if (!bill->qryList->value(row, QStringLiteral("Size1")).toString().isEmpty())
            typeCell(bill, row, QStringLiteral("Size1"), QString());
        for (const auto& [size, qty] : pieces)
            typeCell(bill, row, QString::fromLatin1(size), QString::fromLatin1(qty));
    }

    TMainForm* f = nullptr;
    MsgRecorder msgs;
    // Six characters: the delivered barcode layout reads a style code of
    // six, a colour code of three and a size number of two.
    QString shop, category, style = QStringLiteral("T24001"), red, blue, provider;
    const QString ean = QStringLiteral("6901234567892");
};

void FirstDay::setUpTheShop()
{
    // 仓库档案: a shop under the head warehouse.
    WhenModal<TfrmLocate>([this](TfrmLocate* w) {
        w->SelectCode(QStringLiteral("101"));
        w->btnNew->click();
        shop = w->edtID->text().trimmed();
        w->edtName->setText(QStringLiteral("一号店"));
        w->rbnSelf->click();
        msgs.answers = {IDCANCEL};
        w->btnOK->click();
        w->close();
    });
    run("actLocate");
    ASSERT_FALSE(shop.isEmpty());
    ASSERT_EQ(LookupFieldValue("Locate", "LocateID", shop, "Name"), "一号店") << qPrintable(msgs.last());
    EXPECT_EQ(LookupFieldValue("Locate", "LocateID", shop, "LocateType"), "自营店");

    // 货品分类: a category under the root.
    WhenModal<TfrmSeries>([this](TfrmSeries* w) {
        w->SelectCode(QStringLiteral("1"));
        w->btnNew->click();
        category = w->edtID->text().trimmed();
        w->edtName->setText(QStringLiteral("上装"));
        msgs.answers = {IDCANCEL};
        w->btnOK->click();
        w->close();
    });
    run("actSeries");
    ASSERT_EQ(LookupFieldValue("Series", "SeriesID", category, "Name"), "上装") << qPrintable(msgs.last());

    // 货品资料: F2 in the 规格 box opens the colour list; 新增 adds two colours.
    run("actMatList");
    auto* goods = child<TfrmMatList>();
    ASSERT_NE(goods, nullptr);
    WhenModal<TfrmBaseData>([this](TfrmBaseData* picker) {
        WhenModal<TfrmBaseDataEdit>([this](TfrmBaseDataEdit* e) {
            red = e->edtID->text().trimmed();
            e->edtNM->setText(QStringLiteral("红色"));
            msgs.answers = {IDOK};
            e->btnOK->click();
            blue = e->edtID->text().trimmed();
            e->edtNM->setText(QStringLiteral("蓝色"));
            msgs.answers = {IDCANCEL};
            e->btnOK->click();
        });
        picker->btnNew->click();
        picker->btnCancel->click();
    });
    QTest::keyClick(goods->edtModel, Qt::Key_F2);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_NE(red, blue);
    EXPECT_EQ(LookupFieldValue("Model1", "ModelID", red, "Name"), "红色") << qPrintable(msgs.last());
    EXPECT_EQ(LookupFieldValue("Model1", "ModelID", blue, "Name"), "蓝色");
    msgs.answers = {IDNO};
    f->CloseChildForms(TfrmMatList::staticMetaObject);

    // 货品资料报表: a style in the category, two colours, sizes S, M and L.
    run("actMatListAll");
    auto* styles = child<TfrmMatListAll>();
    ASSERT_NE(styles, nullptr);
    for (QTreeWidgetItemIterator it(styles->tvwData); *it; ++it)
        if ((*it)->text(0).endsWith(QStringLiteral("(%1)").arg(category))) {
            styles->tvwData->setCurrentItem(*it);
            emit styles->tvwData->itemClicked(*it, 0);
        }
    styles->popNew->trigger();
    ASSERT_EQ(styles->currentRow(), styles->NewStyleRow());
    TypeInto(styles->DBEditEh7, style);
    styles->edtName->setEditText(QStringLiteral("女式T恤"));
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(styles->edtName, &out);
    }
    styles->pgeData->setCurrentWidget(styles->tabPrice);
    TypeInto(styles->edtCostPrice, QStringLiteral("40"));
    TypeInto(styles->edtQuotePrice, QStringLiteral("99"));
    TypeInto(styles->edtRetailPrice, QStringLiteral("89"));
    styles->pgeData->setCurrentWidget(styles->tabColor);
    CachedTableModel* colours = styles->colorModel();
    for (int r = 0; r < colours->rowCount(); ++r)
        Tick(colours, r, QStringLiteral("IsCheck"));
    styles->pgeData->setCurrentWidget(styles->tabSize);
    ASSERT_EQ(styles->sizeModel()->rowCount(), 1);
    for (const char* size : {"Size3", "Size4", "Size5"})
        Tick(styles->sizeModel(), 0, QString::fromLatin1(size));
    // The size grid's footer text reads in full.
    QCoreApplication::processEvents();
    const DataGrid* sizes = styles->grdSize();
    const int first = sizes->header()->logicalIndex(0);
    EXPECT_GE(sizes->columnWidth(first), sizes->fontMetrics().horizontalAdvance(sizes->footerText(first)));
    Shot(styles, QStringLiteral("style_sizes.png"));
    msgs.clear();
    styles->popSave->trigger();
    ASSERT_EQ(msgs.last(), "保存成功!");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE KCode = ?", {style}), "2");
    for (const QString& colour : {red, blue}) {
        const QString code = style + colour;
        EXPECT_EQ(LookupFieldValue("MMF", "Code", code, "SeriesID"), category) << qPrintable(code);
        EXPECT_EQ(Money::fromVariant(LookupFieldValue("MMF", "Code", code, "RetailPrice")), Money::fromInt(89));
    }
    f->CloseChildForms(TfrmMatListAll::staticMetaObject);

    // 供应商档案: 新增 opens the editor.
    run("actProvider");
    auto* providers = child<TfrmProvList>();
    ASSERT_NE(providers, nullptr);
    providers->btnNew->click();
    auto* editor = child<TfrmProvEditNav>();
    ASSERT_NE(editor, nullptr);
    editor->edtNM->setText(QStringLiteral("深圳新潮服饰贸易公司"));
    ASSERT_TRUE(editor->btnSaveClick()) << qPrintable(msgs.last());
    provider = SQLFirstValue("SELECT ProviderID FROM Provider WHERE Name = ?", {QStringLiteral("深圳新潮服饰贸易公司")});
    ASSERT_FALSE(provider.isEmpty());
    closeAll();

    // Nothing in stock yet.
    EXPECT_EQ(shownStock(style + red, QStringLiteral("101"), QStringLiteral("Qty")), "no row");
}

void FirstDay::bookStockIn()
{
    // 货品资料: the blue goods' EAN typed into 条码 and saved.
    run("actMatList");
    auto* goods = child<TfrmMatList>();
    ASSERT_NE(goods, nullptr);
    CachedTableModel* m = goods->listModel();
    int blueRow = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, QStringLiteral("Code")).toString().trimmed() == style + blue)
            blueRow = r;
    ASSERT_GE(blueRow, 0);
    goods->DBGrdData->view()->setCurrentIndex(m->index(blueRow, m->fieldColumn(QStringLiteral("Code"))));
    TypeInto(goods->DBEditEh6, ean);
    msgs.clear();
    goods->btnPageSetup->click();
    ASSERT_EQ(LookupFieldValue("MMF", "Code", style + blue, "BarCode"), ean) << qPrintable(msgs.last());
    f->CloseChildForms(TfrmMatList::staticMetaObject);

    // 采购入库: 新增 in the list opens the bill.
    run("actInBill");
    auto* list = child<TfrmInList>();
    ASSERT_NE(list, nullptr);
    list->btnNew->click();
    auto* bill = child<TfrmInBill>();
    ASSERT_NE(bill, nullptr);
    TypeInto(bill->edtProviderID, provider);
    bill->edtLocateID->setText(QStringLiteral("101"));
    // Red by its code: 5 S and 3 M.
    typeLine(bill, style + red, {{"Size3", "5"}, {"Size4", "3"}});
    ASSERT_EQ(bill->qryList->value(0, QStringLiteral("Name")).toString(), "女式T恤") << qPrintable(msgs.last());
    // Blue by its EAN: 4 L.
    typeLine(bill, ean, {{"Size5", "4"}});
    ASSERT_EQ(bill->qryList->value(1, QStringLiteral("Code")).toString().trimmed(), style + blue) << qPrintable(msgs.last());
    EXPECT_EQ(bill->qryList->value(0, QStringLiteral("Qty")).toString(), "8");
    EXPECT_EQ(bill->qryList->value(1, QStringLiteral("Qty")).toString(), "4");
    ASSERT_NO_FATAL_FAILURE(saveAndPost(bill, bill->btnConfirm, QStringLiteral("审核入帐成功！")));
    EXPECT_EQ(bill->lblState->text(), "已入帐");
    closeAll();

    // The reports open in front of the stock-in list left open.
    run("actInBill");
    for (const auto& [report, window] : {std::pair{"actProviderList", "TfrmProviderList"}, {"actStockList", "TfrmStockList"}}) {
        run(report);
        QMdiSubWindow* active = f->MdiArea->activeSubWindow();
        ASSERT_TRUE(active && active->widget()) << report;
        EXPECT_STREQ(active->widget()->metaObject()->className(), window);
        EXPECT_TRUE(active->isMaximized()) << report;
        EXPECT_TRUE(WindowChecks::ActiveAfterOpening(active->widget()).isEmpty()) << report;
    }
    closeAll();

    expectStock({
        {style + red, QStringLiteral("101"), QStringLiteral("Qty"), "8"},
        {style + red, QStringLiteral("101"), QStringLiteral("size3"), "5"},
        {style + blue, QStringLiteral("101"), QStringLiteral("size5"), "4"},
    });
}

void FirstDay::moveToTheShop()
{
    // 调拨单: 2 S and 1 M of red from the head warehouse to the shop.
    run("actMoveBill");
    auto* bill = child<TfrmMoveBill>();
    ASSERT_NE(bill, nullptr);
    bill->edtLocateID->setText(QStringLiteral("101"));
    bill->edtLocateIDIn->setText(shop);
    typeLine(bill, style + red, {{"Size3", "2"}, {"Size4", "1"}});
    ASSERT_NO_FATAL_FAILURE(saveAndPost(bill, bill->btnConfirm, QStringLiteral("审核入帐成功！")));
    closeAll();

    expectStock({
        {style + red, QStringLiteral("101"), QStringLiteral("Qty"), "5"},
        {style + red, shop, QStringLiteral("Qty"), "3"},
        {style + red, shop, QStringLiteral("size3"), "2"},
    });
}

void FirstDay::atTheTill(const std::function<void(TfrmPosBillDOS*)>& sell)
{
    QTimer::singleShot(0, f, [sell] {
        TfrmPosBillDOS* pos = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfrmPosBillDOS*>(w); p && p->isVisible())
                pos = p;
        ASSERT_NE(pos, nullptr);
        pos->OpenCashDrawer = [] {};
        pos->PrintReceipt = [](const QString&, const QList<PosReceiveDOSData::PayRow>&) {};
        // The cashier's ticks: the sale posts when paid, and the last two
        // digits of a scanned code are the size's number.
        if (!pos->chkAutoPost->isChecked())
            pos->chkAutoPost->click();
        if (!pos->chkLastTwoAreSize->isChecked())
            pos->chkLastTwoAreSize->click();
        sell(pos);
        pos->close();
    });
    run("actPos");
    QCoreApplication::processEvents();
}

void FirstDay::pickSalesperson(QLineEdit* box, const QString& name, bool add)
{
    WhenModal<TfrmBaseData>([this, name, add](TfrmBaseData* picker) {
        if (add) {
            WhenModal<TfrmBaseDataEdit>([this, name](TfrmBaseDataEdit* e) {
                e->edtNM->setText(name);
                msgs.answers = {IDCANCEL};
                e->btnOK->click();
            });
            msgs.clear();
            picker->btnNew->click();
            EXPECT_FALSE(msgs.anyStartsWith(QStringLiteral("你无此按钮的权限"))) << qPrintable(msgs.last());
        }
        for (int i = 0; i < picker->lvwData->topLevelItemCount(); ++i)
            if (picker->lvwData->topLevelItem(i)->text(1) == name)
                picker->lvwData->setCurrentItem(picker->lvwData->topLevelItem(i));
        picker->btnOK->click();
    });
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F2);
    EXPECT_EQ(box->text(), name);
}

void FirstDay::sellAtTheTill()
{
    // 出货单: F2 in 业务员 opens the staff list, where 新增 adds the salesman.
    run("actOutBill");
    auto* outBill = child<TfrmOutBill>();
    ASSERT_NE(outBill, nullptr);
    QApplication::setActiveWindow(f);
    pickSalesperson(outBill->edtSaler, QStringLiteral("王五"), true);
    // Left without saving the bill.
    msgs.answers = {IDNO};
    closeAll();
    msgs.answers.clear();
    ASSERT_EQ(child<TfrmOutBill>(), nullptr);

    // 会员资料: 新增 opens the card editor.
    run("actVip");
    auto* members = child<TfrmVipList>();
    ASSERT_NE(members, nullptr);
    members->btnNew->click();
    auto* card = child<TfrmVipEditNav>();
    ASSERT_NE(card, nullptr);
    card->edtNM->setText(QStringLiteral("白云"));
    msgs.clear();
    card->btnSave->click();
    ASSERT_EQ(msgs.last(), "数据保存成功!");
    const QString member = card->edtID->text().trimmed();
    ASSERT_FALSE(member.isEmpty());
    closeAll();

    // The workstation stands in the shop for the sale, then back at the head office.
    const QString current = gLogin.CurrentLocateId, home = gLogin.HomeLocateId;
    gLogin.CurrentLocateId = shop;
    gLogin.HomeLocateId = shop;
    bool sold = false;
    atTheTill([&](TfrmPosBillDOS* pos) {
        // One red S: its code and the size number 03.
        pos->edtMatCode->setText(style + red + QStringLiteral("03"));
        QTest::keyClick(pos->edtMatCode, Qt::Key_Return);
        ASSERT_EQ(pos->Sale().Lines.size(), 1) << qPrintable(msgs.last());
        EXPECT_EQ(pos->Sale().Lines[0].SizeField, "Size3");
        // The member card.
        pos->edtCustomerID->setText(member);
        QTest::keyClick(pos->edtCustomerID, Qt::Key_Return);
        // F2 in 营业员: the staff list, where the salesman is chosen.
        pickSalesperson(pos->edtSaler, QStringLiteral("王五"), false);
        Shot(pos, QStringLiteral("till.png"));
        // The payment: 100 in cash, 50 on the stored-value card refused, then cash.
        pos->ExecPaymentDialog = [this](TfrmPosReceiveDOS& d) {
            d.show();
            d.Edit2->setText(QStringLiteral("100"));
            QTest::keyClick(d.Edit2, Qt::Key_F8);
            EXPECT_TRUE(d.PayPanelShown());
            int cardRow = -1;
            for (int r = 0; r < d.grdPayType->rowCount(); ++r)
                if (d.grdPayType->item(r, 0)->text() == QStringLiteral("储值卡"))
                    cardRow = r;
            EXPECT_GE(cardRow, 0);
            if (cardRow >= 0) {
                d.grdPayType->setCurrentCell(cardRow, 1);
                d.grdPayType->editItem(d.grdPayType->item(cardRow, 1));
                if (auto* editor = qobject_cast<QLineEdit*>(d.grdPayType->indexWidget(d.grdPayType->currentIndex()))) {
                    editor->setText(QStringLiteral("50"));
                    QTest::keyClick(editor, Qt::Key_Return);
                }
                for (int i = 0; i < 10 && !msgs.anyStartsWith(QStringLiteral("储值卡余额不足")); ++i)
                    QCoreApplication::processEvents();
                EXPECT_TRUE(msgs.anyStartsWith(QStringLiteral("储值卡余额不足!\r\r现有余额：0.00"))) << qPrintable(msgs.last());
            }
            Shot(&d, QStringLiteral("till_payment.png"));
            for (int i = 0; i < 2 && d.PayPanelShown(); ++i)
                QTest::keyClick(d.grdPayType, Qt::Key_Return);
            d.btnOKClick();
            return d.result();
        };
        msgs.clear();
        QTest::keyClick(pos->edtMatCode, Qt::Key_Space);
        sold = !pos->edtID->text().trimmed().isEmpty() || pos->Sale().Lines.isEmpty();
    });
    gLogin.CurrentLocateId = current;
    gLogin.HomeLocateId = home;
    EXPECT_TRUE(sold) << qPrintable(msgs.last());
    EXPECT_EQ(SQLFirstValue("SELECT State FROM MatOut WHERE CustomerID = ?", {member}), "已入帐");

    expectStock({
        {style + red, shop, QStringLiteral("Qty"), "2"},
        {style + red, shop, QStringLiteral("size3"), "1"},
    });
}

void FirstDay::shipToACustomer()
{
    // 出货单: F2 in the customer box opens the customer list; its 新增 adds one.
    run("actOutBill");
    auto* bill = child<TfrmOutBill>();
    ASSERT_NE(bill, nullptr);
    bill->edtLocateID->setText(QStringLiteral("101"));
    QString customer;
    WhenModal<TfrmBaseDataMMFEx>([this, &customer](TfrmBaseDataMMFEx* picker) {
        WhenModal<TfrmCustEditModal>([](TfrmCustEditModal* entry) {
            entry->edtNM->setText(QStringLiteral("华南服饰批发"));
            entry->btnSaveClick();
        });
        picker->btnNewRecord->click();
        customer = SQLFirstValue("SELECT CustomerID FROM Customer WHERE Name = ?", {QStringLiteral("华南服饰批发")});
        const int code = picker->DbgrdData->columnOfField(QStringLiteral("Code"));
        for (int r = 0; r < picker->listModel()->rowCount(); ++r)
            if (picker->listModel()->index(r, code).data().toString().trimmed() == customer)
                picker->DbgrdData->view()->setCurrentIndex(picker->listModel()->index(r, code));
        picker->btnOK->click();
    });
    QApplication::setActiveWindow(f);
    bill->edtCustomerID->setFocus();
    QTest::keyClick(bill->edtCustomerID, Qt::Key_F2);
    ASSERT_FALSE(customer.isEmpty()) << qPrintable(msgs.last());
    EXPECT_EQ(bill->edtCustomerID->text().trimmed(), customer);
    // 1 M of red from the head warehouse.
    typeLine(bill, style + red, {{"Size4", "1"}});
    msgs.clear();
    bill->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    bill->btnCheck->click();
    bill->btnConfirm->click();
    ASSERT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    closeAll();

    expectStock({
        {style + red, QStringLiteral("101"), QStringLiteral("Qty"), "4"},
        {style + red, QStringLiteral("101"), QStringLiteral("size4"), "1"},
    });
}

void FirstDay::countTheStock()
{
    // 盘点管理: 新增 in the list opens the bill; the head warehouse's stock
    // imported with the counted figures equal to the book.
    run("actCheckBill");
    auto* list = child<TfrmCheckList>();
    ASSERT_NE(list, nullptr);
    list->btnNew->click();
    auto* bill = child<TfrmCheckBill>();
    ASSERT_NE(bill, nullptr);
    bill->edtLocateID->setText(QStringLiteral("101"));
    msgs.clear();
    bill->popimportstockex->trigger();
    // The shop's stock comes in too (its code lies under the head
    // warehouse's); its goods would repeat the head warehouse's, which the
    // posting refuses: the shop's lines are deleted, the shop is counted apart.
    for (int r = bill->qryList->rowCount() - 1; r >= 0; --r)
        if (bill->qryList->value(r, QStringLiteral("LocateID")).toString().trimmed() == shop) {
            bill->SetCurrent(r, QStringLiteral("Code"));
            bill->btnRefresh->click();
        }
    int redRow = -1;
    for (int r = 0; r < bill->qryList->rowCount(); ++r)
        if (bill->qryList->value(r, QStringLiteral("Code")).toString().trimmed() == style + red
            && bill->qryList->value(r, QStringLiteral("LocateID")).toString().trimmed() == QStringLiteral("101"))
            redRow = r;
    ASSERT_GE(redRow, 0) << qPrintable(msgs.last());
    EXPECT_EQ(Money::fromVariant(bill->qryList->value(redRow, QStringLiteral("ChkSize3"))), Money::fromInt(3));
    // One red S is not on the shelf.
    typeCell(bill, redRow, QStringLiteral("ChkSize3"), QStringLiteral("2"));
    EXPECT_EQ(Money::fromVariant(bill->qryList->value(redRow, QStringLiteral("ChkQty"))), Money::fromInt(3));
    Shot(bill, QStringLiteral("stocktaking.png"));
    ASSERT_NO_FATAL_FAILURE(saveAndPost(bill, bill->btnConfirm, QStringLiteral("审核入帐成功！\r\r入帐后的单据不能修改和删除!")));
    closeAll();

    expectStock({
        {style + red, QStringLiteral("101"), QStringLiteral("Qty"), "3"},
        {style + red, QStringLiteral("101"), QStringLiteral("size3"), "2"},
        {style + blue, QStringLiteral("101"), QStringLiteral("size5"), "4"},
    });
}

void FirstDay::supplyTheShop()
{
    // 配货单: 2 blue L from the head warehouse to the shop, saved and audited.
    run("actSupplyBill");
    auto* bill = child<TfrmSupplyBill>();
    ASSERT_NE(bill, nullptr);
    bill->edtLocateID->setText(QStringLiteral("101"));
    bill->edtlocateIDIn->setText(shop);
    typeLine(bill, style + blue, {{"Size5", "2"}});
    ASSERT_NO_FATAL_FAILURE(saveAndPost(bill, bill->btnConfirm, QStringLiteral("审核成功！\r\r审核后的单据不能修改和删除!")));
    const QString no = bill->BillNo();

    // 仓库签发: the head warehouse issues it.
    bill->btnSign->click();
    auto* issue = f->findChild<TfrmSupplySignStock*>();
    ASSERT_NE(issue, nullptr);
    EXPECT_TRUE(issue->isVisible());
    Shot(issue, QStringLiteral("supply_issue.png"));
    issue->btnSign->click();
    ASSERT_TRUE(msgs.last().startsWith("当前配送单已生成出货单：")) << qPrintable(msgs.last());
    issue->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownStock(style + blue, QStringLiteral("101"), QStringLiteral("size5")), "2");

    // 门店签收: the shop signs it.
    bill = child<TfrmSupplyBill>();
    ASSERT_NE(bill, nullptr);
    bill->SpeedButton1->click();
    auto* sign = child<TfrmSupplySign>();
    ASSERT_NE(sign, nullptr);
    QMdiSubWindow* active = f->MdiArea->activeSubWindow();
    EXPECT_TRUE(active && active->widget() == sign);
    Shot(sign, QStringLiteral("supply_sign.png"));
    sign->btnSign->click();
    ASSERT_TRUE(msgs.last().startsWith("当前配送单已生成进货单：")) << qPrintable(msgs.last());
    EXPECT_EQ(LookupFieldValue("Supply", "POID", no, "State"), "已签收");
    closeAll();

    expectStock({
        {style + blue, QStringLiteral("101"), QStringLiteral("Qty"), "2"},
        {style + blue, shop, QStringLiteral("size5"), "2"},
    });
}

void FirstDay::payTheProvider()
{
    // 付款单: the provider's unpaid stock-in listed, its rest paid and written off.
    run("actPayBill");
    auto* list = child<TfrmPayList>();
    ASSERT_NE(list, nullptr);
    list->btnNew->click();
    auto* bill = child<TfrmPayBill>();
    ASSERT_NE(bill, nullptr);
    TypeInto(bill->edtCode, provider);
    ZGrid* lines = bill->grdData;
    ASSERT_FALSE(lines->Cells(1, 1).trimmed().isEmpty()) << qPrintable(msgs.last());
    EXPECT_TRUE(lines->Cells(1, 2).trimmed().isEmpty());
    // 12 pieces at the cost price of 40.
    const QString rest = lines->Cells(5, 1);
    EXPECT_EQ(rest, "480.00");
    TypeInto(bill->edtTaxRate, rest);
    bill->rbnFitAuto->click();
    EXPECT_EQ(lines->Cells(6, 1), "√");
    EXPECT_EQ(lines->Cells(7, 1), rest);
    Shot(bill, QStringLiteral("payment.png"));
    msgs.clear();
    bill->btnSave->click();
    ASSERT_TRUE(msgs.last().startsWith("存盘 完成！")) << qPrintable(msgs.last());
    const QString no = bill->edtBillID->text().trimmed();
    bill->btnConfirm->click();
    ASSERT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    closeAll();

    // 应付款明细帐: the stock-in and the payment, the balance cleared.
    run("actProviderList");
    auto* ledger = child<TfrmProviderList>();
    ASSERT_NE(ledger, nullptr);
    ledger->edtSubjectID->setFocus();
    ledger->edtSubjectID->setText(provider);
    QTest::keyClick(ledger->edtSubjectID, Qt::Key_Return);
    Shot(ledger, QStringLiteral("payables_ledger.png"));
    QStringList paid;
    for (int r = ledger->grdData->FixedRows(); r < ledger->grdData->RowCount(); ++r)
        if (ledger->grdData->Cells(2, r).trimmed() == no)
            paid = {ledger->grdData->Cells(4, r), ledger->grdData->Cells(6, r), ledger->grdData->Cells(7, r)};
    EXPECT_EQ(paid, (QStringList{rest, QStringLiteral("平"), QStringLiteral("0.00")}));
    closeAll();
}

void FirstDay::logIn(const QString& name, const QString& password)
{
    WhenModal<TfrmLogin>([this, name, password](TfrmLogin* w) {
        auto* user = w->findChild<QComboBox*>(QStringLiteral("cbxID"));
        auto* secret = w->findChild<QLineEdit*>(QStringLiteral("edtPwd"));
        ASSERT_TRUE(user && secret);
        user->setEditText(name);
        secret->setText(password);
        w->btnOKClick();
        if (w->isVisible()) {
            ADD_FAILURE() << "the login stays open: " << qPrintable(msgs.last());
            w->btnCancelClick();
        }
    });
    run("actReLogin");
    ASSERT_EQ(gLogin.CurrentUserName, name) << qPrintable(msgs.last());
}

void FirstDay::aTillUserSells()
{
    // 用户资料: 新增 makes the user with the shop as the warehouse to work in;
    // 授权 grants the till with its keys and 基础资料 → 员工清单 → 新增.
    QString user;
    WhenModal<TfrmUserManager>([this, &user](TfrmUserManager* manager) {
        WhenModal<TfrmUserEdit>([this, &user](TfrmUserEdit* e) {
            user = e->edtID->text().trimmed();
            e->edtName->setText(QStringLiteral("小李"));
            QTest::keyClicks(e->edtPswd, QStringLiteral("8642"));
            QTest::keyClicks(e->edtPswd2, QStringLiteral("8642"));
            WhenModal<TfrmLocate>([this](TfrmLocate* w) {
                w->SelectCode(shop);
                w->btnExit->click();
            });
            e->edtLocateEdit->setFocus();
            QTest::keyClick(e->edtLocateEdit, Qt::Key_F2);
            EXPECT_EQ(e->edtLocateEdit->text(), "一号店");
            // 设置多操作仓库: the shop ticked, 保存.
            WhenModal<TfrmSelLocate>([this](TfrmSelLocate* w) {
                TickLocate(w, shop);
                w->btnSave->click();
            });
            e->btnSetLocate->click();
            Shot(e, QStringLiteral("user_edit.png"));
            msgs.answers = {IDCANCEL};
            e->btnOKClick();
        });
        manager->btnNew->click();
        ASSERT_FALSE(user.isEmpty());
        ASSERT_TRUE(manager->SelectUser(user));
        WhenModal<TfrmGrant>([this](TfrmGrant* g) {
            QTreeWidgetItem* till = nullptr;
            for (QTreeWidgetItemIterator it(g->tvwData); *it; ++it)
                if ((*it)->text(0).startsWith(QStringLiteral("商品销售 (")))
                    till = *it;
            ASSERT_NE(till, nullptr);
            g->tvwData->setCurrentItem(till);
            g->rbnGrant->click();
            QTreeWidgetItem* staffNew = nullptr;
            for (QTreeWidgetItemIterator it(g->tvwData); *it; ++it)
                // A node may show its mark first: "× 新增 (...)".
                if ((*it)->text(0).contains(QStringLiteral("员工清单 (")) && (*it)->parent()
                    && (*it)->parent()->text(0).contains(QStringLiteral("基础资料 (")))
                    for (int i = 0; i < (*it)->childCount(); ++i)
                        if ((*it)->child(i)->text(0).contains(QStringLiteral("新增 (")))
                            staffNew = (*it)->child(i);
            if (!staffNew) {
                ADD_FAILURE() << "no 员工清单 → 新增 to grant";
                g->close();
                return;
            }
            g->tvwData->setCurrentItem(staffNew);
            g->rbnGrant->click();
            Shot(g, QStringLiteral("user_grant.png"));
            msgs.clear();
            g->btnSaveClick();
            EXPECT_EQ(msgs.last(), "保存成功!");
            g->close();
        });
        manager->btnGrant->click();
        // 查看仓库: the shop ticked, 确定.
        WhenModal<TfrmlocateGrant>([this](TfrmlocateGrant* w) {
            TickLocate(w, shop);
            w->btnSave->click();
        });
        manager->btnViewLocate->click();
        manager->btnExit->click();
    });
    run("actUser");
    ASSERT_FALSE(user.isEmpty());
    EXPECT_EQ(LookupFieldValue("Usr", "UsrID", user, "UsrNM"), "小李");
    EXPECT_EQ(LookupFieldValue("LocateSet", "UserID", user, "Locateid"), shop);
    EXPECT_EQ(LookupFieldValue("LocateGrant", "UsrID", user, "LocateIDView"), shop);

    // The till user logs in and sells one blue L at the shop in cash.
    logIn(QStringLiteral("小李"), QStringLiteral("8642"));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(gLogin.HomeLocateId, shop);
    bool sold = false;
    atTheTill([&](TfrmPosBillDOS* pos) {
        pos->edtMatCode->setText(style + blue + QStringLiteral("05"));
        QTest::keyClick(pos->edtMatCode, Qt::Key_Return);
        ASSERT_EQ(pos->Sale().Lines.size(), 1) << qPrintable(msgs.last());
        // F2 in 营业员: the staff list, where 新增 adds a salesman of the shop.
        pickSalesperson(pos->edtSaler, QStringLiteral("赵六"), true);
        pos->ExecPaymentDialog = [](TfrmPosReceiveDOS& d) {
            d.show();
            d.Edit2->setText(QStringLiteral("100"));
            d.btnOKClick();
            return d.result();
        };
        msgs.clear();
        QTest::keyClick(pos->edtMatCode, Qt::Key_Space);
        // A paid sale leaves the till empty for the next one.
        sold = pos->Sale().Lines.isEmpty();
    });
    EXPECT_TRUE(sold) << qPrintable(msgs.last());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut WHERE LocateID = ? AND Operator = ? AND State = ? AND Saler = ?",
                            {shop, QStringLiteral("小李"), QStringLiteral("已入帐"), QStringLiteral("赵六")}),
              "1");

    // Back as the administrator, the shop shows one blue L left.
    logIn(QStringLiteral("系统管理员"), QString());
    if (HasFatalFailure())
        return;
    EXPECT_EQ(shownStock(style + blue, shop, QStringLiteral("size5")), "1");
}

} // namespace

TEST_F(FirstDay, TheShopIsSetUpThroughTheWindows)
{
    setUpTheShop();
    if (HasFatalFailure())
        return;
    bookStockIn();
    if (HasFatalFailure())
        return;
    moveToTheShop();
    if (HasFatalFailure())
        return;
    sellAtTheTill();
    if (HasFatalFailure())
        return;
    shipToACustomer();
    if (HasFatalFailure())
        return;
    countTheStock();
    if (HasFatalFailure())
        return;
    supplyTheShop();
    if (HasFatalFailure())
        return;
    payTheProvider();
    if (HasFatalFailure())
        return;
    aTillUserSells();
}
