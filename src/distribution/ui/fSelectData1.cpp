/*
 * Lets the user pick from the rows of a caller's statement. Run shows the dialog, FormShow parses
 * SqlText and fills qryList through OpenList, and typing in edtBM either moves to a matching row
 * or lists again. Clicks pass through TickRow, and Choose leaves the pick in gDialog.PickedValue
 * before accepting. m_parsedOk gates the listing, so ParseSqlText has to succeed before OpenList
 * does anything.
 */
#include "fSelectData1.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "GridLayout.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "ZEdit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmSelectData1::TfrmSelectData1(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmSelectData1"));
    setWindowTitle(QStringLiteral("选择数据"));
    FirstSize = QSize(760, 480);
    btnSave->setText(QStringLiteral("确定"));
    btnSave->setProperty("kvBuiltInCaption", QStringLiteral("确定"));

    auto* layout = new QVBoxLayout(PanelRight);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("第一字段的编号："), PanelRight);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtBM = new TZEdit(PanelRight);
    edtBM->setObjectName(QStringLiteral("edtBM"));
    cbxSameData = new QCheckBox(QStringLiteral("只选同一单据的数据"), PanelRight);
    cbxSameData->setObjectName(QStringLiteral("cbxSameData"));
    cbxSameData->setChecked(true);
    cbxSameData->hide();
    top->addWidget(Label1);
    top->addWidget(edtBM, 1);
    top->addWidget(cbxSameData);
    layout->addLayout(top);

    qryList = new CachedTableModel(QString(), QString(), {}, this);
    dbgList = new DataGrid(PanelRight);
    dbgList->setObjectName(QStringLiteral("dbgList"));
    dbgList->setModel(qryList);
    dbgList->setFooterVisible(false);
    dbgList->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgList->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(dbgList, 1);

    connect(btnSave, &QToolButton::clicked, this, [this] { Choose(); });
    // 返回 clears the pick; the base's reject closes.
    connect(btnExit, &QToolButton::clicked, this, [] { gDialog.PickedValue.clear(); });
    connect(edtBM, &QLineEdit::textChanged, this, [this] { edtBMChange(); });
    // TickRow is told whether the click hit the tick column itself, because a click elsewhere in
    // the row counts only for same-bill ticking.
    connect(dbgList->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
        TickRow(i.row(), qryList->fieldNames().value(i.column()).compare(tickField(), Qt::CaseInsensitive) == 0);
    });
    connect(dbgList->view(), &QTableView::doubleClicked, this, [this] { Choose(); });
}

// An empty name stands for a list without ticks; CheckedRows and TickRow test for it before they
// touch a row.
QString TfrmSelectData1::tickField() const
{
    return qryList->hasField(QStringLiteral("ischecked")) ? QStringLiteral("ischecked") : QString();
}

bool TfrmSelectData1::ParseSqlText()
{
    m_parsed = SelectDataText::ParseSqlText(SqlText);
    m_parsedOk = m_parsed.ok();
    QueryTemplate = m_parsed.queryTemplate;
    ColumnCaptions = m_parsed.columnCaptions;
    if (!m_parsed.caption.isEmpty())
        setWindowTitle(m_parsed.caption);
    if (!m_parsedOk)
        ShowMsgBox(QStringLiteral("程序错误，请告诉程序员！"), MB_OK, QStringLiteral("提示"));
    return m_parsedOk;
}

