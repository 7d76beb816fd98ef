#pragma once
// F1 in any window opens the guide at that window's section.
#include <QHash>
#include <QObject>
#include <QString>

namespace shell {

class HelpKey : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Words of the guide's section heading for each window, by its class.
const QHash<QString, QString>& GuideSections();
// The words for a window; the main window's for any window not listed.
QString GuideSectionOf(const QString& windowClass);

// Opens the guide in the program's own view at the section for the window.
void OpenGuideAt(QWidget* window);

}  // namespace shell
