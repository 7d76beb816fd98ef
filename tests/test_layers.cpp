// The house's layers, held against every include line of the tree: a
// folder may include only itself and the folders its layer stands on, as
// the README's picture shows. A new folder must be placed in the picture.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// What each folder may include besides itself. store's rooms are named
// one by one: the engines at the bottom, the conversions at the top.
const QHash<QString, QStringList>& Allowed() {
  // This table is the whole rule. Each key is an area as AreaOf returns it, and its list names the
  // folders that area may reach. Listing "store" opens every store sub-folder, because Within
  // matches by prefix; store's own sub-folders name each other one by one. Any folder missing as a
  // key makes each of its cross-folder includes a breach and fails
  // everySourceFolderIsInThePicture.
  static const QHash<QString, QStringList> allowed = {
      {"store/engine", {}},
      {"store/book", {"store/engine"}},
      {"store/statements", {"store/engine", "store/book"}},
      {"store/transfer", {"store/engine", "store/book", "store/statements"}},
      {"booking", {"store"}},
      {"ui", {}},
      {"users", {"store", "booking", "ui"}},
      {"reference", {"store", "booking", "ui"}},
      {"movements", {"store", "booking", "ui", "reference"}},
      {"queries", {"store", "booking", "ui", "reference"}},
      {"shell", {"store", "booking", "ui", "users", "reference", "movements", "queries"}},
      {"web", {"store", "booking"}},
      {"tools", {"store", "booking"}},
      {"bench", {"store", "booking", "ui", "users", "reference", "movements", "queries", "shell"}},
  };
  // A function-local static, so it is built on the first call and then shared by every test in the
  // run.
  return allowed;
}

// The folder a path belongs to: store's sub-folder, else its top folder.
QString AreaOf(const QString& path) {
  // Splits on '/' only. For example, "store/book/Schema.h" gives "store/book", but "store/Foo.h"
  // has just two parts and gives "store". "queries/A.cpp" gives "queries", and a bare "Foo.h"
  // comes back whole.
  const QStringList parts = path.split(QLatin1Char('/'));
  if (parts.size() > 2 && parts[0] == QLatin1String("store")) return parts[0] + QLatin1Char('/') + parts[1];
  return parts[0];
}

// Matches whole folder names only: "store/book" is within "store", while "storeroom" is not,
// because the slash is appended before the prefix test.
bool Within(const QString& area, const QString& folder) {
  return area == folder || area.startsWith(folder + QLatin1Char('/'));
}

// Empty when the include is allowed, otherwise "file -> include".
QString Breach(const QString& file, const QString& include) {
  const QString from = AreaOf(file);
  const QString to = AreaOf(include);
  // An include with no slash (a same-folder file or any bare name) passes, and so does any include
  // inside the file's own area. For example, "store/statements/A.cpp" including
  // "store/statements/B.h" gives "store/statements" on both sides, so it is allowed.
  if (!include.contains(QLatin1Char('/')) || to == from) return {};
  // This is tested before the allowed list, so an unplaced folder reports itself rather than one
  // line per include. It is only reached for an include with a slash that lands in another area.
  if (!Allowed().contains(from)) return file + QStringLiteral(" is in no layer");
  // Example: "store/transfer/A.cpp" including "store/statements/B.h" gives to =
  // "store/statements", which transfer's list names, so it is allowed. "ui/A.cpp" including
  // "store/engine/TextForms.h" meets ui's empty list and falls through to a breach.
  for (const QString& folder : Allowed()[from])
    if (Within(to, folder)) return {};
  return file + QStringLiteral(" -> ") + include;
}

