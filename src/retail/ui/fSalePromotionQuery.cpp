/*
 * Lets the cashier pick a promotion for the current bill and hands the choice back through
 * gDialog. The constructor clears the result fields there; the bill's figures have to be in the
 * read-only fields before the window is shown, because FormShow opens the plan queries with them.
 * Moving through the plans the bill qualifies for runs qryListAfterScroll, which prepares the
 * matching choice row and the gift list. btnConfirmClick gathers the choice, lets SPQ::Confirm put
 * it into gDialog and accepts the dialog. Printing works from the other list, the plans now
 * running.
 */
#include "fSalePromotionQuery.h"

#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "BillLineModel.h"
#include "GridLayout.h"
#include "PickerHooks.h"
#include "PosBillDOSData.h"
#include "MsgBox.h"
#include "Report.h"
#include "Rights.h"
#include "SqlError.h"
#include "SqlListModel.h"
#include "fFormatSetting.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace SPQ = SalePromotionQueryData;

namespace {

QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Whole-row, single selection without editing, as the two plan lists need it. The constructor
// turns editing on again for grdB, where codes are typed.
DataGrid* planGrid(QWidget* parent, const char* name)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

} // namespace

TfrmSalePromotionQuery::TfrmSalePromotionQuery(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmSalePromotionQuery"));
    setWindowTitle(Caption());
    btnSave->hide();
    btnPrint->show();

    auto* outer = new QVBoxLayout(PanelRight);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* head = new QGridLayout;
    auto label = [&](const QString& text, int row, int col) { head->addWidget(new QLabel(text, PanelRight), row, col); };
    edtLocateIDPOS = readOnlyEdit(PanelRight, "edtLocateIDPOS");
    edtLocateNM = readOnlyEdit(PanelRight, "edtLocateNM");
    dtDateNow = new QDateTimeEdit(PanelRight);
    dtDateNow->setObjectName(QStringLiteral("dtDateNow"));
    dtDateNow->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    dtDateNow->setReadOnly(true);
    edtQty = readOnlyEdit(PanelRight, "edtQty");
    edtTotal = readOnlyEdit(PanelRight, "edtTotal");
    edtQtyAll = readOnlyEdit(PanelRight, "edtQtyAll");
    edtTotalAll = readOnlyEdit(PanelRight, "edtTotalAll");
    label(QStringLiteral("当前门店"), 0, 0);
    head->addWidget(edtLocateIDPOS, 0, 1);
    head->addWidget(edtLocateNM, 0, 2, 1, 3);
    label(QStringLiteral("当前日期"), 0, 5);
    head->addWidget(dtDateNow, 0, 6, 1, 2);
    label(QStringLiteral("正品数量"), 1, 0);
    head->addWidget(edtQty, 1, 1);
    label(QStringLiteral("正品金额"), 1, 2);
    head->addWidget(edtTotal, 1, 3);
    label(QStringLiteral("本单数量"), 1, 4);
    head->addWidget(edtQtyAll, 1, 5);
    label(QStringLiteral("本单金额"), 1, 6);
    head->addWidget(edtTotalAll, 1, 7);
    outer->addLayout(head);

    auto* split = new QSplitter(Qt::Vertical, PanelRight);
    // Takes the grid member by reference and fills it in, so grdDataNow and grdDataOK are set by
    // these calls and must not be used before them.
    auto group = [&](const QString& title, DataGrid*& grid, const char* name) {
        auto* box = new QGroupBox(title, split);
        // A few plan rows show at first, so that the window's first size
        // fits the screen; the splitter gives the rest.
        box->setMinimumHeight(110);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(2, 2, 2, 2);
        grid = planGrid(box, name);
        // With the Ignored policy the grid's own size hint does not hold the box open, so the
        // splitter can shrink it to the minimum height set above.
        grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        // A plan list has nothing to total.
        grid->setFooterVisible(false);
        l->addWidget(grid);
        split->addWidget(box);
    };
    group(QStringLiteral(" 正在进行的促销活动"), grdDataNow, "grdDataNow");
    group(QStringLiteral(" 满足条件的促销活动"), grdDataOK, "grdDataOK");

    pgcPane = new QTabWidget(split);
    pgcPane->setObjectName(QStringLiteral("pgcPane"));
    auto* choices = new QWidget(pgcPane);
    auto* cg = new QGridLayout(choices);
    auto radio = [&](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, choices);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    auto small = [&](const QString& text) { return new QLabel(text, choices); };
    auto combo = [&](const char* name) {
        auto* c = new QComboBox(choices);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(180);
        return c;
    };
    // The radio captions are also keys: qryListAfterScroll finds the radio whose text equals
    // pane.choice, and btnConfirmClick passes the checked radio's text on. A caption that differs
    // from its SPQ constant would break both.
    rbnDiscount1 = radio("rbnDiscount1", SPQ::kChoiceDiscount1);
    edtDiscount1 = edit(choices, "edtDiscount1");
    rbnDiscount2 = radio("rbnDiscount2", SPQ::kChoiceDiscount2);
    edtDiscount2 = edit(choices, "edtDiscount2");
    rbnGoods = radio("rbnGoods", SPQ::kChoiceGoods);
    edtGoods = combo("edtGoods");
    edtPrice1 = edit(choices, "edtPrice1");
    rbnGifts = radio("rbnGifts", SPQ::kChoiceGifts);
    edtGifts = combo("edtGifts");
    edtPrice2 = edit(choices, "edtPrice2");
    rbnMoney = radio("rbnMoney", SPQ::kChoiceMoney);
    edtMoney = edit(choices, "edtMoney");
    edtMoneyAdd = edit(choices, "edtMoneyAdd");
    rbnCash = radio("rbnCash", SPQ::kChoiceCash);
    edtCash = edit(choices, "edtCash");
    edtCashAdd = edit(choices, "edtCashAdd");
    // A row must start with its radio. The loop below stores the widgets one after another in
    // m_choiceWidgets, and qryListAfterScroll takes a row to run from its radio up to the next
    // one.
    const QList<QList<QWidget*>> rows{
        {rbnDiscount1, edtDiscount1, small(QStringLiteral("%"))},
        {rbnDiscount2, edtDiscount2, small(QStringLiteral("%"))},
        {rbnGoods, edtGoods, small(QStringLiteral("价格")), edtPrice1},
        {rbnGifts, edtGifts, small(QStringLiteral("价格")), edtPrice2},
        {rbnMoney, edtMoney, small(QStringLiteral("另加金额")), edtMoneyAdd},
        {rbnCash, edtCash, small(QStringLiteral("另加金额")), edtCashAdd},
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            cg->addWidget(rows[r][c], r, c);
            m_choiceWidgets << rows[r][c];
        }
    // The six radios share one parent and therefore exclude each other, so checking this one gives
    // the group a start value.
    rbnDiscount1->setChecked(true);
    auto* hint = new QLabel(QStringLiteral("赠价值商品时必须先扫入正品,按F7并确认后再扫赠品"), choices);
    cg->addWidget(hint, int(rows.size()), 0, 1, 4);
    cg->setColumnStretch(4, 1);
    pgcPane->addTab(choices, QStringLiteral("促销选择"));

    auto* goods = new QWidget(pgcPane);
    auto* gg = new QGridLayout(goods);
    lblMMFCondition = new QLabel(goods);
    lblMMFCondition->setObjectName(QStringLiteral("lblMMFCondition"));
    lblMMFConditionSQL = new QLabel(goods);
    lblMMFConditionSQL->setObjectName(QStringLiteral("lblMMFConditionSQL"));
    chkOffSale = new QCheckBox(QStringLiteral("特价商品不参与促销"), goods);
    chkOffSale->setObjectName(QStringLiteral("chkOffSale"));
    // Display only: qryListAfterScroll sets it from the plan. The three goods radios below are
    // disabled for the same reason.
    chkOffSale->setEnabled(false);
    rbnSameGoods = new QRadioButton(QStringLiteral("相同商品"), goods);
    rbnOtherGoods = new QRadioButton(QStringLiteral("其它商品"), goods);
    rbnGiftItems = new QRadioButton(QStringLiteral("礼品"), goods);
    for (QRadioButton* r : {rbnSameGoods, rbnOtherGoods, rbnGiftItems})
        r->setEnabled(false);
    gg->addWidget(new QLabel(QStringLiteral("商品条件"), goods), 0, 0);
    gg->addWidget(lblMMFCondition, 0, 1, 1, 3);
    gg->addWidget(lblMMFConditionSQL, 1, 1, 1, 3);
    gg->addWidget(chkOffSale, 2, 0);
    gg->addWidget(rbnSameGoods, 2, 1);
    gg->addWidget(rbnOtherGoods, 2, 2);
    gg->addWidget(rbnGiftItems, 2, 3);
    grdB = planGrid(goods, "grdB");
    gg->addWidget(grdB, 3, 0, 1, 4);
    pgcPane->addTab(goods, QStringLiteral("商品与赠品清单"));
    split->addWidget(pgcPane);
    outer->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    btnConfirm = new QPushButton(QStringLiteral("确认"), PanelRight);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnFormSet = new QPushButton(QStringLiteral("格式"), PanelRight);
    btnFormSet->setObjectName(QStringLiteral("btnFormSet"));
    // Enter confirms wherever the focus is.
    btnFormSet->setAutoDefault(false);
    btnConfirm->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnFormSet);
    buttons->addWidget(btnConfirm);
    outer->addLayout(buttons);

    auto* printMenu = new QMenu(this);
    QAction* n11 = printMenu->addAction(QStringLiteral("打印"));
    n11->setObjectName(QStringLiteral("N11"));
    QAction* n13 = printMenu->addAction(QStringLiteral("模板设置"));
    n13->setObjectName(QStringLiteral("N13"));
    btnPrint->setMenu(printMenu);
    btnPrint->setPopupMode(QToolButton::InstantPopup);
    connect(n11, &QAction::triggered, this, &TfrmSalePromotionQuery::N11Click);
    connect(n13, &QAction::triggered, this, &TfrmSalePromotionQuery::N13Click);
    connect(btnConfirm, &QPushButton::clicked, this, &TfrmSalePromotionQuery::btnConfirmClick);
    connect(btnFormSet, &QPushButton::clicked, this, &TfrmSalePromotionQuery::btnFormSetClick);

    qryBill = new SqlListModel(this);
    qryList = new SqlListModel(this);
    // The six columns are in the order in which setGiftRow writes its texts; column 0 is the goods
    // code.
    qryListMMF = new QStandardItemModel(0, 6, this);
    const QStringList giftFields{"Code", "Name", "Model", "Price", "DisCount", "Des"};
    const QStringList giftTitles{"货号", "品名", "颜色", "单价", "折扣", "摘要"};
    for (int c = 0; c < giftFields.size(); ++c) {
        qryListMMF->setHeaderData(c, Qt::Horizontal, giftTitles[c]);
        qryListMMF->setHeaderData(c, Qt::Horizontal, giftFields[c], Qt::UserRole);
    }
    grdDataNow->setModel(qryBill);
    grdDataOK->setModel(qryList);
    grdB->setModel(qryListMMF);
    // Keeps the choice pane and the gift list in step with the current plan of the second list.
    connect(grdDataOK, &DataGrid::currentRowChanged, this, &TfrmSalePromotionQuery::qryListAfterScroll);
    // Undoes the NoEditTriggers of planGrid. setGiftRow then leaves just the code column editable.
    grdB->view()->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Both objects are watched because key presses arrive at the view and mouse events at its
    // viewport.
    grdB->view()->installEventFilter(this);
    grdB->view()->viewport()->installEventFilter(this);
    // Filling a row changes items too. Without the m_fillingGifts check, a code written by
    // setGiftRow would count as typed and be looked up again.
    connect(qryListMMF, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!m_fillingGifts && item->column() == 0)
            grdBCodeTyped(item->row());
    });

    // The channel starts empty for every opening; PickedValue stays.
    gDialog.DialogConfirmed = 0;
    gDialog.PromotionKind.clear();
    gDialog.PromotionNote.clear();
    gDialog.PromotionAmount.clear();
    gDialog.PromotionAddMoney.clear();
    dtDateNow->setDateTime(QDateTime::currentDateTime());
    edtLocateIDPOS->setText(gLogin.HomeLocateId);
    // A failed lookup just leaves the shop's name blank; the plan queries use its ID and do not
    // need the name.
    try {
        edtLocateNM->setText(PosBillDOSData::LocateName(gLogin.HomeLocateId));
    } catch (const SqlError&) {
    }
    FirstSize = QSize(900, 640);
}

