/*
 * Adapts the POS bill editor to the counter by overriding its hooks and adding four tool buttons.
 * The base calls NewBillLocate, LineCost and ColorIdOf while it fills a bill, so these overrides
 * change results without a flow of their own. FormCreate, FormShow and LoadBill first run the
 * base's version and then offerKeyedButtons, which sets the two window buttons again after
 * whatever the base did.
 */
#include "fOutBillLeagueEx.h"

#include "CachedTableModel.h"
#include "Globals.h"
#include "SqlServices.h"
#include "TreeCodes.h"
#include "WindowOpener.h"
#include "ZEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kHistoryWindow = QStringLiteral("OutListReportHistory");
const QString kBoxWindow = QStringLiteral("BoxBill");

} // namespace

TfrmOutBillLeagueEx::TfrmOutBillLeagueEx(QWidget* parent) : TfrmOutBillPos(parent)
{
    setObjectName(QStringLiteral("frmOutBillLeagueEx"));
    // The label is found by its text, which the base's buildHeader passes as a plain string; a
    // changed caption there needs the same change here.
    for (QLabel* label : PanelContent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->text() == QStringLiteral("销售仓库"))
            label->setText(QStringLiteral("仓    库"));
    btnStockAnalyst = addToolButton(QStringLiteral("btnStockAnalyst"), QStringLiteral("配套分析"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("销售历史"));
    btnReturnAnalys = addToolButton(QStringLiteral("btnReturnAnalys"), QStringLiteral("退换分析"));
    btnBox = addToolButton(QStringLiteral("btnBox"), QStringLiteral("扫描装箱"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnBox, &QToolButton::clicked, this, [this] { btnBoxClick(); });
    FitButtonPanel();
}

void TfrmOutBillLeagueEx::FormCreate()
{
    TfrmOutBillPos::FormCreate();
    btnReturnAnalys->setEnabled(false);
    // The box is emptied before the query runs, so after a failure it offers nothing rather than
    // an earlier list.
    try {
        // The pay types as the database names them, none chosen.
        edtPayType->clear();
        edtPayType->addItems(OutBillPosData::PayTypeNames());
        edtPayType->setCurrentIndex(-1);
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    offerKeyedButtons();
}

void TfrmOutBillLeagueEx::FormShow()
{
    TfrmOutBillPos::FormShow();
    offerKeyedButtons();
}

void TfrmOutBillLeagueEx::offerKeyedButtons()
{
    SpeedButton1->setEnabled(KeyedWindowRegistered(kHistoryWindow));
    btnBox->setEnabled(KeyedWindowRegistered(kBoxWindow));
}

void TfrmOutBillLeagueEx::LoadBill(const QString& MatIOID)
{
    TfrmOutBillPos::LoadBill(MatIOID);
    offerKeyedButtons();
}

QString TfrmOutBillLeagueEx::NewBillLocate(bool atCreation) const
{
    // "新单" starts on the first warehouse of the tree, not the user's own.
    if (atCreation)
        return TfrmOutBillPos::NewBillLocate(atCreation);
    return GetFirstTreeLeaf(QStringLiteral("Locate"), QStringLiteral("LocateID"));
}

Money TfrmOutBillLeagueEx::LineCost(const QString& matId, const QString& locateId, Money goodsCost) const
{
    return OutBillPosData::StockCostPrice(matId, locateId, goodsCost);
}

QString TfrmOutBillLeagueEx::ColorIdOf(const QString&, const QString&) const
{
    // The base's fillSale writes this into ColorID, so lines entered here carry an empty one.
    return QString();
}

void TfrmOutBillLeagueEx::SpeedButton1Click()
{
    if (!CheckButtonRight(SpeedButton1))
        return;
    // Without a current line the code is empty and the window is still opened, with the customer's
    // name as the other argument.
    const int row = CurrentRow();
    const QString code = row >= 0 ? qryList->value(row, QStringLiteral("Code")).toString().trimmed() : QString();
    // The history opens with the user's rights of its own function.
    OpenKeyedWindow(kHistoryWindow, {code, edtCustomerNM->text().trimmed()});
}

void TfrmOutBillLeagueEx::btnBoxClick()
{
    // A new bill is not stored yet, so the number shown in its box is not passed on.
    const QString number = IsNewBill ? QString() : edtMatIoID->text().trimmed();
    gDialog.PickedValue = number;
    if (!CheckButtonRight(btnBox))
        return;
    // The packing window opens with the user's rights of "BoxBill".
    OpenKeyedWindow(kBoxWindow, number);
}
