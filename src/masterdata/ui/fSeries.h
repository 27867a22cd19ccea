#pragma once
// TfrmSeries: the goods category tree, opened from the main menu (function
// "Series") and as the category picker of the goods windows. On the tree
// editor base it refuses to delete a category while goods are filed under it
// or under one of its sub-categories; a changed code takes the category's own
// goods along (the base's save, in one transaction).

#include "fBaseTree.h"

class TfrmSeries : public TfrmBaseTree {
    Q_OBJECT
public:
    explicit TfrmSeries(QWidget* parent = nullptr);
    // The tree opened for upkeep from a goods window, when the user holds the
    // tree's function right; false when refused (nothing was opened).
    static bool Maintain(QWidget* parent);

    void btnDelClick() override;
};
