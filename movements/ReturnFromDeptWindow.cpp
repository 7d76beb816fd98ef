/*
 * Sets up the 物品退库 window by handing ReturnWindow the stock-out side of a return: it lists issues
 * still open to return through store::ReturnableIssues, reads each row into an Original, and books
 * through booking::ReturnFromDepartment. The department box starts on the first department rather
 * than 全部. The labels, the two signers of the slip and the grid headers all come from this one
 * Kind value.
 */
#include "movements/ReturnFromDeptWindow.h"

ReturnFromDeptWindow::ReturnFromDeptWindow(Session& session, QWidget* parent)
    : ReturnWindow(
          session,
          {.original = store::Movement::StockOut,
           .title = QStringLiteral("物品退库"),
           .verb = QStringLiteral("退库"),
           .partnerTable = QStringLiteral("所属单位"),
           .partnerCaption = QStringLiteral("领用部门"),
           .personCaption = QStringLiteral("领用人员"),
           .headers = {QStringLiteral("出库日期"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                       QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("领用数量"),
                       QStringLiteral("已退数量"), QStringLiteral("可退数量"), QStringLiteral("单位成本"),
                       QStringLiteral("领用部门"), QStringLiteral("领用人员")},
           .unitCaption = QStringLiteral("单位成本"),
           .leftSigner = QStringLiteral("退回人"),
           .rightSigner = QStringLiteral("收货人"),
           .list = store::ReturnableIssues,
           // 编号, 出库日期, 物品编码, 名称, 规格型号, 计量单位, 数量, 已退数量, 领用部门, 领用人员, 单位成本
           .read =
               [](const store::Record& r) {
                 Original o;
                 o.number = r.Integer(0);
                 o.date = r.DateTime(1);
                 o.code = r.Text(2);
                 o.name = r.Text(3);
                 o.model = r.Text(4);
                 o.unit = r.Text(5);
                 o.quantity = r.Integer(6);
                 o.returned = r.Integer(7);
                 o.partner = r.Text(8);
                 o.person = r.Text(9);
                 // The unit cost is the last column, after the department and person, and it may
                 // be null; then unitValue stays empty and the grid and slip show （未记录） instead of
                 // a number.
                 if (!r.IsNull(10)) o.unitValue = r.Real(10);
                 return o;
               },
           .book = booking::ReturnFromDepartment,
           .firstPartner = 1},
          parent) {}
