#pragma once
// TfrmPOS_GiftList "积分礼品档案": the points gifts by number. 新增 and 修改
// open TfrmPOS_GiftEdit under the right of "POS_Gift".

#include "fGiftListBase.h"

class TfrmPOS_GiftList : public TfrmGiftListBase {
    Q_OBJECT
public:
    explicit TfrmPOS_GiftList(QWidget* parent = nullptr);

protected:
    TfrmGiftEditBase* openEditor() override;
};
