#pragma once
// Checks of a shown window, as a user first sees it. Each returns its
// offenders, one line each naming the widget ("lblEmail (QLabel "E_Mail")
// crosses the edge of frame ..."); the walk puts the window's name in front.
// Header only: the grid check knows the data grid's multi-level header.

#include "DataGrid.h"
#include "FormSupport.h"
#include "ZEdit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace WindowChecks {

// The fields of the grid's shown columns, in grid order.
inline QStringList ShownGridFields(const DataGrid* grid)
{
    QStringList shown;
    for (const DataGridColumn& c : grid->columns())
        if (c.visible)
            shown << c.fieldName;
    return shown;
}

// How an offender is named: its object name when it has one, its class, and
// the text it shows.
inline QString WidgetName(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    else if (auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text().isEmpty() ? e->placeholderText() : e->text();
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    text = text.simplified();
    if (text.size() > 24)
        text = text.left(24) + QStringLiteral("…");
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                                            QString::fromLatin1(w->metaObject()->className()));
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text);
    return name;
}

inline QString SizeText(const QSize& s)
{
    return QStringLiteral("%1×%2").arg(s.width()).arg(s.height());
}

// Widgets a control draws itself (a combo box's edit, a view's editors, a
// spin box's line) or that move on their own (tool and menu bars fold what
// does not fit) are the control's business, not the window's.
inline bool InsideOwnedPart(const QWidget* w, const QWidget* window)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QToolBar*>(p) ||
            qobject_cast<const QMenuBar*>(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QStatusBar*>(p))
            return true;
    return false;
}

// The controls a user reads or types in.
inline bool IsReadableControl(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().trimmed().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w) || qobject_cast<const QPushButton*>(w);
}

// A control whose text needs more room than it has.
inline bool TextCut(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (!l->pixmap().isNull() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
            return false;
        if (l->wordWrap())
            return l->heightForWidth(l->width()) > l->height();
        const QSize need = l->sizeHint();
        return need.width() > l->width() || need.height() > l->height() + 2;
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QPushButton*>(w))
        return static_cast<const QAbstractButton*>(w)->sizeHint().width() > w->width();
    return false;
}

// The window's first size fits the screen and shows its whole layout.
inline QStringList FitsScreen(QWidget* window)
{
    QStringList out;
    if (window->isWindow()) {
        const QScreen* screen = window->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
        const QRect frame = window->frameGeometry();
        if (frame.width() > area.width() || frame.height() > area.height())
            out << QStringLiteral("window: first size %1 is larger than the screen %2")
                       .arg(SizeText(frame.size()), SizeText(area.size()));
    }
    const QSize need = window->minimumSizeHint();
    if (need.isValid() && (window->width() < need.width() || window->height() < need.height()))
        out << QStringLiteral("window: first size %1 is smaller than its content %2")
                   .arg(SizeText(window->size()), SizeText(need));
    return out;
}

// Widths a header section needs for its caption. The data grid's header
// draws each level of a "|" title on its own; a level shared with neighbours
// spreads over them and is not this column's.
inline QList<QPair<QString, int>> CaptionNeeds(const QHeaderView* header, int logical)
{
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QList<QPair<QString, int>> needs;
    if (auto* group = qobject_cast<const GroupHeaderView*>(header)) {
        const int visual = header->visualIndex(logical);
        for (int level = 0; level < group->levels(); ++level) {
            const QString text = group->levelText(logical, level);
            const QPair<int, int> span = group->spanAt(logical, level);
            if (!text.isEmpty() && span.first == visual && span.second == visual)
                needs << qMakePair(text, header->fontMetrics().horizontalAdvance(text) + margin);
        }
        return needs;
    }
    const QString text = header->model()->headerData(logical, header->orientation()).toString();
    if (!text.isEmpty())
        needs << qMakePair(text, header->sectionSizeHint(logical));
    return needs;
}

