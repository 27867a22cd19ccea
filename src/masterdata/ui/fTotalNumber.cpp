/*
 * Turns the renumbering window into the merging one: new captions, a warning line and another kind
 * of code work.
 */
#include "fTotalNumber.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmTotalNumber::TfrmTotalNumber(QWidget* parent) : TfrmEditNumber(parent)
{
    setObjectName(QStringLiteral("frmTotalNumber"));
    setWindowTitle(QStringLiteral("合并数据"));
    Label3 = new QLabel(QStringLiteral("合并数据将把旧编号的数据合并到新编号中"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    // Position 1 puts the warning below the first item of the inherited layout.
    m_outer->insertWidget(1, Label3);
}
