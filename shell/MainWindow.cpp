/*
 * Builds the program's main window: a menu bar whose entries each call one nav:: function with the
 * shared session, a fixed toolbar whose "查询" button pops up a separate menu, a status bar with
 * four text panels and an export-notice link, and a start picture carrying two centred credit
 * labels. BuildMenus must run before BuildToolbar, because the toolbar's drop-down button is given
 * 菜单查询, which BuildMenus creates. Arrange fits the picture between the toolbar's bottom and the
 * status bar's top; it runs on the window's own resize and, through the event filter, whenever
 * either bar moves or resizes. The same filter swallows tool tips on the toolbar buttons it
 * watches. The export callback registered in BuildStatusBar captures this and is cleared again in
 * the destructor.
 */
#include "shell/MainWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "booking/Session.h"
#include "shell/Navigation.h"
#include "shell/ShellControls.h"
#include "shell/WebServiceWindow.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {
// 宋体 is not on a Debian machine; the CJK serif is its nearest match.
QFont TitleFont(int pixelSize) {
  // Falls back to the sans CJK family when the serif one is not installed, so the titles still
  // render in a CJK face.
  const QString serif = QStringLiteral("Noto Serif CJK SC");
  QFont font(QFontDatabase::families().contains(serif) ? serif : QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(pixelSize);
  font.setBold(true);
  return font;
}

// The index is zero-padded to two digits: 7 gives ":/toolbar/07.png" and 21 gives
// ":/toolbar/21.png".
QIcon ToolbarImage(int index) {
  return QIcon(QStringLiteral(":/toolbar/%1.png").arg(index, 2, 10, QLatin1Char('0')));
}
}  // namespace

// session_ is only a reference, so the Session must outlive this window.
MainWindow::MainWindow(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
  ui::EnsureArtwork();
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("Tessaryn"));
  resize(809, 494);
  // Order matters: BuildToolbar hands 菜单查询 to the drop-down button, and that menu exists only
  // after BuildMenus.
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();
  BuildStartPicture();

  // Themed controls are the application style set before this window exists.
  setWindowState(Qt::WindowMaximized);
}

// The export notice captures this; clearing it stops later exports from calling into a destroyed
// window.
MainWindow::~MainWindow() {
  ui::SetExportNotice(nullptr);
}

