#pragma once
// The function tree editor ("功能维护"): the menu groups, windows and buttons
// on which rights are granted, on the tree editor base. Everyone who reaches
// it may look, find, print, copy and cut; FunctionTree keeps the tree's rules
// and lets only the administrators save, delete or paste.
#include "FunctionTree.h"
#include "fBaseTree.h"

class TfrmFunction : public TfrmBaseTree {
    Q_OBJECT
public:
    explicit TfrmFunction(QWidget* parent = nullptr);

    // Selects the node of a tree code; false when it is not shown.
    bool SelectNode(const QString& treeId);

    void btnOKClick() override;
    void btnDelClick() override;
    void btnPasteClick() override;

protected:
    void FormCreate() override;
    QString NextChildCode() override;
    bool StoreRecord(bool isNew, const QString& code, const QVariantMap& fields) override;
};