bool TfrmSelectData1::OpenList()
{
    if (!m_parsedOk)
        return false;
    // Holds edtBMChange off while the rows are being replaced, so a text change in that time
    // cannot start a second listing.
    m_listing = true;
    try {
        qryList->openStatement(SelectDataText::ListStatement(m_parsed, edtBM->text(), SqlParams));
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    m_listing = false;
    const QStringList fields = qryList->fieldNames();
    // The filter works on "#bm", else on the field after the tick, else on the first.
    if (qryList->hasField(QStringLiteral("#bm")))
        KeyFieldName = QStringLiteral("#bm");
    else if (!tickField().isEmpty())
        KeyFieldName = fields.value(1);
    else
        KeyFieldName = fields.value(0);
    for (const QString& f : fields)
        qryList->setReadOnly(f, true);
    if (!tickField().isEmpty())
        qryList->setTickField(tickField());
    QList<DataGridColumn> columns;
    // Captions belong to fields by position, and a field beyond the last caption is hidden. With
    // three captions and five fields, fields 0 to 2 show, while 3 and 4 stay available to
    // CheckedRows.
    for (int i = 0; i < fields.size(); ++i) {
        DataGridColumn c{fields[i], ColumnCaptions.value(i)};
        c.visible = i < ColumnCaptions.size();
        c.width = 100;
        columns << c;
    }
    // Columns are rebuilt only when their number changes, so listing again on each typed key keeps
    // the widths already loaded or dragged.
    if (dbgList->columns().size() != columns.size()) {
        dbgList->setColumns(columns);
        // Wide enough for the caption and the first rows, but no wider than 100.
        const QFontMetrics fm(dbgList->view()->font());
        for (int i = 0; i < columns.size(); ++i) {
            int w = fm.horizontalAdvance(columns[i].title);
            for (int row = 0; row < qMin(20, qryList->rowCount()); ++row)
                w = qMax(w, fm.horizontalAdvance(qryList->data(qryList->index(row, i)).toString()));
            // A widest text of 60 pixels gives 76, and one of 95 gives 100 because 111 is cut.
            dbgList->setColumnWidth(i, qMin(w + 16, 100));
        }
    }
    // As a data set, the list stands on its first row.
    if (qryList->rowCount() > 0)
        dbgList->view()->setCurrentIndex(qryList->index(0, 0));
    // The label names the field the filter works on; a key field without a caption shows its field
    // name instead.
    const int key = fields.indexOf(KeyFieldName);
    Label1->setText(ColumnCaptions.value(key, KeyFieldName) + QStringLiteral("："));
    return qryList->rowCount() > 0;
}

QList<QVariantMap> TfrmSelectData1::CheckedRows() const
{
    QList<QVariantMap> rows;
    const QString tick = tickField();
    if (tick.isEmpty())
        return rows;
    const QStringList fields = qryList->fieldNames();
    for (int row = 0; row < qryList->rowCount(); ++row) {
        if (!CachedTableModel::IsTicked(qryList->value(row, tick)))
            continue;
        QVariantMap values;
        for (const QString& f : fields)
            values.insert(f, qryList->value(row, f));
        rows << values;
    }
    return rows;
}

void TfrmSelectData1::setTick(int row, bool on)
{
    qryList->setValue(row, tickField(), on ? 1 : 0);
}

void TfrmSelectData1::TickRow(int row, bool onTickColumn)
{
    const QString tick = tickField();
    if (tick.isEmpty() || row < 0 || row >= qryList->rowCount())
        return;
    const bool ticked = CachedTableModel::IsTicked(qryList->value(row, tick));
    // isHidden tells whether the box itself was hidden, as the constructor does, and not whether
    // the dialog is on screen. The rule therefore holds only for callers that showed cbxSameData.
    const bool sameBill = !cbxSameData->isHidden() && cbxSameData->isChecked() && !KeyFieldName.isEmpty();
    // Ticking starts the selection over: with keys A, A, B, a click on the first row gives 1, 1, 0
    // even if B was ticked before. A row already ticked skips this block, so a click on its tick
    // clears that one row and leaves the others of the bill.
    if (sameBill && !ticked) {
        // Only the rows of the clicked row's bill stay ticked.
        const QVariant key = qryList->value(row, KeyFieldName);
        for (int r = 0; r < qryList->rowCount(); ++r)
            setTick(r, qryList->value(r, KeyFieldName).toString().trimmed() == key.toString().trimmed());
        return;
    }
    if (onTickColumn)
        setTick(row, !ticked);
}

void TfrmSelectData1::edtBMChange()
{
    if (!m_parsedOk || m_listing || !qryList->isOpen())
        return;
    const QString typed = edtBM->text();
    // A key typed in full moves to its row; anything else lists anew by prefix.
    for (int row = 0; row < qryList->rowCount(); ++row)
        if (qryList->value(row, KeyFieldName).toString() == typed) {
            dbgList->view()->setCurrentIndex(qryList->index(row, 0));
            return;
        }
    OpenList();
}

void TfrmSelectData1::Choose()
{
    const int row = dbgList->view()->currentIndex().row();
    // Without a current row, as in an empty list, the pick is empty but the dialog is still
    // accepted. A caller has to test the value as well as the result.
    gDialog.PickedValue = row >= 0 && qryList->columnCount() > 0
                              ? qryList->data(qryList->index(row, 0), Qt::EditRole).toString()
                              : QString();
    accept();
}

int TfrmSelectData1::Run()
{
    if (ExecHook) {
        show();
        // The hook may have closed the dialog through Choose or reject already; done is called
        // only if it is still open, so it does not finish twice.
        const int result = ExecHook(*this);
        if (isVisible())
            done(result);
        return result;
    }
    return exec();
}

void TfrmSelectData1::FormShow()
{
    TFormBaseModal::FormShow();
    // The order matters: parsing may set the window title, which is part of the key the widths are
    // stored under, and OpenList creates the columns those widths apply to. FormClose saves under
    // the same title.
    if (ParseSqlText()) {
        OpenList();
        LoadDBGridWidths(gSettings.FormFormatRegPath + windowTitle(), dbgList, -1);
    }
    edtBM->setFocus();
    edtBM->setCursorPosition(edtBM->text().size());
}

void TfrmSelectData1::FormClose()
{
    TFormBaseModal::FormClose();
    SaveDBGridWidths(gSettings.FormFormatRegPath + windowTitle(), dbgList);
}

void TfrmSelectData1::keyPressEvent(QKeyEvent* e)
{
    // Enter in the filter or the list takes the current row and goes no further to the base.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Choose();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
