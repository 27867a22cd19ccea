/*
 * Shows the program's options as pages of form controls and moves their values to and from
 * OptionsStore as strings. Each control built through the helpers is registered under its object
 * name, which is also the option key, so ShowValues and Values loop over keys instead of naming
 * each option. The constructor builds the pages; the first show loads the values, and saving
 * collects all registered controls, those on hidden pages too. applyInterlocks hides rows that
 * depend on other choices. IsDetailSize has no input control and is kept in m_detailSize.
 */
#include "fBaseSys2.h"

#include "Globals.h"
#include "MsgBox.h"
#include "PickerHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmBaseSys2::TfrmBaseSys2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBaseSys2"));
    setWindowTitle(QStringLiteral("参数设置"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(Splitter1);
    PanelLeft = new QWidget(Splitter1);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    auto* tools = new QVBoxLayout(PanelLeft);
    auto tool = [&](const QString& name, const QString& caption) {
        auto* b = new QToolButton(PanelLeft);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tools->addWidget(b);
        return b;
    };
    btnExit = tool(QStringLiteral("btnExit"), QStringLiteral(" 返回"));
    btnSave = tool(QStringLiteral("btnSave"), QStringLiteral(" 保存"));
    btnRefresh = tool(QStringLiteral("btnRefresh"), QStringLiteral(" 刷新"));
    btnCode = tool(QStringLiteral("btnCode"), QStringLiteral("重新编码"));
    // The comparison is exact, case included: only the user id SysAdmin sees the button that
    // starts OptionsStore::RecodeSubjects.
    btnCode->setVisible(gLogin.CurrentUserId == QLatin1String("SysAdmin"));
    tools->addStretch();
    PageControl1 = new QTabWidget(Splitter1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Splitter1->addWidget(PanelLeft);
    Splitter1->addWidget(PageControl1);
    // Extra width goes to the pages when the window grows; the tool column keeps its narrow start
    // size.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({72, 700});
    // Pages without a tab: loaded and saved, never shown.
    m_hiddenPages = new QWidget(this);
    m_hiddenPages->setVisible(false);
    new QVBoxLayout(m_hiddenPages);
    // Needs PageControl1 and m_hiddenPages with its layout, since page() puts each new page into
    // one of the two.
    buildPages();

    connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(btnSave, &QToolButton::clicked, this, &TfrmBaseSys2::btnSaveClick);
    connect(btnRefresh, &QToolButton::clicked, this, &TfrmBaseSys2::btnRefreshClick);
    connect(btnCode, &QToolButton::clicked, this, &TfrmBaseSys2::btnCodeClick);
}

// Returns the inner widget, whose layout is the empty form that buildPages fills. The scroll area
// takes ownership of that widget, and the tab widget or the hidden layout takes the scroll area,
// so nothing here is freed by hand.
QWidget* TfrmBaseSys2::page(const QString& title, bool withTab)
{
    auto* area = new QScrollArea;
    auto* p = new QWidget;
    p->setObjectName(title);
    new QFormLayout(p);
    area->setWidget(p);
    area->setWidgetResizable(true);
    if (withTab)
        PageControl1->addTab(area, title);
    else
        m_hiddenPages->layout()->addWidget(area);
    return p;
}

// Puts the control into the form and registers it in m_controls and m_formOf by object name. The
// name must be set before the call and be unique: a second control of the same name would take the
// first one's place, and only the later one would be loaded and saved.
void TfrmBaseSys2::add(QFormLayout* form, const QString& label, QWidget* control, bool visible)
{
    if (label.isEmpty())
        form->addRow(control);
    else
        form->addRow(label, control);
    // Hides the label together with the field. The control is registered all the same, so its
    // value still takes part in loading and saving.
    if (!visible)
        form->setRowVisible(control, false);
    m_controls.insert(control->objectName(), control);
    m_formOf.insert(control->objectName(), form);
}

QWidget* TfrmBaseSys2::check(QFormLayout* form, const QString& name, const QString& caption, bool visible)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    // The caption belongs to the check box itself, so the row gets no label and the box spans both
    // columns.
    add(form, QString(), c, visible);
    return c;
}

QWidget* TfrmBaseSys2::edit(QFormLayout* form, const QString& name, const QString& label, const QString& initial,
                            bool visible)
{
    auto* e = new QLineEdit(initial);
    e->setObjectName(name);
    add(form, label, e, visible);
    return e;
}

QWidget* TfrmBaseSys2::combo(QFormLayout* form, const QString& name, const QString& label, const QStringList& items,
                             const QString& initial, bool visible)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->addItems(items);
    // Without an initial text the first item is chosen. An initial text has to be one of the
    // items, because setCurrentText does nothing on a non-editable box when there is no match. The
    // rule edtCodeRule, for example, starts at "年月" although "年月日" comes first in its list.
    c->setCurrentText(initial.isEmpty() && !items.isEmpty() ? items.first() : initial);
    add(form, label, c, visible);
    return c;
}

