/*
 * Edits a report template on screen: a dialog draws the bands of its RptDesignDoc as a scene and
 * lets the user drag objects or change them in a property form. The document holds the data;
 * rebuildScene and showProperties derive the scene and the form from it. A press on a page item
 * calls select, a drop calls objectDragged, and the form's signals write to the document. m_band
 * and m_object carry the selection between these calls, and m_loading stops the form from writing
 * back while it is being filled. RptDesign runs the dialog and hands a saved template back to the
 * report.
 */
#include "fRptDesigner.h"

#include "MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr double Scale = 4.0;      // scene pixels per millimetre
// The strip exists in the scene but not in the template, so stored object positions never include
// it.
constexpr double StripHeight = 5;  // mm: the band's caption strip above it

// Fills the band type box and labels the strips. A type without a row here could not be added by
// the user and would get a blank strip.
const QList<QPair<QString, RptBandType>> bandCaptions = {
    {QStringLiteral("报表标题"), RptBandType::ReportTitle}, {QStringLiteral("页眉"), RptBandType::PageHeader},
    {QStringLiteral("主项表头"), RptBandType::MasterHeader}, {QStringLiteral("主项数据"), RptBandType::MasterData},
    {QStringLiteral("明细数据"), RptBandType::DetailData},  {QStringLiteral("分组头"), RptBandType::GroupHeader},
    {QStringLiteral("分组尾"), RptBandType::GroupFooter},   {QStringLiteral("汇总"), RptBandType::Summary},
    {QStringLiteral("页脚"), RptBandType::PageFooter},
};

QString bandCaption(RptBandType t)
{
    for (const auto& [c, bt] : bandCaptions)
        if (bt == t)
            return c;
    return {};
}

// One object on the page; dropping it moves the object in the template.
class ObjectItem : public QGraphicsRectItem {
public:
    // The rectangle is in scene pixels and the item's own position starts at (0, 0), so pos() is
    // later exactly the distance dragged.
    ObjectItem(TfrmRptDesigner* d, int band, int object, const QRectF& r)
        : QGraphicsRectItem(r), m_designer(d), m_band(band), m_object(object)
    {
        setFlags(ItemIsMovable | ItemIsSelectable);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        QGraphicsRectItem::mousePressEvent(e);
        m_designer->select(m_band, m_object);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        QGraphicsRectItem::mouseReleaseEvent(e);
        // A plain click leaves the position at zero and must not write to the document.
        if (pos() != QPointF()) {
            // Back from scene pixels to millimetres. An item drawn at y = 28 and dragged down by 8
            // gives 36 / 4 = 9 mm; with a band top of 5 mm the object lands at 4 mm inside its
            // band.
            const QPointF mm = (rect().topLeft() + pos()) / Scale;
            const double bandTop = data(0).toDouble();
            const int b = m_band, o = m_object;
            TfrmRptDesigner* d = m_designer;
            // The scene is rebuilt: this item is gone after the call.
            d->objectDragged(b, o, QPointF(mm.x(), mm.y() - bandTop));
        }
    }

private:
    TfrmRptDesigner* m_designer;
    // Indexes into the document as it was when the scene was built. Adding or deleting bands or
    // objects makes them stale until rebuildScene creates new items.
    int m_band, m_object;
};

} // namespace

