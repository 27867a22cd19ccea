#include "DataGrid.h"

#include "CachedTableModel.h"
#include "FormSupport.h"
#include "GridWidthFit.h"
#include "ModelColumnSums.h"

#include "Money.h"
#include "MoneyRead.h"
#include "Spreadsheet.h"
#include "SqlListModel.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>
#include <utility>

// ---------------------------------------------------------------- header

namespace {
// Sections' sizes from contents by title, font, style and model kind, shared
// by every grid: a new window's headers would shape the same titles again.
TextKeyMap<QSize>& sectionHints()
{
    static TextKeyMap<QSize> hints;
    return hints;
}
} // namespace

GroupHeaderView::GroupHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QStringList GroupHeaderView::parts(int logicalIndex) const
{
    if (!model())
        return {};
    return model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString().split(QLatin1Char('|'));
}

int GroupHeaderView::levels() const
{
    // Every section painted asks for it: worked out once per paint.
    if (m_paintLevels > 0)
        return m_paintLevels;
    int n = 1;
    if (!model())
        return n;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            n = std::max(n, int(model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().count(QLatin1Char('|'))) + 1);
    return n;
}

QString GroupHeaderView::levelText(int section, int level) const
{
    QStringList p = parts(section);
    if (level < 0 || level >= levels() || p.isEmpty())
        return QString();
    // A title with fewer levels shows its last part from its own level down.
    if (level >= int(p.size()) - 1)
        return p.last();
    return p[level];
}

QPair<int, int> GroupHeaderView::spanAt(int section, int level) const
{
    // Cells merge across neighbours whose levels 0..level are the same and
    // which have a deeper level of their own below.
    auto key = [&](int logical) {
        QStringList p = parts(logical);
        if (level >= int(p.size()) - 1)
            return QString();
        return QStringList(p.mid(0, level + 1)).join(QLatin1Char('|'));
    };
    const QString k = key(section);
    int v = visualIndex(section);
    int first = v, last = v;
    if (k.isEmpty())
        return {first, last};
    while (first > 0) {
        int l = logicalIndex(first - 1);
        if (isSectionHidden(l)) { --first; continue; }
        if (key(l) != k) break;
        --first;
    }
    while (last < count() - 1) {
        int l = logicalIndex(last + 1);
        if (isSectionHidden(l)) { ++last; continue; }
        if (key(l) != k) break;
        ++last;
    }
    return {first, last};
}

QSize GroupHeaderView::sizeHint() const
{
    // As the plain header works it out (the largest of the first and last
    // hundred shown sections), but each title measured once: the view asks
    // again after every section shown, hidden or retitled, and measuring
    // shapes the text each time.
    QSize s(0, 0);
    if (model()) {
        const int n = count();
        const QString measure = font().key() + QChar(1) + QString::number(quintptr(style()), 16) + QChar(1) +
                                QLatin1String(model()->metaObject()->className()) + QChar(1);
        auto take = [&](int logical) {
            // The sort indicator widens every section while it is shown.
            QString text = measure + model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
            if (isSortIndicatorShown())
                text += QChar(0);
            auto it = sectionHints().find(text);
            if (it == sectionHints().end())
                it = sectionHints().emplace(text, sectionSizeFromContents(logical)).first;
            s = s.expandedTo(it->second);
        };
        int i = 0;
        for (int checked = 0; checked < 100 && i < n; ++i)
            if (!isSectionHidden(i)) {
                take(i);
                ++checked;
            }
        for (int j = n - 1, checked = 0; j >= std::max(i, n - 100) && checked < 100; --j)
            if (!isSectionHidden(j)) {
                take(j);
                ++checked;
            }
    }
    const int line = fontMetrics().height() + 6;
    s.setHeight(std::max(s.height(), line * levels()));
    return s;
}

void GroupHeaderView::changeEvent(QEvent* e)
{
    // A style sheet can change what a style draws without a new style object.
    if (e->type() == QEvent::StyleChange)
        sectionHints().clear();
    QHeaderView::changeEvent(e);
}

// A row selected or made current would repaint every section of the
// header: the whole row lies under it.
void GroupHeaderView::currentChanged(const QModelIndex&, const QModelIndex&) {}

void GroupHeaderView::selectionChanged(const QItemSelection&, const QItemSelection&) {}

void GroupHeaderView::paintSection(QPainter* painter, const QRect& rect, int logical) const
{
    const int n = levels();
    const int lineH = rect.height() / n;
    for (int level = 0; level < n; ++level) {
        QRect cell(rect.left(), rect.top() + level * lineH, rect.width(),
                   level == n - 1 ? rect.height() - level * lineH : lineH);
        QString text = levelText(logical, level);
        // A title that ends above the bottom level takes the remaining height.
        QStringList p = parts(logical);
        if (level == int(p.size()) - 1 && level < n - 1)
            cell.setBottom(rect.bottom());
        else if (level > int(p.size()) - 1)
            continue;
        QPair<int, int> span = spanAt(logical, level);
        if (span.first != span.second) {
            int left = sectionViewportPosition(logicalIndex(span.first));
            int right = sectionViewportPosition(logicalIndex(span.second)) + sectionSize(logicalIndex(span.second));
            cell.setLeft(left);
            cell.setRight(right - 1);
        }
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = cell;
        opt.section = logical;
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        painter->save();
        painter->setClipRect(cell);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }
}

void GroupHeaderView::paintEvent(QPaintEvent* e)
{
    m_paintLevels = 0;
    m_paintLevels = levels();
    // Merged cells reach over neighbours: a part of a header of several
    // levels is painted whole next time. Only a part: asked for at every
    // paint, the header would paint again at every turn of the event loop.
    if (m_paintLevels > 1 && !(QRegion(viewport()->rect()) - e->region()).isEmpty())
        viewport()->update();
    QHeaderView::paintEvent(e);
    m_paintLevels = 0;
}

// ---------------------------------------------------------------- footer

