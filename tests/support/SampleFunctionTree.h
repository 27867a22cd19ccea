#pragma once
// A small function tree in place of the delivered one: a menu group 业务, a
// sub-menu 进货 and the window 进货单 (InBill) with the buttons 新增 and 修改.

#include "Rights.h"
#include "TestDb.h"

inline void UseSampleFunctionTree()
{
    TestDb::ClearDeliveredRows({"FunctionEx"});
    EnsureFunctionNode("Bills", "101", "业务");
    EnsureFunctionNode("InMenu", "10101", "进货");
    EnsureFunctionNode("InBill", "1010101", "进货单");
    EnsureFunctionNode("101010101", "101010101", "新增");
    EnsureFunctionNode("101010102", "101010102", "修改");
}
