/*
 * Runs a gift list from the Design it was given: RefreshList sets the statement and the columns,
 * and new and edit both go through openEditor, which a derived list supplies.
 */
#include "fGiftListBase.h"

#include "GiftData.h"
#include "ZStringGrid.h"

#include <QLabel>
#include <QToolButton>

TfrmGiftListBase::TfrmGiftListBase(Design design, QWidget* parent) : TfrmBaseList(parent), m_design(std::move(design))
{
    setObjectName(QString::fromLatin1(m_design.objectName));
    setWindowTitle(m_design.caption);
    lblTitle->setText(m_design.caption);
    btnLocate->hide();
}

void TfrmGiftListBase::RefreshList()
{
    SetListStatement(m_design.statement());
    GiftWindows::SetListColumns(grdData, m_design.columns, WidthKey(), m_widthsSet);
    grdData->SetNumericCols(m_design.numericCols);
    QList<int> fields;
    // Column i shows field i, so the design's columns must stand in the order of the statement's
    // fields.
    for (int i = 0; i < m_design.columns.size(); ++i)
        fields << i;
    FillGrid(fields, m_design.sumCols);
}

void TfrmGiftListBase::btnNewClick()
{
    TfrmBaseList::btnNewClick();
    openEditor();
}

void TfrmGiftListBase::btnSaveClick()
{
    // Read first: without a current code there is nothing to edit, and no editor opens.
    const QString code = GiftWindows::CurrentCode(grdData);
    if (code.isEmpty())
        return;
    TfrmBaseList::btnSaveClick();
    TfrmGiftEditBase* editor = openEditor();
    if (!editor)
        return;
    editor->UpdateCaption();
    editor->ShowRecord(code);
}

void TfrmGiftListBase::btnDelClick()
{
    if (!CheckButtonRight(btnDel))
        return;
    DeleteCurrentRow(m_design.table, GiftData::kKey);
}