class DataGridFooter : public QWidget {
public:
    explicit DataGridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid)
    {
        setFixedHeight(fontMetrics().height() + 8);
        // It fills itself: the window behind it is not painted for it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Repaints the cells whose text is no longer the one they show: a line
    // scanned into a bill changes two or three totals of a wide footer.
    void refresh()
    {
        for (int v = 0, n = m_grid->m_header->count(); v < n; ++v) {
            const int logical = m_grid->m_header->logicalIndex(v);
            if (m_shown.value(logical) != m_grid->m_footerTexts.value(logical))
                update(cellRect(logical));
        }
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), palette().window());
        QHeaderView* h = m_grid->m_header;
        for (int v = 0; v < h->count(); ++v) {
            int logical = h->logicalIndex(v);
            if (h->isSectionHidden(logical))
                continue;
            const QRect r = cellRect(logical);
            if (!e->region().intersects(r))
                continue;
            p.setPen(palette().mid().color());
            p.drawRect(r);
            // Texts as last worked out: totals come a moment after the rows.
            QString t = m_grid->m_footerTexts.value(logical);
            m_shown[logical] = t;
            if (t.isEmpty())
                continue;
            bool right = false;
            for (const DataGridColumn& c : m_grid->m_columns)
                if (m_grid->columnOfField(c.fieldName) == logical)
                    right = c.rightAligned || c.footerSum;
            p.setPen(palette().windowText().color());
            // A column held narrower than its text shows the cut: a total
            // losing its first digits would read as another figure.
            const QRect text = r.adjusted(3, 0, -3, 0);
            t = fontMetrics().elidedText(t, right ? Qt::ElideLeft : Qt::ElideRight, text.width());
            p.drawText(text, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), t);
        }
    }

private:
    QRect cellRect(int logical) const
    {
        const QTableView* view = m_grid->m_view;
        int x0 = view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0;
        x0 += view->frameWidth();
        const QHeaderView* h = m_grid->m_header;
        return QRect(x0 + h->sectionViewportPosition(logical), 0, h->sectionSize(logical), height() - 1);
    }

    DataGrid* m_grid;
    // The text each cell shows.
    QHash<int, QString> m_shown;
};

// ---------------------------------------------------------------- grid

namespace {

// Calls back when a watched widget is resized, shown or hidden: the frozen
// columns sit over the view, beside its row header, so both move them.
class GeometryWatcher : public QObject {
public:
    GeometryWatcher(QObject* parent, std::function<void()> onChange)
        : QObject(parent), m_onChange(std::move(onChange))
    {
    }
    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::Hide)
            m_onChange();
        return false;
    }

private:
    std::function<void()> m_onChange;
};

// Calls back when a widget gets a child (a view's viewport an editor).
class ChildWatcher : public QObject {
public:
    ChildWatcher(QObject* parent, std::function<void()> onAdded) : QObject(parent), m_onAdded(std::move(onAdded)) {}
    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded)
            m_onAdded();
        return false;
    }

private:
    std::function<void()> m_onAdded;
};

} // namespace

namespace {

// Moves a view's header sections with the header's signals held, so the view
// lays itself out once after the last move instead of after each one (a
// reset model starts from its own order, so a layout moves most columns).
class HeldMoves {
public:
    explicit HeldMoves(QTableView* view) : m_view(view) {}
    HeldMoves(const HeldMoves&) = delete;
    HeldMoves& operator=(const HeldMoves&) = delete;
    ~HeldMoves()
    {
        if (!m_blocker)
            return;
        m_blocker.reset();
        m_view->doItemsLayout();
    }
    void move(int from, int to)
    {
        if (from == to)
            return;
        if (!m_blocker)
            m_blocker.emplace(m_view->horizontalHeader());
        m_view->horizontalHeader()->moveSection(from, to);
    }
    bool moved() const { return m_blocker.has_value(); }

private:
    QTableView* m_view;
    std::optional<QSignalBlocker> m_blocker;
};

// Holds back the updates a widget asks of itself while it lives (Qt's own
// code that would repaint all of it where the caller knows what changed).
// setUpdatesEnabled() would repaint the whole widget when given back.
class HeldUpdates {
public:
    explicit HeldUpdates(QWidget* w) : m_widget(w), m_held(w && w->updatesEnabled())
    {
        if (m_held)
            m_widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    HeldUpdates(const HeldUpdates&) = delete;
    HeldUpdates& operator=(const HeldUpdates&) = delete;
    ~HeldUpdates()
    {
        if (m_held && m_widget)
            m_widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    }

private:
    QPointer<QWidget> m_widget;
    bool m_held;
};

// Row labels are row numbers: the width follows the widest number, measured
// once per digit count, where the plain header measures up to two hundred
// labels each time a row comes or goes (a bill filled line by line paid for
// every line already there). Rows inserted repaint the labels from the first
// of them down: the labels above keep their numbers, and the plain header
// repaints all of them for every row added.
class RowNumberHeader final : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        // As the table view's own row header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    void setModel(QAbstractItemModel* model) override
    {
        for (const QMetaObject::Connection& c : std::exchange(m_modelWatch, {}))
            disconnect(c);
        m_held.reset();
        QHeaderView::setModel(model);
        if (!model)
            return;
        // Around the header's own handling of the insert, which comes between.
        m_modelWatch = {connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                [this](const QModelIndex& parent) {
                                    if (!parent.isValid() && isVisible())
                                        m_held.emplace(viewport());
                                }),
                        connect(model, &QAbstractItemModel::rowsInserted, this,
                                [this](const QModelIndex& parent, int first, int last) {
                                    if (!m_held)
                                        return;
                                    m_held.reset();
                                    if (parent.isValid())
                                        return;
                                    const int top = std::max(0, sectionViewportPosition(first));
                                    // Rows added at the end leave the space below them empty.
                                    const int bottom = last == count() - 1
                                                           ? sectionViewportPosition(last) + sectionSize(last)
                                                           : viewport()->height();
                                    viewport()->update(QRect(0, top, viewport()->width(),
                                                             std::min(bottom, viewport()->height()) - top));
                                })};
    }

