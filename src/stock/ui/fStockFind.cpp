/*
 * Collects the limits of a stock query and hands them on as one condition. The constructor lays
 * the inputs out row by row, with m_row as the next free row of the grid. btnOKClick first checks
 * the quantity bounds, then gives ConfirmWith a function that gathers the boxes through Input()
 * and has StockListData::FindCondition build the condition. Beside that path, PickField fills the
 * focused box from a picker, and eventFilter holds the user at the category box while its code is
 * refused.
 */
#include "fStockFind.h"

#include "FormSupport.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "SqlServices.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fBaseDataMMFEx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

// Order matters here: the search for picker boxes near the end finds only the TZEdits created
// before it, so a new box that needs a picker belongs above it.
TfrmStockFind::TfrmStockFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmStockFind"));
    // The remembered inputs are kept under this caption.
    setWindowTitle(QStringLiteral("库存一览表条件"));
    Label1->setText(QStringLiteral("货号/条码"));
    Label11->setText(QStringLiteral("品    名"));
    edtSeriesID = addEdit("edtSeriesID", QStringLiteral("货品分类..."));
    edtSeries = addNameBox("edtSeries");
    edtLocateID = addEdit("edtLocateID", QStringLiteral("仓    库..."));
    edtLocate = addNameBox("edtLocate");
    edtLocate1 = addEdit("edtLocate1", QStringLiteral("库    位..."));
    edtModel = addEdit("edtModel", QStringLiteral("颜    色..."));
    edtModel1 = addEdit("edtModel1", QStringLiteral("品    牌..."));
    edtModel2 = addEdit("edtModel2", QStringLiteral("年    份"));
    edtModel3 = addEdit("edtModel3", QStringLiteral("面    料"));
    edtProperty1 = addEdit("edtProperty1", QStringLiteral("季    节"));
    edtBandType = addCombo("edtBandType", QStringLiteral("上货波段"), {QString(), QStringLiteral("123"), QStringLiteral("321")});
    edtBandType->ZARNEditMask = emNone;
    edtDesigner = addEdit("edtDesigner", QStringLiteral("设 计 师"));
    edtProvider = addEdit("edtProvider", QStringLiteral("生 产 厂"));
    edtSoID = addEdit("edtSoID", QStringLiteral("销售订单"));

    // The quantity: an operator of the list and one number, or two for "介于".
    cbxBegin = addCombo("cbxBegin", QStringLiteral("库 存 数"), StockListData::QtyOperators());
    cbxBegin->ZARNEditMask = emNone;
    cbxBegin->setCurrentText(QStringLiteral("<="));
    // addCombo has already moved m_row past the operator's row. With m_row at 17 now, the operator
    // and edtBegin share row 16, lblTo and edtEnd take row 17, and m_row moves on to 18.
    const int qtyRow = m_row - 1;
    edtBegin = new TZEdit(PanelRight);
    edtBegin->setObjectName(QStringLiteral("edtBegin"));
    lblTo = new QLabel(QStringLiteral("到"), PanelRight);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    edtEnd = new TZEdit(PanelRight);
    edtEnd->setObjectName(QStringLiteral("edtEnd"));
    Inputs->addWidget(edtBegin, qtyRow, 2);
    Inputs->addWidget(lblTo, m_row, 1, Qt::AlignRight);
    Inputs->addWidget(edtEnd, m_row++, 2);
    connect(cbxBegin, &QComboBox::currentTextChanged, this, [this] { showBetween(); });
    // The operator was set before the connection existed, so this first call is what hides the
    // second bound.
    showBetween();

    rgpStock = new QGroupBox(QStringLiteral("库存报警"), PanelRight);
    rgpStock->setObjectName(QStringLiteral("rgpStock"));
    auto* alarms = new QHBoxLayout(rgpStock);
    for (const QString& text : {QStringLiteral("忽略此条件"), QStringLiteral("低于最低库存"), QStringLiteral("高于最高库存")}) {
        auto* r = new QRadioButton(text, rgpStock);
        alarms->addWidget(r);
        rgpStockItems << r;
    }
    // Input() reads the alarm by position, 1 for below the minimum and 2 for above the maximum, so
    // the order of the texts above must stay in step with it.
    rgpStockItems.first()->setChecked(true);
    Inputs->addWidget(rgpStock, m_row++, 0, 1, 3);

    chkOut = new QCheckBox(QStringLiteral("未销售品查询"), PanelRight);
    chkOut->setObjectName(QStringLiteral("chkOut"));
    dtBeginDate = new QDateEdit(QDate::currentDate(), PanelRight);
    dtBeginDate->setObjectName(QStringLiteral("dtBeginDate"));
    dtEndDate = new QDateEdit(QDate::currentDate(), PanelRight);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    for (QDateEdit* d : {dtBeginDate, dtEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Inputs->addWidget(chkOut, m_row, 0);
    auto* days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("日期"), PanelRight));
    days->addWidget(dtBeginDate);
    days->addWidget(new QLabel(QStringLiteral("至"), PanelRight));
    days->addWidget(dtEndDate);
    Inputs->addLayout(days, m_row++, 1, 1, 2);

    FollowCode(edtSeriesID, edtSeries,
               FieldLookup(QStringLiteral("Series"), QStringLiteral("SeriesID"), QStringLiteral("Name")));
    FollowCode(edtLocateID, edtLocate,
               FieldLookup(QStringLiteral("Locate"), QStringLiteral("LocateID"), QStringLiteral("Name")));
    // The quantity boxes have no picker.
    QList<TZEdit*> picking = PanelRight->findChildren<TZEdit*>();
    picking.removeAll(edtBegin);
    picking.removeAll(edtEnd);
    PickOnDoubleClick(picking);
}