// No shown column of a grid is narrower than its caption or than the widest
// value of the rows on screen.
inline QStringList GridColumnsReadable(QWidget* window)
{
    QStringList out;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model() || InsideOwnedPart(view, window))
            continue;
        QHeaderView* header = nullptr;
        if (auto* table = qobject_cast<QTableView*>(view))
            header = table->horizontalHeader();
        else if (auto* tree = qobject_cast<QTreeView*>(view))
            header = tree->header();
        if (!header)
            continue;
        const QString grid = WidgetName(view->parentWidget() && qobject_cast<DataGrid*>(view->parentWidget())
                                            ? view->parentWidget()
                                            : view);
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const int width = header->sectionSize(c);
            QString caption;
            for (const auto& [text, need] : CaptionNeeds(header, c)) {
                caption = text;
                if (header->isVisible() && width < need)
                    out << QStringLiteral("%1: column \"%2\" is %3 px wide, its caption needs %4")
                               .arg(grid, text)
                               .arg(width)
                               .arg(need);
            }
            const int valueNeed = view->sizeHintForColumn(c);
            if (width < valueNeed)
                out << QStringLiteral("%1: column \"%2\" is %3 px wide, its widest value needs %4")
                           .arg(grid, caption.isEmpty() ? QString::number(c) : caption)
                           .arg(width)
                           .arg(valueNeed);
        }
    }
    return out;
}

// No shown label or edit is cut off by a box it sits in, cut short itself, or
// drawn over another one or over the edge of a frame beside it.
inline QStringList ControlsUnclipped(QWidget* window)
{
    QStringList out;
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !IsReadableControl(w) || InsideOwnedPart(w, window))
            continue;
        controls << w;
        // Cut by a box it sits in (as far as the first scrolling area, which
        // shows the rest on demand).
        QRect r = w->rect();
        for (QWidget* p = w; p != window; p = p->parentWidget()) {
            r.translate(p->pos());
            QWidget* box = p->parentWidget();
            if (!box)
                break;
            if (box->parentWidget() && qobject_cast<QAbstractScrollArea*>(box->parentWidget()))
                break;
            if (!box->rect().contains(r)) {
                out << QStringLiteral("%1 is cut off by %2").arg(WidgetName(w), box == window ? QStringLiteral("the window")
                                                                                            : WidgetName(box));
                break;
            }
        }
        if (TextCut(w))
            out << QStringLiteral("%1 shows its text cut short (%2 of %3)")
                       .arg(WidgetName(w), SizeText(w->size()), SizeText(w->sizeHint()));
    }
    // Overlaps among siblings: two controls, or a control over a frame's edge.
    for (QWidget* w : controls) {
        QWidget* parent = w->parentWidget();
        for (QObject* o : parent->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == w || !other->isVisible() || other->isWindow() || InsideOwnedPart(other, window))
                continue;
            if (!w->geometry().intersects(other->geometry()))
                continue;
            if (controls.contains(other)) {
                if (controls.indexOf(other) > controls.indexOf(w))
                    out << QStringLiteral("%1 overlaps %2").arg(WidgetName(w), WidgetName(other));
            } else if (qobject_cast<QFrame*>(other) || qobject_cast<QGroupBox*>(other)) {
                if (!other->geometry().contains(w->geometry()))
                    out << QStringLiteral("%1 crosses the edge of %2").arg(WidgetName(w), WidgetName(other));
            }
        }
    }
    return out;
}

// The first look: window size, grid columns, labels and edits.
inline QStringList ReadableOnFirstOpen(QWidget* window)
{
    return FitsScreen(window) + GridColumnsReadable(window) + ControlsUnclipped(window);
}

// A child of the main window stands in front once opened: it is the active
// one of its area.
inline QStringList ActiveAfterOpening(QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub || !sub->mdiArea())
        return {};
    if (sub->mdiArea()->activeSubWindow() == sub)
        return {};
    const QMdiSubWindow* active = sub->mdiArea()->activeSubWindow();
    return {QStringLiteral("window: not the active child after opening (active: %1)")
                .arg(active && active->widget() ? active->widget()->windowTitle() : QStringLiteral("none"))};
}

// Text a Chinese user cannot read: Latin words and no Chinese at all
// ("Code", "LocateID", "ChkSize1"). Size captions (S, M, XL, XXL), key
// names and short marks pass.
inline bool EnglishText(const QString& text)
{
    static const QStringList allowed{"ctrl", "shift", "alt", "enter", "esc", "tab", "del", "ins", "home", "end",
                                     "pgup", "pgdn", "space", "excel", "pdf", "ean", "vip", "pos", "sql", "http",
                                     "www", "com", "mail", "email", "e_mail", "ok"};
    QString word;
    bool english = false;
    auto endWord = [&] {
        const QString w = word.toLower();
        word.clear();
        if (w.size() < 3 || allowed.contains(w))
            return;
        static const QRegularExpression size(QStringLiteral("^x*[sml]$|^\\d*x*l$"));
        if (!size.match(w).hasMatch())
            english = true;
    };
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF))
            return false; // Chinese in it: a mixed caption ("Ctrl+F 查找") is read
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
            word += c;
        else
            endWord();
    }
    endWord();
    return english;
}

