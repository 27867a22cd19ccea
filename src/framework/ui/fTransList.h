#pragma once
// TfrmTransList "翻译字符串窗口": edits the caption translations of one window class.

#include "fBaseGridEx.h"

class CachedTableModel;
class QLineEdit;

class TfrmTransList : public TfrmBaseDbList {
    Q_OBJECT
public:
    explicit TfrmTransList(QWidget* parent = nullptr);

    // Opens the rows of one window class.
    bool OpenClass(const QString& frmClassID);
    CachedTableModel* model() const { return m_model; }

    QToolButton* btnDel;
    QToolButton* tbtDelAll;
    QLineEdit* edtText;

    void btnSaveClick();
    void btnDelClick();
    void tbtDelAllClick();
    // Enter in the locate box: first row whose shown text equals it exactly.
    void edtTextKeyDown();

private:
    CachedTableModel* m_model;
    QString m_class;
};

#include <functional>
// Replaces the modal show of the translation window (tests drive it instead).
void SetTransListShowHook(std::function<void(TfrmTransList*)> hook);
