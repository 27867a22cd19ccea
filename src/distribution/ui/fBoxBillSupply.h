#pragma once
// TfrmBoxBillSupply: the packing window of a supply bill ("装箱单", the bill
// shown as "配货单号"). The packing window in its supply mode: its boxes
// carry the supply bill's POID, it has no sound panel and no scan-only right,
// asks where the stock-out mode refuses, and takes no input and no box check
// once the bill is issued. A new stay-on-top window at every press of the
// supply bill's 扫描装箱.

#include "fBoxBill.h"

class TfrmBoxBillSupply : public TfrmBoxBill {
    Q_OBJECT
public:
    explicit TfrmBoxBillSupply(QWidget* parent = nullptr);
};

// A new packing window on the supply bill poid, owned by owner's window,
// with the rights given; opened at once.
TfrmBoxBillSupply* OpenBoxBillSupply(QWidget* owner, const QString& rights, const QString& poid);