void MainWindow::BuildMenus() {
  // Every shown menu and entry has an access letter; hidden entries get none,
  // so no key reaches them.
  auto entry = [this](QMenu* menu, const QString& text, QChar letter, auto action, QKeySequence key = {}) {
    // For example, "退出" with 'X' becomes "退出(&X)", opened by Alt+X. A null letter leaves the
    // caption without an access key. The default empty key sequence means no shortcut.
    QAction* item = menu->addAction(letter.isNull() ? text : QStringLiteral("%1(&%2)").arg(text, letter));
    item->setShortcut(key);
    // Using this as the connection context ends the connection when the window is destroyed.
    connect(item, &QAction::triggered, this, action);
    return item;
  };
  auto menu = [this](const QString& text, QChar letter) {
    return menuBar()->addMenu(QStringLiteral("%1(&%2)").arg(text, letter));
  };

  菜单基础信息 = menu(QStringLiteral("基础信息"), u'B');
  菜单项用户信息设置 = entry(菜单基础信息, QStringLiteral("用户信息设置"), u'U',
                             [this] { nav::OpenUserAdmin(this, session_); });
  菜单项修改密码 = entry(菜单基础信息, QStringLiteral("修改密码"), u'P',
                         [this] { nav::OpenPasswordChange(this, session_); });
  菜单项操作日志 =
      entry(菜单基础信息, QStringLiteral("操作日志"), u'L', [this] { nav::OpenActivityLog(this, session_); });
  菜单项基础信息设置 = entry(菜单基础信息, QStringLiteral("基础信息设置"), u'B',
                             [this] { nav::OpenBasicInfo(this, session_); });
  菜单基础信息->addSeparator();
  菜单项物品信息设置 = entry(菜单基础信息, QStringLiteral("物品信息设置"), u'I',
                             [this] { nav::OpenItemCatalogue(this, session_); });
  菜单项导入数据 =
      entry(菜单基础信息, QStringLiteral("导入数据…"), u'M', [this] { nav::OpenImport(this, session_); });
  菜单基础信息->addSeparator();
  菜单项备份数据 =
      entry(菜单基础信息, QStringLiteral("备份数据"), u'K', [this] { nav::OpenBackup(this, session_); });
  // The restore window may have replaced the book and run a new sign-in, so the department and
  // operator panels are refreshed after it returns.
  菜单项恢复数据 = entry(菜单基础信息, QStringLiteral("恢复数据"), u'R', [this] {
    nav::OpenRestore(this, session_);
    ShowSignedIn();  // a restored book asked for a new sign-in
  });
  菜单项数据检查 =
      entry(菜单基础信息, QStringLiteral("数据检查"), u'C', [this] { nav::OpenBookCheck(this, session_); });
  菜单项月末结账 =
      entry(菜单基础信息, QStringLiteral("月末结账"), u'E', [this] { nav::OpenMonthClose(this, session_); });
  菜单基础信息->addSeparator();
  菜单项退出 = entry(
      菜单基础信息, QStringLiteral("退出"), u'X', [] { nav::Quit(); }, QKeySequence(Qt::CTRL | Qt::Key_Q));

  菜单物品登记 = menu(QStringLiteral("物品登记"), u'R');
  // The F2–F8 and Ctrl+Q keys given here are also listed in nav::ShortcutList; change both
  // together.
  菜单项物品入库 = entry(
      菜单物品登记, QStringLiteral("物品入库"), u'I', [this] { nav::OpenStockIn(this, session_); },
      Qt::Key_F2);
  菜单项物品出库 = entry(
      菜单物品登记, QStringLiteral("物品出库"), u'O', [this] { nav::OpenStockOut(this, session_); },
      Qt::Key_F3);
  菜单项物品退库 = entry(菜单物品登记, QStringLiteral("物品退库"), u'B',
                         [this] { nav::OpenReturnFromDepartment(this, session_); });
  菜单项物品退货 = entry(菜单物品登记, QStringLiteral("物品退货"), u'V',
                         [this] { nav::OpenReturnToSupplier(this, session_); });
  菜单物品登记->addSeparator();
  菜单项物品销售 = entry(
      菜单物品登记, QStringLiteral("物品销售"), u'S', [this] { nav::OpenSales(this, session_); }, Qt::Key_F4);
  菜单物品登记->addSeparator();
  菜单项库存盘点 =
      entry(菜单物品登记, QStringLiteral("库存盘点"), u'T', [this] { nav::OpenStocktake(this, session_); });

  菜单领用申请 = menu(QStringLiteral("领用申请"), u'L');
  菜单项填写申请 =
      entry(菜单领用申请, QStringLiteral("填写申请"), u'N', [this] { nav::OpenRequisition(this, session_); });
  菜单项领用审批 = entry(菜单领用申请, QStringLiteral("领用审批"), u'A',
                         [this] { nav::OpenRequisitionApproval(this, session_); });
  菜单项领用发放 = entry(菜单领用申请, QStringLiteral("领用发放"), u'I',
                         [this] { nav::OpenRequisitionIssue(this, session_); });
  菜单领用申请->addSeparator();
  菜单项领用申请查询 = entry(菜单领用申请, QStringLiteral("领用申请查询"), u'Q',
                             [this] { nav::OpenRequisitionQuery(this, session_); });
  菜单项已批未发汇总 = entry(菜单领用申请, QStringLiteral("已批未发汇总"), u'P',
                             [this] { nav::OpenPromisedStock(this, session_); });

  菜单物品查询 = menu(QStringLiteral("物品查询"), u'Q');
  菜单项入库查询 = entry(
      菜单物品查询, QStringLiteral("入库查询"), u'I', [this] { nav::OpenStockInQuery(this, session_); },
      Qt::Key_F5);
  菜单项出库查询 = entry(
      菜单物品查询, QStringLiteral("出库查询"), u'O', [this] { nav::OpenStockOutQuery(this, session_); },
      Qt::Key_F6);
  菜单项当前库存 = entry(
      菜单物品查询, QStringLiteral("当前库存"), u'C', [this] { nav::OpenCurrentStock(this, session_); },
      Qt::Key_F8);
  菜单项销售查询 = entry(
      菜单物品查询, QStringLiteral("销售查询"), u'S', [this] { nav::OpenSalesQuery(this, session_); },
      Qt::Key_F7);
  菜单物品查询->addSeparator();
  菜单项综合查询 =
      entry(菜单物品查询, QStringLiteral("综合查询"), QChar(), [this] { nav::OpenCombinedView(this); });
  菜单项综合查询->setVisible(false);

  菜单统计报表 = menu(QStringLiteral("统计报表"), u'T');
  菜单项库存金额汇总 = entry(菜单统计报表, QStringLiteral("库存金额汇总"), u'V',
                             [this] { nav::OpenStockValue(this, session_); });
  菜单项领用统计 =
      entry(菜单统计报表, QStringLiteral("领用统计"), u'I', [this] { nav::OpenIssueStats(this, session_); });
  菜单项进出存汇总 =
      entry(菜单统计报表, QStringLiteral("进出存汇总"), u'F', [this] { nav::OpenStockFlow(this, session_); });
  菜单项月度图表 = entry(菜单统计报表, QStringLiteral("月度图表"), u'M',
                         [this] { nav::OpenMonthlyChart(this, session_); });
  菜单项月结报表 =
      entry(菜单统计报表, QStringLiteral("月结报表"), u'J', [this] { nav::OpenMonthReport(this, session_); });
  菜单项采购建议 = entry(菜单统计报表, QStringLiteral("采购建议"), u'P',
                         [this] { nav::OpenPurchaseList(this, session_); });

  菜单服务 = menu(QStringLiteral("服务"), u'S');
  菜单项网页领用 = entry(菜单服务, QStringLiteral("网页领用"), u'W', [this] { OpenWebService(); });

  菜单帮助 = menu(QStringLiteral("帮助"), u'H');
  菜单项使用说明 = entry(菜单帮助, QStringLiteral("使用说明"), u'G', [] { nav::OpenHelp(); });
  菜单项快捷键 = entry(菜单帮助, QStringLiteral("快捷键"), u'K', [] { nav::ShowShortcuts(); });
  菜单项关于本软件 = entry(菜单帮助, QStringLiteral("关于本软件"), u'A', [this] { nav::OpenAbout(this); });

  // Never on the menu bar: it is only the pop-up of toolbar button 5.
  菜单查询 = new QMenu(QStringLiteral("查询"), this);
  // These reach the same query windows as the 物品查询 menu, but carry no function keys, so the F5–F7
  // shortcuts are not registered twice.
  菜单项入库 =
      entry(菜单查询, QStringLiteral("入库"), u'I', [this] { nav::OpenStockInQuery(this, session_); });
  菜单项出库 =
      entry(菜单查询, QStringLiteral("出库"), u'O', [this] { nav::OpenStockOutQuery(this, session_); });
  菜单项销售 = entry(菜单查询, QStringLiteral("销售"), u'S', [this] { nav::OpenSalesQuery(this, session_); });
  菜单项综合 = entry(菜单查询, QStringLiteral("综合"), QChar(), [this] { nav::OpenCombinedView(this); });
  菜单项综合->setVisible(false);
}

