#pragma once
// The floating quantity panel of a label print: "打印数量" (items 1 to 10,
// free typing), optionally "按尺码打印条码", the size boxes "从" and "至" and
// "请录入号型", the choice "先预览后打印" or "直接打印", and 确认 / 取消. Enter
// in a box or on a choice presses 确认; 取消 hides it; dragging its
// background moves it.

#include <QFrame>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class LabelQtyPanel : public QFrame {
    Q_OBJECT
public:
    struct Names {
        const char* panel;
        const char* quantity;
        const char* sizeFrom;   // nullptr: no size boxes
        const char* sizeTo;
        const char* bySize;     // nullptr: no "按尺码打印条码"
        const char* numType;    // nullptr: no "请录入号型"
        const char* preview;
        const char* direct;
        bool previewChosen;     // the choice at start (neither when false)
    };
    LabelQtyPanel(QWidget* parent, const QString& title, const Names& names);

    QComboBox* edtQty;
    QCheckBox* chkSize = nullptr;
    QComboBox* edtSizeBegin = nullptr;
    QComboBox* edtSizeEnd = nullptr;
    QLineEdit* edtNumType = nullptr;
    QRadioButton* rbnPreview;
    QRadioButton* rbnDirect;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Both size boxes hold items, none chosen.
    void SetSizeItems(const QStringList& items);
    // Shows the panel in front, the quantity box preset with the goods'
    // stock (empty without stock) and the focus there.
    void Open(const QVariant& stock);
    // Preview first only when "先预览后打印" is chosen.
    bool PreviewFirst() const;
    // The focus back into a refused box.
    void FocusBox(QWidget* box);

signals:
    void Confirmed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint m_dragFrom;
};
