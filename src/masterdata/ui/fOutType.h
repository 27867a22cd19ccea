#pragma once
// TfrmOutType "出库类型(如销售出库、配货出库等)": the kinds of stock-out bills
// (function "OutType"), the stock-in type tree's twin. Unlike it, a node with
// children may be pasted below a first-level type, which gives a third level.

#include "fInType.h"

class TfrmOutType : public TfrmInType {
    Q_OBJECT
public:
    explicit TfrmOutType(QWidget* parent = nullptr);
};