QWidget* TfrmBaseSys2::spin(QFormLayout* form, const QString& name, const QString& label, int min, int max,
                            int initial, bool visible)
{
    auto* s = new QSpinBox;
    s->setObjectName(name);
    // The range must be set before the value, because setValue clamps to the range in force. Under
    // the spin box default of 0 to 99, a start year of 2024 would become 99, and the later range
    // would then lift it to 1900.
    s->setRange(min, max);
    s->setValue(initial);
    add(form, label, s, visible);
    return s;
}

QWidget* TfrmBaseSys2::radio(QFormLayout* form, const QString& name, const QString& caption, bool visible)
{
    auto* r = new QRadioButton(caption);
    r->setObjectName(name);
    // Radio buttons under one parent normally switch each other off. Here each is stored as an
    // option of its own, so rbtBarColorFix and rbtBarSizeFix, for example, can both be on.
    r->setAutoExclusive(false);
    add(form, QString(), r, visible);
    return r;
}

// Creates the controls page by page. The second argument of each helper call becomes the object
// name and with it the key for OptionsStore, so renaming one cuts it off from its stored value
// unless the store's key changes as well. The connections at the end rely on controls built
// further up.
void TfrmBaseSys2::buildPages()
{
    // The cast holds because page() installs a QFormLayout on each widget it returns.
    auto formOf = [](QWidget* p) { return static_cast<QFormLayout*>(p->layout()); };
    const QStringList months{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
    const QString flagSide = QStringLiteral("  ");

    QFormLayout* f = formOf(page(QStringLiteral("公司信息"), true));
    edit(f, "edtUserShortName", "公司简称");
    edit(f, "edtUserName", "公司全称");
    edit(f, "edtAddress", "地址");
    edit(f, "edtZip", "邮编");
    edit(f, "edtTel", "电话");
    edit(f, "edtFax", "传真");
    edit(f, "edtBank", "开户银行");
    edit(f, "edtAccount", "帐号");
    edit(f, "edtTax", "税号");
    spin(f, "SpinEditYear", "启用年份", 1900, 2999, QDate::currentDate().year());
    // The format "MM" keeps the leading zero, so May gives "05" and matches an entry of the list.
    combo(f, "cbxMonth", "启用月份", months, QDate::currentDate().toString(QStringLiteral("MM")));
    f->addRow(new QLabel(QStringLiteral("(如启用月份为5月份,初始化日期则为4月底;初始化完成后,需要做4月份库存月结操作 )")));

    f = formOf(page(QStringLiteral("基本参数"), true));
    combo(f, "edtCostType", "库存成本类型", {"加权平均价", "档案成本"});
    combo(f, "edtSalePriceType", "销售取价类型", {"批发价", "零售价", "吊牌价"});
    auto* order = static_cast<QComboBox*>(
        combo(f, "RCBPriceOrder", "销售取价顺序", {"> 基本资料价格", "> 最后交易价> 基本资料价格"}));
    order->setToolTip(QStringLiteral("客 户 报 价 ：客户销售报价\n入 库 价 格 : 仓库入库价格\n基本资料价格: 货品基本资料中用户定义的价格"));
    check(f, "ChkOutPriceRond", "出货单单价取整数(四舍五入)");
    combo(f, "edtDiscountType", "打折计算方式", {"打折时计算单价", "打折时计算金额"});
    check(f, "chkAllowBillAuto", "单据编号为空时自动编号");
    check(f, "chkAutoMaxSale", "出货时自动提示客户欠款");
    check(f, "chkAllowCostSale", "允许低于成本价销售");
    check(f, "ChkOutMustFromSO", "出货单严格从销售订单导入");
    check(f, "chkRecContainAll", "出货单应收款包含未入帐单据");
    check(f, "chkOutConfirm", "出货单须经审核");
    check(f, "chkDocViewGrant", "操作员只能查所属门店的档案");
    check(f, "chkCreditAlarm", "客户资信额度不足时自动提醒");
    check(f, "chkConfirmCanPrint", "只能打印已入帐的出货单");
    check(f, "chkIsProductCodeFind", "货品款号模糊查询");
    check(f, "chkBillMatOrder", "单据填写时按货号排序");
    check(f, "chkShowSOHint", "出货数超过订货数时提醒");
    check(f, "chkUniteGoods", "单据存盘时合并相同货品");
    check(f, "ChkSoToOutStock", "出货单从销售订单导入是否检测库存");
    check(f, "ChkAllowNegativeStock", "出货允许负库存入帐");
    spin(f, "SpinEditDate", "备份时间间隔(天)", 1, 31, 7);
    check(f, "chkAutoBak", "自动提示备份");
    check(f, "chkShowDBPath", "显示帐套名称");
    f->addRow(new QLabel(QStringLiteral("客户退换货类  ")));
    check(f, "chkReturnDate", "不能超过退换货日期");
    check(f, "chkReturnRate", "不能超过退换货数量");
    check(f, "chkReturnBH", "补货货品不能退换货");
    check(f, "chkReturnTotal", "不能超过退换货金额");
    check(f, "chkReturnBatch", "买断货品不能退换货");
    f->addRow(new QLabel(QStringLiteral("供应商退换货类  ")));
    check(f, "chkReturnDate_P", "不能超过退换货日期");
    check(f, "chkReturnRate_P", "不能超过退换货数量");
    check(f, "chkReturnBH_P", "补货货品不能退换货");
    check(f, "chkReturnTotal_P", "不能超过退换货金额");

    f = formOf(page(QStringLiteral("财务参数"), true));
    check(f, "chkSoReceive", "预收付款自动核销");
    check(f, "chkAutoVoucher", "应收应付自动生成凭证");
    check(f, "chkDeptNotEmpty", "核算部门不能为空");
    combo(f, "edtMonth", "会计期初时间", {"上月", "本月"});
    spin(f, "SpinEditDay", QString(), 1, 31, 26);
    check(f, "chkAutoConfirmVoucher", "生成的凭证自动审核入帐");
    check(f, "chkAutoVoucherOut", "POS销售单自动生成凭证");
    edit(f, "edtCashier", "出纳");
    edit(f, "edtFinManager", "会计主管");
    edit(f, "edtTaxRate", "增值税率(%)", "17");
    edit(f, "edtFinType", "科目编码规则");

    f = formOf(page(QStringLiteral("POS参数"), true));
    edit(f, "edtMachineNO", "收银机号", "100");
    auto* locateId = static_cast<QLineEdit*>(edit(f, "edtLocateID", "POS默认出货仓库..."));
    // Shows the name that belongs to the code box. It goes straight into the form and not through
    // add(), so it is no option: it is neither loaded nor saved, only derived from the code.
    edtLocateNM = new QLineEdit;
    edtLocateNM->setObjectName(QStringLiteral("edtLocateNM"));
    edtLocateNM->setReadOnly(true);
    f->addRow(QString(), edtLocateNM);
    f->setRowVisible(edtLocateNM, false);
    combo(f, "edtTypeName", "POS默认出货类型", OptionsStore::OutTypeNames());
    auto* subjectId = static_cast<QLineEdit*>(edit(f, "edtSubjectID", "POS默认财务帐户..."));
    edtSubject = new QLineEdit;
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    edtSubject->setReadOnly(true);
    f->addRow(QString(), edtSubject);
    check(f, "chkAllowSalerEmpty", "业务员允许为空");
    combo(f, "edtConsumeType", "统计积分商品", {"所有商品", "状态为[统计积分]的所有商品", "除[不计积分]外的所有商品"});
    check(f, "chkConsumePoint", "积分是否去小数");
    edit(f, "edtConsumeUnit", "积分基数(多少元计1分)", "1");
    check(f, "chkRound", "前台收银四舍五入");
    // textChanged is also sent for setText, so the name follows a load and a pick as well as
    // typing, with one lookup for each change of the text.
    connect(locateId, &QLineEdit::textChanged, this,
            [this](const QString& t) { edtLocateNM->setText(OptionsStore::LocateName(t)); });
    connect(subjectId, &QLineEdit::textChanged, this,
            [this](const QString& t) { edtSubject->setText(OptionsStore::SubjectName(t)); });
    // Routes the events of both code boxes through eventFilter, which opens the picker on a
    // double-click or F2.
    locateId->installEventFilter(this);
    subjectId->installEventFilter(this);

    f = formOf(page(QStringLiteral("编码规则"), true));
    combo(f, "edtMatCodeRule", "产品编码规则", {"电脑流水号", "人工编号"}, QString(), false);
    spin(f, "SpinMatLen", "编号长度", 3, 30, 5, false);
    combo(f, "edtCustCodeRule", "客户编号", {"人工编号", "电脑流水号"});
    spin(f, "SpinCustLen", "编号长度", 3, 30, 5);
    spin(f, "SpinCustLenChar", "字母长度", 0, 30, 0);
    combo(f, "edtProvCodeRule", "供应商编码规则", {"人工编号", "电脑流水号"});
    spin(f, "SpinProvLen", "编号总长", 3, 30, 5);
    spin(f, "SpinProvLenChar", "字母长度", 0, 30, 0);
    combo(f, "edtCodeRule", "单据编码规则", {"年月日", "年月"}, "年月");
    spin(f, "SpinEdit1", "流水号长度", 3, 30, 4);
    combo(f, "edtIN", "进货单前缀", {"IN", "进", "A"});
    combo(f, "edtOut", "出货单前缀", {"Out", "出", "B"});
    combo(f, "edtPO", "采购订单前缀", {"PO", "C"});
    combo(f, "edtSO", "销售订单前缀", {"SO", "D"});
    combo(f, "edtMove", "调拨单前缀", {"Move", "调"});
    combo(f, "edtPay", "付款单前缀", {"Pay", "付"});
    combo(f, "edtRec", "收款单前缀", {"收", "Rec"}, "Rec");
    combo(f, "edtVoucher", "会计凭证前缀", {"记"});
    combo(f, "edtPOSOrder", "补货单前缀", {"BH"});
    combo(f, "edtMeet", "配货单前缀", {"PH"});
    combo(f, "edtCustSale", "加盟销售单", {"Sal"});
    check(f, "ChkPart", "单据前缀加上仓库代号");
    check(f, "ChkUseAutoPre", "是否使用自定义单据前缀", false);
    combo(f, "edtBarCodeRule", "条码前缀生成规则", {"按货号", "手工输入"}, QString(), false);
    combo(f, "edtSizeRule", "条码尺码生成规则", {"按尺码序号", "按尺码标题"});
    spin(f, "SpinEditBarKCode", "款 号", 2, 30, 6);
    spin(f, "SpinEditBarColor", "颜色", 1, 30, 3);
    spin(f, "SpinEditBarSize", "尺码", 1, 30, 2);
    radio(f, "rbtBarColorFix", "款号+颜色长度固定");
    radio(f, "rbtBarSizeFix", "尺码长度固定");
    check(f, "chkBarcodeID", "条码中包括流水识别码,后几位为识别码");
    spin(f, "SpinEditBarCodeID", QString(), 3, 30, 5);

    // This page and the next get no tab. Their controls exist so that the options keep passing
    // through ShowValues and Values.
    f = formOf(page(QStringLiteral("货品参数"), false));
    combo(f, "edtMatName", "习惯称谓", {"商品", "产品", "货品", "货物", "物品", "物料", "配件"}, QString(), false);
    check(f, "chkOtherName", "采用别名");
    combo(f, "edtOtherName", "别名显示", {"英 文 名", "别    名"});
    check(f, "chkKeepTime", "采用保质期");
    combo(f, "edtKeepTimeUnit", "保质期单位", {"天", "月", "年", "失效日期"});
    combo(f, "edtModel", "规格显示", {"规格型号", "规    格", "颜    色"});
    check(f, "chkModel1", "采用规格1");
    edit(f, "edtModel1", "规格1显示");
    check(f, "chkModel2", "采用规格2");
    edit(f, "edtModel2", "规格2显示");
    const QStringList props{"条    码", "助 记 码", "代 替 号"};
    check(f, "chkProperty1", "采用属性1");
    combo(f, "edtProperty1", "属性1显示", props);
    check(f, "chkProperty2", "采用属性2", false);
    combo(f, "edtProperty2", "属性2显示", props);
    check(f, "chkProperty3", "采用属性3", false);
    combo(f, "edtProperty3", "属性3显示", props);
    check(f, "chkBarCode", "采用条码");
    edit(f, "edtCodeLength", QString(), QString(), false);
    edit(f, "edtSale1", "价格1显示");
    edit(f, "edtSale2", "价格2显示");
    edit(f, "edtSeries", "系列显示");

    f = formOf(page(QStringLiteral("其它参数"), false));
    check(f, "chkUseModel", "采用规格识别货品");
    radio(f, "rbnMatSourTypePur", "购进");
    radio(f, "rbnMatSourType", "生产");
    check(f, "chkShowStockList", "单据提示库存信息");
    check(f, "ChkIsSizeCheck", "填单时屏蔽尺码校验");
    check(f, "chkOutCheck", "出货单须经财务审核");
    check(f, "chkMustCheckSupply", "门店配货单必须复核准确后才能签收");
    check(f, "ChkMoreQty", "扫描装箱超出数量提醒");
    check(f, "ChkRturnSupAddStock", "配货退库单签发后不增加可用库存(调入仓)");
    check(f, "chkOutBoxBef", "出货单装箱前须审核");
    check(f, "chkOutBoxAft", "出货单装箱后方可财审");
    check(f, "chkLevelCost", "按仓库级别计算成本(加盟)");
    check(f, "chkAutoUpLoad", "远程自动上传");
    edit(f, "edtUploadTime", "每天");
    auto* saleNotSave = static_cast<QCheckBox*>(check(f, "ChkSaleIsNotSave", "出货时库存不足不允许保存"));
    lblDetailSize = new QLabel(QStringLiteral("核明细"));
    lblDetailSize->setObjectName(QStringLiteral("lblDetailSize"));
    f->addRow(lblDetailSize);
    // The label is put together once from the price name in gSettings, so a name changed later
    // appears only in a newly built window.
    edit(f, "edtSaleRate1", gSettings.OptMatSaleRate1 + QStringLiteral("毛利率"), "20", false);
    edit(f, "edtSaleRate2", gSettings.OptMatSaleRate2 + QStringLiteral("毛利率"), "10", false);
    check(f, "chkUseRate", "chkUseRate", false);
    check(f, "chkPosAutoCutPaper", "出货不关联库存", false);
    check(f, "chkShowStockTitle", "chkShowStockTitle", false);
    combo(f, "edtCompanyType", QString(), {"服装", "鞋业", "其它"}, QString(), false);
    check(f, "chkAllowMutilMemo", "备注允许输入多行", false);
    check(f, "chkPrintCom", "chkPrintCom", false);
    combo(f, "edtLocate", "仓库称谓", {"仓库", "库位", "中转仓", "分公司", "办事处"}, QString(), false);
    combo(f, "edtUserType", QString(), {"商业版", "工业版"}, QString(), false);
    check(f, "chkAllowName", "chkAllowName", false);
    check(f, "chkUseDiscount", "chkUseDiscount", false);
    check(f, "chkCostPriceDoc", "chkCostPriceDoc", false);
    combo(f, "edtMovePriceType", "调拨单价类型", {"不采用单价", "成本价", "标准价", "批发价", "零售价"}, QString(),
          false);
    combo(f, "edtInName", QString(), {"进货", "入货"}, QString(), false);
    check(f, "chkAllowEditPrice", "chkAllowEditPrice", false);
    check(f, "chkUseCost", "chkUseCost", false);
    check(f, "chkSOCheckStock", "chkSOCheckStock", false);
    check(f, "chkIsNotModifyCode", "chkIsNotModifyCode", false);
    auto* custDiscount = static_cast<QCheckBox*>(check(f, "chkCustDiscount", "货品档案价格页取折扣", false));
    auto* cusType = static_cast<QCheckBox*>(check(f, "ChkCusType", "取客户类型折扣", false));
    auto* packUnit = static_cast<QComboBox*>(combo(f, "edtPackUnit", "采用双单位", {"是", "否"}, "否", false));
    check(f, "chkUseModel3", "按配码识别库存", false);
    check(f, "chkStockSOID", "按订单识别库存", false);
    check(f, "ChkOutModel", "出货识别库存配码", false);
    check(f, "chkModel3Single", "配码为单码", false);
    check(f, "chkAllowNotMMF", "进出库时允许自动建档", false);
    check(f, "chkMutiLocate", "采用多仓库", false);
    check(f, "chkMMFLocate", "单据默认为货品档案的库位", false);
    check(f, "chkSupplySign", "演示使用配送单签收", false);
    check(f, "chkPrintPack", "服装鞋业版套打时打印件数", false);
    Q_UNUSED(flagSide);

    // The two discount sources exclude each other, though both may be off. clicked is not sent for
    // setChecked, so neither handler sets off the other, and loading stored values does not
    // trigger them.
    connect(cusType, &QCheckBox::clicked, this, [custDiscount](bool on) {
        if (on)
            custDiscount->setChecked(false);
    });
    connect(custDiscount, &QCheckBox::clicked, this, [cusType](bool on) {
        if (on)
            cusType->setChecked(false);
    });
    connect(packUnit, &QComboBox::currentTextChanged, this, [this] { applyInterlocks(); });
    // toggled, unlike clicked, is also sent for setChecked. The detail flag is therefore dropped
    // when a load unchecks the box, not only when the user does.
    connect(saleNotSave, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            setDetailSize(false);
    });
    // Lets eventFilter see F3 on this box, which asks about the detail check.
    saleNotSave->installEventFilter(this);
    setDetailSize(false);
    // Connected after all pages are built, because applyInterlocks looks up controls from several
    // of them. The two combo boxes were made on an earlier page and are fetched by name.
    for (const char* rule : {"edtCustCodeRule", "edtProvCodeRule"})
        connect(static_cast<QComboBox*>(m_controls.value(QString::fromLatin1(rule))), &QComboBox::currentTextChanged,
                this, [this] { applyInterlocks(); });
}

