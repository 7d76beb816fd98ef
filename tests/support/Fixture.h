#pragma once
// What the tests share: a fresh stock book in a temporary folder, a record
// of the message boxes with answers given ahead of time, and small helpers
// to find, click and double-click controls by name.
#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <deque>
#include <memory>

#include "booking/Session.h"
#include "store/book/Database.h"
#include "ui/Grid.h"
#include "ui/Message.h"

namespace testing_support {

// The connection the fixture's book is opened on, standing in for the one
// start-up opens for a run; a test of several desks opens more of its own.
store::Connection& Db();
// The session the test program's windows share, on Db(), standing in for
// the one start-up makes for a run.
Session& TestSession();
// Nobody signed in, no tries, nothing remembered.
void ClearSession();

// What takes a current book back to before version 12: the requisitions go.
QStringList BeforeVersionTwelve();
// What takes back what version 11 added: the items' order multiples go.
QStringList BeforeVersionEleven();
// What takes back what version 10 added: the returns and the counts' return
// starting points go.
QStringList BeforeVersionTen();
// What takes a current book back to version 8, for tests that make an older
// book out of a new one: the closed months and their refusals go.
QStringList BeforeVersionNine();
// The same, then back before version 8: the rows' keys go, and on the server
// the ledger's checks (a file book's checked ledger is made anew by the
// upgrade).
QStringList BeforeVersionEight();

// Where a new book goes: a file of that name in the folder, or a new empty
// database on the test server when the program tests the server engine.
QString NewBookLocation(const QTemporaryDir& dir, const QString& name);

// A new book (schema, first user admin/admin in 办公室) opened on Db(),
// with the program directory pointing at it; on the test server when the
// program tests the server engine.
class Book {
 public:
  Book();
  ~Book();
  QString Directory() const { return dir_.path(); }
  // The book's file, or its server address.
  QString Path() const;
  // Runs a statement directly; fails the test when it is refused.
  void Exec(const QString& sql, const QVariantList& params = {});
  // First column of the first row, as text ("" when none).
  QString Value(const QString& sql, const QVariantList& params = {});
  int Count(const QString& table);
  // Makes the database refuse statements on a table from now on, for real.
  void Refuse(const QString& table, const QString& event, const QString& when = QStringLiteral("1"));
  // Takes back every refusal made by Refuse, so the book accepts again.
  void StopRefusing();
  // Makes the engine refuse the commit of any transaction that inserted into the table.
  void RefuseCommit(const QString& table);

 private:
  QTemporaryDir dir_;
  QString location_;
  // Each refusal's trigger name and its table.
  QList<QPair<QString, QString>> refusals_;
};

// Records every message box; answers questions from a queue. A question
// with no answer queued was not expected: it fails the running test and is
// answered No.
class Messages {
 public:
  Messages();
  ~Messages();
  void Answer(bool yes) { answers_.push_back(yes); }
  const QList<ui::Message>& All() const { return shown_; }
  // The questions that found no answer queued.
  const QStringList& Unexpected() const { return unexpected_; }
  QStringList Texts() const;
  QString LastText() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
  QString LastTitle() const { return shown_.isEmpty() ? QString() : shown_.last().title; }
  void Clear() { shown_.clear(); }

 private:
  QList<ui::Message> shown_;
  std::deque<bool> answers_;
  QStringList unexpected_;
};

// Counts requests to end the program instead of ending it.
class EndCatcher {
 public:
  EndCatcher();
  ~EndCatcher();
  int Count() const { return int(codes_->size()); }
  // The exit code of the last request; -1 when none came.
  int LastCode() const { return codes_->isEmpty() ? -1 : codes_->last(); }

 private:
  std::shared_ptr<QList<int>> codes_;
};

// Records what would be handed to the desktop's "open", and answers as a
// desktop that can open it or one that cannot.
class OpenRecorder {
 public:
  explicit OpenRecorder(bool opens = true);
  ~OpenRecorder();
  const QStringList& Targets() const { return *targets_; }

 private:
  std::shared_ptr<QStringList> targets_;
};

template <class T>
T* Find(QWidget* root, const QString& name) {
  T* found = root->findChild<T*>(name);
  if (!found) qWarning("control not found: %s", qPrintable(name));
  return found;
}

// The start-up's forced change of the first password, answered with
// `fresh`; false, with nothing done, when the dialog is another window.
bool AnswerFirstPassword(QDialog& dialog, const QString& fresh = QStringLiteral("admin1"));
void Click(QWidget* root, const QString& buttonName);
void Type(QWidget* root, const QString& editName, const QString& text);
// Puts the cell cursor on the row and double-clicks it with the mouse.
void DoubleClickRow(ui::Grid* grid, int row);
QStringList RowTexts(const ui::Grid* grid, int row);
// "action by user" for every 操作日志 entry, oldest first; a log that cannot
// be read adds an entry no test expects.
QStringList LoggedActions();
// Renders a widget to a PNG under the build's screenshot folder.
QString Snapshot(QWidget* widget, const QString& name);
// What the eye checks on a window: the labels, buttons, group titles, edit
// boxes and grid headers whose text does not fit in the control, each as
// "objectName: text".
QStringList CutOffTexts(QWidget* window);
// The colour a data row of the grid is painted in, read from the screen
// image in the top left corner of its first cell, clear of the text.
QColor RowColour(ui::Grid* grid, int row);

}  // namespace testing_support
