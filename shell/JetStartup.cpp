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
  const store::Conversion conversion = store::ReplaceJetBook(bookPath);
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
