#pragma once
// A delivered grid layout written as a table: one row a column, with its
// title and whether it shows, aligns right and sums in the footer.

#include "FormStyle.h"

#include <QList>
#include <span>

struct LayoutColumn {
    const char* name;
    const char* title;
    bool visible, right, total;
};

// The layout fields of columns, in their order.
QList<LayoutField> LayoutFieldsOf(std::span<const LayoutColumn> columns);
