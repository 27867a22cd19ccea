/*
 * Prepares column footers and export sheets for the goods lists, masks price boxes and turns title
 * clicks into sort requests. The functions keep no state of their own: the click markers belong to
 * the caller, and the order text and the listing come from the caller's callbacks.
 */
#include "GoodsListGrid.h"

#include "DataGrid.h"

#include <QHeaderView>
#include <QLineEdit>

QList<DataGridColumn> WithRowCountFooter(QList<DataGridColumn> cols)
{
    bool first = true;
    for (DataGridColumn& c : cols) {
        c.footerCount = false;
        c.footerText.clear();
        // Footers the columns came with are wiped first, so a hidden leading column passes the
        // count on to the next visible one.
        if (first && c.visible) {
            c.footerText = QStringLiteral("合计:%1");
            c.footerCount = true;
            c.footerSum = false;
            first = false;
        }
    }
    return cols;
}

SheetExport GridSheet(const DataGrid* grid, const QString& title, const QString& sheetName,
                      const std::function<bool(const QString& field)>& numeric)
{
    SheetExport s;
    s.sheetName = sheetName;
    s.title = title;
    const int points = grid->font().pointSize();
    // pointSize() is -1 for a font sized in pixels, hence the fallback to 10; a 9 point grid gives
    // 10 as well.
    s.fontSize = points > 0 ? points + 1 : 10;
    QList<int> cols;
    const QHeaderView* h = grid->header();
    const QAbstractItemModel* model = grid->model();
    // Walks the visual positions, so columns the user has dragged are exported where they stand.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (grid->view()->isColumnHidden(c))
            continue;
        cols << c;
        s.columns << SheetColumn{model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                                 numeric && numeric(grid->fieldName(c))};
    }
    s.rowCount = model->rowCount();
    // Cells are read from the model only when the sheet asks, so the model must outlive the sheet
    // and keep its rows until then. The column is the sheet's position, mapped through the copied
    // list to the model's column.
    s.text = [model, cols](int row, int column) { return model->index(row, cols.value(column)).data().toString(); };
    return s;
}

void ShowPriceBox(QLineEdit* box, bool shown)
{
    box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    box->setReadOnly(!shown);
    // Asterisks, whatever the style's password character.
    box->setStyleSheet(shown ? QString() : QStringLiteral("lineedit-password-character: 42"));
}

void ClickOrderTitle(DataGrid* grid, int modelColumn, QHash<QString, int>& markers, bool oneMarker,
                     const std::function<QString(const QString& field, bool ascendingArrow)>& orderOf,
                     const std::function<void(const QString& order)>& listBy)
{
    const QString field = grid->fieldName(modelColumn);
    if (field.isEmpty())
        return;
    const QString key = field.toLower();
    int& marker = markers[key];
    // A field not clicked before starts at 0 and goes to 1; later clicks alternate between 2 and
    // 1, never back to 0.
    marker = marker == 1 ? 2 : 1;
    // The descending arrow orders up, the ascending arrow down.
    const bool ascendingArrow = marker == 2;
    const QString order = orderOf(field, ascendingArrow);
    if (order.isEmpty())
        return;
    if (oneMarker)
        for (auto it = markers.begin(); it != markers.end(); ++it)
            if (it.key() != key)
                it.value() = 0;
    listBy(order);
    grid->header()->setSortIndicatorShown(true);
    grid->header()->setSortIndicator(modelColumn, ascendingArrow ? Qt::DescendingOrder : Qt::AscendingOrder);
}