    QSize sizeHint() const override
    {
        // Nothing to measure, unless digits are reserved: the first row then
        // comes without widening the header (and moving every cell).
        if (count() == 0 && m_leastDigits <= 1)
            return QHeaderView::sizeHint();
        const int digits = std::max(m_leastDigits, int(QString::number(std::max(count(), 1)).size()));
        if (digits != m_digits || !m_hint.isValid()) {
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.text = QString(digits, QLatin1Char('9'));
            const QSize text = opt.fontMetrics.size(0, opt.text);
            m_hint = QSize(style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, text, this).width(),
                           defaultSectionSize());
            m_digits = digits;
        }
        return m_hint;
    }

    void setLeastDigits(int digits)
    {
        m_leastDigits = digits;
        m_hint = QSize();
        updateGeometry();
    }

private:
    int m_leastDigits = 1;
    mutable int m_digits = 0;
    mutable QSize m_hint;
    std::optional<HeldUpdates> m_held;
    QList<QMetaObject::Connection> m_modelWatch;
};

// A scroll bar that keeps its track, drawn once per look: a line scanned
// into a long bill moves and shortens the handle only, and the style draws a
// tall track in many strokes, each shared out among threads by the
// raster painter. A style that draws the bar whole paints it alone, not over
// the window, tab frame and grid frame behind it.
class GridScrollBar final : public QScrollBar {
public:
    GridScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

protected:
    bool event(QEvent* e) override
    {
        const bool done = QScrollBar::event(e);
        // Once the style has polished the bar (it may take the attribute
        // away), and again when the style changes.
        if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_OpaquePaintEvent, !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this));
        return done;
    }

    void paintEvent(QPaintEvent* e) override
    {
        // A pressed or hovered part, and a style sheet's bar, are the bar's own to draw.
        if (isSliderDown() || underMouse() || !testAttribute(Qt::WA_OpaquePaintEvent) ||
            qstrcmp(style()->metaObject()->className(), "QStyleSheetStyle") == 0) {
            QScrollBar::paintEvent(e);
            return;
        }
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        opt.activeSubControls = QStyle::SC_None;
        const Look look{size(),
                        devicePixelRatio(),
                        int(opt.state),
                        palette().cacheKey(),
                        style(),
                        opt.minimum == opt.maximum,
                        opt.sliderPosition == opt.minimum,
                        opt.sliderPosition == opt.maximum};
        if (!(look == m_look)) {
            QPixmap track(size() * look.ratio);
            track.setDevicePixelRatio(look.ratio);
            track.fill(palette().color(QPalette::Window));
            QPainter p(&track);
            opt.subControls = QStyle::SubControls(QStyle::SC_All & ~kOnTop);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
            m_track = track;
            m_look = look;
        }
        QPainter p(this);
        p.drawPixmap(0, 0, m_track);
        // In the style's order: the arrows overlap the handle at either end.
        // In bands: the raster painter shares a fill of more lines out among
        // threads, and for a handle that hand-over costs more than the fill.
        opt.subControls = kOnTop;
        for (int top = 0; top < height(); top += kBand) {
            p.setClipRect(QRect(0, top, width(), kBand));
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        }
    }

private:
    static constexpr int kBand = 64;
    static constexpr QStyle::SubControls kOnTop{QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarSubLine |
                                                QStyle::SC_ScrollBarAddLine};
    struct Look {
        QSize size;
        qreal ratio = 0;
        int state = 0;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool empty = false, atStart = false, atEnd = false;
        bool operator==(const Look&) const = default;
    };
    Look m_look;
    QPixmap m_track;
};

// The grid's lines drawn as one-pixel fills where the table view draws them:
// its pen sets a line a pixel at a time, and a screen of rows and columns
// costs it as much as the cells' text. Its own pen is NoPen here; another
// style given to it is drawn by the table view again.
// A changed line repaints that line, and lines added or taken away repaint
// from the first of them down: the table view repaints its whole viewport for
// any change wider than a cell and after every row it lays out, and a scanned
// line into a long bill would cost a screen of cells.
class GridTableView final : public QTableView {
public:
    explicit GridTableView(QWidget* parent) : QTableView(parent) { setGridStyle(Qt::NoPen); }

    // A delegate commits an Enter from the event loop, after the key has
    // gone on: a bill's Enter moves to the next cell (or starts the next
    // line) and so closes the editor first. An editor this view has let go
    // commits and closes nothing again.
    void commitData(QWidget* editor) override
    {
        if (!letGo(editor))
            QTableView::commitData(editor);
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (letGo(editor))
            return;
        QTableView::closeEditor(editor, hint);
        m_letGo.removeIf([](const QPointer<QWidget>& e) { return e.isNull(); });
        if (editor)
            m_letGo << editor;
    }

    // Bars set in place of the view's own lose the view's connections to
    // them: the rows fetched once the end is reached, the steps of a scroll.
    // They are made again, once each.
    void takeScrollBars(QScrollBar* vertical, QScrollBar* horizontal)
    {
        setVerticalScrollBar(vertical);
        setHorizontalScrollBar(horizontal);
        disconnect(vertical, &QScrollBar::valueChanged, this, &GridTableView::verticalScrollbarValueChanged);
        disconnect(vertical, &QScrollBar::actionTriggered, this, &GridTableView::verticalScrollbarAction);
        disconnect(horizontal, &QScrollBar::valueChanged, this, &GridTableView::horizontalScrollbarValueChanged);
        disconnect(horizontal, &QScrollBar::actionTriggered, this, &GridTableView::horizontalScrollbarAction);
        connect(vertical, &QScrollBar::valueChanged, this, &GridTableView::verticalScrollbarValueChanged);
        connect(vertical, &QScrollBar::actionTriggered, this, &GridTableView::verticalScrollbarAction);
        connect(horizontal, &QScrollBar::valueChanged, this, &GridTableView::horizontalScrollbarValueChanged);
        connect(horizontal, &QScrollBar::actionTriggered, this, &GridTableView::horizontalScrollbarAction);
    }

