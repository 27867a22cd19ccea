#pragma once
// TfrmPOS_GiftTakeList "积分兑取记录": the redemptions by number with their
// points and gift values summed. Deleting one gives the member its points
// back.

#include "fGiftListBase.h"

class TfrmPOS_GiftTakeList : public TfrmGiftListBase {
    Q_OBJECT
public:
    explicit TfrmPOS_GiftTakeList(QWidget* parent = nullptr);

protected:
    TfrmGiftEditBase* openEditor() override;
};
