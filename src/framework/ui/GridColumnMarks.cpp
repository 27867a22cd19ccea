#include "GridColumnMarks.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormSupport.h"
#include "MoneyRead.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOption>
#include <QTextLayout>
#include <optional>

void GridColumnMarks::SetColumnsReadOnly(const DataGrid* grid, const QStringList& fields, bool readOnly, bool others)
{
    QSet<QString> listed;
    for (const QString& f : fields)
        listed.insert(f.toLower());
    const int n = grid->model() ? grid->model()->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        const QString f = grid->fieldName(c).toLower();
        const bool inList = listed.contains(f);
        if (!inList && !others)
            continue;
        if (inList ? readOnly : !readOnly)
            m_readOnly.insert(f);
        else
            m_readOnly.remove(f);
    }
}

void GridColumnMarks::ShadeColumns(DataGrid* grid, const QStringList& fields)
{
    m_shaded.clear();
    for (const QString& f : fields)
        m_shaded.insert(f.toLower());
    grid->view()->viewport()->update();
}

GridMarksDelegate::GridMarksDelegate(const DataGrid* grid, const GridColumnMarks* marks, QObject* parent)
    : QStyledItemDelegate(parent), m_grid(grid), m_marks(marks)
{
}

namespace {

// Cells the style would draw as text and nothing else, and the current
// cell's focus frame round it (whether the text fits on one line is seen
// once it is laid out).
bool isPlainTextCell(const QStyleOptionViewItem& opt, const QStyle* style)
{
    using F = QStyleOptionViewItem;
    if (opt.features & (F::HasCheckIndicator | F::HasDecoration))
        return false;
    if (opt.state & QStyle::State_Editing)
        return false;
    // The frame stands round the whole cell only where the text's place is the whole cell.
    if ((opt.state & QStyle::State_HasFocus) && !opt.showDecorationSelected)
        return false;
    if (opt.direction != Qt::LeftToRight || opt.text.contains(QChar::LineSeparator) || opt.text.contains(u'\n'))
        return false;
    // A style sheet may style the items in ways only its own drawing knows.
    return qstrcmp(style->metaObject()->className(), "QStyleSheetStyle") != 0;
}

} // namespace

// The style lays a cell's text out three times (to place it, to elide it and
// to draw it), and a grid paints hundreds of cells at a time. A cell of one
// line of text is drawn here with one layout (two when it is cut short), the
// current one with its focus frame, where and as the style draws it; every
// other cell is left to the style.
void GridMarksDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_grid->coveredByFrozen(option.widget, index.column()))
        return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!isPlainTextCell(opt, style)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const bool wrap = opt.features & QStyleOptionViewItem::WrapText;
    QTextOption textOption;
    textOption.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    const auto layOut = [&](QTextLayout& layout) {
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        return line;
    };
    QTextLayout layout(opt.text, opt.font);
    // A text too wide is shown cut short, as the style cuts it.
    std::optional<QTextLayout> shortened;
    QPointF at;
    if (!opt.text.isEmpty()) {
        const QTextLine line = layOut(layout);
        const bool tooWide = line.naturalTextWidth() > textRect.width();
        // Wrapped where a second line has no room (a row of one line's
        // height, centred): the first line is shown cut short.
        const bool firstOfLines = line.textLength() < opt.text.size() && (opt.displayAlignment & Qt::AlignVCenter) &&
                                  2 * line.height() > textRect.height();
        if ((line.textLength() < opt.text.size() && !firstOfLines) ||
            ((tooWide || firstOfLines) && opt.textElideMode == Qt::ElideNone)) {
            // Wrapped, or laid past the cell's edge, by the style.
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        // A word wider than the cell stays on its line, cut short.
        if (tooWide || firstOfLines) {
            const QString shown = firstOfLines ? opt.text.left(line.textLength()) + QChar(0x2026) : opt.text;
            shortened.emplace(QFontMetrics(opt.font).elidedText(shown, opt.textElideMode, textRect.width()), opt.font);
            layOut(*shortened);
        }
        const QSize size(textRect.width(), int(line.height()));
        at = QPointF(textRect.x(), QStyle::alignedRect(opt.direction, opt.displayAlignment, size, textRect).top());
    }
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
        (shortened ? *shortened : layout).draw(painter, at);
    }
    if (opt.state & QStyle::State_HasFocus) {
        // As the style frames the current cell, over its text.
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(opt);
        frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        frame.backgroundColor =
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
    }
    painter->restore();
}

QWidget* GridMarksDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (m_marks->IsReadOnly(m_grid->fieldName(index.column())))
        return nullptr;
    // A number is typed as text and read as written: no spin box or key
    // filter turns what is typed into another number.
    if (numberKind(index) != CellNumber::None) {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        return line;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridMarksDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && numberKind(index) != CellNumber::None)
        line->setText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

GridMarksDelegate::CellNumber GridMarksDelegate::numberKind(const QModelIndex& index) const
{
    const auto* table = qobject_cast<const CachedTableModel*>(index.model());
    const QString field = m_grid->fieldName(index.column());
    if (!table)
        return CellNumber::None;
    // A count is one by its name: a column the query computes (ABS(Size1))
    // carries no type on every engine.
    if (m_marks->IsCount(field))
        return CellNumber::Count;
    return table->isNumberField(field) ? CellNumber::Amount : CellNumber::None;
}

void GridMarksDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QScopedValueRollback committing(m_committing, true);
    const CellNumber kind = numberKind(index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (kind != CellNumber::None && line) {
        const QString text = line->text();
        const QVariant before = index.data(Qt::EditRole);
        if (text == before.toString())
            return; // left as it was
        QString refusal;
        const bool read = kind == CellNumber::Count ? ReadCountText(text, &refusal).has_value()
                                                    : ReadMoneyText(text, &refusal).has_value();
        if (!read) {
            // The cell keeps what it held; told once the editor has gone, as
            // a change is handled (DataGrid::onFieldChanged).
            const QString label = QStringLiteral("第%1行").arg(index.row() + 1) + m_grid->columnTitle(index.column());
            QPointer<QAbstractItemView> view = qobject_cast<QAbstractItemView*>(
                editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr);
            if (!view)
                view = m_grid->view();
            const QPersistentModelIndex cell(index);
            QTimer::singleShot(0, this, [view, cell, label, refusal] { TellRefusedCell(view, cell, label, refusal); });
            return;
        }
        m_typed = {QPersistentModelIndex(index), before, text};
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridMarksDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_marks->IsShaded(m_grid->fieldName(index.column())))
        option->backgroundBrush = option->palette.button();
    const DataGridRowStyle row = m_grid->rowStyle(index.row());
    if (row.background.style() != Qt::NoBrush)
        option->backgroundBrush = row.background;
    if (row.text.isValid())
        option->palette.setColor(QPalette::Text, row.text);
}