    void setModel(QAbstractItemModel* model) override
    {
        if (model == this->model())
            return;
        for (const QMetaObject::Connection& c : std::exchange(m_modelWatch, {}))
            disconnect(c);
        m_appendedFrom = -1;
        QTableView::setModel(model);
        if (!model)
            return;
        // Whatever else moves rows or columns lays the whole view out again.
        const auto relayout = [this] { m_appendedFrom = kRelayout; };
        m_modelWatch = {connect(model, &QAbstractItemModel::modelReset, this, relayout),
                        connect(model, &QAbstractItemModel::layoutChanged, this, relayout),
                        connect(model, &QAbstractItemModel::rowsMoved, this, relayout),
                        connect(model, &QAbstractItemModel::columnsInserted, this, relayout),
                        connect(model, &QAbstractItemModel::columnsRemoved, this, relayout),
                        connect(model, &QAbstractItemModel::columnsMoved, this, relayout)};
    }

    // The view lays its scroll bars out with its geometry, and again (a
    // queued call) when a bar's range changes, raising each bar's frame in
    // turn: the two swap places every time, and each raise repaints a frame
    // whole. A frame repaints here when it moved, resized, showed or hid; the
    // bars repaint themselves when their range or value changes.
    void updateGeometries() override
    {
        withBarFramesHeld([this] { QTableView::updateGeometries(); });
    }

    void doItemsLayout() override
    {
        const int from = std::exchange(m_appendedFrom, -1);
        const bool appended = std::exchange(m_onlyAppended, true);
        if (from < 0 || !model() || from > model()->rowCount()) {
            QTableView::doItemsLayout();
            return;
        }
        const int left = horizontalHeader()->offset();
        const int above = verticalHeader()->offset();
        m_rowsScrolled = 0;
        updateGeometries();
        // The view holds the row numbers' updates from rows taken away until
        // its layout has moved them, and gives them back, repainted, here.
        if (!verticalHeader()->updatesEnabled())
            verticalHeader()->setUpdatesEnabled(true);
        if (horizontalHeader()->offset() != left) {
            viewport()->update();
            return;
        }
        // At the end of a long grid the last row stands on the bottom edge,
        // between rows: the row numbers move when rows come, and the rows
        // with them. Where the scroll bar moved (rows taken away), the view
        // has moved the rows already.
        if (const int dy = above - verticalHeader()->offset() - m_rowsScrolled)
            viewport()->scroll(0, dy);
        // Rows taken from the end leave the space below the last one.
        const int rows = model()->rowCount();
        const int top = from < rows ? std::max(0, rowViewportPosition(from))
                        : from > 0 ? std::max(0, rowViewportPosition(from - 1) + rowHeight(from - 1))
                                   : 0;
        // Rows only added at the end move nothing below them: the empty
        // space under a short grid stays as it was.
        const int bottom = appended && from < rows ? rowViewportPosition(rows - 1) + rowHeight(rows - 1)
                                                   : viewport()->height();
        viewport()->update(QRect(0, top, viewport()->width(), std::min(bottom, viewport()->height()) - top));
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::MetaCall)
            return QTableView::event(e);
        bool done = false;
        withBarFramesHeld([&] { done = QTableView::event(e); });
        return done;
    }

    void rowsInserted(const QModelIndex& parent, int start, int end) override
    {
        QTableView::rowsInserted(parent, start, end);
        changedFrom(parent, start);
        if (parent.isValid() || end != model()->rowCount() - 1)
            m_onlyAppended = false;
    }

    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override
    {
        changedFrom(parent, start);
        m_onlyAppended = false;
        QTableView::rowsAboutToBeRemoved(parent, start, end);
    }

    void scrollContentsBy(int dx, int dy) override
    {
        const int above = verticalHeader()->offset();
        QTableView::scrollContentsBy(dx, dy);
        m_rowsScrolled += above - verticalHeader()->offset();
    }

    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override
    {
        if (topLeft == bottomRight || !topLeft.isValid() || topLeft.parent().isValid() ||
            bottomRight.row() - topLeft.row() >= kFewRows) {
            QTableView::dataChanged(topLeft, bottomRight, roles);
            return;
        }
        // Cell by cell: each repaints its own rectangle and refreshes its open editor.
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
            for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
                const QModelIndex cell = model()->index(r, c);
                QTableView::dataChanged(cell, cell, roles);
            }
    }

    void paintEvent(QPaintEvent* e) override
    {
        QTableView::paintEvent(e);
        if (!showGrid() || gridStyle() != Qt::NoPen || !model() || isRightToLeft())
            return;
        const QHeaderView* rows = verticalHeader();
        const QHeaderView* cols = horizontalHeader();
        const int lastX = cols->length() - cols->offset() - 1;
        const int lastY = rows->length() - rows->offset() - 1;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
        QPainter p(viewport());
        for (QRect area : e->region()) {
            // Lines end with the last row and column.
            area.setBottom(std::min(area.bottom(), lastY));
            area.setRight(std::min(area.right(), lastX));
            if (!area.isValid())
                continue;
            int left = cols->visualIndexAt(area.left());
            int right = cols->visualIndexAt(area.right());
            int top = rows->visualIndexAt(area.top());
            int bottom = rows->visualIndexAt(area.bottom());
            if (left == -1)
                left = 0;
            if (right == -1)
                right = cols->count() - 1;
            if (bottom == -1)
                bottom = rows->count() - 1;
            if (top == -1 || top > bottom)
                continue;
            for (int v = top; v <= bottom; ++v) {
                const int row = rows->logicalIndex(v);
                if (!rows->isSectionHidden(row))
                    p.fillRect(QRect(area.left(), rowViewportPosition(row) + rowHeight(row) - 1, area.width(), 1), color);
            }
            for (int h = left; h <= right; ++h) {
                const int col = cols->logicalIndex(h);
                if (!cols->isSectionHidden(col))
                    p.fillRect(QRect(columnViewportPosition(col) + columnWidth(col) - 1, area.top(), 1, area.height()), color);
            }
        }
    }

