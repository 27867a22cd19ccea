#pragma once
// The cells of a stock window's grid read as the window says (zero
// quantities blank, a margin in per cent), over the grid's column marks.

#include "DataGrid.h"
#include "GridColumnMarks.h"

#include <functional>

class ShownTextDelegate : public GridMarksDelegate {
public:
    using ShownText = std::function<QString(const QModelIndex& index, const QString& shown)>;
    ShownTextDelegate(DataGrid* grid, QObject* parent, ShownText text)
        : GridMarksDelegate(grid, &grid->marks(), parent), m_text(std::move(text))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        GridMarksDelegate::initStyleOption(o, i);
        o->text = m_text(i, o->text);
    }

private:
    ShownText m_text;
};