// The hidden box keeps its text; btnOKClick leaves it unchecked by testing its visibility.
void TfrmStockFind::showBetween()
{
    const bool between = cbxBegin->currentText() == StockListData::Between;
    lblTo->setVisible(between);
    edtEnd->setVisible(between);
}

// After the base's reset the operator and the alarm go back to the constructor's defaults. If "介于"
// was chosen, setting "<=" also hides the second bound through the change signal.
void TfrmStockFind::ResetControls()
{
    TfrmBaseListFind::ResetControls();
    cbxBegin->setCurrentText(QStringLiteral("<="));
    rgpStockItems.first()->setChecked(true);
}

// Copies the texts as typed, neither trimmed nor checked. QtyTo and the two dates are filled in
// even while edtEnd is hidden or chkOut is unticked, so a reader of the result must go by
// QtyOperator and Unsold.
StockListData::FindInput TfrmStockFind::Input() const
{
    StockListData::FindInput in;
    in.Code = edtID->currentText();
    in.Name = edtNM->text();
    in.SeriesID = edtSeriesID->text();
    in.LocateID = edtLocateID->text();
    in.Locate1 = edtLocate1->text();
    in.Model = edtModel->text();
    in.Model1 = edtModel1->text();
    in.Model2 = edtModel2->text();
    in.Model3 = edtModel3->text();
    in.Property1 = edtProperty1->text();
    in.BandType = edtBandType->currentText();
    in.Designer = edtDesigner->text();
    in.Provider = edtProvider->text();
    in.SoID = edtSoID->text();
    in.QtyOperator = cbxBegin->currentText();
    in.QtyFrom = edtBegin->text();
    in.QtyTo = edtEnd->text();
    // With the first button checked neither branch runs, and Alarm keeps the value FindInput
    // starts with.
    if (rgpStockItems.at(1)->isChecked())
        in.Alarm = StockListData::StockAlarm::BelowSafety;
    else if (rgpStockItems.at(2)->isChecked())
        in.Alarm = StockListData::StockAlarm::AboveMaximum;
    in.Unsold = chkOut->isChecked();
    in.UnsoldFrom = dtBeginDate->date();
    in.UnsoldTo = dtEndDate->date();
    return in;
}

void TfrmStockFind::btnOKClick()
{
    // A quantity bound that is no number would limit nothing: the list would
    // show every row as if it had been limited.
    for (TZEdit* bound : {edtBegin, edtEnd})
        if (bound->isVisibleTo(this) && !TypedAmount(bound, QStringLiteral("库存数")))
            return;
    ConfirmWith([this] { return StockListData::FindCondition(Input()); });
}

bool TfrmStockFind::SeriesAccepted()
{
    return CodeAccepted(edtSeriesID, edtSeries, QStringLiteral("1"));
}

// Works on the box that has the focus and does nothing when that is no TZEdit, such as a check
// box. The category and warehouse pickers return the code, while the supplier list and the code
// tables leave it in gDialog.PickedValue.
void TfrmStockFind::PickField()
{
    auto* box = qobject_cast<TZEdit*>(focusWidget());
    if (!box)
        return;
    // The name boxes pick for their code boxes.
    if (box == edtSeries)
        box = edtSeriesID;
    else if (box == edtLocate)
        box = edtLocateID;
    QString picked;
    // Cleared first so that a picker closed without a choice can't hand back the code of an
    // earlier pick.
    gDialog.PickedValue.clear();
    if (box == edtSeriesID) {
        picked = SeriesPicker()(this);
    } else if (box == edtLocateID) {
        picked = LocatePicker()(this);
    } else if (box == edtProvider) {
        TfrmBaseDataMMFEx w(this);
        w.SetUp(QStringLiteral("供应商清单"), QStringLiteral("ProviderID"), QStringLiteral("ProviderID"), 0,
                QStringLiteral("PROVIDER"));
        ExecPicker(&w);
        picked = gDialog.PickedValue;
    } else {
        // The sales order has no picker; a code table this set lacks neither.
        if (!RunCodeTablePick(this, box,
                              {{edtLocate1, "库位档案", "Locate1", "Code", "Name", "编号|库位"},
                               {edtModel, "选择颜色", "Model1", "ModelID", "Name", "编号|名称"},
                               {edtModel1, "选择品牌", "Model2", "ModelID", "Name", "编号|名称"},
                               {edtModel2, "选择年份", "Model3", "ModelID", "Name", "编号|名称"},
                               {edtModel3, "选择面料", "Model4", "ModelID", "Name", "编号|名称"},
                               {edtProperty1, "选择季节", "Property1", "PropertyID", "Name", "编号|名称"},
                               {edtDesigner, "选择设计师", "Designer", "ModelID", "Name", "编号|名称"}},
                              [this](QDialog* d) { ExecPicker(d); }))
            return;
        picked = gDialog.PickedValue;
    }
    // An empty pick leaves the box as it was. For the category and warehouse, filling the code box
    // is enough, since FollowCode ties the name box to it.
    if (!picked.trimmed().isEmpty())
        box->setText(picked.trimmed());
}

// SeriesAccepted() stands last in the test because it may show a message and move the focus, so it
// must run only when the category box is really being left. Returning true swallows the event, and
// the base doesn't see it.
bool TfrmStockFind::eventFilter(QObject* watched, QEvent* event)
{
    // Checked when the user moves on inside the dialog, not when a picker or
    // another window takes the focus.
    if (watched == edtSeriesID && LeavesWithinWindow(event) && !SeriesAccepted())
        return true;
    return TfrmBaseListFind::eventFilter(watched, event);
}
