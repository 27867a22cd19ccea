#pragma once

// Paging through the bills of one kind in number order.
enum class BillStep { First, Prior, Next, Last };
