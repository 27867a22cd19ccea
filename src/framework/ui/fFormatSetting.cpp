/*
 * Edits the column layout stored for one form: one grid row per field, with its title, three
 * ticks, a mark and a size. The form id must be set before the dialog is shown, because showEvent
 * loads the rows through FormShow. The move buttons change only the grid, and btnSaveClick hands
 * all rows in their present order to FormStyle::Save. Success is reported through
 * gDialog.DialogConfirmed, which FormShow sets to 0 and a completed save to 1.
 */
#include "fFormatSetting.h"

#include "FormStyle.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "ZStringGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A tick is plain cell text, and btnSaveClick passes that text on unchanged, so a cell is either
// this sign or empty when loaded.
QString tick(bool on)
{
    return on ? QStringLiteral("√") : QString();
}

QToolButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

TfrmFormatSetting::TfrmFormatSetting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFormatSetting"));
    setWindowTitle(QStringLiteral("格式设置"));
    resize(591, 330);
    auto* lay = new QHBoxLayout(this);
    grdData = new ZGrid(this);
    grdData->setObjectName(QStringLiteral("grdData"));
    lay->addWidget(grdData, 1);
    auto* panel = new QVBoxLayout;
    lay->addLayout(panel);
    btnExit = button(this, QStringLiteral("btnExit"), QStringLiteral(" 返回"));
    btnSave = button(this, QStringLiteral("btnSave"), QStringLiteral(" 保存"));
    btnAdd = button(this, QStringLiteral("btnAdd"), QStringLiteral("新增"));
    btnRefresh = button(this, QStringLiteral("btnRefresh"), QStringLiteral(" 刷新"));
    btnUP = button(this, QStringLiteral("btnUP"), QStringLiteral("上移"));
    btnDown = button(this, QStringLiteral("btnDown"), QStringLiteral("下移"));
    for (QToolButton* b : {btnExit, btnSave, btnAdd, btnRefresh, btnUP, btnDown})
        panel->addWidget(b);
    panel->addStretch(1);

    grdData->SetColCount(8);
    grdData->SetFixedCols(1);
    grdData->SetFixedRows(1);
    // These are the tick columns that FormShow fills: shown, right-aligned and total. Moving a
    // column means changing this list, the titles, the widths and the order in btnSaveClick
    // together.
    grdData->SetZARNChkBoxColEx(QStringLiteral("3,4,5"));
    const int widths[8] = {25, 83, 139, 51, 40, 31, 50, 50};
    for (int c = 0; c < 8; ++c)
        grdData->SetColWidth(c, widths[c]);
    grdData->installEventFilter(this);

    connect(btnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnSave, &QToolButton::clicked, this, &TfrmFormatSetting::btnSaveClick);
    connect(btnAdd, &QToolButton::clicked, this, &TfrmFormatSetting::btnAddClick);
    connect(btnRefresh, &QToolButton::clicked, this, &TfrmFormatSetting::btnRefreshClick);
    connect(btnUP, &QToolButton::clicked, this, &TfrmFormatSetting::btnUPClick);
    connect(btnDown, &QToolButton::clicked, this, &TfrmFormatSetting::btnDownClick);
}

void TfrmFormatSetting::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The reject is queued because exec() shows the dialog before it starts its event loop;
    // closing right here would come too early to end that loop.
    if (!FormShow())
        QTimer::singleShot(0, this, &QDialog::reject);
}