// Keeps the flag and its label in step. Values() reads the flag and not the label, so change the
// state through this method.
void TfrmBaseSys2::setDetailSize(bool shown)
{
    m_detailSize = shown;
    lblDetailSize->setVisible(shown);
}

// Works out the visibility of the dependent rows from the current combo texts alone, so it can be
// run again at any time. It changes no values: a hidden row keeps its value, and Values() still
// returns it.
void TfrmBaseSys2::applyInterlocks()
{
    // The row for chkModel3Single is shown only while edtPackUnit reads "是"; it starts at "否".
    const bool single = static_cast<QComboBox*>(Control(QStringLiteral("edtPackUnit")))->currentText().trimmed()
                        == QStringLiteral("是");
    m_formOf.value(QStringLiteral("chkModel3Single"))->setRowVisible(Control(QStringLiteral("chkModel3Single")), single);
    // Pairs each code rule with its own letter-length box. OptionsStore::CodeRuleHasLetters
    // decides from the chosen rule text, so customers and suppliers can differ.
    for (const auto& [rule, letters] : {std::pair{"edtCustCodeRule", "SpinCustLenChar"},
                                        std::pair{"edtProvCodeRule", "SpinProvLenChar"}}) {
        const bool shown = OptionsStore::CodeRuleHasLetters(
            static_cast<QComboBox*>(Control(QString::fromLatin1(rule)))->currentText());
        QWidget* box = Control(QString::fromLatin1(letters));
        m_formOf.value(box->objectName())->setRowVisible(box, shown);
    }
}