void MainWindow::BuildToolbar() {
  // Neither movable nor floatable; together with createPopupMenu returning nullptr, the user
  // cannot move, detach or hide it.
  工具条1 = new QToolBar(QStringLiteral("工具条1"), this);
  工具条1->setObjectName(QStringLiteral("工具条1"));
  工具条1->setMovable(false);
  工具条1->setFloatable(false);
  工具条1->setIconSize(QSize(32, 32));
  工具条1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  addToolBar(Qt::TopToolBarArea, 工具条1);

  auto button = [this](const QString& text, int image, auto action) {
    QAction* item = 工具条1->addAction(ToolbarImage(image), text);
    connect(item, &QAction::triggered, this, action);
    return item;
  };
  工具按钮基础信息设置 =
      button(QStringLiteral("基础信息设置"), 4, [this] { nav::OpenBasicInfo(this, session_); });
  工具按钮物品编码信息 =
      button(QStringLiteral("物品编码信息"), 6, [this] { nav::OpenItemCatalogue(this, session_); });
  工具条1->addSeparator();
  工具按钮入库登记 = button(QStringLiteral("入库登记"), 3, [this] { nav::OpenStockIn(this, session_); });
  工具按钮出库登记 = button(QStringLiteral("出库登记"), 9, [this] { nav::OpenStockOut(this, session_); });

  // Added as a widget rather than an action, so it has its own object name, icon size and style
  // set here, matching the other buttons.
  工具按钮查询 = new DropDownButton(工具条1);
  工具按钮查询->setObjectName(QStringLiteral("工具按钮查询"));
  工具按钮查询->setText(QStringLiteral("查询"));
  工具按钮查询->setIcon(ToolbarImage(7));
  工具按钮查询->setIconSize(QSize(32, 32));
  工具按钮查询->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  工具按钮查询->setAutoRaise(true);
  工具按钮查询->setMenu(菜单查询);
  工具条1->addWidget(工具按钮查询);
  // The body of the button does nothing; only its arrow offers the queries.
  connect(工具按钮查询, &DropDownButton::ArrowPressed, 菜单查询,
          [this](const QPoint& at) { 菜单查询->popup(at); });

  // Added last, so the header's index list holds: 0 and 1 are the settings buttons, 2 the
  // separator, 3 and 4 stock in and out, 5 the query button, 6 exit.
  工具按钮退出 = button(QStringLiteral("退出"), 21, [] { nav::Quit(); });

  // Only button 0 has a tool tip; the others would merely repeat their captions.
  for (QAction* item : 工具条1->actions()) {
    QWidget* shown = 工具条1->widgetForAction(item);
    if (shown && item != 工具按钮基础信息设置) shown->installEventFilter(this);
  }
  // Watched for Resize and Move only; its own tool tips pass through because eventFilter excludes
  // 工具条1.
  工具条1->installEventFilter(this);
}

