#pragma once
// TfrmBoxBill: the packing window of a stock-out bill ("装箱单"). Each box
// of the bill is a Box row with its BoxList lines, held in the base's header
// and line rows until 保存 writes them; the boxes of the bill are walked,
// printed, deleted and handed to the box check. A further stay-on-top window
// opens at every press of the bill's packing button (keyed "BoxBill").
// The same window packs a supply bill (its supply mode, TfrmBoxBillSupply).
// Statements live in BoxBillData, the scan rules in BoxScanRules, the print
// layouts in BoxBillPrints.

#include "BillStep.h"
#include "BoxBillData.h"
#include "RowStatement.h"
#include "fNewBaseBill.h"

#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QPushButton;
class QSoundEffect;
class RptReport;
struct RptTemplate;
struct SqlCondition;

class TfrmBoxBill : public TfrmNewBaseBill {
    Q_OBJECT
public:
    explicit TfrmBoxBill(QWidget* parent = nullptr);
    ~TfrmBoxBill() override;

    // The kind of bill the boxes belong to.
    BoxBillData::BoxOwner Owner() const { return m_owner; }

    // Header controls besides the base's number (edtMatIoID), date, out
    // warehouse (edtLocateID, its name edtLocateNM) and packer (edtTabNM).
    TZEdit* edtSupplyID;
    TZEdit* edtLocateIDIN;
    TZEdit* edtLocateNMIN;
    TZEdit* edtDes;
    QCheckBox* chkAllowQty;
    // 删除整单.
    QToolButton* SpeedButton1;
    // The print menu: 打印箱唛, 打印装箱单明细, 打印装箱单汇总, 设置箱唛模板, 设置装箱单明细, 设置装箱单汇总.
    QAction* N2;
    QAction* N1;
    QAction* N3;
    QAction* N5;
    QAction* N4;
    QAction* N6;
    // The sound panel (F11 in the line grid); null in the supply mode.
    QFrame* pnlWav;
    TZEdit* edtWavPath;
    QPushButton* btnWavPath;
    QPushButton* btnWavOK;

    // Opens on the stock-out bill: a new box of it, its warehouses as the box's.
    void OpenForBill(const QString& billNo);
    // Shows the box with that number, or a new box when there is none.
    void LoadBill(const QString& boxId) override;
    // The box number as the header shows it ("<新装箱单>" for a new box).
    QString BoxNo() const;
    QString BillNo() const;
    // The box's state as held ("未审核", "新单" or the stored one).
    QString BoxStateText() const { return m_state; }

    // The checks before a save; false (told, focus on the field) refuses it.
    bool ValidateBill();
    // Plays the sound file of the panel without waiting; nothing without a
    // wave file or a sound device.
    void PlayWav();

    void btnNewClick() override;
    void btnSaveClick() override;
    void btnPrintClick() override;
    void btnFormSetClick() override;
    // A scan or a typed change of a line: counted, filled or dropped by the
    // scan rules, then the line's prices and the footer follow.
    void dsListDataChange(int row, const QString& field) override;
    // 核对: the box check of the bill, then this window closes.
    void btnPageSetupClick();
    // 删除整单.
    void SpeedButton1Click();
    QString NeighbourBill(BillStep step) override;
    void LookupHeaderField() override;
    void dbgrdDataDblClick() override;
    bool dbgrdDataKeyPress(QKeyEvent* key) override;
    bool dbgrdDataKeyDown(QKeyEvent* key) override;
    void chkBarCodeClick();
    void btnWavPathClick();
    void btnWavOKClick();
    void edtLocateIDChange();

    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();

    // The sound file's chooser (tests answer it): the chosen path, empty when cancelled.
    static inline DialogHook<std::function<QString(QWidget*)>> WavPathAsker;

protected:
    TfrmBoxBill(BoxBillData::BoxOwner owner, QWidget* parent);
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildButtons();
    void buildPrintMenu();
    void buildWavPanel();
    void showHeader();
    void showState();
    void startNewBox();
    void reopenLines(const QString& boxId);
    void ReopenBill(const QString& number) override;
    DataRow headerRow() const;
    bool manualInputBarred() const;
    // The bill takes no more packing: a posted stock-out bill, an issued supply bill.
    bool billClosed() const;
    // billClosed for a typed key: asked once for each cell editor typed into.
    bool closedForTyping();
    bool scanIntoLine(int row, const QString& field);
    bool enterStyleCode(int row);
    void fillScannedLine(int row, const QString& code, bool byStyleCode, const QString& column);
    void dropScannedLine(int row);
    struct BoxPrint;
    static BoxPrint detailPrint();
    static BoxPrint markPrint();
    static BoxPrint summaryPrint();
    void print(const BoxPrint& kind);
    void design(const BoxPrint& kind);
    void fillMemos(RptReport& report) const;

    BoxBillData::BoxOwner m_owner;
    QString m_state;
    // The box number the box is stored under; empty for a new box.
    QString m_storedBoxId;
    QSoundEffect* m_sound = nullptr;
    // The open cell editor whose typing found the bill open.
    QPointer<QWidget> m_typingOpenIn;
};

// The packing window opened last; null once it has closed.
QPointer<TfrmBoxBill>& NewestBoxBillWindow();