QString TfrmSalePromotionQuery::widthKey(const QString& grid) const
{
    // The suffix gives each of the three grids its own stored widths. FormShow and FormCloseQuery
    // must pass the same suffix for a grid, or its widths would not be found again.
    return gSettings.FormFormatRegPath + Caption() + grid;
}

void TfrmSalePromotionQuery::FormCreate()
{
    TFormBaseModal::FormCreate();
}

void TfrmSalePromotionQuery::FormShow()
{
    TFormBaseModal::FormShow();
    // The queries come first because the two plan grids get their columns from the opened models;
    // the layout and then the stored widths are applied to those columns. The gift grid has fixed
    // columns and takes no layout.
    OpenPlanQueries();
    SetupGridFromFormStyle(LayoutId(), grdDataNow);
    SetupGridFromFormStyle(LayoutId(), grdDataOK);
    LoadDBGridWidths(widthKey(QStringLiteral("活动")), grdDataNow);
    LoadDBGridWidths(widthKey(QStringLiteral("有效活动")), grdDataOK);
    LoadDBGridWidths(widthKey(QStringLiteral("赠品清单")), grdB);
    grdDataOK->view()->setFocus();
}

bool TfrmSalePromotionQuery::FormCloseQuery()
{
    // Saved before the base decides, so the widths are kept even if the window stays open.
    SaveDBGridWidths(widthKey(QStringLiteral("活动")), grdDataNow);
    SaveDBGridWidths(widthKey(QStringLiteral("有效活动")), grdDataOK);
    SaveDBGridWidths(widthKey(QStringLiteral("赠品清单")), grdB);
    return TFormBaseModal::FormCloseQuery();
}

