/*
 * Lays out the about dialog at fixed pixel positions and loads a banner image from the store's
 * banner path. The title label gets a bold 24-pixel CJK font. A plain horizontal rule separates
 * the text from the two buttons. Only 确定 is wired, and it accepts the dialog.
 */
#include "shell/AboutWindow.h"

#include "shell/ShellControls.h"
#include "store/book/Paths.h"
#include "ui/Combo.h"
#include "ui/Look.h"

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
  using ui::Place;
  setWindowTitle(QStringLiteral("关于本软件"));
  // A fixed size keeps every absolutely placed widget where its coordinates put it.
  setFixedSize(506, 334);
  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 8, 0, 488, 64);
  透明标签1 = Place<QLabel>(this, QStringLiteral("透明标签1"), 111, 72, 277, 40, QStringLiteral("Tessaryn"));
  // 黑体: the CJK sans face stands in for it.
  QFont title(QStringLiteral("Noto Sans CJK SC"));
  title.setPixelSize(24);
  title.setBold(true);
  透明标签1->setFont(title);
  透明标签1->setAlignment(Qt::AlignCenter);
  标签1 = Place<QLabel>(this, QStringLiteral("标签1"), 148, 143, 203, 24, QStringLiteral("Ver 1.0.0.0"));
  标签1->setAlignment(Qt::AlignCenter);
  // The credit line is a CreditLabel, not a plain QLabel, and its text comes from CreditText.
  标签3 = Place<CreditLabel>(this, QStringLiteral("标签3"), 48, 180, 394, 24, CreditText());
  标签3->setAlignment(Qt::AlignCenter);
  标签3->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
  标签4 = Place<QLabel>(this, QStringLiteral("标签4"), 48, 216, 394, 24,
                        QStringLiteral("感谢广大用户提出的宝贵意见和建议！"));
  标签4->setAlignment(Qt::AlignCenter);
  // A 1-pixel-high HLine frame draws the separator. With a plain shadow its colour follows the
  // style sheet.
  外形框2 = Place<QFrame>(this, QStringLiteral("外形框2"), 10, 244, 480, 1);
  外形框2->setFrameShape(QFrame::HLine);
  外形框2->setFrameShadow(QFrame::Plain);
  外形框2->setStyleSheet(QStringLiteral("color: #a0a0a0;"));
  按钮欢迎 =
      Place<QPushButton>(this, QStringLiteral("按钮欢迎"), 88, 261, 80, 32, QStringLiteral("谢谢使用"));
  按钮1 = Place<QPushButton>(this, QStringLiteral("按钮1"), 320, 261, 80, 32, QStringLiteral("确定"));

  ui::LoadBanner(this, store::BannerPath());

  // "谢谢使用" is only a greeting: it stays unconnected.
  connect(按钮1, &QPushButton::clicked, this, &QDialog::accept);
}
