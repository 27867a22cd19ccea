#pragma once
// What a customer owes and has paid: the open balance a stock-out bill stores
// and prints, the receipts of the bill date, and the figures of the credit
// dialog. Shared by the stock-out bill and the POS bill windows; no window.
// Each figure is one statement of exact money sums, served by the indexes on
// MatOut.CustomerID and Receive.CustomerID, so a customer with many bills
// stays fast. Void bills count nowhere; a missing sum counts as 0.

#include "Money.h"
#include "SqlCondition.h"

#include <QDate>
#include <QString>

// Sales amount and posted receipts (prepayments included) of the customer,
// two columns. Unposted bills count only when postedOnly is false.
SqlCondition CustomerBalanceStatement(const QString& customerId, bool postedOnly);
// The open balance: sales less posted receipts; unposted bills count when
// OptRecContainAll is on.
Money CustomerBalance(const QString& customerId);

// The posted receipts of the customer dated billDate, one column.
SqlCondition ReceivedOnPayDateStatement(const QString& customerId, const QDate& billDate);
Money ReceivedOnPayDate(const QString& customerId, const QDate& billDate);

// The posted prepayments of the customer, one column.
SqlCondition PreReceiveStatement(const QString& customerId);
Money PreReceiveBalance(const QString& customerId);
// Sales of every state (void ones left out) and the posted receipts that are
// no prepayment, two columns.
SqlCondition ReceivableStatement(const QString& customerId);
// What the customer still owes: those sales less those receipts.
Money ReceivableBalance(const QString& customerId);

// The four figures of the credit dialog.
struct CustomerCredit {
    Money limit;       // Customer.MaxSale
    Money preReceive;  // posted prepayments
    Money notReceive;  // receivables
    Money available() const { return limit + preReceive - notReceive; }
};
CustomerCredit CustomerCreditOf(const QString& customerId);
