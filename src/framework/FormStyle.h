#pragma once
// Grid layouts kept in the table FormStyle: which fields a grid shows, under
// which titles, in which order, aligned how and totalled or not. Every list,
// report and bill reads its layout from here; the format window writes it.

#include <QList>
#include <QString>
#include <QStringList>

struct DeliveredRow;

struct LayoutField {
    QString FieldNM;
    QString FieldDes;         // "|" splits the title into levels
    bool Visible = true;
    bool taRight = false;
    bool RequereCount = false; // footer total
    int ShowOrder = 0;
    QString KeyID;
    int Size = 0;
    QString FieldNMCondition;
    QString FieldType;
    bool IsCondition = false;
};

// One line of the format window: the texts as the user typed them. A check
// column is "ticked" when its trimmed text is not empty.
struct FormatLine {
    QString FieldNM;
    QString FieldDes;
    QString Visible;
    QString taRight;
    QString RequereCount;
    QString KeyID;
    QString Size;
};

namespace FormStyle {

// Rows of one layout ordered by ShowOrder (FrmID compares without case).
QList<LayoutField> Load(const QString& frmId);
bool Exists(const QString& frmId);

// Replaces a layout by the format window's lines, in one transaction: lines
// without a field name are dropped, ShowOrder is the line number (from 1).
// For "frmMatSize" a size line's title and visibility spread to every layout's
// columns of that size and of the derived size families. Throws SqlError (the
// whole save rolled back) on failure.
void Save(const QString& frmId, const QList<FormatLine>& lines);

// Seeds a layout that has no rows from (field name, title) pairs; fields named
// "id" are skipped but still counted in ShowOrder. False when it already exists.
bool Seed(const QString& frmId, const QList<QPair<QString, QString>>& fields);
// Seeds a layout that has no rows from whole fields (visibility, alignment,
// footer total); ShowOrder is the position in the list (from 1) unless the
// field gives one. A delivered row of a schema module: its text names every
// field, so a changed default reaches account sets that lack the layout.
bool SeedFields(const QString& frmId, const QList<LayoutField>& fields);
DeliveredRow Delivered(const QString& frmId, const QList<LayoutField>& fields);
// A delivered field: right-aligned and footer-totalled as told.
LayoutField Field(const QString& name, const QString& title, bool right = false, bool total = false,
                  bool visible = true);
// A delivered column with its width; the title is UTF-8.
struct DeliveredColumn {
    const char* name;
    const char* title;
    bool right, total;
    int size;
};
// The fields of the columns, shown in their order (ShowOrder from 1).
QList<LayoutField> Fields(const QList<DeliveredColumn>& columns);
// Gives the layout's fields their delivered column widths where they have
// none (Size 0); a width set in the format window stays.
void SeedWidths(const QString& frmId, const QList<QPair<QString, int>>& widths);

QString GetFieldCaption(const QString& frmId, const QString& fieldNM);
int CountVisibleFields(const QString& frmId);
// Visible rows ordered by ShowOrder then FieldNM.
QList<LayoutField> VisibleFields(const QString& frmId);
QStringList GetVisibleFieldNames(const QString& frmId);

// The title prefix and field prefix of every column family derived from a
// size column (stocktaking count, stock, distribution, ...), in the order the
// spreading applies them.
const QList<QPair<QString, QString>>& SizeFamilies();

} // namespace FormStyle

// Wubi input code of a name, from the table WBDM (empty when UseWubiCode is off).
QString GetWubiCode(const QString& name);
