/*
 * Shows the JPEG picture of one goods record in a small modal dialog. ShowGoodsPicture builds the
 * dialog and calls LoadPicture first, so the window opens only when there is something to show.
 * LoadPicture keeps the decoded picture at full size in m_picture, and scalePicture draws a copy
 * fitted to the label after loading and after each resize. The window's place and size are read
 * from the registry on show and written back in done(), under a key that ends in the window title.
 */
#include "fShowMatImage.h"

#include "Globals.h"
#include "MasterDataRows.h"
#include "MsgBox.h"
#include "Registry.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// LoadGeometry and SaveGeometry both match values to these names by position: 0 left, 1 top, 2
// width, 3 height.
const QStringList kGeometryNames{QStringLiteral("L"), QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("H")};
}

TfrmShowMatImage::TfrmShowMatImage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmShowMatImage"));
    setWindowTitle(QStringLiteral("货品图片"));
    resize(362, 251);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // Without a minimum of its own the label would ask for the size of its pixmap, and the dialog
    // could not be made smaller than the picture last drawn.
    Image1->setMinimumSize(1, 1);
    layout->addWidget(Image1);
}

bool TfrmShowMatImage::LoadPicture(const QString& code)
{
    // The old picture goes before the read, so after a false return the label is empty and
    // scalePicture finds a null pointer instead of a deleted pixmap.
    delete m_picture;
    m_picture = nullptr;
    Image1->clear();
    QByteArray data;
    try {
        data = ReadBlobByKey(QStringLiteral("MMF"), QStringLiteral("Code"), code.trimmed(), QStringLiteral("Picture"));
    } catch (const SqlError&) {
        return false;
    }
    if (data.isEmpty())
        return false;
    QPixmap pixmap;
    if (!DecodeGoodsPicture(data, pixmap))
        return false;
    m_picture = new QPixmap(pixmap);
    scalePicture();
    return true;
}

bool DecodeGoodsPicture(const QByteArray& data, QPixmap& pixmap)
{
    QImage image;
    if (!image.loadFromData(data, "JPEG")) {
        ShowMsgBox(QStringLiteral("货品图片不是有效的JPEG图像!"), MB_OK | MB_ICONERROR);
        return false;
    }
    // The caller's pixmap is assigned only after a successful decode; on failure it keeps its old
    // content.
    pixmap = QPixmap::fromImage(image);
    return true;
}

void TfrmShowMatImage::scalePicture()
{
    // Scaling starts from the full-size picture each time, so repeated resizing does not blur it.
    // The proportions are not kept: the picture fills the label.
    if (m_picture)
        Image1->setPixmap(m_picture->scaled(Image1->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TfrmShowMatImage::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    scalePicture();
}

void TfrmShowMatImage::LoadGeometry()
{
    QStringList v;
    ReadWriteRegStrings(RegRoot::CurrentUser, gSettings.RegBasePath + QStringLiteral("\\") + windowTitle(),
                        kGeometryNames, v, false);
    // Starts from the current geometry and replaces only values that parse as numbers, with width
    // and height above 0. Stored values 100, 50, 0, 300 move a 362 x 251 window to (100, 50) and
    // make it 362 x 300.
    QRect g = geometry();
    bool ok = false;
    if (int x = v.value(0).trimmed().toInt(&ok); ok)
        g.moveLeft(x);
    if (int y = v.value(1).trimmed().toInt(&ok); ok)
        g.moveTop(y);
    if (int w = v.value(2).trimmed().toInt(&ok); ok && w > 0)
        g.setWidth(w);
    if (int h = v.value(3).trimmed().toInt(&ok); ok && h > 0)
        g.setHeight(h);
    setGeometry(g);
}

void TfrmShowMatImage::SaveGeometry()
{
    const QRect g = geometry();
    QStringList v{QString::number(g.left()), QString::number(g.top()), QString::number(g.width()),
                  QString::number(g.height())};
    ReadWriteRegStrings(RegRoot::CurrentUser, gSettings.RegBasePath + QStringLiteral("\\") + windowTitle(),
                        kGeometryNames, v, true);
}

void TfrmShowMatImage::showEvent(QShowEvent* e)
{
    LoadGeometry();
    QDialog::showEvent(e);
}

void TfrmShowMatImage::done(int r)
{
    // Accept, reject and the close button of a QDialog end up here, so the geometry is saved
    // whichever way the window is left.
    SaveGeometry();
    QDialog::done(r);
}

void ShowGoodsPicture(const QString& code, QWidget* parent)
{
    TfrmShowMatImage w(parent);
    if (!w.LoadPicture(code)) {
        ShowMsgBox(QStringLiteral("当前货品无图片！"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    w.exec();
}
