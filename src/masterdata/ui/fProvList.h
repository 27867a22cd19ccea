#pragma once
// TfrmProvList "供应商档案": the provider list on the string-grid list base,
// in the layout "frmProvider" (code in column 0, full name in column 1). A
// user who is not a super user sees, under OptDocViewGrant, only the providers
// of his visible warehouses. 新增 and 修改 open TfrmProvEditNav, 查找
// TfrmProvFind, 修改编号 TfrmEditNumber, 打印 the list print or the
// envelopes (TfrmProvEnvRpt); 生成拼音 (the built-in administrator only)
// rewrites the mnemonic codes from the names.

#include "fPartnerList.h"

class TfrmProvList : public TfrmPartnerList {
    Q_OBJECT
public:
    explicit TfrmProvList(QWidget* parent = nullptr);

    QToolButton* btnEditNumber;
    QToolButton* btnMerge;

    void RefreshList() override;
    void btnSaveClick() override;
    void btnLocateClick() override;
    void btnFormatClick() override;
    void btnEditNumberClick();
    void EnvelopeClick() override;

protected:
    TfrmBaseDataNav* openEditor() override;

private:
    bool buttonRight(const QToolButton* button);
};
