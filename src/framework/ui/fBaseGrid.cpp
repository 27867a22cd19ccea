/*
 * Puts a string grid into the right panel and ties its column widths to a settings path ending in
 * the window title.
 */
#include "fBaseGrid.h"

#include "Globals.h"
#include "ZStringGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

TfrmBaseGrid::TfrmBaseGrid(QWidget* parent) : TFormBase(parent)
{
    auto* lay = new QVBoxLayout(PanelRight);
    lay->setContentsMargins(0, 0, 0, 0);
    grdData = new ZGrid(PanelRight);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->SetColCount(16);
    grdData->SetRowCount(9);
    grdData->horizontalHeader()->setDefaultSectionSize(25);
    grdData->verticalHeader()->setDefaultSectionSize(18);
    grdData->SetZARNChkBoxColEx(QStringLiteral("-1"));
    lay->addWidget(grdData);
}

QString TfrmBaseGrid::WidthKey() const
{
    // Loading and saving both build the key anew, so a title changed in between saves the widths
    // under another key.
    return gSettings.FormFormatRegPath + windowTitle();
}

void TfrmBaseGrid::FormShow()
{
    grdData->LoadColWidths(WidthKey());
}

bool TfrmBaseGrid::FormCloseQuery()
{
    grdData->SaveColWidths(WidthKey());
    return true;
}
