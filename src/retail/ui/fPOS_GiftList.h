#pragma once
// TfrmPOS_GiftList "积分礼品档案": the points gifts by number. 新增 and 修改
// open TfrmPOS_GiftEdit under the right of "POS_Gift".

#include "fBaseList.h"

class TfrmPOS_GiftList : public TfrmBaseList {
    Q_OBJECT
public:
    explicit TfrmPOS_GiftList(QWidget* parent = nullptr);

    void RefreshList() override;
    void btnNewClick() override;
    void btnSaveClick() override;
    void btnDelClick() override;

private:
    bool m_widthsSet = false;
};
