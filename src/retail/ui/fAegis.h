#pragma once
// TfrmAegis: the cashier's screen lock. A black window without frame over
// every screen, above the cashier windows, on which a coloured line is drawn
// every half second; the mouse cursor is hidden. One second after it opens,
// a mouse movement or a key asks for the operator's password
// (TfrmAegisCheck); the right one lifts the lock.

#include <QDialog>
#include <QImage>
#include <QPoint>

class QLabel;
class QLineEdit;
class QTimer;

class TfrmAegis : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAegis(QWidget* parent = nullptr);

    // Ctrl+F1 of the cashier: the cursor hidden, the lock shown modally and
    // freed, the cursor shown again.
    static void ShowLock(QWidget* owner);

    QTimer* tmrDraw; // every 500 ms, a line
    QTimer* tmrArm;  // once, after a second
    // 0 while the prompt is open or was left, 1 when the password was accepted.
    int DialogConfirmed = 0;
    // Whether mouse and keys ask for the password yet.
    bool Armed() const { return m_armed; }

    // The arming timer's end: from now on mouse and keys ask.
    void Arm();
    void MouseMoveUnlock();
    void KeyDownUnlock();
    // The prompt, modally; the lock closes when it was confirmed.
    void AskPassword();
    // Draws the next line.
    void DrawLine();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public:
    // Closing from outside does not lift the lock.
    void done(int r) override;

private:
    QPoint randomPoint() const;

    QImage m_canvas;
    QPoint m_pen;
    bool m_armed = false;
    bool m_asking = false;
};

// TfrmAegisCheck "请输入密码": Enter with the operator's password (or the
// lock's master password) accepts; a wrong one clears the field.
class TfrmAegisCheck : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAegisCheck(QWidget* parent = nullptr);

    QLabel* lblHint;
    QLineEdit* edtPassword;

    // Enter in the field.
    void CheckPassword();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
