#pragma once
// TfrmFormatSetting "格式设置": edits one grid layout (FormStyle rows).

#include <QDialog>

class ZGrid;
class QToolButton;

class TfrmFormatSetting : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFormatSetting(QWidget* parent = nullptr);

    void SetFrmID(const QString& frmId) { m_frmId = frmId; }
    const QString& FrmID() const { return m_frmId; }

    ZGrid* grdData;
    QToolButton* btnExit;
    QToolButton* btnSave;
    QToolButton* btnAdd;
    QToolButton* btnRefresh;
    QToolButton* btnUP;
    QToolButton* btnDown;

    // Loads the layout; false (and the window closes) without a layout id.
    bool FormShow();
    void btnRefreshClick() { FormShow(); }
    void btnSaveClick();
    void btnAddClick();
    void btnUPClick();
    void btnDownClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_frmId;
};

// Shows the format window for a layout modally; returns DialogConfirmed
// (1 when the layout was saved).
int ShowFormatSetting(const QString& frmId, QWidget* parent = nullptr);
