/*
 * Holds what the gift list windows and gift editors share. The list helpers set up a grid's
 * columns and read the current number from it. The editor base moves between new and edit state
 * through g_bIsNew, with title and changed flag kept in step by FormShow, savedAs and btnNewClick.
 */
#include "GiftWindows.h"

#include "MsgBox.h"
#include "ZStringGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace GiftWindows {

QString Refusal(const QString& functionId)
{
    return QStringLiteral("对不起,你没有操作本功能的权限!权限:") + functionId;
}

// Titles are set on every call, widths just on the first, tracked by the caller's widthsSet. The
// defaults go in before LoadColWidths so that stored widths can replace them.
void SetListColumns(ZGrid* grid, const QList<ListColumn>& columns, const QString& widthKey, bool& widthsSet)
{
    QStringList titles;
    for (const ListColumn& c : columns)
        titles << QString::fromUtf8(c.title);
    grid->SetTitles(titles);
    if (widthsSet)
        return;
    widthsSet = true;
    for (int i = 0; i < columns.size(); ++i)
        grid->SetColWidth(i, columns[i].width);
    grid->LoadColWidths(widthKey, 25);
}

// With RowCount 10, rows 1 to 8 are data. A row whose first cell contains "合计" is refused too,
// wherever it stands.
QString CurrentCode(const ZGrid* grid)
{
    const int row = grid->Row();
    if (row <= 0 || row >= grid->RowCount() - 1)
        return {};
    const QString code = grid->Cells(0, row).trimmed();
    return code.contains(QStringLiteral("合计")) ? QString() : code;
}

} // namespace GiftWindows

TfrmGiftEditBase::TfrmGiftEditBase(const QString& caption, QWidget* parent) : TfrmBaseDataNav(parent), m_caption(caption)
{
    lblID->hide();
    for (QToolButton* b : {btnNowPage, btnCopy, btnPaste})
        b->hide();
}

void TfrmGiftEditBase::FormShow()
{
    TfrmBaseDataNav::FormShow();
    edtID->setEnabled(false);
    if (g_bIsNew) {
        setWindowTitle(m_caption + QStringLiteral("(新增)"));
    } else {
        setWindowTitle(m_caption + QStringLiteral("(修改)"));
        btnNew->setEnabled(false);
        popNew->setEnabled(false);
    }
}

// A derived editor must hold m_loading true while it fills fields, or loading would count as an
// edit.
void TfrmGiftEditBase::markChanged()
{
    if (!m_loading)
        p_bIsModified = true;
}

// The number is set under m_loading so that a change signal does not mark the saved record as
// modified. The message comes last, when the state is already settled.
void TfrmGiftEditBase::savedAs(const QString& number, const QString& message)
{
    m_loading = true;
    edtID->setText(number);
    m_loading = false;
    g_bIsNew = false;
    p_bIsModified = false;
    edtID->setEnabled(false);
    setWindowTitle(m_caption + QStringLiteral("(修改)"));
    ShowMsgBox(message, MB_OK | MB_ICONINFORMATION);
}

void TfrmGiftEditBase::btnNewClick()
{
    // The right is tested first; without it NewRecord is not called. If either says no, the
    // current record and title stay.
    if (!CheckButtonRight(QStringLiteral("新增")) || !NewRecord())
        return;
    TfrmBaseDataNav::btnNewClick();
    ClearRecord();
    setWindowTitle(m_caption + QStringLiteral("(新增)"));
}
