#pragma once
// TfrmLocate "仓库门店档案": the warehouse and shop tree, opened from the main
// menu (function "Locate") and as the warehouse picker of other windows. On
// the tree editor base it adds the record fields, the branch-code checks on
// confirm, the refusal to delete a warehouse in use, and 修改编号, which moves
// a warehouse code through every table that stores it. 修改 never changes a
// code.

#include "fBaseTree.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QRadioButton;

class TfrmLocate : public TfrmBaseTree {
    Q_OBJECT
public:
    explicit TfrmLocate(QWidget* parent = nullptr);

    TZEdit* edtCodePre;
    TZEdit* edtManager;
    TZEdit* edtTel;
    TZEdit* edtAddress;
    QRadioButton* rbnSelf;
    QRadioButton* rbnOut;
    QRadioButton* rbnOther;
    QButtonGroup* LocateTypes;
    QLabel* lblBandType;
    QComboBox* edtBandType;
    QCheckBox* ChkIsOutByStock;
    QComboBox* ChkState;

    // The renumber panel.
    QFrame* PanelModify;
    TZEdit* edtOldID;
    TZEdit* edtNewID;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QAction* N2;

    void btnOKClick() override;
    void btnDelClick() override;
    // 修改编号: opens the renumber panel for the selected node.
    virtual void btnSaveClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void ShowFields(const RowValues& record) override;
    void ClearFields() override;
    void SaveFields(QVariantMap& record) override;
    void CopyFields(QVariantMap& dest, const RowValues& source) override;
    bool DeleteSubtree(const QString& treeId) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // The record page's text boxes (the shop window locks them).
    QList<QWidget*> textBoxes() const;

private:
    void edtNameExit();
    QPoint m_dragFrom;
};
