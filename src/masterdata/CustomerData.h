#pragma once
// Customers without a window: the quick entry's save of a new customer, with
// the code by the customer rule (PartnerCodeRule::Customer).

#include "ProviderData.h"

#include <QString>

// One new customer as the quick entry takes it: the type, pay type,
// transport and freight by name, numbers as typed.
struct CustomerRecord {
    QString CustomerID, ShortName, Name;
    QString CustType;   // CustType.CustType of CustTypeID
    QString State;      // a CustKind name, stored as shown
    QString Saler;      // the sales representative's name, stored as shown
    QString Tel, Fax, LinkNM, LinkNMTel, Email, Address, Zip, AddressBill, ZipBill, CityID;
    QString TaxNumber, Bank, Account;
    QString PayType;    // PayType.PayType of PayTypeID
    QString DisCount, MaxSale;
    QString TranType;   // TranType.TranType of TranTypeID
    QString TranFee;    // TranFee.TranFee of TranFeeID
    QString OtherDes, Note, memo1, memo2;
};

namespace CustomerData {

// Checks (told through ShowMsgBox, focus naming the column), the code by the
// rule, the look-ups ("000" for an empty or unknown name, region "1" when
// unknown), then one new row in one transaction. rec.CustomerID receives the
// code drawn.
ProviderData::SaveResult SaveNew(CustomerRecord& rec, const PartnerCodeRule& rule);

} // namespace CustomerData
