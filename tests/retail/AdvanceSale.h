/*
 * Builds fixed sale data in three matching parts, header, goods and payment, for two kinds of
 * sale. The short variants start from the advance ones and overwrite what differs, so a change to
 * the shared header or line reaches both. Nothing here checks that the parts agree: the prepaid 30
 * and the card's 30 have to be kept equal to the line total of 60 by hand.
 */
#pragma once
// The sale both tills of PosSaleRaceDbTest make: one A1 at 60 for member
// V01, 30 of it from an advance receipt and 30 from the stored-value card;
// and a cash sale of many A1 at 60.

#include "PosBillDOSData.h"

inline PosBillDOSData::SaleHeader AdvanceSaleHeader(const QString& advance)
{
    PosBillDOSData::SaleHeader header;
    header.FillDate = QStringLiteral("2026-12-13");
    header.Saler = QStringLiteral("王五");
    header.TabNM = QStringLiteral("收银机号:100");
    header.OutTypeID = QStringLiteral("1");
    header.OutTotal = Money::fromInt(60);
    header.PreReceiveID = advance;
    header.PreReceiveTotal = Money::fromInt(30);
    return header;
}

inline PosSale AdvanceSale()
{
    PosSale sale;
    sale.CustomerID = QStringLiteral("V01");
    PosLine l;
    l.Code = QStringLiteral("A1");
    l.MatID = QStringLiteral("M1");
    l.Model = QStringLiteral("红");
    l.Size = QStringLiteral("S");
    l.SizeField = QStringLiteral("Size1");
    l.Qty = Money::fromInt(1);
    l.QuotePrice = Money::fromInt(50);
    // Price and total can share one value because the quantity is 1.
    l.RetailPrice = l.Price = l.Total = Money::fromInt(60);
    l.DisCount = Money::fromInt(100);
    sale.Lines << l;
    return sale;
}

inline PosBillDOSData::Payment AdvanceSalePayment()
{
    PosBillDOSData::Payment pay;
    pay.PayTypeName = QStringLiteral("储值卡");
    pay.PayReceived = Money::fromInt(30);
    pay.PayRows = QList<PosReceiveDOSData::PayRow>{
        {QStringLiteral("MEMORYCARD"), QStringLiteral("储值卡"), Money::fromInt(30)}};
    return pay;
}

inline PosSale ShortSale(int qty)
{
    PosSale sale = AdvanceSale();
    // Without a customer number the sale no longer belongs to member V01.
    sale.CustomerID.clear();
    PosLine& l = sale.Lines.first();
    l.Qty = Money::fromInt(qty);
    // The total must follow the quantity: 3 pieces give 180, while the unit prices stay at 60.
    l.Total = Money::fromInt(60 * qty);
    return sale;
}

inline PosBillDOSData::SaleHeader ShortSaleHeader()
{
    PosBillDOSData::SaleHeader header = AdvanceSaleHeader(QString());
    header.PreReceiveTotal = Money();
    return header;
}

inline PosBillDOSData::Payment ShortSalePayment()
{
    PosBillDOSData::Payment pay;
    pay.PayTypeName = QStringLiteral("现金");
    // The cash row carries a default Money amount, and PayReceived is not set either.
    pay.PayRows = QList<PosReceiveDOSData::PayRow>{{QStringLiteral("000"), QStringLiteral("现金"), Money()}};
    return pay;
}
