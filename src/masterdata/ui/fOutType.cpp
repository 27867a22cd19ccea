/*
 * Builds the stock-out type tree from the stock-in one: the constructor passes its own code tree
 * and texts, and all behaviour is inherited.
 */
#include "fOutType.h"

TfrmOutType::TfrmOutType(QWidget* parent)
    : TfrmInType(CodeTree::OutType,
                 {QStringLiteral("出库类型(如销售出库、配货出库等)"), QStringLiteral("出货类型 (1)"),
                  QStringLiteral("重要提示: 可以采用多至两级的出货类型,"),
                  QStringLiteral("出货类型只有两级，第1级作为月结报表汇总，第2级作为明细\r\r"
                                 "如果确实需要多级出货类型，请与软件供应商联系..."),
                  QString()},
                 parent)
{
    setObjectName(QStringLiteral("frmOutType"));
}