// Builds the buttons, the scene and the property form, and connects each editor to the document.
// The first rebuildScene and showProperties come last because they use controls created throughout
// the constructor.
TfrmRptDesigner::TfrmRptDesigner(const RptTemplate& t, const QString& fileName, QWidget* parent)
    : QDialog(parent), m_doc(t, fileName)
{
    setWindowTitle(QStringLiteral("报表设计 - ") + (fileName.isEmpty() ? QStringLiteral("(内置)") : fileName));
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(caption);
        // In a dialog, Enter would otherwise press an auto-default button, so finishing a name
        // with Enter could open a file dialog.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button(QStringLiteral("打开"), [this] { openFile(); });
    button(QStringLiteral("保存"), [this] { saveFile(); });
    button(QStringLiteral("另存为"), [this] { saveFileAs(); });
    button(QStringLiteral("文本"), [this] { addObject(RptObjectKind::Text); });
    button(QStringLiteral("线条"), [this] { addObject(RptObjectKind::Line); });
    button(QStringLiteral("方框"), [this] { addObject(RptObjectKind::Frame); });
    button(QStringLiteral("图片"), [this] { addObject(RptObjectKind::Picture); });
    button(QStringLiteral("条码"), [this] { addObject(RptObjectKind::Barcode); });
    button(QStringLiteral("删除"), [this] { deleteSelected(); });
    m_bandType = new QComboBox(this);
    // The band type travels as the item's data, so the order of the captions can change without
    // affecting what is added.
    for (const auto& [c, t] : bandCaptions)
        m_bandType->addItem(c, int(t));
    bar->addWidget(m_bandType);
    button(QStringLiteral("添加栏"), [this] {
        const int b = m_doc.addBand(RptBandType(m_bandType->currentData().toInt()));
        rebuildScene();
        // Object -1 selects the band itself, ready for its height and data set to be entered.
        select(b, -1);
    });
    button(QStringLiteral("关闭"), [this] { accept(); });
    bar->addStretch();

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);

    auto* props = new QWidget(this);
    auto* form = new QFormLayout(props);
    m_name = new QLineEdit(props);
    form->addRow(QStringLiteral("名称"), m_name);
    m_text = new QPlainTextEdit(props);
    m_text->setMaximumHeight(90);
    form->addRow(QStringLiteral("文字"), m_text);
    const QStringList geomCaptions = {QStringLiteral("左(毫米)"), QStringLiteral("上(毫米)"), QStringLiteral("宽(毫米)"),
                                      QStringLiteral("高(毫米)")};
    for (int i = 0; i < 4; ++i) {
        m_geom[i] = new QDoubleSpinBox(props);
        // The first two boxes are the position, which may be negative; the last two are the size,
        // which may not.
        m_geom[i]->setRange(i < 2 ? -1000 : 0, 1000);
        m_geom[i]->setDecimals(1);
        form->addRow(geomCaptions[i], m_geom[i]);
        // The signal also fires when showProperties sets the value; applyGeometry ignores it then
        // because m_loading is set.
        connect(m_geom[i], &QDoubleSpinBox::valueChanged, this, [this] { applyGeometry(); });
    }
    m_align = new QComboBox(props);
    m_align->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    m_align->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    m_align->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    form->addRow(QStringLiteral("对齐"), m_align);
    auto* frames = new QHBoxLayout;
    const QStringList sides = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"), QStringLiteral("下")};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(sides[i], props);
        frames->addWidget(m_frame[i]);
        connect(m_frame[i], &QCheckBox::toggled, this, [this] {
            if (m_loading || !m_doc.isValid(m_band, m_object) || m_object < 0)
                return;
            // One bit per side in the order of the boxes: left 1, top 2, right 4, bottom 8. Left
            // and right together give 5. showProperties reads the bits in the same order.
            int f = 0;
            for (int k = 0; k < 4; ++k)
                f |= m_frame[k]->isChecked() ? (1 << k) : 0;
            m_doc.setFrames(m_band, m_object, f);
            rebuildScene();
        });
    }
    form->addRow(QStringLiteral("边框"), frames);
    auto* font = new QPushButton(QStringLiteral("字体..."), props);
    font->setAutoDefault(false);
    connect(font, &QPushButton::clicked, this, [this] { chooseFont(); });
    form->addRow(QString(), font);
    m_bandHeight = new QDoubleSpinBox(props);
    m_bandHeight->setRange(0, 1000);
    m_bandHeight->setDecimals(1);
    form->addRow(QStringLiteral("栏高(毫米)"), m_bandHeight);
    m_dataset = new QLineEdit(props);
    form->addRow(QStringLiteral("数据集"), m_dataset);

    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading && m_object >= 0 && m_doc.isValid(m_band, m_object))
            m_doc.setName(m_band, m_object, m_name->text());
        // Reads the name back from the document, so the box shows what is stored there.
        showProperties();
    });
    // Runs on each change of the text, so the page follows the typing. Only the scene is rebuilt;
    // the form already holds the new text.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading && m_object >= 0 && m_doc.isValid(m_band, m_object)) {
            m_doc.setText(m_band, m_object, m_text->toPlainText());
            rebuildScene();
        }
    });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so m_loading
    // needs no test here.
    connect(m_align, &QComboBox::activated, this, [this](int i) {
        if (m_object < 0 || !m_doc.isValid(m_band, m_object))
            return;
        // The box offers horizontal alignment only; the vertical part is set to centred with each
        // choice.
        m_doc.setAlignment(m_band, m_object, m_align->itemData(i).toInt() | Qt::AlignVCenter);
        rebuildScene();
    });
    // Works on the selected band, which is also the band of a selected object, so the height can
    // be edited in both cases.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double h) {
        if (!m_loading && m_doc.isValid(m_band)) {
            m_doc.setBandHeight(m_band, h);
            rebuildScene();
        }
    });
    // No rebuild follows because the data set is not drawn in the scene.
    connect(m_dataset, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading && m_doc.isValid(m_band))
            m_doc.setBandDataset(m_band, m_dataset->text());
    });

    auto* split = new QSplitter(this);
    split->addWidget(m_view);
    split->addWidget(props);
    // The page view takes the extra width when the dialog grows.
    split->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split);
    resize(1100, 750);
    rebuildScene();
    showProperties();
}

