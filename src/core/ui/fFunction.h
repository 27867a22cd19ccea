#pragma once
// The function tree editor ("功能维护"): the menu groups, windows and buttons
// on which rights are granted. FunctionTree checks and stores; only the
// administrators may save, delete or paste.
#include "FunctionTree.h"
#include "fBaseModal.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TZEdit;

class TfrmFunction : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmFunction(QWidget* parent = nullptr);

    void LoadTree();
    bool SelectNode(const QString& treeId);
    QString CurrentTreeID() const;

    void btnNewClick();
    void btnEditClick();
    void btnOKClick();
    void btnDelClick();
    void btnCopyClick();
    void btnCutClick();
    void btnPasteClick();

    QTreeWidget* tvwData;
    QTabWidget* pgeData;
    QLabel* lblStatus;
    TZEdit* edtID;
    TZEdit* edtName;
    TZEdit* edtDes;
    QCheckBox* chkReturn;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QToolButton* btnEdit;
    QToolButton* btnDel;
    QToolButton* btnCopy;
    QToolButton* btnCut;
    QToolButton* btnPaste;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void mark(bool copy);

    QString m_oldId;
    QString m_markTreeId;
    bool m_markCopy = false;
    bool m_isNew = false;
};
