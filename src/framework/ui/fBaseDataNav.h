#pragma once
// TfrmBaseDataNav: the base of the one-record editors. New, save and refresh
// with a guard for unsaved changes; first/previous/next/last in key order with
// a stash of the record on screen; copy and paste of all inputs between
// records through "单据中间文件.ini"; a print of the inputs as laid out. The
// descendant loads (ShowRecord) and validates and saves (SaveRecord); the base
// decides when.

#include "SqlCondition.h"
#include "fBase.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

class TfrmBaseDataNav : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmBaseDataNav(QWidget* parent = nullptr);

    QString f_sTbl;
    QString f_sIndexFieldName;
    bool g_bIsNew = true;
    bool p_bIsModified = false;
    bool f_bKeepOpen = false;
    bool f_bStashed = false;

    QLabel* Label1;
    QLabel* Label11;
    QLabel* Label24;
    QLabel* lblID;
    QLabel* lblTitle;
    QLineEdit* edtID;
    QLineEdit* edtNM;
    QLineEdit* edtShortNm;
    QToolButton* btnNowPage;
    QToolButton* btnCopy;
    QToolButton* btnPaste;
    QMenu* PopupMenu1;
    QAction* popSave;
    QAction* popEdit;
    QAction* popNew;
    QAction* popFirst;
    QAction* popPrior;
    QAction* popNext;
    QAction* popLast;
    QAction* N2;
    QAction* popCopy;
    QAction* popPaste;
    QAction* popPrint;
    QAction* popSetup;
    QAction* popExit;
    QAction* popLocate;

    // Hooks
    virtual void ClearRecord();
    virtual void MoveToRecord(const QString& where);
    virtual void ShowRecord(const QString& id) { Q_UNUSED(id); }
    virtual void UpdateCaption();
    // The rows the moves run over (every row of f_sTbl when empty).
    virtual SqlCondition NavFilter() const { return {}; }
    // Checks the inputs and writes the record; false (with its own message)
    // leaves everything as it was. The base has nothing to write.
    virtual bool SaveRecord() { return true; }

    bool NewRecord();
    virtual void btnNewClick();
    // Rights, then SaveRecord; only a save that succeeded raises
    // gDialog.DataSavedFlag and is logged.
    virtual bool btnSaveClick();
    void btnRefreshClick();
    void btnNowPageClick();
    void btnCopyClick();
    void btnPasteClick();
    virtual void btnPrintClick();
    virtual void btnPageSetupClick();
    void PrintRecord(bool print);
    void CopyToIni(const QString& section);
    void PasteFromIni(const QString& section);
    int FindProvider(QString& text);
    QString CopySection() const { return QStringLiteral("复制") + objectName(); }

protected:
    void FormCreate() override;
    bool FormCloseQuery() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void enableMoves(bool backward, bool forward);
};