// The window's title, captions, tabs and grid titles are Chinese.
inline QStringList ChineseTexts(QWidget* window)
{
    QStringList out;
    if (window->isWindow() || qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        if (EnglishText(window->windowTitle()))
            out << QStringLiteral("window: title \"%1\" is English").arg(window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QStringList texts;
        if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            texts << g->title();
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            for (int c = 0; c < h->count(); ++c)
                if (!h->isSectionHidden(c))
                    texts << h->model()->headerData(c, Qt::Horizontal).toString();
        }
        for (const QString& text : texts)
            if (!Qt::mightBeRichText(text) && EnglishText(text))
                out << QStringLiteral("%1: \"%2\" is English").arg(WidgetName(w), text.simplified());
    }
    return out;
}

// Keys typed as a window opens go to a field that takes them: the first
// focus is not on a read-only text while the window has a field to type in,
// where the keys would be lost without a word.
inline QStringList TypingStartsInAnEditableField(QWidget* window)
{
    // The fields that take typed text (line, text and spin boxes) all carry
    // the readOnly property.
    const auto readOnly = [](const QWidget* w) { return w->property("readOnly").toBool(); };
    const auto typesText = [](const QWidget* w) { return w->property("readOnly").isValid(); };
    QWidget* focus = window->focusWidget();
    if (!focus || !readOnly(focus) || InsideOwnedPart(focus, window))
        return {};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (typesText(w) && w->isVisible() && w->isEnabled() && !readOnly(w) && !InsideOwnedPart(w, window))
            return {QStringLiteral("%1 has the first focus but is read-only; %2 takes typing")
                        .arg(WidgetName(focus), WidgetName(w))};
    }
    return {};
}

// A box that refuses a typed number names itself in the refusal by the
// caption beside it (its label's buddy, or its accessible name), never by
// the control's name, which tells the user nothing.
inline QStringList NumberBoxesKnownByCaption(QWidget* window)
{
    QStringList out;
    for (TZEditBase* e : window->findChildren<TZEditBase*>()) {
        if (!e->isVisible() || e->isReadOnly() || InsideOwnedPart(e, window))
            continue;
        if (e->ZARNEditMask() == emChar || e->ZARNEditMask() == emNone)
            continue;
        if (BoxCaption(e) == e->objectName())
            out << QStringLiteral("%1 refuses a typed number under its control's name").arg(WidgetName(e));
    }
    return out;
}

// A button shows what it does: a caption or a picture.
inline QStringList CaptionedButtons(QWidget* window)
{
    QStringList out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || InsideOwnedPart(b, window) || !b->text().trimmed().isEmpty() || !b->icon().isNull())
            continue;
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->arrowType() != Qt::NoArrow)
            continue; // an arrow says it

        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            continue; // a tick beside its label
        out << QStringLiteral("%1 shows no caption").arg(WidgetName(b));
    }
    return out;
}

// A shortcut on an action that is not shown does nothing: Qt only fires the
// shortcuts of visible actions.
inline QStringList NoInvisibleShortcuts(QWidget* window)
{
    QStringList out;
    QList<QAction*> actions = window->findChildren<QAction*>();
    for (QWidget* w : window->findChildren<QWidget*>())
        actions += w->actions();
    actions += window->actions();
    QList<QAction*> seen;
    for (QAction* a : actions) {
        if (seen.contains(a))
            continue;
        seen << a;
        if (a->isVisible() || a->shortcuts().isEmpty())
            continue;
        QStringList keys;
        for (const QKeySequence& k : a->shortcuts())
            keys << k.toString(QKeySequence::PortableText);
        const QString name = a->objectName().isEmpty() ? QStringLiteral("action") : a->objectName();
        out << QStringLiteral("%1 \"%2\" is hidden but carries the shortcut %3")
                   .arg(name, a->text().remove(QLatin1Char('&')), keys.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace WindowChecks