// Writes each value into the control registered under its key, and the control's type decides how
// the text is read. A key without a control gives a null pointer, on which all the casts fail, so
// it is passed over. A control whose key is absent from values keeps what it shows.
void TfrmBaseSys2::ShowValues(const OptionValues& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.key() == QLatin1String("IsDetailSize")) {
            setDetailSize(it.value() == QLatin1String("1"));
            continue;
        }
        QWidget* w = m_controls.value(it.key());
        // Covers check boxes and radio buttons alike. Only the exact text "1" checks them; an
        // empty text or "0" unchecks.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setChecked(it.value() == QLatin1String("1"));
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            // An empty text leaves the number as it is. Other text goes through toInt, which gives
            // 0 for a non-number, and setValue then clamps: for SpinMatLen with its range of 3 to
            // 30, "abc" shows 3 and "45" shows 30.
            if (!it.value().trimmed().isEmpty())
                s->setValue(it.value().trimmed().toInt());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // This option is stored as a position, not as text. The clamp keeps it on one of the
            // two entries: "5" selects the second, an empty or non-numeric text the first.
            if (it.key() == QLatin1String("RCBPriceOrder")) {
                c->setCurrentIndex(std::clamp(it.value().toInt(), 0, 1));
                continue;
            }
            // A stored text the list does not offer is kept as it is.
            if (c->findText(it.value()) < 0)
                c->addItem(it.value());
            // The text is in the list by now, so the selection takes effect and Values() gives the
            // same text back.
            c->setCurrentText(it.value());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(it.value());
        }
    }
    // Runs after the loop because the rows depend on combo boxes that may be filled at any point
    // in it. It also covers a load that changes no combo text and so sends no signal.
    applyInterlocks();
}