SPQ::BillFigures TfrmSalePromotionQuery::Figures() const
{
    // The figures are passed on as the text in the fields, in the order quantity and amount of the
    // regular goods, then quantity and amount of the whole bill.
    return {edtQty->text(), edtTotal->text(), edtQtyAll->text(), edtTotalAll->text()};
}

void TfrmSalePromotionQuery::OpenPlanQueries()
{
    const QString shop = edtLocateIDPOS->text();
    // Both statements get the time set when the window was built, so the two lists are judged at
    // the same moment however long the window is open.
    const QDateTime now = dtDateNow->dateTime();
    const SPQ::Statement running = SPQ::RunningPlans(shop, now);
    const SPQ::Statement valid = SPQ::ValidPlans(shop, now, Figures());
    qryBill->open(running.sql, running.params);
    qryList->open(valid.sql, valid.params);
    // With no qualifying plan the choice pane is not prepared, and m_choice keeps its value.
    if (qryList->rowCount() > 0) {
        grdDataOK->view()->setCurrentIndex(qryList->index(0, 0));
        // Called directly so that the pane is filled for the first plan without depending on
        // currentRowChanged being sent.
        qryListAfterScroll(0);
    }
}

// Returns the row as a map from field name to value, the form SPQ::PlanOf takes. A row outside the
// model, such as -1 for no current row, gives an empty map.
QVariantMap TfrmSalePromotionQuery::planRow(const SqlListModel* model, int row) const
{
    QVariantMap values;
    if (row < 0 || row >= model->rowCount())
        return values;
    const QSqlRecord r = model->record();
    for (int c = 0; c < r.count(); ++c)
        values.insert(r.fieldName(c), model->data(model->index(row, c), Qt::EditRole));
    return values;
}

