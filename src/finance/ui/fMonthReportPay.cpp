/*
 * Lists the payables of a month by provider and leads from a row to that provider's ledger.
 * FormCreate keeps the controls disabled until a latest month is found and then sets m_ready,
 * without which ShowMonth returns at once. The month box, the query button, the find dialog, Enter
 * in the provider box and RefreshList all end in ShowMonth, which rebuilds the month, shows its
 * state, sets the list statement and fills the grid. A picked provider comes back through the
 * shared gDialog.PickedValue.
 */
#include "fMonthReportPay.h"

#include "FormSupport.h"
#include "Globals.h"
#include "MonthReportPayData.h"
#include "MsgBox.h"
#include "ProviderPicker.h"
#include "Rights.h"
#include "SqlError.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "ZStringGrid.h"
#include "fBaseData.h"
#include "fPayList.h"
#include "fPayMonthFind.h"
#include "fProviderList.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MonthReportPayData;

TfrmMonthReportPay::TfrmMonthReportPay(QWidget* parent) : TfrmBaseList(parent)
{
    setObjectName(QStringLiteral("frmMonthReportPay"));
    setWindowTitle(Caption());
    lblTitle->setText(Caption());
    for (QToolButton* b : {btnNew, btnSave, btnDel, btnLocate})
        b->hide();
    btnPageSetup->setToolTip(QStringLiteral("设定打印页面格式 Ctrl+O"));
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral("明细帐"),
                               QStringLiteral("查看当前供应商的应付款明细帐"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("付款单"), QStringLiteral("付款单"));

    Panel2 = new QWidget(PanelRight);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(4, 0, 4, 0);
    SpinEditYear = new QSpinBox(Panel2);
    SpinEditYear->setObjectName(QStringLiteral("SpinEditYear"));
    SpinEditYear->setRange(1990, 2100);
    cbxMonth = new QComboBox(Panel2);
    cbxMonth->setObjectName(QStringLiteral("cbxMonth"));
    for (int m = 1; m <= 12; ++m)
        cbxMonth->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    edtName = new TZEdit(Panel2);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaximumWidth(140);
    btnCode = new QToolButton(Panel2);
    btnCode->setObjectName(QStringLiteral("btnCode"));
    btnCode->setText(QStringLiteral("查询"));
    btnCode->setToolTip(QStringLiteral("重新查询"));
    btnFindCondition = new QToolButton(Panel2);
    btnFindCondition->setObjectName(QStringLiteral("btnFindCondition"));
    btnFindCondition->setText(QStringLiteral("更多条件..."));
    btnFindCondition->setAutoRaise(true);
    shpState = new QFrame(Panel2);
    shpState->setObjectName(QStringLiteral("shpState"));
    shpState->setStyleSheet(QStringLiteral("QFrame#shpState { border: 1px solid red; }"));
    auto* stateRow = new QHBoxLayout(shpState);
    stateRow->setContentsMargins(4, 1, 4, 1);
    lblState = new QLabel(shpState);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setStyleSheet(QStringLiteral("color: red;"));
    stateRow->addWidget(lblState);
    shpState->hide();
    auto* note = new QLabel(QStringLiteral("(期末结余在财务报表中等于应付款-预付款)"), Panel2);
    note->setObjectName(QStringLiteral("lblNote"));
    // The list is in display order, left to right. Its element type is spelled out because the
    // controls are of different classes.
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(QStringLiteral("年"), Panel2), SpinEditYear,
                                                      new QLabel(QStringLiteral("月"), Panel2), cbxMonth,
                                                      new QLabel(QStringLiteral("供应商"), Panel2), edtName, btnCode,
                                                      btnFindCondition, shpState, note})
        row->addWidget(w);
    row->addStretch(1);
    // Index 1 places the bar directly after the first item of the panel's layout, which must be a
    // QVBoxLayout for the cast to hold.
    static_cast<QVBoxLayout*>(PanelRight->layout())->insertWidget(1, Panel2);

    grdData->SetColCount(ColumnCount);
    grdData->SetTitles({QStringLiteral("供应商代码"), QStringLiteral("供应商名称"), QStringLiteral("上期结余"),
                        QStringLiteral("本期增加"), QStringLiteral("本期已付"), QStringLiteral("期末结余"),
                        QStringLiteral("其中:应付款"), QStringLiteral("预付款"), QStringLiteral("采购员")});
    // FillGrid receives the same six columns in ShowMonth; a change to the numeric columns has to
    // be made in both places.
    grdData->SetNumericCols({BeginCol, InCol, PaidCol, EndCol, PayableCol, PrepaidCol});
    grdData->SetZARNFinBill(true);
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One width for each of the nine titles. Each gets 16 more when set, so the first column
    // becomes 91 + 16 = 107.
    const QList<int> widths{91, 174, 56, 56, 57, 54, 69, 65, 77};
    for (int c = 0; c < widths.size(); ++c)
        grdData->SetColWidth(c, widths[c] + 16);

    edtName->installEventFilter(this);
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnCode, &QToolButton::clicked, this, [this] { ShowMonth(); });
    connect(btnFindCondition, &QToolButton::clicked, this, [this] { btnLocateClick(); });
    // FormCreate sets the month while m_ready is still false, so that change starts no query. The
    // year box has no such connection; a new year is read the next time ShowMonth runs.
    connect(cbxMonth, &QComboBox::currentIndexChanged, this, [this] {
        if (m_ready)
            ShowMonth();
    });
    connect(grdData, &QAbstractItemView::doubleClicked, this, [this] { btnConfirmClick(); });
    resize(1000, 600);
}

