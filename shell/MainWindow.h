#pragma once
#include <QList>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class CreditLabel;
class DropDownButton;
class StartPicture;
class Session;
class WebServiceWindow;

// The program's only non-modal window: start picture, menus, toolbar and
// status bar; every function window is opened modally from here.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(Session& session, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Status bar panels, counted from 0; the sign-in writes panels 1 and 3.
  void SetStatusPanel(int panel, const QString& text);
  QString StatusPanel(int panel) const;
  // Panels 1 and 3 from who is signed in now.
  void ShowSignedIn();
  // Where the last export went, with a link that opens its folder.
  void ShowExported(const QString& path);

  QToolBar* 工具条1;
  StartPicture* 图片框1;
  CreditLabel* 透明标签1;
  CreditLabel* 透明标签2;
  QStatusBar* 状态条1;
  QList<QLabel*> 状态条面板;
  QLabel* 状态条导出;

  // The menu bar's four menus, and "查询", the pop-up of toolbar button 5.
  QMenu* 菜单基础信息;
  QMenu* 菜单物品登记;
  QMenu* 菜单领用申请;
  QMenu* 菜单物品查询;
  QMenu* 菜单统计报表;
  QMenu* 菜单服务;
  QMenu* 菜单帮助;
  QMenu* 菜单查询;

  QAction* 菜单项用户信息设置;
  QAction* 菜单项基础信息设置;
  QAction* 菜单项物品信息设置;
  QAction* 菜单项导入数据;
  QAction* 菜单项备份数据;
  QAction* 菜单项恢复数据;
  QAction* 菜单项数据检查;
  QAction* 菜单项月末结账;
  QAction* 菜单项修改密码;
  QAction* 菜单项操作日志;
  QAction* 菜单项退出;
  QAction* 菜单项物品入库;
  QAction* 菜单项物品出库;
  QAction* 菜单项物品退库;
  QAction* 菜单项物品退货;
  QAction* 菜单项物品销售;
  QAction* 菜单项库存盘点;
  QAction* 菜单项填写申请;
  QAction* 菜单项领用审批;
  QAction* 菜单项领用发放;
  QAction* 菜单项领用申请查询;
  QAction* 菜单项已批未发汇总;
  QAction* 菜单项入库查询;
  QAction* 菜单项出库查询;
  QAction* 菜单项当前库存;
  QAction* 菜单项销售查询;
  QAction* 菜单项综合查询;  // hidden
  QAction* 菜单项库存金额汇总;
  QAction* 菜单项领用统计;
  QAction* 菜单项进出存汇总;
  QAction* 菜单项月度图表;
  QAction* 菜单项月结报表;
  QAction* 菜单项采购建议;
  QAction* 菜单项网页领用;
  QAction* 菜单项使用说明;
  QAction* 菜单项快捷键;
  QAction* 菜单项关于本软件;
  QAction* 菜单项入库;
  QAction* 菜单项出库;
  QAction* 菜单项销售;
  QAction* 菜单项综合;  // hidden

  // Toolbar buttons by index: 0, 1, (2 is the separator), 3, 4, 5, 6.
  QAction* 工具按钮基础信息设置;
  QAction* 工具按钮物品编码信息;
  QAction* 工具按钮入库登记;
  QAction* 工具按钮出库登记;
  DropDownButton* 工具按钮查询;
  QAction* 工具按钮退出;

  QMenu* createPopupMenu() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void BuildStartPicture();
  void Arrange();
  void OpenWebService();
  Session& session_;
  QString exportedFolder_;
  // Made on first use; the service it started runs until the program ends.
  std::unique_ptr<WebServiceWindow> webService_;
};
