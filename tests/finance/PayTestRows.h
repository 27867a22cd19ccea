#pragma once
// Reading payments back in the payables tests.

#include "Money.h"
#include "SqlServices.h"

#include <QSqlQuery>
#include <QStringList>

// The stored write-off lines of a payment as "bill amount", in line order.
inline QStringList StoredPayLines(const QString& payId)
{
    QStringList out;
    ReadPrepared("SELECT MatIOID, Total FROM PayList WHERE PayID = ? ORDER BY ID", {payId}, [&](QSqlQuery& q) {
        while (q.next())
            out << FieldText(q, 0) + ' ' + Money::fromVariant(q.value(1)).toString(2);
    });
    return out;
}