// Year and two-digit month text joined, for example 2024 and 05 as 202405, the form that
// FormCreate takes apart again.
QString TfrmMonthReportPay::MonthKey() const
{
    return QString::number(SpinEditYear->value()) + cbxMonth->currentText();
}

void TfrmMonthReportPay::setInert(bool inert)
{
    for (QWidget* w : std::initializer_list<QWidget*>{btnRefresh, edtName, btnCode, btnFindCondition, btnConfirm,
                                                      SpeedButton1, SpinEditYear, cbxMonth})
        w->setEnabled(!inert);
}

void TfrmMonthReportPay::FormCreate()
{
    TfrmBaseList::FormCreate();
    // Gives the disabled year box the current year in case no month is found below; it would
    // otherwise stand at 1990, the bottom of its range.
    SpinEditYear->setValue(QDate::currentDate().year());
    // Disabled before the lookup, so the early returns for a failed query or a missing month leave
    // the window inert with m_ready still false.
    setInert(true);
    QString latest;
    try {
        latest = LatestMonth();
    } catch (const SqlError&) {
        return;
    }
    if (latest.size() != 6) {
        ShowMsgBox(QStringLiteral("无初始化数据，请先进行应付初始化!"));
        return;
    }
    setInert(false);
    // A latest month of 202405 splits into the year 2024 and the text 05, which findText locates
    // at index 4.
    SpinEditYear->setValue(latest.left(4).toInt());
    cbxMonth->setCurrentIndex(cbxMonth->findText(latest.mid(4)));
    // Set last, after both boxes hold the latest month, so that setting them does not itself start
    // a rebuild.
    m_ready = true;
}

void TfrmMonthReportPay::RefreshList()
{
    ShowMonth();
}

