/*
 * Sets up a read-only, one-level tree used as a list and fills it from a query or changes one row
 * at a time. The fill turns field names into column numbers before it reads a record, so an
 * unknown name leaves an empty list, not a half-filled one. Both ways out of the fill finish the
 * query and restore the cursor.
 */
#include "ZListView.h"

#include "MsgBox.h"
#include "SqlServices.h"

#include <QApplication>
#include <QSqlRecord>

TZListView::TZListView(QWidget* parent)
    : QTreeWidget(parent)
{
    resize(369, 233);
    setFrameShape(QFrame::NoFrame);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xF6)); // 16187135, light cream
    // The selected row keeps its active colours while the list is inactive.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

bool TZListView::LoadFromDataSet(QSqlQuery& query, const QStringList& fieldNames, const BoolTexts& boolTexts)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clear();
    QList<int> indexes;
    const QSqlRecord rec = query.record();
    for (const QString& name : fieldNames) {
        const int i = rec.indexOf(name);
        if (i < 0) {
            query.finish();
            // Restored before the message, which would otherwise appear under the wait cursor.
            QApplication::restoreOverrideCursor();
            ShowMsgBox(QStringLiteral("未知的字段: %1").arg(name));
            return false;
        }
        indexes.append(i);
    }
    QList<QTreeWidgetItem*> items;
    // A freshly executed query stands before its first record, so next reaches it; one already
    // read from is rewound.
    if (query.isActive() && (query.at() == QSql::BeforeFirstRow ? query.next() : query.first())) {
        do {
            QStringList texts;
            for (int i : indexes)
                texts << (query.value(i).typeId() == QMetaType::Bool
                              ? (query.value(i).toBool() ? boolTexts.trueText : boolTexts.falseText)
                              : FieldText(query, i));
            items.append(new QTreeWidgetItem(texts));
        } while (query.next());
    }
    query.finish();
    addTopLevelItems(items);
    QApplication::restoreOverrideCursor();
    return true;
}

void TZListView::PutItem(const QStringList& values, bool append)
{
    if (append) {
        QStringList texts;
        // Values past the end of the list read as empty: four columns and two values give two
        // empty cells. Surplus values are dropped.
        const int cols = std::max(1, columnCount());
        for (int i = 0; i < cols; ++i)
            texts << values.value(i);
        auto* item = new QTreeWidgetItem(texts);
        addTopLevelItem(item);
        setCurrentItem(item);
        return;
    }
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    for (int i = 0; i < values.size(); ++i)
        item->setText(i, values[i]);
}