void TfrmSalePromotionQuery::hideChoices()
{
    for (QWidget* w : m_choiceWidgets)
        w->hide();
}

// Shows one plan in the lower pane. The steps run in order: hide the choice rows, show the plan's
// goods condition, fill the input fields, show the one row that fits, then load the gifts. A row
// without values leaves the pane as it is.
void TfrmSalePromotionQuery::qryListAfterScroll(int row)
{
    const QVariantMap values = planRow(qryList, row);
    if (values.isEmpty())
        return;
    const SPQ::Plan plan = SPQ::PlanOf(values);
    hideChoices();
    rbnSameGoods->setChecked(plan.GoodsType == rbnSameGoods->text());
    rbnOtherGoods->setChecked(plan.GoodsType == rbnOtherGoods->text());
    rbnGiftItems->setChecked(plan.GoodsType == rbnGiftItems->text());
    chkOffSale->setChecked(plan.OffSale);
    lblMMFCondition->setText(plan.MMFCondition);
    lblMMFConditionSQL->setText(plan.MMFConditionSQL);

    // The present money and cash texts go in along with the plan and the figures, and the texts to
    // show come back in pane.
    const SPQ::Pane pane = SPQ::PreparePane(plan, Figures(), edtMoney->text(), edtCash->text());
    // Kept for btnConfirmClick, which reports a choice only when this is not empty.
    m_choice = pane.choice;
    PlanRate = plan.ValueY;
    // The same value goes into all six fields; just the row matching the plan's choice is shown
    // afterwards, so the copies in the other rows stay out of sight.
    for (QLineEdit* e : {edtDiscount1, edtDiscount2, edtPrice1, edtPrice2, edtMoneyAdd, edtCashAdd})
        e->setText(pane.valueY);
    edtMoney->setText(pane.money);
    edtCash->setText(pane.cash);
    // If pane.choice matches none of the captions, the rows stay hidden.
    for (QRadioButton* r : {rbnDiscount1, rbnDiscount2, rbnGoods, rbnGifts, rbnMoney, rbnCash}) {
        if (r->text() != pane.choice)
            continue;
        r->setChecked(true);
        // The radio's row: the radio and the widgets after it up to the next radio.
        const int at = int(m_choiceWidgets.indexOf(r));
        // The test i == at lets the loop pass its own radio, and the next radio stops it. For
        // rbnGoods at index 6 it shows 6 to 9, the radio, the combo, the label and the price, and
        // ends at rbnGifts, index 10. The last row ends with the list.
        for (int i = at; i < m_choiceWidgets.size() && (i == at || !qobject_cast<QRadioButton*>(m_choiceWidgets[i])); ++i)
            m_choiceWidgets[i]->show();
    }

    try {
        // Read before anything is cleared, so a SqlError leaves the grid and both combos as they
        // were.
        const QList<SPQ::GiftGoods> gifts = SPQ::PlanGiftGoods(plan.POID);
        qryListMMF->setRowCount(0);
        QStringList items;
        for (const SPQ::GiftGoods& g : gifts) {
            // The row count is the index just past the end, so this appends a row.
            setGiftRow(qryListMMF->rowCount(), g);
            items << SPQ::GiftItem(g);
        }
        ensureBlankGiftRow();
        edtGoods->clear();
        edtGifts->clear();
        // Sits ahead of the gifts, so edtGoods has an entry to select even when the plan lists
        // none. edtGifts holds gifts alone and needs index -1 when there are none.
        edtGoods->addItem(QStringLiteral("相同商品"));
        edtGoods->addItems(items);
        edtGifts->addItems(items);
        edtGoods->setCurrentIndex(0);
        edtGifts->setCurrentIndex(items.isEmpty() ? -1 : 0);
    } catch (const SqlError&) {
    }
}