// The rebuild comes before the list is read because the grid shows the stored rows. A failed
// rebuild does not end the method: the list is still filled from what is stored.
void TfrmMonthReportPay::ShowMonth()
{
    if (!m_ready)
        return;
    const QString key = MonthKey();
    try {
        RebuildMonth(key);
        const QString label = StateLabel(MonthState(key));
        lblState->setText(label);
        // An empty label means there is no state to show, so the red frame disappears with it.
        shpState->setVisible(!label.isEmpty());
    } catch (const SqlError&) {
        // reported; the stored rows are shown
    }
    // The last argument is true only when CheckRights is set and Scoped() holds as well; the
    // provider text is passed just as it stands in the box.
    SetListStatement(ListParts(key, edtName->text(), CheckRights && Scoped()));
    // The same month and provider give the same statement as before although RebuildMonth may have
    // changed the rows, so the reload is requested explicitly.
    Reload.ForceReload = true;
    QList<int> fields;
    for (int c = 0; c < ColumnCount; ++c)
        fields << c;
    FillGrid(fields, {BeginCol, InCol, PaidCol, EndCol, PayableCol, PrepaidCol});
}

void TfrmMonthReportPay::btnLocateClick()
{
    // A dialog that does not report success leaves the grid as it is, without a rebuild.
    if (RunFindDialog(new TfrmPayMonthFind(this)))
        ShowMonth();
}

// Serves both the button and a double-click in the grid, so it checks the right itself and cannot
// assume that a provider row is current.
void TfrmMonthReportPay::btnConfirmClick()
{
    if (!CheckButtonRight(btnConfirm))
        return;
    const int row = grdData->Row();
    // Refuses the fixed title rows and a row outside the grid. With one fixed row, row 0 is turned
    // away and row 1 is the first accepted.
    if (row < grdData->FixedRows() || row >= grdData->RowCount())
        return;
    const QString provider = grdData->Cells(ProviderCol, row).trimmed();
    // The totals row names no provider.
    if (provider.isEmpty() || provider.startsWith(QStringLiteral("合计")))
        return;
    QString rights;
    try {
        // The ledger has a function right of its own, checked in addition to the right on the
        // button. Without it, or when the check fails with an SQL error, no window is opened.
        if (!CheckFunctionRight(QStringLiteral("ProviderList"), rights))
            return;
    } catch (const SqlError&) {
        return;
    }
    // The provider is handed over only if a window was returned.
    if (auto* ledger = OpenChildWindow<TfrmProviderList>(QStringLiteral("ProviderList")))
        ledger->SetProvider(provider);
}

void TfrmMonthReportPay::SpeedButton1Click()
{
    OpenChildWindow<TfrmPayList>(QStringLiteral("PayBill"));
}

void TfrmMonthReportPay::ExecPicker(QDialog* dialog)
{
    // exec blocks until the dialog closes, which is why pickProvider can read the picked value
    // straight afterwards.
    dialog->exec();
}

// Fills the provider box but does not query. The value is cleared first, so a cancelled picker
// leaves the box unchanged and does not bring in an older choice.
void TfrmMonthReportPay::pickProvider()
{
    gDialog.PickedValue.clear();
    TfrmBaseDataMMF w(this);
    SetUpProviderPicker(w, 1);
    ExecPicker(&w);
    if (!gDialog.PickedValue.trimmed().isEmpty())
        edtName->setText(gDialog.PickedValue.trimmed());
}

// A double-click on the provider box just picks a name, while Enter resolves the text and then
// shows the month. Both are consumed here; other events go on to the base class.
bool TfrmMonthReportPay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtName) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            pickProvider();
            return true;
        }
        if (IsEnterPress(event)) {
            // FindProvider may rewrite this copy. The box takes it over only for a single match,
            // so with no match the list is filtered by the text as typed.
            QString text = edtName->text().trimmed();
            int found = 0;
            try {
                found = FindProvider(text);
            } catch (const SqlError&) {
                // After a failed lookup the key is still consumed and the list stays as it was.
                return true;
            }
            if (found >= 2)
                pickProvider();
            else if (found == 1)
                edtName->setText(text);
            // Runs for any number of matches, and also after a cancelled picker, then with the
            // text still in the box.
            ShowMonth();
            return true;
        }
    }
    return TfrmBaseList::eventFilter(watched, event);
}