// Draws the whole document anew, walking the bands from top to bottom with y in millimetres. The
// clear deletes every item, so code running inside an item's mouse handler must queue this call
// instead of making it directly.
void TfrmRptDesigner::rebuildScene()
{
    m_scene->clear();
    const RptPage& page = m_doc.page();
    // x = 0 in the scene is the left margin, not the paper edge. A 210 mm page with margins of 10
    // mm gives 190 mm, drawn 760 pixels wide.
    const double width = page.width - page.leftMargin - page.rightMargin;
    double y = 0;
    QFont stripFont;
    stripFont.setPixelSize(11);
    for (int b = 0; b < m_doc.bandCount(); ++b) {
        const RptBand& band = m_doc.band(b);
        auto* strip = m_scene->addRect(0, y * Scale, width * Scale, StripHeight * Scale, QPen(Qt::gray),
                                       QBrush(b == m_band ? QColor(200, 220, 255) : QColor(235, 235, 235)));
        // The kind of band in the user's words; its stored name and data set
        // are identifiers of the template (the data set shows in the band's
        // properties).
        auto* label = m_scene->addSimpleText(bandCaption(band.type), stripFont);
        label->setPos(2, y * Scale);
        Q_UNUSED(strip);
        // From here y is the top of the band's body. With a first band 10 mm high, its strip
        // covers 0 to 5 mm, its body 5 to 15 mm, and the next strip starts at 15 mm.
        y += StripHeight;
        m_scene->addRect(0, y * Scale, width * Scale, band.height * Scale, QPen(Qt::lightGray, 0, Qt::DashLine));
        for (int o = 0; o < band.objects.size(); ++o) {
            const RptObject& obj = band.objects[o];
            // At least 2 pixels each way, so a line with no height or width can still be seen and
            // clicked. The stored size is not changed by this.
            QRectF r(obj.rect.x() * Scale, (y + obj.rect.y()) * Scale, std::max(2.0, obj.rect.width() * Scale),
                     std::max(2.0, obj.rect.height() * Scale));
            auto* item = new ObjectItem(this, b, o, r);
            // The body's top in millimetres, which the item subtracts on a drop to get a position
            // relative to the band.
            item->setData(0, y);
            const bool selected = b == m_band && o == m_object;
            // Blue marks the selection, and unframed text gets a light outline that does not look
            // like a printed frame. Pen width 0 stays one pixel wide at any view scale.
            item->setPen(QPen(selected ? Qt::blue : (obj.kind == RptObjectKind::Text && !obj.frames ? Qt::lightGray : Qt::black), 0));
            m_scene->addItem(item);
            if (obj.kind == RptObjectKind::Text || obj.kind == RptObjectKind::Barcode) {
                QFont f(obj.font.family);
                // Points to scene pixels: 10 pt is 10 * 25.4 / 72 = 3.53 mm, times 4 is 14 pixels
                // after truncation. The lower limit keeps tiny fonts visible.
                f.setPixelSize(std::max(6, int(obj.font.pointSize * 25.4 / 72 * Scale)));
                f.setBold(obj.font.bold);
                // As a child of the object's item the text moves with it during a drag and is
                // deleted with it. Bars before the text stand in for a barcode.
                auto* t = new QGraphicsSimpleTextItem(obj.kind == RptObjectKind::Barcode ? QStringLiteral("|||| ") + obj.text : obj.text, item);
                t->setFont(f);
                t->setPos(r.topLeft());
            }
        }
        y += band.height;
    }
    // An empty or very short template still gets a page area 50 mm high.
    m_scene->setSceneRect(0, 0, width * Scale, std::max(y, 50.0) * Scale);
}

