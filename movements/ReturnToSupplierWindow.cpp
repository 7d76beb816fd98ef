/*
 * Sets up the 物品退货 window by handing ReturnWindow the purchase side of a return. It lists
 * purchases still open to return through store::ReturnablePurchases and reads each row into an
 * Original. It books through booking::ReturnToSupplier, and the slip is signed by 经办人 and 供货单位.
 * With firstPartner 0 the supplier box starts on 全部, so every supplier's purchases are listed at
 * first.
 */
#include "movements/ReturnToSupplierWindow.h"

ReturnToSupplierWindow::ReturnToSupplierWindow(Session& session, QWidget* parent)
    : ReturnWindow(
          session,
          {.original = store::Movement::StockIn,
           .title = QStringLiteral("物品退货"),
           .verb = QStringLiteral("退货"),
           .partnerTable = QStringLiteral("供货单位"),
           .partnerCaption = QStringLiteral("购进单位"),
           .personCaption = QStringLiteral("验收人员"),
           .headers = {QStringLiteral("入库日期"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                       QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("购进数量"),
                       QStringLiteral("已退数量"), QStringLiteral("可退数量"), QStringLiteral("购进价格"),
                       QStringLiteral("购进单位"), QStringLiteral("验收人员")},
           .unitCaption = QStringLiteral("购进价格"),
           .leftSigner = QStringLiteral("经办人"),
           .rightSigner = QStringLiteral("供货单位"),
           .list = store::ReturnablePurchases,
           // 编号, 入库日期, 物品编码, 名称, 规格型号, 计量单位, 价格, 数量, 已退数量, 购进单位, 验收人员
           .read =
               [](const store::Record& r) {
                 Original o;
                 o.number = r.Integer(0);
                 o.date = r.DateTime(1);
                 o.code = r.Text(2);
                 o.name = r.Text(3);
                 o.model = r.Text(4);
                 o.unit = r.Text(5);
                 // The price sits at column 6, before the quantities, and is read without a null
                 // check, so unitValue is always set for purchases.
                 o.unitValue = r.Real(6);
                 o.quantity = r.Integer(7);
                 o.returned = r.Integer(8);
                 o.partner = r.Text(9);
                 o.person = r.Text(10);
                 return o;
               },
           .book = booking::ReturnToSupplier,
           .firstPartner = 0},
          parent) {}
