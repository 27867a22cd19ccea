#pragma once
// TfrmShowMatImage: the picture stored with a goods record (MMF.Picture, JPEG).

#include <QDialog>

class QLabel;

class TfrmShowMatImage : public QDialog {
    Q_OBJECT
public:
    explicit TfrmShowMatImage(QWidget* parent = nullptr);

    // Loads the picture of the goods code (trimmed); false when there is none
    // or it cannot be decoded (told).
    bool LoadPicture(const QString& code);
    void LoadGeometry();
    void SaveGeometry();

    QLabel* Image1;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void scalePicture();
    QPixmap* m_picture = nullptr; // owned
};

// Decodes a stored goods picture (JPEG); false, told, when it cannot.
bool DecodeGoodsPicture(const QByteArray& data, QPixmap& pixmap);

// Shows the picture of a goods code modally, or "当前货品无图片！".
void ShowGoodsPicture(const QString& code, QWidget* parent = nullptr);
