#pragma once
// The template designer: bands stacked as they print, objects dragged into
// place, their text, font, alignment, frames and size edited beside the page.

#include "Report.h"
#include "ReportDesign.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QPlainTextEdit;

class TfrmRptDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRptDesigner(const RptTemplate& t, const QString& fileName, QWidget* parent = nullptr);

    RptDesignDoc& doc() { return m_doc; }
    // The selected object (band, object); band only when object is -1.
    void select(int band, int object);
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void addObject(RptObjectKind kind);
    void deleteSelected();
    // Saves to the current file or asks for one; false when not saved.
    bool saveFile();
    bool saveFileAs(const QString& fileName = {});
    bool openFile(const QString& fileName = {});
    // Called by the page items when the mouse drops an object (band-relative mm).
    void objectDragged(int band, int object, QPointF topLeft);

    // Property editors (named for tests).
    QLineEdit* nameEdit() const { return m_name; }
    QPlainTextEdit* textEdit() const { return m_text; }
    QDoubleSpinBox* geometry(int i) const { return m_geom[i]; }  // x, y, width, height
    QDoubleSpinBox* bandHeightEdit() const { return m_bandHeight; }
    QComboBox* alignmentBox() const { return m_align; }
    QCheckBox* frameBox(int side) const { return m_frame[side]; }  // left, top, right, bottom
    QGraphicsScene* scene() const { return m_scene; }

private:
    void rebuildScene();
    void showProperties();
    void applyGeometry();
    void chooseFont();
    RptDesignDoc m_doc;
    int m_band = -1, m_object = -1;
    bool m_loading = false;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QDoubleSpinBox* m_geom[4] = {};
    QDoubleSpinBox* m_bandHeight = nullptr;
    QLineEdit* m_dataset = nullptr;
    QComboBox* m_align = nullptr;
    QCheckBox* m_frame[4] = {};
    QComboBox* m_bandType = nullptr;
};

// Opens the designer on the report's template; afterwards the report holds
// what was saved. Returns the report's file name (the caller stores it).
QString RptDesign(RptReport& report, QWidget* parent = nullptr);
