#include "fSeries.h"

#include "Globals.h"
#include "MsgBox.h"
#include "SeriesData.h"

#include <QLabel>
#include <QTabWidget>

TfrmSeries::TfrmSeries(QWidget* parent) : TfrmBaseTree(parent)
{
    setObjectName(QStringLiteral("frmSeries"));
    setWindowTitle(gSettings.GoodsCategoryLabel);
    pgeData->setTabText(0, gSettings.GoodsCategoryLabel);
    Label1->setText(QStringLiteral("编 号"));
    Label2->setText(QStringLiteral("名 称"));
    Label3->setText(QStringLiteral("说 明"));
    f_tblData = SeriesTreeTable();
    f_iExpandLevel = 1;
    FunctionId = QStringLiteral("Series");
}

bool TfrmSeries::Maintain(QWidget* parent)
{
    TfrmSeries tree(parent);
    if (!tree.CheckRight(QStringLiteral("Series")))
        return false;
    tree.exec();
    return true;
}

void TfrmSeries::btnDelClick()
{
    // Without a selection the base only tests the button right.
    if (f_sCurID.isEmpty()) {
        TfrmBaseTree::btnDelClick();
        return;
    }
    try {
        // The goods of every category of the subtree, by TreeID: a moved
        // child's code need not begin with its parent's.
        QStringList codes = f_tblData.SubtreeCodes(f_sCurTreeID);
        if (codes.isEmpty())
            codes << f_sCurID;
        const QString refusal = SeriesDeleteRefusal(codes);
        if (!refusal.isEmpty()) {
            ShowMsgBox(refusal, MB_OK | MB_ICONINFORMATION);
            return;
        }
    } catch (const SqlError&) {
        return; // shown by the SQL services
    }
    TfrmBaseTree::btnDelClick();
}