// Stores the indexes without checking them; the code that uses them tests isValid first. The form
// is refreshed at once, the scene on the next pass of the event loop.
void TfrmRptDesigner::select(int band, int object)
{
    m_band = band;
    m_object = object;
    showProperties();
    // Deferred: a press on a page item must not delete that item under the mouse.
    QMetaObject::invokeMethod(this, [this] { rebuildScene(); }, Qt::QueuedConnection);
}

// Fills the form from the selection and disables the editors that do not apply. The setters emit
// their change signals before they return, so m_loading must stay set from the first to the last
// of them, or loading an object would write to the document.
void TfrmRptDesigner::showProperties()
{
    m_loading = true;
    const bool hasObject = m_object >= 0 && m_doc.isValid(m_band, m_object);
    const bool hasBand = m_doc.isValid(m_band);
    for (QWidget* w : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_align)})
        w->setEnabled(hasObject);
    for (int i = 0; i < 4; ++i) {
        m_geom[i]->setEnabled(hasObject);
        m_frame[i]->setEnabled(hasObject);
    }
    m_bandHeight->setEnabled(hasBand);
    m_dataset->setEnabled(hasBand);
    if (hasObject) {
        const RptObject& o = m_doc.object(m_band, m_object);
        m_name->setText(o.name);
        // Setting the text again would move the cursor to the start, so equal text is left alone.
        if (m_text->toPlainText() != o.text)
            m_text->setPlainText(o.text);
        m_geom[0]->setValue(o.rect.x());
        m_geom[1]->setValue(o.rect.y());
        m_geom[2]->setValue(o.rect.width());
        m_geom[3]->setValue(o.rect.height());
        // Drops the vertical bits. An alignment that is neither right nor centred, such as
        // justified, shows as left.
        const int h = o.alignment & Qt::AlignHorizontal_Mask;
        m_align->setCurrentIndex(h & Qt::AlignRight ? 2 : (h & Qt::AlignHCenter ? 1 : 0));
        for (int k = 0; k < 4; ++k)
            m_frame[k]->setChecked(o.frames & (1 << k));
    } else {
        m_name->clear();
        m_text->clear();
    }
    if (hasBand) {
        m_bandHeight->setValue(m_doc.band(m_band).height);
        m_dataset->setText(m_doc.band(m_band).dataset);
    }
    m_loading = false;
}

// Any one of the four boxes sends position and size together, since both are already loaded for
// the selected object.
void TfrmRptDesigner::applyGeometry()
{
    if (m_loading || m_object < 0 || !m_doc.isValid(m_band, m_object))
        return;
    m_doc.moveObject(m_band, m_object, {m_geom[0]->value(), m_geom[1]->value()});
    m_doc.resizeObject(m_band, m_object, {m_geom[2]->value(), m_geom[3]->value()});
    rebuildScene();
}

void TfrmRptDesigner::chooseFont()
{
    if (m_object < 0 || !m_doc.isValid(m_band, m_object))
        return;
    // Starts from a copy of the stored font, so that fields the dialog code below does not set
    // keep their values.
    RptFont f = m_doc.object(m_band, m_object).font;
    QFont qf(f.family);
    qf.setPointSizeF(f.pointSize);
    qf.setBold(f.bold);
    qf.setItalic(f.italic);
    qf.setUnderline(f.underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, qf, this);
    if (!ok)
        return;
    f.family = chosen.family();
    f.pointSize = chosen.pointSizeF();
    f.bold = chosen.bold();
    f.italic = chosen.italic();
    f.underline = chosen.underline();
    m_doc.setFont(m_band, m_object, f);
    rebuildScene();
}

