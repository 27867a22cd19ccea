/*
 * Imports goods from a spreadsheet in one run started by the confirm button: check the three
 * numbers, ask for the workbook, read it, import it, write a marked copy, repair the goods codes
 * and show a summary. A step that fails before the import is accepted returns with the window
 * still open, so the user can correct the input and confirm again. The opener reads the outcome
 * from gDialog.
 */
#include "fImportMMFExcel.h"

#include "Globals.h"
#include "ImportMMFExcelData.h"
#include "MsgBox.h"
#include "SpreadsheetUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A whole number typed into an input; told when it is none.
bool wholeNumber(const QLineEdit* edit, int& out)
{
    // toInt refuses empty text, "3.5" and values beyond the range of int, and then leaves 0 in
    // out; the caller must go by the returned flag.
    bool ok = false;
    out = edit->text().trimmed().toInt(&ok);
    if (!ok)
        ShowMsgBox(QStringLiteral("'%1'不是有效的整数!").arg(edit->text()), MB_OK | MB_ICONWARNING);
    return ok;
}

} // namespace

TfrmImportMMFExcel::TfrmImportMMFExcel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportMMFExcel"));
    setWindowTitle(QStringLiteral("货品档案导入"));
    gDialog.DialogConfirmed = 0;
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto line = [this, form](const char* name, const QString& label, const QString& value) {
        auto* e = new QLineEdit(value, this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        return e;
    };
    edtColCount = line("edtColCount", QStringLiteral("导入数据列数"), QStringLiteral("5"));
    edtStartRow = line("edtStartRow", QStringLiteral("从第几行开始"), QStringLiteral("2"));
    // By its label this is the number of the last row, not a count of rows: the start values mean
    // row 2 to row 20.
    edtRowCount = line("edtRowCount", QStringLiteral("至第几行结束"), QStringLiteral("20"));
    chkSkip = new QCheckBox(QStringLiteral("货号重复时跳过"), this);
    chkSkip->setObjectName(QStringLiteral("chkSkip"));
    chkSkip->setChecked(true);
    // Ticked and disabled, so the box only tells the user that repeated goods codes are skipped
    // and offers no choice.
    chkSkip->setEnabled(false);
    form->addRow(QString(), chkSkip);
    lay->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmImportMMFExcel::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmImportMMFExcel::btnCancelClick);
}

void TfrmImportMMFExcel::keyPressEvent(QKeyEvent* e)
{
    // Handled before QDialog sees the key: its own Escape handling would reject the window without
    // setting DialogConfirmed to 2.
    if (e->key() == Qt::Key_Escape) {
        btnCancelClick();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmImportMMFExcel::btnCancelClick()
{
    gDialog.DialogConfirmed = 2;
    reject();
}

void TfrmImportMMFExcel::btnOKClick()
{
    // An empty column count gets its own message; the two row numbers, when empty, are reported by
    // wholeNumber.
    if (edtColCount->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("请输入要导入的数据列数!"), MB_OK | MB_ICONWARNING);
        return;
    }
    ImportMMFExcelData::Input input;
    // The chain stops at the first bad number, so the user gets one message at a time: column
    // count, then last row, then first row.
    if (!wholeNumber(edtColCount, input.columnCount) || !wholeNumber(edtRowCount, input.rowCount) ||
        !wholeNumber(edtStartRow, input.startRow))
        return;
    const QString path = FileAsker.OrReal(
        [](QWidget* parent) {
            return QFileDialog::getOpenFileName(parent, parent->windowTitle(), QDir::homePath(),
                                                QStringLiteral("Excel文件 (*.xlsx *.xls *.csv)"));
        },
        this);
    // Cancelling the file dialog also gives an empty path and so ends in this message, with the
    // window still open.
    if (path.isEmpty()) {
        ShowMsgBox(QStringLiteral("请选择正确的Excel文件"), MB_OK | MB_ICONWARNING);
        return;
    }
    SheetTable sheet;
    if (!ReadChosenSheet(path, sheet))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportMMFExcelData::Tally tally;
    const auto outcome = ImportMMFExcelData::Import(sheet, input, &tally);
    // Restored before the outcome is looked at, so each return below leaves the normal cursor;
    // every override needs exactly one restore.
    QApplication::restoreOverrideCursor();
    // An unknown field ends the run before ResultFile is set, so no copy is written.
    if (outcome == ImportMMFExcelData::Outcome::UnknownField)
        return;
    // The source stays as it was; the marks go into a copy beside it.
    ResultFile = ImportMMFExcelData::ResultPath(path);
    // Written before the category check, so that a run stopped by a failed category still leaves a
    // copy with its marks.
    const bool written = WriteImportResult(ResultFile, sheet);
    if (outcome == ImportMMFExcelData::Outcome::CategoryFailed)
        return;
    gDialog.DialogConfirmed = 1;
    // accept only hides the window and sets its result; the function runs on, so the repair and
    // the summary follow while the modal call has not yet returned to the opener.
    accept();
    ImportMMFExcelData::RepairGoodsCodes();
    ShowMsgBox(ImportMMFExcelData::SummaryText(tally), MB_OK | MB_ICONINFORMATION);
    // The copy is opened only if it could be written and the setting for opening exports is on.
    if (written && SheetUi::OpenAfterExport)
        QDesktopServices::openUrl(QUrl::fromLocalFile(ResultFile));
}