// Writes one gift into a row, adding rows up to it when it lies past the end. An empty GiftGoods
// makes the blank row used for typing.
void TfrmSalePromotionQuery::setGiftRow(int row, const SPQ::GiftGoods& g)
{
    m_fillingGifts = true;
    if (row >= qryListMMF->rowCount())
        qryListMMF->setRowCount(row + 1);
    // Must keep the order of the header fields set in the constructor; the price is shown with two
    // decimals.
    const QStringList texts{g.Code, g.Name, g.Model, g.Price.toString(2), g.DisCount.toPlainString(), g.Des};
    for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QStandardItem(texts[c]);
        // Everything after the code comes from the goods data, so the user can change just the
        // code.
        if (c > 0)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        qryListMMF->setItem(row, c, item);
    }
    m_fillingGifts = false;
}

// A blank row at the end takes the next typed code.
void TfrmSalePromotionQuery::ensureBlankGiftRow()
{
    const int last = qryListMMF->rowCount() - 1;
    // A row is added when the list is empty, when the last row has no code item, or when its code
    // is filled. A blank last row is kept, so calling this again does not pile up blank rows.
    if (last < 0 || !qryListMMF->item(last, 0) || !qryListMMF->item(last, 0)->text().trimmed().isEmpty())
        setGiftRow(qryListMMF->rowCount(), {});
}