// Puts the new object into the selected band. Without a valid selection it uses the first band,
// and an empty template first gets a master data band to hold it.
void TfrmRptDesigner::addObject(RptObjectKind kind)
{
    if (!m_doc.isValid(m_band)) {
        if (m_doc.bandCount() == 0)
            m_doc.addBand(RptBandType::MasterData);
        m_band = 0;
    }
    const int o = m_doc.addObject(m_band, kind);
    rebuildScene();
    select(m_band, o);
}

// Deletes the selected object and keeps its band selected, so a second call can remove the band if
// it is now empty. A band that still has objects is not deleted.
void TfrmRptDesigner::deleteSelected()
{
    if (m_object >= 0 && m_doc.isValid(m_band, m_object)) {
        m_doc.deleteObject(m_band, m_object);
        m_object = -1;
    } else if (m_doc.isValid(m_band) && m_doc.band(m_band).objects.isEmpty()) {
        m_doc.deleteBand(m_band);
        m_band = -1;
    }
    rebuildScene();
    showProperties();
}

// Takes the position in millimetres relative to the band. The rebuild is queued because the call
// comes from the release handler of an item that the rebuild deletes.
void TfrmRptDesigner::objectDragged(int band, int object, QPointF topLeft)
{
    m_doc.moveObject(band, object, topLeft);
    m_band = band;
    m_object = object;
    showProperties();
    QMetaObject::invokeMethod(this, [this] { rebuildScene(); }, Qt::QueuedConnection);
}

// A template without a file, such as a built-in one, goes through saveFileAs. The result is false
// both when the user cancels and when writing fails.
bool TfrmRptDesigner::saveFile()
{
    if (m_doc.fileName().isEmpty())
        return saveFileAs();
    QString error;
    if (!m_doc.save(&error)) {
        ShowMsgBox(QStringLiteral("保存模板失败:") + error, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// A given name skips the file dialog. The title changes only after the save has succeeded.
bool TfrmRptDesigner::saveFileAs(const QString& fileName)
{
    QString file = fileName;
    if (file.isEmpty())
        file = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), RptTemplateFolder(),
                                            QStringLiteral("报表模板 (*.kvr)"));
    if (file.isEmpty())
        return false;
    QString error;
    if (!m_doc.saveAs(file, &error)) {
        ShowMsgBox(QStringLiteral("保存模板失败:") + error, MB_OK | MB_ICONERROR);
        return false;
    }
    setWindowTitle(QStringLiteral("报表设计 - ") + m_doc.fileName());
    return true;
}

bool TfrmRptDesigner::openFile(const QString& fileName)
{
    QString file = fileName;
    if (file.isEmpty())
        file = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), RptTemplateFolder(),
                                            QStringLiteral("报表模板 (*.kvr)"));
    if (file.isEmpty())
        return false;
    QString error;
    if (!m_doc.open(file, &error)) {
        ShowMsgBox(QStringLiteral("打开模板失败:") + error, MB_OK | MB_ICONERROR);
        return false;
    }
    // The old indexes could point at unrelated objects in the new document. A cancelled or failed
    // open returns earlier and leaves selection and title as they were.
    m_band = m_object = -1;
    setWindowTitle(QStringLiteral("报表设计 - ") + file);
    rebuildScene();
    showProperties();
    return true;
}

// Runs the designer modally and ignores how it was closed: the report is updated if the document
// has a file name and no unsaved changes.
QString RptDesign(RptReport& report, QWidget* parent)
{
    TfrmRptDesigner designer(report.templ(), report.fileName(), parent);
    designer.exec();
    // What was saved is what the report prints from now on.
    if (!designer.doc().fileName().isEmpty() && !designer.doc().isModified()) {
        report.setTemplate(designer.doc().templ());
        report.setFileName(designer.doc().fileName());
    }
    return report.fileName();
}