// The project's own includes of one file, as written.
QStringList IncludesOf(const QString& path) {
  // Only quoted includes match, so angle-bracket includes of Qt and the standard library are never
  // judged. MultilineOption lets ^ match at the start of every line, and \s* accepts indented and
  // "# include" forms. The static keeps the pattern compiled once.
  static const QRegularExpression line(QStringLiteral(R"(^\s*#\s*include\s+"([^"]+)\")"),
                                       QRegularExpression::MultilineOption);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<unreadable>")};
  QStringList found;
  // The whole file is decoded as UTF-8 and scanned in one pass. captured(1) is the path between
  // the quotes, exactly as written.
  for (auto it = line.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
    found << it.next().captured(1);
  return found;
}

// Every source file of the layered folders, relative to the tree's root.
QStringList SourcesOf(const QDir& root, const QString& folder) {
  QStringList files;
  // Descends into every sub-folder below root/folder and keeps only .h and .cpp files.
  // relativeFilePath keeps the leading folder, which AreaOf needs in order to place the file.
  QDirIterator it(root.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files << root.relativeFilePath(it.next());
  return files;
}

}  // namespace

class LayersTest : public QObject {
  Q_OBJECT
 private:
  // The tree's root comes from the TESSARYN_SOURCE_DIR macro, which the build has to define. Every
  // path the tests read is taken relative to it.
  const QDir root_{QStringLiteral(TESSARYN_SOURCE_DIR)};

 private slots:
  // These rows test Breach itself on fixed pairs, so a wrong checker cannot silently pass the
  // tree-wide test. The last row covers a file whose folder has no key.
  void checkerRefusesWhatThePictureForbids_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("include");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("window on the store") << "queries/A.cpp"
                                         << "store/statements/Queries.h" << true;
    QTest::newRow("window on the booking layer") << "movements/A.cpp"
                                                 << "booking/Booking.h" << true;
    QTest::newRow("kit on the store") << "ui/A.cpp"
                                      << "store/engine/TextForms.h" << false;
    QTest::newRow("store on a window") << "store/statements/A.cpp"
                                       << "reference/B.h" << false;
    QTest::newRow("booking on the kit") << "booking/A.cpp"
                                        << "ui/Grid.h" << false;
    QTest::newRow("engine on the book") << "store/engine/A.cpp"
                                        << "store/book/Schema.h" << false;
    QTest::newRow("conversion on the statements") << "store/transfer/A.cpp"
                                                  << "store/statements/B.h" << true;
    QTest::newRow("sideways between windows") << "queries/A.cpp"
                                              << "movements/B.h" << false;
    QTest::newRow("users on reference") << "users/A.cpp"
                                        << "reference/B.h" << false;
    QTest::newRow("anything on the shell") << "reference/A.cpp"
                                           << "shell/B.h" << false;
    QTest::newRow("the web service on the kit") << "web/A.cpp"
                                                << "ui/Grid.h" << false;
    QTest::newRow("the web service on a window") << "web/A.cpp"
                                                 << "movements/RequisitionWindow.h" << false;
    QTest::newRow("the web service on the booking layer") << "web/A.cpp"
                                                          << "booking/Requisitions.h" << true;
    QTest::newRow("a folder of no layer") << "extra/A.cpp"
                                          << "store/engine/B.h" << false;
  }
  void checkerRefusesWhatThePictureForbids() {
    QFETCH(QString, file);
    QFETCH(QString, include);
    QFETCH(bool, allowed);
    // An empty breach string means allowed, so emptiness is compared against the expected verdict.
    QCOMPARE(Breach(file, include).isEmpty(), allowed);
  }

  void everyIncludeRunsDown_data() {
    QTest::addColumn<QString>("folder");
    // There is one data row per table key. The keys are sorted because QHash gives no fixed order,
    // and sorting keeps row names and order stable.
    QStringList folders = Allowed().keys();
    folders.sort();
    for (const QString& folder : folders) QTest::newRow(qPrintable(folder)) << folder;
  }
  void everyIncludeRunsDown() {
    QFETCH(QString, folder);
    const QStringList files = SourcesOf(root_, folder);
    // A key whose folder holds no .h or .cpp fails here, so a misspelled or removed folder cannot
    // pass by having nothing to check.
    QVERIFY2(!files.isEmpty(), qPrintable(folder + QStringLiteral(" holds no source")));
    QStringList breaches;
    for (const QString& file : files)
      for (const QString& include : IncludesOf(root_.filePath(file)))
        if (const QString breach = Breach(file, include); !breach.isEmpty()) breaches << breach;
    QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
  }

  // A folder of sources outside the picture would escape the check.
  void everySourceFolderIsInThePicture() {
    QStringList outside;
    // Only top-level folders are walked. Any folder named "build…" and tests itself are skipped.
    // Each source is judged by its area, so a new store sub-folder also fails until it gets a key.
    for (const QString& top : root_.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (top.startsWith(QLatin1String("build")) || top == QLatin1String("tests")) continue;
      for (const QString& file : SourcesOf(root_, top))
        if (!Allowed().contains(AreaOf(file))) outside << file;
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(LayersTest)
#include "test_layers.moc"