// False only when the form id is blank. A failed load still gives true, and the window opens with
// an empty grid. The flag is cleared first, so both cases count as not confirmed until a save
// succeeds.
bool TfrmFormatSetting::FormShow()
{
    gDialog.DialogConfirmed = 0;
    grdData->SetupGrid();
    grdData->SetTitles({QStringLiteral("序号"), QStringLiteral("字段编号"), QStringLiteral("标题文本"),
                        QStringLiteral("是否显示"), QStringLiteral("右对齐"), QStringLiteral("合计"),
                        QStringLiteral("标记"), QStringLiteral("默认")});
    if (m_frmId.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("没有传入表单的编号，请与软件供应商联系!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    QList<LayoutField> rows;
    try {
        rows = FormStyle::Load(m_frmId);
    } catch (const SqlError&) {
        // Already reported; the grid stays empty and usable.
    }
    grdData->ClearRows();
    // Three fields give five rows: 0 for the titles, 1 to 3 for the fields and 4 as the spare
    // line. With no fields the spare line is still there to type in.
    grdData->SetRowCount(int(rows.size()) + 2); // titles, the rows, one spare line
    for (int i = 0; i < rows.size(); ++i) {
        const LayoutField& f = rows[i];
        const int r = i + 1;
        grdData->SetCells(1, r, f.FieldNM);
        grdData->SetCells(2, r, f.FieldDes);
        grdData->SetCells(3, r, tick(f.Visible));
        grdData->SetCells(4, r, tick(f.taRight));
        grdData->SetCells(5, r, tick(f.RequereCount));
        grdData->SetCells(6, r, f.KeyID);
        grdData->SetCells(7, r, QString::number(f.Size));
    }
    grdData->RenumberRows();
    grdData->SetCurrentCell(1, 1);
    return true;
}

// Starts below the titles and includes the spare line, so FormStyle::Save also receives empty
// lines. The cells go in column order 1 to 7; the number in column 0 is left out, as the order of
// the lines already carries it.
void TfrmFormatSetting::btnSaveClick()
{
    QList<FormatLine> lines;
    for (int r = 1; r < grdData->RowCount(); ++r)
        lines << FormatLine{grdData->Cells(1, r), grdData->Cells(2, r), grdData->Cells(3, r), grdData->Cells(4, r),
                            grdData->Cells(5, r), grdData->Cells(6, r), grdData->Cells(7, r)};
    try {
        FormStyle::Save(m_frmId, lines);
    } catch (const SqlError&) {
        return; // reported and rolled back; the edits stay in the window
    }
    if (m_frmId == QLatin1String("frmMatSize"))
        ShowMsgBox(QStringLiteral("尺码设置成功!"), MB_OK | MB_ICONINFORMATION);
    // Reached only after the save went through, so a caller seeing 1 can rely on the layout having
    // been stored.
    gDialog.DialogConfirmed = 1;
    accept();
}

void TfrmFormatSetting::btnAddClick()
{
    grdData->SetRowCount(grdData->RowCount() + 1);
    grdData->RenumberRows();
}

// Row 0 holds the titles and row 1 is the first field, so moving up starts at row 2. RenumberRows
// is needed because the swap carries the old numbers along. The current cell follows the moved
// row, so repeated clicks keep moving the same field.
void TfrmFormatSetting::btnUPClick()
{
    const int r = grdData->Row();
    if (r < 2)
        return;
    grdData->SwapRows(r, r - 1);
    grdData->RenumberRows();
    grdData->SetCurrentCell(grdData->Col(), r - 1);
}

// With five rows the fields are 1 to 3 and the spare line is 4: row 2 can change places with 3,
// while row 3 stays, as 3 >= 5 - 2.
void TfrmFormatSetting::btnDownClick()
{
    const int r = grdData->Row();
    // The last line is the spare empty one.
    if (r < 1 || r >= grdData->RowCount() - 2)
        return;
    grdData->SwapRows(r, r + 1);
    grdData->RenumberRows();
    grdData->SetCurrentCell(grdData->Col(), r + 1);
}

// Delete is swallowed in columns 0 and 1 only; in the other columns the grid handles it as usual.
bool TfrmFormatSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdData && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Delete && grdData->Col() <= 1)
            return true; // the number and the field name are not cleared by Delete
    }
    return QDialog::eventFilter(watched, event);
}

// Returns 1 after a successful save, otherwise 0. The value comes from gDialog, not from exec(),
// so FormShow must have reset it, which happens as the dialog is shown.
int ShowFormatSetting(const QString& frmId, QWidget* parent)
{
    TfrmFormatSetting w(parent);
    w.SetFrmID(frmId);
    w.exec();
    return gDialog.DialogConfirmed;
}