private:
    bool letGo(QWidget* editor) const { return editor && m_letGo.contains(editor); }

    void changedFrom(const QModelIndex& parent, int row)
    {
        if (parent.isValid())
            m_appendedFrom = kRelayout;
        else if (m_appendedFrom == -1 || (m_appendedFrom >= 0 && row < m_appendedFrom))
            m_appendedFrom = row;
    }

    void withBarFramesHeld(const std::function<void()>& layout)
    {
        QWidget* frames[] = {horizontalScrollBar()->parentWidget(), verticalScrollBar()->parentWidget()};
        std::pair<QRect, bool> was[2];
        std::optional<HeldUpdates> held[2];
        for (int i = 0; i < 2; ++i)
            if (frames[i] && frames[i] != this && frames[i]->parentWidget() == this) {
                was[i] = {frames[i]->geometry(), frames[i]->isVisible()};
                held[i].emplace(frames[i]);
            } else {
                frames[i] = nullptr;
            }
        layout();
        for (int i = 0; i < 2; ++i) {
            held[i].reset();
            if (frames[i] && was[i] != std::pair(frames[i]->geometry(), frames[i]->isVisible()))
                frames[i]->update();
        }
    }

    static constexpr int kFewRows = 8;
    // Rows added or taken away since the last layout start here; -1: none;
    // kRelayout: something else changed, the next layout repaints everything.
    static constexpr int kRelayout = -2;
    int m_appendedFrom = -1;
    // No row came between others or went since the last layout.
    bool m_onlyAppended = true;
    // How far the view itself has moved the rows in this layout.
    int m_rowsScrolled = 0;
    QList<QMetaObject::Connection> m_modelWatch;
    // Editors closed and not yet deleted.
    QList<QPointer<QWidget>> m_letGo;
};

} // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    auto* view = new GridTableView(this);
    m_view = view;
    m_view->setVerticalHeader(new RowNumberHeader(m_view));
    m_view->setObjectName(QStringLiteral("DBGrdData"));
    m_header = new GroupHeaderView(m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setAlternatingRowColors(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Cells stand from the top left: a viewport narrowed by the scroll bar
    // that comes with the rows that fill it shows them as they were, and one
    // widened paints only the strip it gained, not every cell again.
    m_view->viewport()->setAttribute(Qt::WA_StaticContents);
    view->takeScrollBars(new GridScrollBar(Qt::Vertical, view), new GridScrollBar(Qt::Horizontal, view));

    m_frozenView = new GridTableView(m_view);
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->verticalHeader()->hide();
    m_frozenView->setHorizontalHeader(new GroupHeaderView(m_frozenView));
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Its rows must stand level with the grid's beside them.
    m_frozenView->verticalHeader()->setMinimumSectionSize(m_view->verticalHeader()->minimumSectionSize());
    m_frozenView->verticalHeader()->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());
    connect(m_view->verticalHeader(), &QHeaderView::sectionResized, m_frozenView,
            [this](int row, int, int size) { m_frozenView->setRowHeight(row, size); });
    m_frozenView->hide();
    m_view->setItemDelegate(new GridMarksDelegate(this, &m_marks, this));
    m_frozenView->setItemDelegate(new GridMarksDelegate(this, &m_marks, this));

    m_footer = new DataGridFooter(this);
    m_sums = new ModelColumnSums(this);
    // Totals are worked out after the rows are painted, so a first screen
    // never waits for an aggregate over the whole list.
    m_footerTimer = new QTimer(this);
    m_footerTimer->setSingleShot(true);
    m_footerTimer->setInterval(0);
    connect(m_footerTimer, &QTimer::timeout, this, [this] {
        computeFooter(false);
        fitFooterTexts();
        m_footer->refresh();
    });

    new GridWidthFit(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view);
    lay->addWidget(m_footer);

    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int oldSize, int size) {
        if (GridWidthFit* fit = GridWidthFit::of(this))
            fit->resized(logical, oldSize, size);
        if (m_frozenView->isVisible())
            m_frozenView->setColumnWidth(logical, size);
        syncFrozen();
        m_footer->update();
    });
    connect(m_header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozenView->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozenView->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    // The footer's cells stand under the columns, right of the row numbers.
    auto* watcher = new GeometryWatcher(this, [this] {
        if (m_frozen > 0)
            syncFrozen();
        m_footer->update();
    });
    watcher->watch(m_view);
    watcher->watch(m_view->verticalHeader());

    m_ellipsis = new QToolButton(m_view->viewport());
    m_ellipsis->setObjectName(QStringLiteral("EllipsisButton"));
    m_ellipsis->setText(QStringLiteral("…"));
    m_ellipsis->setToolTip(QStringLiteral("..."));
    // The cell keeps the focus: typing still goes to the grid.
    m_ellipsis->setFocusPolicy(Qt::NoFocus);
    m_ellipsis->hide();
    connect(m_ellipsis, &QToolButton::clicked, this, &DataGrid::ellipsisClick);
    // Placed again once the view has laid out what moved it, and above an
    // editor that opens in its cell.
    m_ellipsisTimer = new QTimer(this);
    m_ellipsisTimer->setSingleShot(true);
    m_ellipsisTimer->setInterval(0);
    connect(m_ellipsisTimer, &QTimer::timeout, this, &DataGrid::placeEllipsis);
    auto later = [this] { placeEllipsisLater(); };
    for (QTableView* v : {m_view, m_frozenView}) {
        connect(v->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::placeEllipsis);
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::placeEllipsis);
        connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, later);
        connect(v->horizontalHeader(), &QHeaderView::sectionMoved, this, later);
        connect(v->verticalHeader(), &QHeaderView::sectionResized, this, later);
    }
    auto* opened = new ChildWatcher(this, later);
    opened->watch(m_view->viewport());
    opened->watch(m_frozenView->viewport());
    auto* moved = new GeometryWatcher(this, later);
    moved->watch(m_view->viewport());
    moved->watch(m_frozenView);
}

void DataGrid::setEllipsisColumns(const QStringList& fields)
{
    m_ellipsisFields.clear();
    for (const QString& f : fields)
        m_ellipsisFields.insert(f.trimmed().toLower());
    placeEllipsis();
}

void DataGrid::placeEllipsisLater()
{
    if (!m_ellipsisFields.isEmpty())
        m_ellipsisTimer->start();
}

