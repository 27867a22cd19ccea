#pragma once
// TfrmDataSetLocate: the small dialog that asks for a column of a grid and a
// value to look for in it. ShowDataSetLocate shows it for a grid.

#include <QDialog>
#include <QString>

class DataGrid;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmDataSetLocate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDataSetLocate(QWidget* parent = nullptr);

    QGroupBox* gbHint;
    QComboBox* cboColumn;
    QLineEdit* edtValue;
    QPushButton* Button1;
    QPushButton* Button2;
    // True once "确定" was pressed.
    bool OKPressed = false;

    void Button1Click();
    void Button2Click();
};

// The captions of grid's visible columns, in the order shown.
QStringList VisibleColumnCaptions(const DataGrid* grid);
// The field of the first visible column of grid whose trimmed caption is
// caption; empty when there is none.
QString FieldOfColumnCaption(const DataGrid* grid, const QString& caption);

// Asks for a column of grid and a value. True when "确定" was pressed: columnCaption
// and value then hold the trimmed choice.
bool ShowDataSetLocate(DataGrid* Grid, const QString& Caption, const QString& GroupCaption,
                       const QString& InitialValue, QString& ColumnCaption, QString& Value);
