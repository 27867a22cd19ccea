/*
 * Offers one tick box per data group and turns the ticks into an EmptyDataGroups value that
 * EmptyData works on. The constructor takes the starting ticks from that same type; the OK button
 * asks first, then copies the boxes back field by field. A new group therefore needs a line in
 * both methods, or its box has no effect.
 */
#include "fEmptyData.h"

#include "EmptyData.h"
#include "MsgBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TfrmEmptyData::TfrmEmptyData(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmEmptyData"));
    setWindowTitle(QStringLiteral("清空系统数据"));
    btnSave->setVisible(false);
    btnExit->setVisible(false);
    FirstSize = QSize(380, 280);

    auto* layout = new QVBoxLayout(PanelRight);
    lblTitle = new QLabel(QStringLiteral("请选择需要清空的数据库："), PanelRight);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    layout->addWidget(lblTitle);
    // Default-constructed, so the starting ticks are the defaults of EmptyDataGroups and are
    // changed there, not here.
    const EmptyDataGroups first;
    auto box = [&](const char* name, const char* caption, bool ticked) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), PanelRight);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(ticked);
        layout->addWidget(b);
        return b;
    };
    chkBase = box("chkBase", "公共数据  如颜色、季节、年份等", first.Base);
    chkJxcBase = box("chkJxcBase", "基础数据  如客户、供应商、仓库、颜色", first.JxcBase);
    chkMMF = box("chkMMF", "货品档案  ", first.MMF);
    chkJxcData = box("chkJxcData", "业务数据  如进出库单等", first.JxcData);
    chkJXCStock = box("chkJXCStock", "库存数据  如库存一览表、库存台帐", first.JXCStock);
    chkLogFile = box("chkLogFile", "清空操作日志", first.LogFile);
    layout->addStretch(1);

    btnOK = addToolButton(QStringLiteral("btnOK"), QStringLiteral("确认"), true);
    btnCancel = addToolButton(QStringLiteral("btnCancel"), QStringLiteral("取消"), true);
    connect(btnOK, &QToolButton::clicked, this, &TfrmEmptyData::btnOKClick);
    connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmEmptyData::btnOKClick()
{
    // Only Yes goes on. No and Cancel return before the ticks are read, and the window stays open
    // with them.
    if (ShowMsgBox(QStringLiteral("系统初始化，将清空系统中的数据库!\r\r确认进行吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) !=
        IDYES)
        return;
    // Filled from the boxes after the question, so it holds the ticks as they stood when the user
    // confirmed.
    EmptyDataGroups groups;
    groups.Base = chkBase->isChecked();
    groups.JxcBase = chkJxcBase->isChecked();
    groups.MMF = chkMMF->isChecked();
    groups.JxcData = chkJxcData->isChecked();
    groups.JXCStock = chkJXCStock->isChecked();
    groups.LogFile = chkLogFile->isChecked();
    // A failure was shown where it happened; the window stays for another try.
    if (!EmptyData(groups))
        return;
    ShowMsgBox(QStringLiteral("清空系统数据完成!"));
    accept();
}