void DataGrid::placeEllipsis()
{
    const QModelIndex cell = m_view->currentIndex();
    const int column = cell.isValid() ? cell.column() : -1;
    if (column < 0 || m_ellipsisFields.isEmpty() || m_view->isColumnHidden(column) || m_view->isRowHidden(cell.row()) ||
        !hasEllipsis(fieldName(column))) {
        m_ellipsis->hide();
        return;
    }
    QTableView* shown = coveredByFrozen(m_view, column) ? m_frozenView : m_view;
    if (m_ellipsis->parentWidget() != shown->viewport())
        m_ellipsis->setParent(shown->viewport());
    const QRect rect = shown->visualRect(cell);
    if (!rect.isValid() || !shown->viewport()->rect().intersects(rect)) {
        m_ellipsis->hide();
        return;
    }
    const int side = std::min(rect.height(), rect.width());
    m_ellipsis->setGeometry(rect.right() + 1 - side, rect.top(), side, rect.height());
    m_ellipsis->show();
    m_ellipsis->raise();
}

void DataGrid::ellipsisClick()
{
    const QModelIndex cell = m_view->currentIndex();
    if (!cell.isValid())
        return;
    const QString field = fieldName(cell.column());
    // An editor open in the cell hands its text over and goes first: the
    // picked value must not be overwritten by it afterwards.
    for (QTableView* v : {m_view, m_frozenView})
        if (QWidget* editor = v->indexWidget(cell)) {
            QMetaObject::invokeMethod(v, "commitData", Q_ARG(QWidget*, editor));
            QMetaObject::invokeMethod(v, "closeEditor", Q_ARG(QWidget*, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    emit ellipsisClicked(cell.row(), field);
}

void DataGrid::setModel(QAbstractItemModel* model)
{
    // Before the grid's own watch of the model, so the sums have taken a
    // change in when the footer reads them.
    m_sums->setModel(qobject_cast<SqlListModel*>(model) ? nullptr : model);
    m_view->setModel(model);
    // The frozen part follows the model only while it shows columns: most
    // grids freeze none, and a second view over a wide model costs its header.
    m_frozenView->setModel(nullptr);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { emit currentRowChanged(cur.row()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::placeEllipsis);
    fieldsChanged();
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::placeEllipsisLater);
        connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::placeEllipsisLater);
        connect(model, &QAbstractItemModel::rowsInserted, this, &DataGrid::placeEllipsisLater);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::placeEllipsisLater);
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::fieldsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::fieldsChanged);
        connect(model, &QAbstractItemModel::columnsInserted, this, &DataGrid::fieldsChanged);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &DataGrid::fieldsChanged);
        connect(model, &QAbstractItemModel::columnsMoved, this, &DataGrid::fieldsChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
            if (o == Qt::Horizontal)
                fieldsChanged();
        });
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::recalcFooter);
        if (GridWidthFit* fit = GridWidthFit::of(this))
            fit->watch(model);
        // The kept sums follow these by themselves; the texts are made again.
        connect(model, &QAbstractItemModel::rowsInserted, this, &DataGrid::footerChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::footerChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, &DataGrid::footerChanged);
        if (auto* cached = qobject_cast<CachedTableModel*>(model))
            connect(cached, &CachedTableModel::totalsArrived, this, &DataGrid::footerChanged);
    }
    if (!m_columns.isEmpty())
        setColumns(m_columns);
    syncFrozen();
    recalcFooter();
}

void DataGrid::reserveRowNumberDigits(int digits)
{
    if (auto* rows = dynamic_cast<RowNumberHeader*>(m_view->verticalHeader()))
        rows->setLeastDigits(std::max(1, digits));
}

QAbstractItemModel* DataGrid::model() const
{
    return m_view->model();
}

void DataGrid::loadFields() const
{
    m_fields.clear();
    m_fieldColumn.clear();
    m_fieldColumnLower.clear();
    if (QAbstractItemModel* m = model())
        for (int c = 0; c < m->columnCount(); ++c) {
            QString f = m->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
            m_fields << (f.isEmpty() ? m->headerData(c, Qt::Horizontal, Qt::EditRole).toString() : f);
        }
    // The first column of a name wins.
    for (int c = int(m_fields.size()) - 1; c >= 0; --c) {
        m_fieldColumn[m_fields[c]] = c;
        m_fieldColumnLower[m_fields[c].toLower()] = c;
    }
    m_fieldsValid = true;
}

QString DataGrid::fieldName(int modelColumn) const
{
    if (!m_fieldsValid)
        loadFields();
    return m_fields.value(modelColumn);
}

void DataGrid::setRowStyle(DataGridRowStyleFn style)
{
    m_rowStyle = std::move(style);
    m_view->viewport()->update();
    m_frozenView->viewport()->update();
}

DataGridRowStyle DataGrid::rowStyle(int row) const
{
    if (!m_rowStyle || !m_view->model() || row < 0 || row >= m_view->model()->rowCount())
        return {};
    return m_rowStyle(m_view->model(), row);
}

int DataGrid::columnOfField(const QString& fieldName) const
{
    if (!m_fieldsValid)
        loadFields();
    const auto exact = m_fieldColumn.constFind(fieldName);
    if (exact != m_fieldColumn.constEnd())
        return *exact;
    return m_fieldColumnLower.value(fieldName.toLower(), -1);
}

