/*
 * Adds a warehouse, discount and date bar to the shared report window and turns it into a filtered
 * query. The constructor builds the boxes and rearranges those of the base, Filter() reads them
 * into one struct, and RefreshList() hands that struct to OutListReportData::DetailParts for the
 * statement. No filter state is kept besides the boxes, so a run uses what they hold at that
 * moment. MemoRange() reads the same date boxes to report a single period.
 */
#include "fOutListReport.h"

#include "DataGrid.h"
#include "Globals.h"
#include "ReportList.h"
#include "SqlServices.h"
#include "fOutReportFind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmOutListReport::TfrmOutListReport(QWidget* parent) : OutListReportWindow(parent)
{
    setObjectName(QStringLiteral("frmOutListReport"));
    setWindowTitle(OutListReportData::DetailCaption);
    setButtonCaption(btnLocate, QStringLiteral(" 查找"));
    Label3->setText(QStringLiteral("货号/条码"));
    cbxID->setMinimumWidth(120);

    // Both date ranges start on the same day and end today, so ticking the posting range later
    // begins with a usable period.
    const QDate begin = PeriodBeginOrToday();
    PanelDates = new QWidget(PanelRight);
    PanelDates->setObjectName(QStringLiteral("PanelDates"));
    // The boxes are created with PanelDates as parent, so the panel has to exist before the first
    // call.
    auto dateEdit = [this](const char* name, const QDate& date) {
        auto* d = new QDateEdit(date, PanelDates);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        watchBox(d);
        return d;
    };
    chkFillDate = new QCheckBox(QStringLiteral("填单日期"), PanelDates);
    chkFillDate->setObjectName(QStringLiteral("chkFillDate"));
    // The window starts out filtering by fill date alone; chkConfirmDate stays unticked until the
    // user asks for it.
    chkFillDate->setChecked(true);
    dtBeginDate = dateEdit("dtBeginDate", begin);
    dtEndDate = dateEdit("dtEndDate", QDate::currentDate());
    chkConfirmDate = new QCheckBox(QStringLiteral("入帐日期"), PanelDates);
    chkConfirmDate->setObjectName(QStringLiteral("chkConfirmDate"));
    dtDateFrom = dateEdit("dtDateFrom", begin);
    dtDateTo = dateEdit("dtDateTo", QDate::currentDate());
    edtDiscount = new QLineEdit(Panel1);
    edtDiscount->setObjectName(QStringLiteral("edtDiscount"));
    edtDiscount->setMaximumWidth(60);
    watchBox(edtDiscount);
    CbOperator = new QComboBox(Panel1);
    CbOperator->setObjectName(QStringLiteral("CbOperator"));
    CbOperator->addItems(OutListReportData::DiscountOperators());
    edtLocate->setToolTip(QStringLiteral("双击选择仓库"));

    // Two rows: warehouse, goods and discount over the two date ranges.
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    int at = 0;
    bar->insertWidget(at++, new QLabel(QStringLiteral("仓库/门店"), Panel1));
    bar->insertWidget(at++, edtLocate);
    // The base's own widgets sit between the warehouse box and cbxID, so the position is looked up
    // again instead of counted on. With cbxID at 4, the label goes to 5, the operator to 6 and the
    // discount to 7.
    at = bar->indexOf(cbxID) + 1;
    bar->insertWidget(at++, new QLabel(QStringLiteral("折扣率%"), Panel1));
    bar->insertWidget(at++, CbOperator);
    bar->insertWidget(at++, edtDiscount);
    auto* dates = new QHBoxLayout(PanelDates);
    dates->setContentsMargins(bar->contentsMargins());
    for (QWidget* w : {static_cast<QWidget*>(chkFillDate), static_cast<QWidget*>(dtBeginDate),
                       static_cast<QWidget*>(new QLabel(QStringLiteral("至"), PanelDates)),
                       static_cast<QWidget*>(dtEndDate), static_cast<QWidget*>(chkConfirmDate),
                       static_cast<QWidget*>(dtDateFrom), static_cast<QWidget*>(new QLabel(QStringLiteral("至"), PanelDates)),
                       static_cast<QWidget*>(dtDateTo)})
        dates->addWidget(w);
    dates->addStretch(1);
    // Index 1 puts the date row second in PanelRight. The cast is unchecked and relies on the base
    // giving that panel a vertical layout.
    static_cast<QVBoxLayout*>(PanelRight->layout())->insertWidget(1, PanelDates);
    // clicked comes from the user and not from setChecked(), so ticking a box in code does not run
    // the query.
    for (QCheckBox* c : {chkFillDate, chkConfirmDate})
        connect(c, &QCheckBox::clicked, this, [this] { RefreshList(); });
    DBGrdData->setToolTip(QStringLiteral("双击可显示图片"));
}

OutListReportData::DetailFilter TfrmOutListReport::Filter() const
{
    // Both ranges are filled in even when their box is unticked; ByFillDate and ByConfirmDate tell
    // which of them count.
    OutListReportData::DetailFilter f;
    f.ByFillDate = chkFillDate->isChecked();
    f.FillFrom = dtBeginDate->date();
    f.FillTo = dtEndDate->date();
    f.ByConfirmDate = chkConfirmDate->isChecked();
    f.ConfirmFrom = dtDateFrom->date();
    f.ConfirmTo = dtDateTo->date();
    f.Locate = edtLocate->text();
    f.Code = cbxID->currentText();
    f.Discount = edtDiscount->text();
    f.DiscountOperator = CbOperator->currentText();
    return f;
}

void TfrmOutListReport::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyValue);
    Q_UNUSED(keyField);
    // A discount that is no number never reaches the database; the rows stay.
    if (!OutListReportData::DiscountAccepted(edtDiscount->text()))
        return;
    // Bills are posted while the window is open: every run reads them again.
    ReportList::Open(*this, [this] { return OutListReportData::DetailParts(Filter()); });
}

void TfrmOutListReport::btnLocateClick()
{
    RunFindAndReload(new TfrmOutReportFind(this));
}

// One period has to stand for two ranges: the posting dates win whenever their box is ticked, even
// if the fill box is ticked too. With neither ticked, the fill dates are still returned.
void TfrmOutListReport::MemoRange(QDate& begin, QDate& end) const
{
    const bool posted = chkConfirmDate->isChecked();
    begin = posted ? dtDateFrom->date() : dtBeginDate->date();
    end = posted ? dtDateTo->date() : dtEndDate->date();
}