// Looks up a code typed into column 0. An empty code does nothing and an unknown one gives a
// message. A code with several matches is kept as the picker's filter, and otherwise the row is
// filled and a blank one follows.
void TfrmSalePromotionQuery::grdBCodeTyped(int row)
{
    QString code = qryListMMF->item(row, 0)->text().trimmed();
    if (code.isEmpty())
        return;
    try {
        const int found = BillLineModel::FindGoodsCode(code);
        if (found < 0) {
            ShowMsgBox(QStringLiteral("无此货品，请重新输入!"));
            return;
        }
        // Once goods have been taken from the picker, m_pickerUsed is set and a code with several
        // matches goes straight to GoodsOfCode.
        if (found > 1 && !m_pickerUsed) {
            // The picker starts from what the code matched.
            m_pickFilter = code;
            // The picker is not opened here. The typed code stays in the row until F2 or a double
            // click runs grdBPickGoods, which passes on this filter.
            return;
        }
        // Without goods for the code, the row keeps what was typed.
        if (const auto g = SPQ::GoodsOfCode(code))
            setGiftRow(row, *g);
        ensureBlankGiftRow();
    } catch (const SqlError&) {
    }
}

void TfrmSalePromotionQuery::grdBPickGoods()
{
    // The picker is a hook that may not be set; F2 and double clicks then have no effect.
    if (!GoodsPicker())
        return;
    const QStringList picked = GoodsPicker()(this, m_pickFilter, gLogin.HomeLocateId);
    if (picked.isEmpty())
        return;
    // Set after the check for an empty pick, so a cancelled picker leaves the handling of codes
    // with several matches unchanged.
    m_pickerUsed = true;
    const QModelIndex current = grdB->view()->currentIndex();
    // Without a current cell the last row is used, normally the blank one.
    int row = current.isValid() ? current.row() : qryListMMF->rowCount() - 1;
    try {
        // With three rows and the last one, row 2, current, three picks go to rows 2, 3 and 4.
        // ensureBlankGiftRow then adds row 5 for the next code.
        for (const QString& code : picked) {
            // The first pick fills the current row, each further one a new row.
            if (const auto g = SPQ::GoodsOfCode(code))
                setGiftRow(row, *g);
            row = qryListMMF->rowCount();
        }
        ensureBlankGiftRow();
    } catch (const SqlError&) {
    }
}

bool TfrmSalePromotionQuery::eventFilter(QObject* watched, QEvent* event)
{
    const bool onGrid = watched == grdB->view() || watched == grdB->view()->viewport();
    if (onGrid && ((event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) ||
                   event->type() == QEvent::MouseButtonDblClick)) {
        grdBPickGoods();
        // The event ends here, so a double click opens the picker and not the cell's editor.
        return true;
    }
    return TFormBaseModal::eventFilter(watched, event);
}

// Ends the dialog with the cashier's choice. If no plan was prepared, c.choice stays empty
// although one of the radios is checked, and the dialog is still accepted; the caller has to go by
// what Confirm leaves in gDialog.
void TfrmSalePromotionQuery::btnConfirmClick()
{
    SPQ::Choice c;
    // Only a prepared plan of a known kind offers a choice.
    if (!m_choice.isEmpty())
        for (QRadioButton* r : {rbnDiscount1, rbnDiscount2, rbnGoods, rbnGifts, rbnMoney, rbnCash})
            if (r->isChecked())
                c.choice = r->text();
    // The fields are passed as typed, those of hidden rows included; c.choice says which radio
    // they are to be read for.
    c.discount1 = edtDiscount1->text();
    c.discount2 = edtDiscount2->text();
    c.price1 = edtPrice1->text();
    c.price2 = edtPrice2->text();
    c.gift = edtGifts->currentText();
    c.total = edtTotal->text();
    c.money = edtMoney->text();
    c.moneyAdd = edtMoneyAdd->text();
    c.cash = edtCash->text();
    // Has to come before accept, since the caller reads gDialog once the dialog has ended.
    SPQ::Confirm(c, gDialog);
    accept();
}