void MainWindow::BuildStatusBar() {
  状态条1 = new QStatusBar(this);
  状态条1->setObjectName(QStringLiteral("状态条1"));
  状态条1->setSizeGripEnabled(false);
  setStatusBar(状态条1);
  // Panels 0 and 2 are fixed captions; 1 and 3 take the department and operator from ShowSignedIn.
  // Widths 80, 200 and 70 become minimum widths with stretch 0. The last width, 0, gives panel 3
  // stretch 1, so it takes the remaining space.
  const QStringList captions = {QStringLiteral("所属部门："), QString(), QStringLiteral("操作员："),
                                QString()};
  const QList<int> widths = {80, 200, 70, 0};
  for (int i = 0; i < captions.size(); ++i) {
    auto* panel = new QLabel(captions[i], 状态条1);
    panel->setObjectName(QStringLiteral("状态条1面板%1").arg(i));
    panel->setContentsMargins(6, 0, 6, 0);
    if (widths[i] > 0) panel->setMinimumWidth(widths[i]);
    状态条1->addWidget(panel, widths[i] > 0 ? 0 : 1);
    状态条面板 << panel;
  }
  // Lets Arrange follow the status bar when it settles its own position after the window.
  状态条1->installEventFilter(this);

  状态条导出 = new QLabel(状态条1);
  状态条导出->setObjectName(QStringLiteral("状态条导出"));
  状态条导出->setContentsMargins(6, 0, 6, 0);
  状态条导出->setTextFormat(Qt::RichText);
  状态条导出->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // As a permanent widget it sits at the right end, after the four panels, and temporary status
  // messages do not cover it.
  状态条1->addPermanentWidget(状态条导出);
  // The href is ignored: any link opens exportedFolder_, the folder of the last path given to
  // ShowExported.
  connect(状态条导出, &QLabel::linkActivated, this, [this] {
    if (!ui::ShellOpen(exportedFolder_))
      ui::ShowMessage(QStringLiteral("无法打开文件夹：") + exportedFolder_);
  });
  // The grids' exports are made in windows above this one; they tell it here.
  ui::SetExportNotice([this](const QString& path) { ShowExported(path); });
}

void MainWindow::ShowExported(const QString& path) {
  // For a file "out.xlsx" in folder D, the folder link opens D. The shown path uses native
  // separators and is HTML-escaped, so characters like & or < in a name cannot break the rich
  // text.
  const QFileInfo file(path);
  exportedFolder_ = file.absolutePath();
  状态条导出->setText(QStringLiteral("已导出到 %1　<a href=\"folder\">打开所在文件夹</a>")
                          .arg(QDir::toNativeSeparators(file.absoluteFilePath()).toHtmlEscaped()));
}