// The counterpart of ShowValues: it reads all registered controls, hidden ones included, and
// writes them in the form ShowValues expects, "1" or "0" for buttons and decimal text for numbers.
OptionValues TfrmBaseSys2::Values() const
{
    OptionValues v;
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) {
        QWidget* w = it.value();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            v[it.key()] = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            v[it.key()] = QString::number(s->value());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            v[it.key()] = it.key() == QLatin1String("RCBPriceOrder") ? QString::number(c->currentIndex())
                                                                     : c->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            v[it.key()] = e->text();
    }
    // The flag has no entry in m_controls, so it is added by hand; otherwise the answer given
    // after F3 would not reach the store.
    v[QStringLiteral("IsDetailSize")] = m_detailSize ? QStringLiteral("1") : QStringLiteral("0");
    return v;
}

// Replaces unsaved edits in the controls whose keys are loaded. m_loaded is set last, so if
// loading throws, the next show tries again.
void TfrmBaseSys2::LoadAll()
{
    ShowValues(OptionsStore::Load());
    m_loaded = true;
}

void TfrmBaseSys2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loads on the first show only; hiding the window and showing it again keeps edits not yet
    // saved.
    if (!m_loaded)
        LoadAll();
}

// Hands over the full set of values, not just the changed ones. The values must have been loaded
// before, or the defaults from buildPages would be saved; the first show sees to that. The result
// is for direct callers, as a button click ignores it.
bool TfrmBaseSys2::btnSaveClick()
{
    return OptionsStore::Save(Values());
}

