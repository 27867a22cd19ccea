#pragma once
// TfrmCreditLimit: the customer credit dialog ("客户资信额度信息"): credit
// limit, prepayments, receivables and the credit still available. The
// stock-out and POS bill windows fill it for a customer when the customer
// edit is left, then show it modally. Figures come from CustomerBalance.

#include "Money.h"
#include "fBaseModal.h"

#include <QString>

class QLabel;

class TfrmCreditLimit : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmCreditLimit(QWidget* parent = nullptr);

    QLabel* lblCredit;
    QLabel* lblPreReceive;
    QLabel* lblNotReceive;
    QLabel* lblNow;

    // Fills the four labels for the customer. A failing statement is shown
    // by the services and leaves the labels as they were.
    void ShowCustomerCredit(const QString& customerId);
    Money ReceivableBalance(const QString& customerId) const;
    Money PreReceiveBalance(const QString& customerId) const;

protected:
    // Enter closes the dialog as 返回 and Esc do.
    void keyPressEvent(QKeyEvent* e) override;
};
