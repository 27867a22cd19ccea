#pragma once
// TfrmPOS_GiftTakeList "积分兑取记录": the redemptions by number with their
// points and gift values summed. Deleting one gives the member its points
// back.

#include "fBaseList.h"

class TfrmPOS_GiftTakeList : public TfrmBaseList {
    Q_OBJECT
public:
    explicit TfrmPOS_GiftTakeList(QWidget* parent = nullptr);

    void RefreshList() override;
    void btnNewClick() override;
    void btnSaveClick() override;
    void btnDelClick() override;

private:
    bool m_widthsSet = false;
};
