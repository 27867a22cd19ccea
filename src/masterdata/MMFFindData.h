#pragma once
// The condition of the goods find dialogs (TfrmMMFFind, TfrmMMFFindAll) on the
// columns of MMF, built window-free with bound values.

#include "SqlCondition.h"

#include <QDate>
#include <QString>

struct MMFFindInput {
    QString code;        // 款号/条码: code and mnemonic code anywhere, barcode from its start
    QString name;        // each of these: contains
    QString model;
    QString seriesId;    // the category and its subtree
    QString model1, model2, property1, model3, designer, provider;
    QString state;       // "", "统计积分", "不计积分", "在用", "停用"
    QString barOption;   // "", "不为空", "全部为空"
    QString checkOption; // "", "选中", "不选中": the goods marks of this workstation and user
    bool notOrdered = false; // goods on no sales-order line of an order filled in [orderBegin, orderEnd]
    QDate orderBegin, orderEnd;
};

namespace MMFFindData {

// The clauses of the filled fields joined with AND; empty with no field filled.
SqlCondition Condition(const MMFFindInput& input);

} // namespace MMFFindData