void DataGrid::setColumns(const QList<DataGridColumn>& columns)
{
    m_columns = columns;
    QAbstractItemModel* m = model();
    if (!m)
        return;
    // Every column found before the first header changes: each change drops
    // the grid's field map, and finding the next column would rebuild it.
    QList<int> found;
    for (const DataGridColumn& c : columns)
        found << columnOfField(c.fieldName);
    QList<int> order;
    QSet<int> shown;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const DataGridColumn& c = columns[i];
        const int mc = found[i];
        if (mc < 0)
            continue;
        // The field name stays reachable after the title replaces the header
        // text. A layout given again changes no header: each change makes
        // the view measure its header anew.
        if (m->headerData(mc, Qt::Horizontal, Qt::UserRole).toString() != c.fieldName)
            m->setHeaderData(mc, Qt::Horizontal, c.fieldName, Qt::UserRole);
        if (m->headerData(mc, Qt::Horizontal, Qt::DisplayRole).toString() != c.title)
            m->setHeaderData(mc, Qt::Horizontal, c.title, Qt::DisplayRole);
        const bool hidden = !c.visible || c.width <= 0;
        const GridWidthFit::Own own(this);
        if (m_view->isColumnHidden(mc) != hidden)
            m_view->setColumnHidden(mc, hidden);
        if (c.width > 0)
            m_view->setColumnWidth(mc, c.width);
        order << mc;
        shown.insert(mc);
    }
    for (int c = 0; c < m->columnCount(); ++c)
        if (!shown.contains(c) && !m_view->isColumnHidden(c))
            m_view->setColumnHidden(c, true);
    // Visual order follows the layout.
    {
        HeldMoves moves(m_view);
        for (int i = 0; i < order.size(); ++i)
            moves.move(m_header->visualIndex(order[i]), i);
    }
    // Alignment and which columns show.
    m_footer->update();
    m_header->updateGeometry();
    syncFrozen();
    recalcFooter();
    placeEllipsisLater();
    if (GridWidthFit* fit = GridWidthFit::of(this))
        fit->schedule();
}

void DataGrid::setColumnWidth(int modelColumn, int width)
{
    if (GridWidthFit* fit = GridWidthFit::of(this))
        fit->hold(modelColumn);
    m_view->setColumnWidth(modelColumn, width);
}

void DataGrid::setFrozenColumns(int count)
{
    m_frozen = std::max(0, count);
    syncFrozen();
}

bool DataGrid::coveredByFrozen(const QWidget* view, int modelColumn) const
{
    // The frozen part spans the frozen columns' width from the grid's left
    // edge, and the grid's own frozen columns never stand right of that.
    return m_frozen > 0 && view == m_view && m_frozenView->isVisible() && m_header->visualIndex(modelColumn) < m_frozen;
}

void DataGrid::syncFrozen()
{
    QAbstractItemModel* m = model();
    if (!m || m_frozen <= 0) {
        m_frozenView->hide();
        return;
    }
    if (m_frozenView->model() != m) {
        m_frozenView->setModel(m);
        m_frozenView->setSelectionModel(m_view->selectionModel());
        const int standard = m_view->verticalHeader()->defaultSectionSize();
        for (int r = 0; r < m->rowCount(); ++r)
            if (const int h = m_view->rowHeight(r); h != standard)
                m_frozenView->setRowHeight(r, h);
    }
    int width = 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        int v = m_header->visualIndex(c);
        bool frozen = v < m_frozen && !m_view->isColumnHidden(c);
        if (m_frozenView->isColumnHidden(c) == frozen)
            m_frozenView->setColumnHidden(c, !frozen);
        if (frozen) {
            if (m_frozenView->columnWidth(c) != m_view->columnWidth(c))
                m_frozenView->setColumnWidth(c, m_view->columnWidth(c));
            width += m_view->columnWidth(c);
        }
    }
    {
        auto* fh = m_frozenView->horizontalHeader();
        HeldMoves moves(m_frozenView);
        for (int c = 0; c < m->columnCount(); ++c)
            moves.move(fh->visualIndex(c), m_header->visualIndex(c));
    }
    int x = m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0;
    m_frozenView->horizontalHeader()->setFixedHeight(m_header->height());
    m_frozenView->setGeometry(m_view->frameWidth() + x, m_view->frameWidth(), width + 1,
                              m_view->viewport()->height() + m_header->height());
    m_frozenView->show();
    m_frozenView->raise();
}

void DataGrid::recalcFooter()
{
    m_sums->invalidate();
    footerChanged();
}

void DataGrid::footerChanged()
{
    m_footerDirty = true;
    m_footerTimer->start();
}

namespace {
// A fixed text wins over the count unless it holds the count's place ("%1").
bool countsRows(const DataGridColumn& c)
{
    return c.footerCount && (c.footerText.isEmpty() || c.footerText.contains(QLatin1String("%1")));
}
} // namespace

void DataGrid::computeFooter(bool wait) const
{
    if (!m_footerDirty)
        return;
    m_footerDirty = false;
    m_footerTexts.clear();
    QAbstractItemModel* m = model();
    if (!m)
        return;
    auto* list = qobject_cast<SqlListModel*>(m);
    QList<int> sumColumns;
    bool wantsCount = false;
    for (const DataGridColumn& c : m_columns) {
        const int mc = columnOfField(c.fieldName);
        if (mc < 0)
            continue;
        if (countsRows(c))
            wantsCount = true;
        else if (c.footerText.isEmpty() && c.footerSum)
            sumColumns << mc;
    }
    // A closed list has no rows to add up.
    if ((sumColumns.isEmpty() && !wantsCount) || (list && list->statement().isEmpty()))
        list = nullptr;
    ListTotals paged;
    const ListTotals* totals = list ? &list->totals(sumColumns) : nullptr;
    // An editable list that has not read every row yet sums in SQL as well.
    auto* cached = qobject_cast<CachedTableModel*>(m);
    if (cached && !cached->fetchedAll() && (wantsCount || !sumColumns.isEmpty())) {
        if (wait) {
            paged = cached->totals(sumColumns);
        } else if (const std::optional<ListTotals> soon = cached->totalsSoon(sumColumns)) {
            paged = *soon;
        } else {
            // Shown when the aggregate arrives; a reader meanwhile waits for it.
            m_footerDirty = true;
            paged.ok = false;
        }
        totals = &paged;
    }
    if (totals && !totals->ok)
        return; // the aggregate failed (and was reported): nothing to show
    const qint64 rows = totals ? totals->rows : m->rowCount();
    for (const DataGridColumn& c : m_columns) {
        const int mc = columnOfField(c.fieldName);
        if (mc < 0)
            continue;
        if (countsRows(c))
            m_footerTexts[mc] = c.footerText.isEmpty() ? QString::number(rows) : c.footerText.arg(rows);
        else if (!c.footerText.isEmpty())
            m_footerTexts[mc] = c.footerText;
        else if (c.footerSum) {
            Money sum;
            if (totals) {
                sum = totals->sums.value(mc);
            } else {
                m_sums->setColumns(sumColumns);
                sum = m_sums->sum(mc);
            }
            m_footerTexts[mc] = sum.toString(c.decimals);
        }
    }
}

