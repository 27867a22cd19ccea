#pragma once
// What a printing window holds: a template (its built-in one or a file the
// user chose), the datasets it prints and the memos the program fills by name.

#include "ReportEngine.h"

#include <QHash>


class RptReport {
public:
    RptReport() = default;
    explicit RptReport(RptTemplate builtIn) : m_template(std::move(builtIn)) {}

    RptTemplate& templ() { return m_template; }
    const RptTemplate& templ() const { return m_template; }
    void setTemplate(const RptTemplate& t) { m_template = t; }
    // Loads a template file (see ResolveTemplatePath); on failure the current layout stays.
    bool loadFromFile(const QString& path, QString* error = nullptr);
    // The file the template came from or was saved to; empty for a built-in layout.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& f) { m_fileName = f; }

    // Replaces a dataset of the same name.
    void setDataset(const QString& name, RptDatasetPtr dataset);
    const QList<QPair<QString, RptDatasetPtr>>& datasets() const { return m_datasets; }
    // Sets the text of a memo of the first page; false when the template has none of that name.
    bool setMemo(const QString& name, const QString& text) { return m_template.setMemo(name, text); }
    // A memo that shows field, its value or its total: it prints empty where
    // field is withheld. The memos that carry the bill's totals under their
    // usual names (RptPriceMemoField) follow that rule however they are filled.
    bool setMemo(const QString& name, const QString& text, const QString& field);

    QString title;  // preview window caption

    // The fields every dataset of the report reads empty, whatever a
    // template names: what the printing window withholds from its user (its
    // price rights), and the fields beside them that would tell them again
    // (the allowance beside the amount). A print for the screen or the printer that was never
    // told (RptPrepareForUser) withholds every price field from a user who
    // is no super user.
    void setWithheldFields(const QStringList& fields);
    const QStringList& withheldFields() const { return m_withheld; }
    bool withheldFieldsGiven() const { return m_withheldGiven; }

    // The pages, every dataset read through the withheld fields.
    RptDocument prepare() const;
    bool exportPdf(const QString& fileName, QString* error = nullptr) const;

private:
    RptTemplate m_template;
    QString m_fileName;
    QList<QPair<QString, RptDatasetPtr>> m_datasets;
    QStringList m_withheld;
    bool m_withheldGiven = false;
    QHash<QString, QString> m_memoFields;  // lower-cased memo name -> field it shows
};

// The price field a memo of the usual names shows ("MemoTotal", "MemoBigTotal":
// "Total"); empty for any other memo.
QString RptPriceMemoField(const QString& memo);

// The pages a user sees or prints: prepare() under the fields the print was
// told to withhold, or, untold, under every price field for a user who is no
// super user. The preview and the printing functions prepare through it.
RptDocument RptPrepareForUser(const RptReport& report);

// The settings key of a window's template slot:
// RegBasePath\<folder>\<caption><suffix>. Most windows keep their slots in
// "PrintFile"; a few keep theirs under a folder of their own.
QString TemplateSlotKey(const QString& caption, const QString& suffix = {},
                        const QString& folder = QStringLiteral("PrintFile"));
// The stored template path of a slot (value named valueName, by default the caption).
QString ReadTemplatePath(const QString& caption, const QString& suffix = {}, const QString& valueName = {},
                         const QString& folder = QStringLiteral("PrintFile"));
void WriteTemplatePath(const QString& caption, const QString& path, const QString& suffix = {},
                       const QString& valueName = {}, const QString& folder = QStringLiteral("PrintFile"));
// A stored path as a file: names without folder are looked for in the template
// folder; a name without extension that does not exist gets ".kvr".
QString ResolveTemplatePath(const QString& path);
// Loads the slot's template when one is stored and readable; else the report
// keeps its built-in layout. True when a stored template was loaded.
bool LoadSlotTemplate(RptReport& report, const QString& caption, const QString& suffix = {},
                      const QString& valueName = {}, const QString& folder = QStringLiteral("PrintFile"));
