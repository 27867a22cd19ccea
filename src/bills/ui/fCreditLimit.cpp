/*
 * Shows one customer's credit figures in a small modal window that takes no input. A bill window
 * creates it, calls ShowCustomerCredit to fill the four labels, then runs it; the labels read 0.00
 * until that call succeeds.
 */
#include "fCreditLimit.h"

#include "CustomerBalance.h"
#include "SqlError.h"

#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

TfrmCreditLimit::TfrmCreditLimit(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmCreditLimit"));
    setWindowTitle(QStringLiteral("客户资信额度信息"));
    // There is nothing to store here, so the save button inherited from the base form is taken
    // away.
    btnSave->hide();
    auto* grid = new QGridLayout(PanelRight);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    auto row = [&](int at, const QString& caption, const char* name) {
        auto* title = new QLabel(caption, PanelRight);
        auto* value = new QLabel(QStringLiteral("0.00"), PanelRight);
        value->setObjectName(QString::fromLatin1(name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        // Measured after the bold font is set, so that a long negative amount fits without moving
        // the layout.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-999,999,999.00")));
        grid->addWidget(title, at, 0);
        grid->addWidget(value, at, 1);
        return value;
    };
    lblCredit = row(0, QStringLiteral("资信额度总额："), "lblCredit");
    lblPreReceive = row(1, QStringLiteral("预收额金额："), "lblPreReceive");
    lblNotReceive = row(2, QStringLiteral("应收款金额："), "lblNotReceive");
    lblNow = row(3, QStringLiteral("可用资信额度："), "lblNow");
    grid->setRowStretch(4, 1);
    FirstSize = QSize(320, 200);
}

void TfrmCreditLimit::ShowCustomerCredit(const QString& customerId)
{
    try {
        // The figures arrive together before a label is touched, so a failing query cannot leave
        // new and old amounts side by side.
        const CustomerCredit c = CustomerCreditOf(customerId);
        lblCredit->setText(c.limit.toString(2));
        lblPreReceive->setText(c.preReceive.toString(2));
        lblNotReceive->setText(c.notReceive.toString(2));
        lblNow->setText(c.available().toString(2));
    } catch (const SqlError&) {
        // shown and logged by the services
    }
}

Money TfrmCreditLimit::ReceivableBalance(const QString& customerId) const
{
    // The leading :: reaches the free function; without it the method would call itself endlessly.
    return ::ReceivableBalance(customerId);
}

Money TfrmCreditLimit::PreReceiveBalance(const QString& customerId) const
{
    return ::PreReceiveBalance(customerId);
}

void TfrmCreditLimit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Ends with the rejected result, so exec() never reports an Enter as a confirmation.
        reject();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
