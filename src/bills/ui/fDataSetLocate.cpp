/*
 * Asks the user for one visible column of a grid and a value to look for, without doing the search
 * itself. ShowDataSetLocate offers the captions, and a caller turns the chosen caption back into a
 * field name with FieldOfColumnCaption. Both directions go through visibleColumns, so they see the
 * same columns in the same order.
 */
#include "fDataSetLocate.h"

#include "DataGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmDataSetLocate::TfrmDataSetLocate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDataSetLocate"));
    gbHint = new QGroupBox(this);
    gbHint->setObjectName(QStringLiteral("gbHint"));
    auto* grid = new QGridLayout(gbHint);
    cboColumn = new QComboBox(gbHint);
    cboColumn->setObjectName(QStringLiteral("cboColumn"));
    edtValue = new QLineEdit(gbHint);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    grid->addWidget(new QLabel(QStringLiteral("查询："), gbHint), 0, 0);
    grid->addWidget(cboColumn, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("取值："), gbHint), 1, 0);
    grid->addWidget(edtValue, 1, 1);

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbHint);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TfrmDataSetLocate::Button1Click()
{
    // ShowDataSetLocate reads this flag and ignores the result of exec(), so it has to be set
    // before the dialog closes.
    OKPressed = true;
    accept();
}

void TfrmDataSetLocate::Button2Click()
{
    reject();
}

namespace {

// Model columns of the grid's visible columns, in the order shown.
QList<int> visibleColumns(const DataGrid* grid)
{
    // Walks the header by screen position, so columns the user has dragged come out where they now
    // stand. With model columns 0, 1, 2 shown as 2, 0, 1 and column 0 hidden, the result is 2, 1.
    QList<int> out;
    const QHeaderView* h = grid->view()->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int column = h->logicalIndex(visual);
        if (!grid->view()->isColumnHidden(column))
            out << column;
    }
    return out;
}

QString caption(const DataGrid* grid, int column)
{
    return grid->model() ? grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

} // namespace

QStringList VisibleColumnCaptions(const DataGrid* grid)
{
    QStringList out;
    for (int column : visibleColumns(grid))
        out << caption(grid, column);
    return out;
}

QString FieldOfColumnCaption(const DataGrid* grid, const QString& caption)
{
    // Only the grid's caption is trimmed, so the argument must come in trimmed, as
    // ShowDataSetLocate delivers it. Where two columns share a caption, the leftmost wins. The ::
    // is needed because the parameter hides the function of the same name.
    for (int column : visibleColumns(grid))
        if (::caption(grid, column).trimmed() == caption)
            return grid->fieldName(column);
    return QString();
}

bool ShowDataSetLocate(DataGrid* Grid, const QString& Caption, const QString& GroupCaption,
                       const QString& InitialValue, QString& ColumnCaption, QString& Value)
{
    TfrmDataSetLocate dlg;
    dlg.setWindowTitle(Caption);
    dlg.gbHint->setTitle(GroupCaption);
    dlg.edtValue->setText(InitialValue);
    dlg.cboColumn->addItems(VisibleColumnCaptions(Grid));
    // A grid without visible columns gives index -1, and the returned caption is then empty.
    dlg.cboColumn->setCurrentIndex(dlg.cboColumn->count() > 0 ? 0 : -1);
    dlg.exec();
    // On a cancel the two output arguments keep what the caller had in them.
    if (!dlg.OKPressed)
        return false;
    ColumnCaption = dlg.cboColumn->currentText().trimmed();
    Value = dlg.edtValue->text().trimmed();
    return true;
}