void TfrmBaseSys2::btnRefreshClick()
{
    LoadAll();
}

// Acts on the store directly; the values on the form are neither saved before nor reloaded after.
void TfrmBaseSys2::btnCodeClick()
{
    OptionsStore::RecodeSubjects();
}

// The hook is fetched at the moment of picking, so a picker assigned after this window was built
// is used too. An empty code means nothing was picked and leaves the box alone; otherwise setText
// also refreshes the name shown beside it.
void TfrmBaseSys2::pick(QLineEdit* box, bool subject)
{
    const QString code = (subject ? SubjectPicker() : LocatePicker())(this);
    if (!code.isEmpty())
        box->setText(code);
}

// Serves three controls: the two code boxes, which open a picker, and ChkSaleIsNotSave, which asks
// a question on F3. Returning true ends the event here; whatever is not handled goes to the base
// class.
bool TfrmBaseSys2::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool codeBox = box && (watched == Control(QStringLiteral("edtLocateID"))
                                 || watched == Control(QStringLiteral("edtSubjectID")));
    const bool subject = watched == Control(QStringLiteral("edtSubjectID"));
    // The event is consumed, so the line edit does not also select the word under the mouse.
    if (codeBox && event->type() == QEvent::MouseButtonDblClick) {
        pick(box, subject);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // F2 is the keyboard way to the same picker as the double-click.
        if (codeBox && k->key() == Qt::Key_F2) {
            pick(box, subject);
            return true;
        }
        auto* saleNotSave = qobject_cast<QCheckBox*>(Control(QStringLiteral("ChkSaleIsNotSave")));
        // F3 counts only while the box is checked, because the detail check is an addition to it
        // and is cleared when the box is unchecked.
        if (watched == saleNotSave && k->key() == Qt::Key_F3 && saleNotSave->isChecked()) {
            // The answer is stored either way: OK turns the detail check on, and Cancel turns it
            // off even if it was on before.
            setDetailSize(ShowMsgBox(QStringLiteral("出货时，细查每个货号的尺码数量？"), MB_OKCANCEL | MB_ICONQUESTION)
                          == IDOK);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