void TfrmSalePromotionQuery::btnFormSetClick()
{
    if (!CheckButtonRight(RightsText, QStringLiteral("格式")))
        return;
    ShowFormatSetting(LayoutId(), this);
    // The format dialog's answer is read from gDialog. Both plan lists share one layout and are
    // set up again together; the gift grid has none.
    if (gDialog.DialogConfirmed == 1) {
        SetupGridFromFormStyle(LayoutId(), grdDataNow);
        SetupGridFromFormStyle(LayoutId(), grdDataOK);
    }
}

// Prepares the report for the current running plan and gives back its ID, empty without a current
// row. The template and title are set before the query, so after a false result the report can
// still be designed, but it has no data.
bool TfrmSalePromotionQuery::buildPrint(RptReport& report, QString* poid)
{
    const QModelIndex current = grdDataNow->view()->currentIndex();
    *poid = current.isValid() ? SPQ::PlanOf(planRow(qryBill, current.row())).POID : QString();
    // The built-in template goes in first, so there is one to fall back on if LoadSlotTemplate
    // loads none for this caption.
    report.setTemplate(SPQ::BuiltInTemplate(Caption()));
    LoadSlotTemplate(report, Caption());
    report.title = QStringLiteral("报表 - ") + (report.fileName().isEmpty() ? Caption() : report.fileName());
    RptDatasetPtr rows;
    // A SqlError leaves rows null, which the check below turns into a false result.
    try {
        rows = SPQ::OpenPrintQuery(*poid);
    } catch (const SqlError&) {
    }
    if (!rows)
        return false;
    report.setDataset(SPQ::kPrintDataset, rows);
    // The dialog has no line grid: both totals read "0".
    report.setMemo(QStringLiteral("MEMOBigTotal"), AmountToChinese(QStringLiteral("0")));
    report.setMemo(QStringLiteral("MEMOQtyTotal"), QStringLiteral("0"));
    return true;
}

// Prints the plan selected in the list of running plans, not the one the choice pane shows. The
// right is checked first, then that a row with a plan ID is current, before the report is built.
void TfrmSalePromotionQuery::N11Click()
{
    if (!CheckButtonRight(RightsText, QStringLiteral("打印")))
        return;
    const QModelIndex current = grdDataNow->view()->currentIndex();
    if (!current.isValid() || SPQ::PlanOf(planRow(qryBill, current.row())).POID.isEmpty()) {
        ShowMsgBox(QStringLiteral("订单号为空，请先保存后再打印!"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RptReport report;
    QString poid;
    const bool ready = buildPrint(report, &poid);
    // Restored before the preview opens, or the wait cursor would stay for as long as the preview
    // is shown.
    QApplication::restoreOverrideCursor();
    // The plan prints the prices the window shows to every user.
    report.setWithheldFields({});
    if (ready)
        RptShowPreview(report, this);
}

void TfrmSalePromotionQuery::N13Click()
{
    RptReport report;
    QString poid;
    // The result is not needed here: even without plan data the report has its template, which is
    // what the designer edits.
    buildPrint(report, &poid);
    // An empty name means there is no file to remember, and the stored path stays. Otherwise the
    // path is written under the caption that buildPrint gives to LoadSlotTemplate.
    const QString file = RptDesign(report, this);
    if (!file.isEmpty())
        WriteTemplatePath(Caption(), file);
}

void TfrmSalePromotionQuery::keyPressEvent(QKeyEvent* e)
{
    // Enter does the same as the confirm button; other keys go to the base window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        btnConfirmClick();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
