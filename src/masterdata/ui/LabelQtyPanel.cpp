/*
 * Builds a small raised frame that asks how many labels to print and reports the answer through
 * the Confirmed signal. The constructor creates just the boxes its Names argument asks for,
 * SetSizeItems and Open prepare them before a print, and the owner reads the public boxes and
 * PreviewFirst() once Confirmed arrives. The panel neither checks the entries nor hides itself on
 * 确认; both are left to the receiver of the signal.
 */
#include "LabelQtyPanel.h"

#include "FormSupport.h"
#include "Money.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

LabelQtyPanel::LabelQtyPanel(QWidget* parent, const QString& title, const Names& names) : QFrame(parent)
{
    setObjectName(QString::fromLatin1(names.panel));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(title, this), 0, 0, 1, 4);
    // Both the combo and its inner line edit are watched, so Enter is caught whichever of them
    // gets the key.
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    int row = 1;
    edtQty = combo(names.quantity);
    for (int i = 1; i <= 10; ++i)
        edtQty->addItem(QString::number(i));
    g->addWidget(new QLabel(QStringLiteral("打印数量"), this), row, 0);
    g->addWidget(edtQty, row++, 1, 1, 3);
    if (names.bySize) {
        chkSize = new QCheckBox(QStringLiteral("按尺码打印条码"), this);
        chkSize->setObjectName(QString::fromLatin1(names.bySize));
        chkSize->setChecked(true);
        chkSize->installEventFilter(this);
        g->addWidget(chkSize, row++, 0, 1, 4);
    }
    // sizeFrom alone decides on both size boxes, so edtSizeBegin and edtSizeEnd are either both
    // set or both null.
    if (names.sizeFrom) {
        edtSizeBegin = combo(names.sizeFrom);
        edtSizeEnd = combo(names.sizeTo);
        g->addWidget(new QLabel(QStringLiteral("从"), this), row, 0);
        g->addWidget(edtSizeBegin, row, 1);
        g->addWidget(new QLabel(QStringLiteral("至"), this), row, 2);
        g->addWidget(edtSizeEnd, row++, 3);
    }
    if (names.numType) {
        edtNumType = new QLineEdit(this);
        edtNumType->setObjectName(QString::fromLatin1(names.numType));
        edtNumType->installEventFilter(this);
        g->addWidget(new QLabel(QStringLiteral("请录入号型"), this), row, 0);
        g->addWidget(edtNumType, row++, 1, 1, 3);
    }
    rbnPreview = new QRadioButton(QStringLiteral("先预览后打印"), this);
    rbnPreview->setObjectName(QString::fromLatin1(names.preview));
    rbnDirect = new QRadioButton(QStringLiteral("直接打印"), this);
    rbnDirect->setObjectName(QString::fromLatin1(names.direct));
    rbnPreview->setChecked(names.previewChosen);
    for (QRadioButton* r : {rbnPreview, rbnDirect})
        r->installEventFilter(this);
    g->addWidget(rbnPreview, row, 0, 1, 2);
    g->addWidget(rbnDirect, row++, 2, 1, 2);
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    g->addWidget(btnOK, row, 0, 1, 2);
    g->addWidget(btnCancel, row, 2, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, &LabelQtyPanel::Confirmed);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
    installEventFilter(this);
    // An explicit hide keeps the panel from appearing together with its parent; Open() shows it.
    hide();
}

void LabelQtyPanel::SetSizeItems(const QStringList& items)
{
    for (QComboBox* box : {edtSizeBegin, edtSizeEnd}) {
        if (!box)
            continue;
        box->clear();
        box->addItems(items);
        // Adding items to an empty combo makes the first one current, so the choice is taken back
        // afterwards.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

void LabelQtyPanel::Open(const QVariant& stock)
{
    // Dropping the current item also clears the edit text, so this has to come before the preset.
    edtQty->setCurrentIndex(-1);
    const bool none = stock.isNull() || stock.toString().trimmed().isEmpty();
    edtQty->setEditText(none ? QString() : Money::fromVariant(stock).toString(0));
    adjustSize();
    // The panel is centred anew at each opening, wherever it was dragged to: 300 wide in a parent
    // 800 wide, it goes to x = 250.
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    raise();
    edtQty->setFocus();
}

bool LabelQtyPanel::PreviewFirst() const
{
    return rbnPreview->isChecked();
}

void LabelQtyPanel::FocusBox(QWidget* box)
{
    // A panel built without some boxes holds null pointers for them, and these are ignored here.
    if (box)
        box->setFocus();
}

bool LabelQtyPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        // The panel moves when its background is dragged.
        auto* m = static_cast<QMouseEvent*>(event);
        // The offset is the global mouse point less the panel's position: a press at (500,300)
        // with the panel at (200,100) gives (300,200), and a move to (510,305) then puts the panel
        // at (210,105).
        if (event->type() == QEvent::MouseButtonPress)
            m_dragFrom = m->globalPosition().toPoint() - pos();
        else if (event->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton))
            move(m->globalPosition().toPoint() - m_dragFrom);
        return false;
    }
    if (IsEnterPress(event)) {
        emit Confirmed();
        // The key is swallowed, so neither the box nor a default button of the window acts on it
        // as well.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
