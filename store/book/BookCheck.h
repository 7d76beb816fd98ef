#pragma once
// The check of the open book: the engine's integrity check of the file, for
// every item the stock ledger against its movements, and the users still on
// an old password digest. It repairs nothing.
#include <QList>
#include <QString>
#include <QStringList>

namespace store {

class Connection;

// An item whose ledger row disagrees with its movements or breaks a rule.
struct LedgerDrift {
  QString code;
  QString name;
  qint64 in = 0, out = 0, sold = 0;
  qint64 back = 0, sentBack = 0;  // returned from departments, returned to suppliers
  qint64 expected = 0;            // in - out - sold + back - sentBack
  bool hasLedger = false;
  qint64 quantity = 0;  // the ledger's; 0 without a row
  double value = 0;     // the ledger's
  QString valueText;    // as stored, for a value that is no number
  QStringList problems;
};

struct BookCheck {
  QString problem;        // the check itself could not run
  QStringList integrity;  // the engine's findings; {"ok"} for a sound file, none without a file
  QList<LedgerDrift> drifts;
  int items = 0;  // items looked at
  // Users whose password is still an old book's digest; each is replaced at
  // its owner's next sign-in.
  int oldPasswords = 0;
  bool FileChecked() const { return !integrity.isEmpty(); }
  bool Sound() const {
    return problem.isEmpty() && (!FileChecked() || integrity == QStringList{QStringLiteral("ok")}) &&
           drifts.isEmpty();
  }
};

BookCheck CheckBook(Connection& connection);

}  // namespace store
