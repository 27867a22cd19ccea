/*
 * Covers the screens with a black window that draws random lines until the current operator's
 * password is entered. ShowLock runs the lock modally; one timer draws, another arms it, and from
 * then on a mouse move or key leads to AskPassword. That opens the prompt and records the outcome
 * in DialogConfirmed, which done and closeEvent consult before letting the window go. The prompt
 * itself accepts only when PosLockData::Unlocks agrees.
 */
#include "fAegis.h"

#include "Globals.h"
#include "PosLockData.h"
#include "SqlError.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Restores the override cursor it set, however the scope ends.
class CursorScope {
public:
    explicit CursorScope(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(shape); }
    ~CursorScope() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop one that another scope had set.
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;
};

} // namespace

TfrmAegis::TfrmAegis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAegis"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    // Without tracking, moves arrive just while a button is held, and moving the mouse would not
    // bring up the prompt.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // Every screen, whatever their sizes.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->virtualGeometry());
    // The geometry must be set before this: the canvas takes the window's size, and randomPoint
    // draws from its width and height.
    m_canvas = QImage(size(), QImage::Format_RGB32);
    m_canvas.fill(Qt::black);
    m_pen = randomPoint();

    tmrDraw = new QTimer(this);
    tmrDraw->setInterval(500);
    connect(tmrDraw, &QTimer::timeout, this, &TfrmAegis::DrawLine);
    tmrDraw->start();
    // Until this fires after one second, moves and keys are swallowed, so input left over from
    // opening the lock raises no prompt.
    tmrArm = new QTimer(this);
    tmrArm->setSingleShot(true);
    tmrArm->setInterval(1000);
    connect(tmrArm, &QTimer::timeout, this, &TfrmAegis::Arm);
    tmrArm->start();
}

void TfrmAegis::ShowLock(QWidget* owner)
{
    // Declared before the lock, so the cursor stays hidden until the lock has been destroyed.
    CursorScope hidden(Qt::BlankCursor);
    TfrmAegis lock(owner);
    lock.exec();
}

QPoint TfrmAegis::randomPoint() const
{
    QRandomGenerator* r = QRandomGenerator::global();
    // The bound is exclusive, so points stay inside the window; max keeps it at least 1 when a
    // side is 0.
    return {int(r->bounded(std::max(1, width()))), int(r->bounded(std::max(1, height())))};
}

void TfrmAegis::DrawLine()
{
    // A colour number below 9999999, read as blue-green-red bytes.
    const quint32 c = QRandomGenerator::global()->bounded(9999999u);
    // The lowest byte is red: 660510 is 0x0A141E and gives red 30, green 20, blue 10. The limit
    // keeps blue at 152 or less.
    const QColor colour(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
    const QPoint to = randomPoint();
    QPainter painter(&m_canvas);
    painter.setPen(colour);
    painter.drawLine(m_pen, to);
    // The next line starts where this one ended, so the drawing is one connected path.
    m_pen = to;
    update();
}

void TfrmAegis::Arm()
{
    m_armed = true;
}

void TfrmAegis::MouseMoveUnlock()
{
    AskPassword();
}

void TfrmAegis::KeyDownUnlock()
{
    AskPassword();
}

// The prompt runs its own event loop, in which further input can reach the lock; m_asking stops a
// second prompt from opening on top.
void TfrmAegis::AskPassword()
{
    if (m_asking)
        return;
    m_asking = true;
    // Cleared before asking, so that closing the lock is refused while the prompt is open and
    // after it is cancelled.
    DialogConfirmed = 0;
    {
        TfrmAegisCheck prompt(this);
        // Put on top of the blank cursor for the prompt; leaving the block brings the blank one
        // back.
        CursorScope shown(Qt::ArrowCursor);
        if (prompt.exec() == QDialog::Accepted)
            DialogConfirmed = 1;
    }
    m_asking = false;
    // Accepting ends in done, which lets it through because DialogConfirmed is already 1.
    if (DialogConfirmed == 1)
        accept();
}

void TfrmAegis::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas);
}

// Keeps the lines drawn so far and leaves new area black. The temporary painter ends with its
// statement, before the canvas is handed over.
void TfrmAegis::resizeEvent(QResizeEvent* e)
{
    QImage canvas(size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter(&canvas).drawImage(0, 0, m_canvas);
    m_canvas = canvas;
    QDialog::resizeEvent(e);
}

void TfrmAegis::mouseMoveEvent(QMouseEvent*)
{
    if (m_armed)
        MouseMoveUnlock();
}

void TfrmAegis::keyPressEvent(QKeyEvent*)
{
    // Every key is the lock's, Esc too: only the password lifts it.
    if (m_armed)
        KeyDownUnlock();
}

void TfrmAegis::done(int r)
{
    // Closing from outside (Alt+F4, Esc) does not lift the lock.
    if (DialogConfirmed == 1)
        QDialog::done(r);
}

void TfrmAegis::closeEvent(QCloseEvent* e)
{
    if (DialogConfirmed != 1)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// ---------------------------------------------------------------- prompt

TfrmAegisCheck::TfrmAegisCheck(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAegisCheck"));
    setWindowTitle(QStringLiteral("请输入密码"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    lblHint = new QLabel(QStringLiteral("请输入当前操作员的密码进行解锁"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    // Character code 42 is the asterisk, shown for each typed character.
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHint);
    layout->addWidget(edtPassword);
    connect(edtPassword, &QLineEdit::returnPressed, this, &TfrmAegisCheck::CheckPassword);
    edtPassword->setFocus();
}

// A failed query is treated like a wrong password: unlocks stays false, the field is emptied and
// the prompt remains for another try.
void TfrmAegisCheck::CheckPassword()
{
    bool unlocks = false;
    try {
        unlocks = PosLockData::Unlocks(gLogin.CurrentUserId, edtPassword->text());
    } catch (const SqlError&) {
        // Told by the SQL services; the lock stays.
    }
    if (unlocks)
        accept();
    else
        edtPassword->clear();
}

void TfrmAegisCheck::keyPressEvent(QKeyEvent* e)
{
    // Enter belongs to the field; the dialog has no default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    // Esc still reaches QDialog and cancels the prompt, which returns to the lock without lifting
    // it.
    QDialog::keyPressEvent(e);
}
