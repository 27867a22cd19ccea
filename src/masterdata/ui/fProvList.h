#pragma once
// TfrmProvList "供应商档案": the provider list on the string-grid list base,
// in the layout "frmProvider" (code in column 0, full name in column 1). A
// user who is not a super user sees, under OptDocViewGrant, only the providers
// of his visible warehouses. 新增 and 修改 open TfrmProvEditNav, 查找
// TfrmProvFind, 修改编号 TfrmEditNumber, 打印 the list print or the
// envelopes (TfrmProvEnvRpt); 生成拼音 (the built-in administrator only)
// rewrites the mnemonic codes from the names.

#include "fBaseList.h"

class QMenu;

class TfrmProvList : public TfrmBaseList {
    Q_OBJECT
public:
    explicit TfrmProvList(QWidget* parent = nullptr);

    QToolButton* btnFormat;
    QToolButton* btnEditNumber;
    QToolButton* btnPinyin;
    QToolButton* btnMerge;
    QMenu* PrintPanel;
    QAction* mniListPrint;
    QAction* mniEnvelope;
    QAction* mniEnvelopeLabel;

    void RefreshList() override;
    void btnNewClick() override;
    void btnSaveClick() override;
    void btnDelClick() override;
    void btnLocateClick() override;
    void btnFormatClick();
    void btnEditNumberClick();
    void btnPinyinClick();
    void EnvelopeClick();

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The code in column 0 of the current row; empty on the totals row.
    QString currentCode() const;
    bool buttonRight(const QToolButton* button);
};
