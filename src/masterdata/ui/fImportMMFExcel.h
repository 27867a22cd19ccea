#pragma once
// TfrmImportMMFExcel ("货品档案导入"): asks how many columns and which rows of
// a spreadsheet to read, imports one goods per row (ImportMMFExcelData) and
// writes the sheet with each row's result mark into a copy beside it.
// DialogConfirmed is 1 after an import ran, 2 after 取消.

#include "DialogHook.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmImportMMFExcel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportMMFExcel(QWidget* parent = nullptr);

    // Replaces the open-file question (tests answer with a path; empty: none chosen).
    static inline DialogHook<std::function<QString(QWidget* parent)>> FileAsker;

    QLineEdit* edtColCount;
    QLineEdit* edtStartRow;
    QLineEdit* edtRowCount;
    QCheckBox* chkSkip;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The marked copy the last import wrote.
    QString ResultFile;

    void btnOKClick();
    void btnCancelClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
