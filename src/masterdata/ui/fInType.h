#pragma once
// TfrmInType "入库类型(如生产入库、采购入库、配货入库等)": the kinds of
// stock-in bills, opened by the bill windows as their type picker (function
// "InType"). Two levels below the root: the first groups the second in the
// month-end reports. On the tree editor base it refuses a third level (new
// child or paste), refuses to delete a type whose subtree a bill header
// names, and turns the find button into 修改编号, which renumbers the selected
// type through every table. 修改 never changes a code.

#include "CodeTreeData.h"
#include "fBaseTree.h"

class TfrmInType : public TfrmBaseTree {
    Q_OBJECT
public:
    explicit TfrmInType(QWidget* parent = nullptr);

    QLabel* lblNote1;
    QLabel* lblNote2;
    QLabel* lblNote3;

    void btnNewClick() override;
    void btnPasteClick() override;
    void btnDelClick() override;
    // 修改编号 (the find button and the pop-up item 查找): TfrmEditNumber on the selected code.
    void btnLocateClick() override;

protected:
    // The texts that tell the stock-in and stock-out trees apart.
    struct TypeTexts {
        QString caption;
        QString rootText;
        QString note;
        QString levelRefusal;
        QString childrenRefusal;  // empty: a node with children may be pasted
    };
    TfrmInType(CodeTree kind, const TypeTexts& texts, QWidget* parent);

    void FormShow() override;
    void ShowFields(const RowValues& record) override;
    void ClearFields() override;

private:
    bool levelRefused(const QString& treeId);
    CodeTree m_kind;
    TypeTexts m_texts;
};
