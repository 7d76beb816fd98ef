#include "shell/JetStartup.h"

#include <QApplication>
#include <QScreen>

#include "shell/ConversionSummaryWindow.h"
#include "store/transfer/BookConversion.h"
#include "store/transfer/JetBook.h"
#include "ui/Message.h"
#include "ui/Program.h"

JetStartup OfferJetConversion(QWidget* parent, const QString& bookPath) {
  store::RemoveConversionLeftovers(bookPath);
  if (!store::HasJetSignature(bookPath)) return JetStartup::GoOn;
  const QString title = QStringLiteral("Tessaryn");
  if (!ui::Ask(QStringLiteral("发现旧格式的账本，是否转换为新格式？原文件将保留为 wupinku.mdb.jet"), title))
    return JetStartup::Declined;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A new book whose check finds something takes the old one's place only
  // when the user, warned, says so; the old file is kept either way.
  const store::Conversion conversion = store::ReplaceJetBook(bookPath, [&title](
                                                                           const store::Conversion& done) {
    QApplication::restoreOverrideCursor();
    const bool use = ui::Ask(
        QStringLiteral("转换后的新账本检查发现 %1 处问题（库存与进出记录不符、库存为负或金额无效），"
                       "旧文件可能已经损坏：\n%2\n仍要使用转换后的账本吗？原文件会保留为 wupinku.mdb.jet。")
            .arg(done.findings.size())
            .arg(done.findings.mid(0, 5).join(QLatin1Char('\n'))),
        title);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return use;
  });
  QApplication::restoreOverrideCursor();
  if (!conversion.problem.isEmpty()) {
    ui::ShowMessage(QStringLiteral("旧格式的账本未能转换，原文件没有改动。\n%1").arg(conversion.problem),
                    title);
    return JetStartup::Failed;
  }
  ConversionSummaryWindow summary(conversion, parent);
  // The main window is not on screen yet; like the sign-in, centre on the screen.
  if (QScreen* where = summary.screen())
    summary.move(where->availableGeometry().center() - summary.rect().center());
  ui::RunModal(summary);
  return JetStartup::GoOn;
}