void DataGrid::fitFooterTexts()
{
    if (m_footer->isHidden())
        return;
    const QFontMetrics fm = m_footer->fontMetrics();
    for (auto it = m_footerTexts.cbegin(); it != m_footerTexts.cend(); ++it) {
        const int column = it.key();
        if (it.value().isEmpty() || m_view->isColumnHidden(column) || ColumnWidthHeld(this, column))
            continue;
        const int need = fm.horizontalAdvance(it.value()) + GridWidthFit::FooterMargin;
        if (need > m_view->columnWidth(column)) {
            // With room for two more digits: a total growing line by line
            // widens its column (and moves the others) once, not at each power of ten.
            const GridWidthFit::Own own(this);
            m_view->setColumnWidth(column, std::min(need + fm.horizontalAdvance(QStringLiteral("00")), GridWidthFit::Cap));
        }
    }
}

QString DataGrid::footerText(int modelColumn) const
{
    computeFooter();
    return m_footerTexts.value(modelColumn);
}

bool DataGrid::footerVisible() const
{
    return !m_footer->isHidden();
}

void DataGrid::setFooterVisible(bool on)
{
    m_footer->setVisible(on);
}

// ---------------------------------------------------------------- shared helpers

void DataGrid::setColumnsReadOnly(const QStringList& fields, bool readOnly, bool others)
{
    m_marks.SetColumnsReadOnly(this, fields, readOnly, others);
}

void DataGrid::autoFitColumns(int sampleRows)
{
    QAbstractItemModel* m = model();
    if (!m)
        return;
    const QFontMetrics fm(m_view->font());
    const int rows = qMin(sampleRows, m->rowCount());
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        int w = fm.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + 4;
        for (int r = 0; r < rows; ++r)
            w = qMax(w, fm.horizontalAdvance(m->index(r, c).data().toString()) + 4);
        setColumnWidth(c, w);
    }
}

QList<int> DataGrid::visibleColumns() const
{
    QList<int> out;
    for (int v = 0; v < m_header->count(); ++v) {
        const int c = m_header->logicalIndex(v);
        if (!m_view->isColumnHidden(c))
            out << c;
    }
    return out;
}

QString DataGrid::footerValue(const QString& field, const QString& whenEmpty) const
{
    for (const DataGridColumn& c : m_columns) {
        if (c.fieldName.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        const int mc = columnOfField(c.fieldName);
        if (mc < 0)
            continue;
        const QString t = footerText(mc).trimmed();
        return t.isEmpty() ? whenEmpty : t;
    }
    return QString();
}

void DataGrid::setFooterText(int columnIndex, const QString& text)
{
    if (columnIndex < 0 || columnIndex >= m_columns.size())
        return;
    DataGridColumn& c = m_columns[columnIndex];
    c.footerText = text;
    c.footerSum = false;
    c.footerCount = false;
    footerChanged();
}

SheetExport DataGrid::sheet(const QList<int>& modelColumns, const QString& title) const
{
    SheetExport s = SheetFromModel(model(), modelColumns);
    s.title = title;
    s.fontSize = font().pointSize() > 0 ? font().pointSize() + 1 : 10;
    bool anyFooter = false;
    for (int c : modelColumns) {
        const QString f = footerText(c);
        anyFooter = anyFooter || !f.isEmpty();
        s.footer << f;
    }
    if (!anyFooter)
        s.footer.clear();
    return s;
}

const GridMarksDelegate* DataGrid::committingDelegate() const
{
    for (const QTableView* v : {m_view, m_frozenView})
        if (const auto* d = dynamic_cast<const GridMarksDelegate*>(v->itemDelegate()); d && d->committing())
            return d;
    return nullptr;
}

bool DataGrid::editorCommitting() const
{
    return committingDelegate() != nullptr;
}

QString DataGrid::columnTitle(int modelColumn) const
{
    const QString field = fieldName(modelColumn);
    for (const DataGridColumn& c : m_columns)
        if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0 && !c.title.isEmpty())
            return QString(c.title).replace(QLatin1Char('|'), QLatin1Char('/'));
    if (model()) {
        const QString shown = model()->headerData(modelColumn, Qt::Horizontal, Qt::DisplayRole).toString();
        if (!shown.isEmpty())
            return shown;
    }
    return field;
}

void DataGrid::onFieldChanged(CachedTableModel* model, QObject* context,
                              std::function<void(int row, const QString& field)> handler)
{
    connect(model, &CachedTableModel::fieldChanged, context, [this, model, context, handler](int row, const QString& field) {
        const GridMarksDelegate* editor = committingDelegate();
        if (!editor) {
            handler(row, field);
            return;
        }
        const QPersistentModelIndex at = model->index(row, 0);
        const GridMarksDelegate::Typed typed = editor->lastTyped();
        QTimer::singleShot(0, context, [this, model, at, field, handler, typed] {
            if (!at.isValid())
                return;
            try {
                handler(at.row(), field);
            } catch (const std::overflow_error&) {
                // What was typed takes the line beyond what an amount holds:
                // the cell as it was, its line worked out again, the user told.
                if (typed.cell.row() != at.row() || fieldName(typed.cell.column()).compare(field, Qt::CaseInsensitive))
                    throw;
                {
                    CachedTableModel::Suspend quiet(*model);
                    model->setValue(at.row(), field, typed.before);
                }
                handler(at.row(), field);
                TellRefusedCell(m_view, typed.cell,
                                QStringLiteral("第%1行").arg(at.row() + 1) + columnTitle(typed.cell.column()),
                                OutOfRangeRefusal(typed.text));
            }
        });
    });
}
