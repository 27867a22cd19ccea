/*
 * Adapts the shared shop sales window to a takings statement that is filtered by two extra boxes
 * instead of a query dialog. Filter() adds the boxes' values to the base conditions, RefreshList
 * builds the statement from them and the cached pay types, and FillMemos carries the customer to
 * the printed sheet.
 */
#include "fSaleReportShopDateEx.h"

#include "Globals.h"
#include "ReportList.h"
#include "fBaseDataMMFEx.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TfrmSaleReportShopDateEx::TfrmSaleReportShopDateEx(QWidget* parent) : ShopSalesReportWindow(parent)
{
    setObjectName(QStringLiteral("frmSaleReportShopDateEx"));
    setWindowTitle(ShopSalesReportData::TakingsCaption);
    // The whole statement is the window's own: no find dialog.
    btnLocate->hide();
    lblLocate->setText(QStringLiteral("门店"));
    edtCustomer = new QLineEdit(Panel1);
    edtCustomer->setObjectName(QStringLiteral("edtCustomer"));
    edtCustomer->setToolTip(QStringLiteral("双击选择客户"));
    watchBox(edtCustomer);
    cbxLocateType = new QComboBox(Panel1);
    cbxLocateType->setObjectName(QStringLiteral("cbxLocateType"));
    // The empty first entry is the one selected at the start, so LocateType stays empty until the
    // user chooses.
    cbxLocateType->addItems({QString(), ShopSalesReportData::OwnShop, ShopSalesReportData::AgentShop});
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    // Counted up with each insert to keep the order: with edtLocate at 3, the label goes to 4, the
    // box to 5, then 6 and 7.
    int at = bar->indexOf(edtLocate) + 1;
    bar->insertWidget(at++, new QLabel(QStringLiteral("客 户"), Panel1));
    bar->insertWidget(at++, edtCustomer);
    bar->insertWidget(at++, new QLabel(QStringLiteral("门店类型"), Panel1));
    bar->insertWidget(at++, cbxLocateType);
}

ShopSalesReportData::ReportFilter TfrmSaleReportShopDateEx::Filter() const
{
    ShopSalesReportData::ReportFilter f = ShopSalesReportWindow::Filter();
    f.Customer = edtCustomer->text();
    f.LocateType = cbxLocateType->currentText();
    return f;
}

void TfrmSaleReportShopDateEx::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyValue);
    Q_UNUSED(keyField);
    // The statement alone, without the find condition.
    ReportList::Open(
        *this,
        [this] {
            if (!m_payTypes)
                m_payTypes = ShopSalesReportData::PayTypes();
            return ShopSalesReportData::TakingsParts(Filter(), *m_payTypes);
        },
        {.withFindCondition = false, .clearWhenUnbuilt = true});
}

void TfrmSaleReportShopDateEx::FillMemos(RptReport& report) const
{
    ShopSalesReportWindow::FillMemos(report);
    report.setMemo(QStringLiteral("MEMOCustomer"), edtCustomer->text());
}

bool TfrmSaleReportShopDateEx::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here; the line edit would otherwise go on to select the word
    // under the cursor.
    if (event->type() == QEvent::MouseButtonDblClick && watched == edtCustomer) {
        edtCustomerPick();
        return true;
    }
    return ShopSalesReportWindow::eventFilter(watched, event);
}

void TfrmSaleReportShopDateEx::edtCustomerPick()
{
    // Emptied first, so that a picker closed without a choice cannot hand on the value left by an
    // earlier dialog.
    gDialog.PickedValue.clear();
    TfrmBaseDataMMFEx picker(this);
    picker.SetUp(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 0,
                 QStringLiteral("CUSTOMER"));
    ExecDialog(&picker);
    TakePickedName(edtCustomer, QStringLiteral("Customer"), QStringLiteral("CustomerID"),
                   gDialog.PickedValue.trimmed());
}
