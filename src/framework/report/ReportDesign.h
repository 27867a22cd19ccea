#pragma once
// The editing operations of the template designer, without a window, so the
// designer's rules (unique names, objects kept inside their band) are tested
// directly. Objects are addressed by band and object index on the first page.

#include "ReportTemplate.h"

class RptDesignDoc {
public:
    explicit RptDesignDoc(RptTemplate t = {}, QString fileName = {});

    const RptTemplate& templ() const { return m_template; }
    QString fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }

    bool open(const QString& fileName, QString* error = nullptr);
    // Saves to the current file name; saveAs sets it (".kvr" added when missing).
    bool save(QString* error = nullptr);
    bool saveAs(const QString& fileName, QString* error = nullptr);

    RptPage& page();
    int bandCount() const;
    RptBand& band(int b);
    RptObject& object(int b, int o);
    bool isValid(int b, int o = 0) const;

    int addBand(RptBandType type, double height = 8);
    void deleteBand(int b);
    void setBandHeight(int b, double height);
    void setBandDataset(int b, const QString& dataset);

    // A new object at pos with a name no other object has; returns its index.
    int addObject(int b, RptObjectKind kind, QPointF pos = {});
    void deleteObject(int b, int o);
    // Positions are kept inside the band's left and top edges.
    void moveObject(int b, int o, QPointF topLeft);
    void resizeObject(int b, int o, QSizeF size);
    void setText(int b, int o, const QString& text);
    void setFont(int b, int o, const RptFont& font);
    void setAlignment(int b, int o, int alignment);
    void setFrames(int b, int o, int frames);
    void setName(int b, int o, const QString& name);

private:
    void touch() { m_modified = true; }
    RptTemplate m_template;
    QString m_fileName;
    bool m_modified = false;
};
