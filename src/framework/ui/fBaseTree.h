#pragma once
// TfrmBaseTree: the modal editor and picker of every code tree. A descendant
// binds its table and rules in FormCreate (after the base's) and moves its own
// columns through the four hooks; the data work is TreeTable's.
//
// As a picker: create, set f_bPickMode (and f_bPickName for the name), exec(),
// read gDialog.PickedValue. The buttons that change data are guarded by the
// rights of the tree's own function (FunctionId) also in picker mode.

#include "TreeTable.h"
#include "fBaseModal.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TZEdit;

class TfrmBaseTree : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmBaseTree(QWidget* parent = nullptr);

    // Window parameters (set by the descendant or the caller).
    TreeTable f_tblData;
    int f_iExpandLevel = 1;
    bool f_bPickMode = false;
    bool f_bPickName = false;
    bool CheckRights = false;
    QString RightsText;
    // The function whose rights guard this tree's buttons.
    QString FunctionId;

    // State of the selection and the mark.
    QString f_sCurID, f_sCurText, f_sCurTreeID, f_sOldID;
    bool f_bMarkCopy = false;
    QTreeWidgetItem* f_nodeMark = nullptr;
    QString f_sMarkID, f_sMarkText, f_sMarkTreeID;

    // Loads the rights of functionId; false (told) when the user has none.
    bool CheckRight(const QString& functionId);

    bool SaveRecord();
    void LoadTree();
    void PrintTree(bool print);
    // The node of a code; null when not shown.
    QTreeWidgetItem* NodeOfCode(const QString& code) const;
    void SelectCode(const QString& code);

    QTreeWidget* tvwData;
    QTabWidget* pgeData;
    QWidget* TabSheet1;
    QLabel* lblStatus;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TZEdit* edtID;
    TZEdit* edtName;
    // The description; shown when the table has a "Des" column.
    TZEdit* edtDes;
    QCheckBox* chkReturn;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QToolButton* btnEdit;
    QToolButton* btnDel;
    QToolButton* btnCopy;
    QToolButton* btnCut;
    QToolButton* btnPaste;
    QToolButton* btnShrink;
    QMenu* PopupMenu1;
    QAction *popRefresh, *popPrint, *popNew, *popLocate, *popSetup, *popEdit, *popDel, *popCopy, *popCut, *popPaste,
        *popExpand, *popNotExpand, *popSearchAgain;

    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnDelClick();
    void btnCopyClick() { markNode(true); }
    void btnCutClick() { markNode(false); }
    virtual void btnPasteClick();
    virtual void btnLocateClick();
    void btnPrintClick();
    void btnPageSetupClick();
    virtual void btnOKClick();
    void btnCancelClick();
    // Double click on a node: picks it in picker mode, else edits it.
    virtual void tvwDataDblClick();
    void popRefreshClick();
    void popExpandClick();
    void popNotExpandClick();

protected:
    // Hooks: descendants call the base first. The base moves the name (the
    // first shown column) and the description between the row and its boxes.
    virtual void CopyFields(QVariantMap& dest, const RowValues& source);
    virtual void SaveFields(QVariantMap& record);
    virtual void ShowFields(const RowValues& record);
    virtual void ClearFields();
    // The code offered for a new child of the selected node.
    virtual QString NextChildCode();
    // Stores the new child of the selected node (isNew) or the loaded row,
    // with the event-log row; a failure is told. True when stored.
    virtual bool StoreRecord(bool isNew, const QString& code, const QVariantMap& fields);

    // Deletes the node's subtree (after the rights test, the root refusal and
    // the question); descendants that remove companion rows join its unit.
    virtual bool DeleteSubtree(const QString& treeId);
    // The button right of this window's function (always true when rights are off).
    bool buttonRight(const QString& caption);
    // The confirm's first checks (the button right, a code and a name), told.
    bool confirmAllowed();
    // Reloads the record page from the selected node.
    void tvwDataChange();
    bool isNewStatus() const;

    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Rights of the button and the first page active: shows the record page.
    bool openRecordPage(const QToolButton* button);
    void setEditing(bool enabled);
    void markNode(bool copy);
    void loadGeometry();
    void saveGeometry();
    // Name and description columns of f_tblData, read at show.
    void readFieldNames();
    QString m_nameField, m_desField;
};