void MainWindow::BuildStartPicture() {
  // These starting geometries hold only until Arrange first runs, which overwrites them from the
  // bars' positions.
  图片框1 = new StartPicture(this);
  图片框1->setObjectName(QStringLiteral("图片框1"));
  图片框1->setPixmap(QPixmap(QStringLiteral(":/start.jpg")));
  图片框1->setGeometry(0, 64, 648, 352);

  透明标签1 = new CreditLabel(QStringLiteral("Tessaryn"), 图片框1);
  透明标签1->setObjectName(QStringLiteral("透明标签1"));
  透明标签1->setFont(TitleFont(48));
  透明标签1->setGeometry(160, 128, 520, 64);

  透明标签2 = new CreditLabel(CreditText(), 图片框1);
  透明标签2->setObjectName(QStringLiteral("透明标签2"));
  透明标签2->setFont(TitleFont(29));
  透明标签2->setGeometry(0, 0, 648, 56);

  // Dark ink reads well on the pale start picture.
  透明标签1->setStyleSheet(QStringLiteral("color: #1d3557; background: transparent;"));
  透明标签2->setStyleSheet(QStringLiteral("color: #34506e; background: transparent;"));
  // Both labels are drawn without a background of their own, so the start picture shows through
  // around the text.
  for (QLabel* label : {static_cast<QLabel*>(透明标签1), static_cast<QLabel*>(透明标签2)}) {
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
  }
}

void MainWindow::SetStatusPanel(int panel, const QString& text) {
  // An index outside 0–3 is ignored without notice.
  if (panel >= 0 && panel < 状态条面板.size()) 状态条面板[panel]->setText(text);
}

void MainWindow::ShowSignedIn() {
  const SignedInUser& user = session_.User();
  // An empty name means nobody is signed in; the panels then keep whatever they showed before.
  if (user.name.isEmpty()) return;
  SetStatusPanel(1, user.department);
  SetStatusPanel(3, user.name);
}

QString MainWindow::StatusPanel(int panel) const {
  // Out of range gives an empty string rather than failing.
  return panel >= 0 && panel < 状态条面板.size() ? 状态条面板[panel]->text() : QString();
}

void MainWindow::OpenWebService() {
  // Built on first use and kept, so every later open shows the same window; it is destroyed only
  // with this one.
  if (!webService_) webService_ = std::make_unique<WebServiceWindow>(this, session_);
  ui::RunModal(*webService_);
}

QMenu* MainWindow::createPopupMenu() {
  // No right-click menu: the toolbar cannot be hidden.
  return nullptr;
}

void MainWindow::Arrange() {
  // Integer pixels; a division is made in floating point and cut toward zero.
  const int top = 工具条1->y() + 工具条1->height();
  // Clamped at zero for when the status bar sits above the toolbar's bottom during early layout.
  // Example: toolbar at y 22, height 58, gives top 80; a status bar at y 700 gives height 620.
  // Label 1 then goes to int(620/3.0) = 206, and label 2 to int(206.67*2) = 413. Truncating before
  // doubling would give 412.
  const int height = std::max(0, 状态条1->y() - top);
  图片框1->setGeometry(0, top, width(), height);
  透明标签1->setGeometry(0, int(height / 3.0), width(), 64);
  透明标签1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  透明标签2->setGeometry(0, int((height / 3.0) * 2), width(), 56);
  透明标签2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  // The base handler runs first, so the bars have their new geometry before Arrange reads it.
  QMainWindow::resizeEvent(event);
  Arrange();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true drops the tool tip for every watched object except the two bars, which means
  // the toolbar buttons other than button 0.
  if (event->type() == QEvent::ToolTip && watched != 工具条1 && watched != 状态条1) return true;
  // The bars settle their own sizes after the window's; follow them too.
  if ((watched == 工具条1 || watched == 状态条1) &&
      (event->type() == QEvent::Resize || event->type() == QEvent::Move))
    Arrange();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the whole program, the same path as nav::Quit.
  event->accept();
  ui::EndProgram();
}
