// The Debian package as a user gets it: made by CPack from this build,
// unpacked into a temporary root, checked by Debian's own tools, and its
// program started there as a new user with nothing but a home folder.
// Also the order in which a program finds its book.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "store/book/Paths.h"
#include "store/book/Settings.h"

namespace {

// Result of one outside program run. code stays -1 when the run timed out, could not be waited on
// or crashed, so every check for code == 0 fails in those cases.
struct Ran {
  int code = -1;
  QString output;
};

// Runs a program to the end and returns its exit code and text. An empty environment means the
// child inherits this process's environment. 240000 ms is four minutes.
Ran RunProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = {}, int timeoutMs = 240000) {
  QProcess process;
  // stderr is merged into the same text, so a failed check prints what the tool complained about.
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (!environment.isEmpty()) process.setProcessEnvironment(environment);
  process.start(program, arguments);
  Ran ran;
  // waitForFinished also returns false when the program could not be started, so a missing tool
  // ends here too, with code -1 and the "did not finish" text.
  if (!process.waitForFinished(timeoutMs)) {
    // Killing and then waiting means QProcess is not destroyed while its child still runs, and
    // whatever was written before the kill can still be read.
    process.kill();
    process.waitForFinished();
    ran.output = QStringLiteral("did not finish: ") + QString::fromLocal8Bit(process.readAll());
    return ran;
  }
  // A crash gives -1 rather than whatever exitCode holds, so it never passes as success.
  ran.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  ran.output = QString::fromLocal8Bit(process.readAll());
  return ran;
}

// Every file under root, relative to it.
QStringList FilesUnder(const QString& root) {
  QStringList files;
  // Paths are made relative so the temporary root is left out. They are sorted so the result can
  // be compared with a sorted expected list, whatever order the directory walk takes.
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
  files.sort();
  return files;
}

// Application id used in the desktop, metainfo and icon file names below.
const QString kId = QStringLiteral("org.tessaryn.Tessaryn");

}  // namespace

// initTestCase builds and unpacks the package once; every other slot reads deb_ and root_ from it.
class PackageTest : public QObject {
  Q_OBJECT
 private:
  // out_ lives as long as the test object, so the .deb and its unpacked root stay until all slots
  // have run.
  QTemporaryDir out_;
  QString deb_;
  QString root_;

 private slots:
  void initTestCase() {
    QVERIFY(out_.isValid());
    // BUILD_DIR is a string-literal macro pasted in front of the config name. -B sends the package
    // into the temporary folder.
    const Ran made = RunProgram(QStringLiteral("cpack"),
                                {QStringLiteral("--config"), QStringLiteral(BUILD_DIR "/CPackConfig.cmake"),
                                 QStringLiteral("-B"), out_.path()});
    QVERIFY2(made.code == 0, qPrintable(made.output));
    const QStringList debs = QDir(out_.path()).entryList({QStringLiteral("tessaryn_*.deb")});
    // Exactly one .deb must be made; a second package in the folder fails here.
    QCOMPARE(debs.size(), 1);
    // The name must be tessaryn_<version>_<arch>.deb, for example tessaryn_1.2.0_amd64.deb.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^tessaryn_[0-9.]+_[a-z0-9]+\\.deb$")).match(debs[0]).hasMatch(),
        qPrintable(debs[0]));
    deb_ = out_.filePath(debs[0]);
    qInfo("%s: %lld bytes", qPrintable(debs[0]), QFileInfo(deb_).size());
    root_ = out_.filePath(QStringLiteral("root"));
    // dpkg-deb -x only extracts the files, without installing them or running package scripts.
    const Ran unpacked = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root_});
    QVERIFY2(unpacked.code == 0, qPrintable(unpacked.output));
  }

  void holdsTheProgramItsMenuEntryAndItsGuide() {
    const QStringList files = FilesUnder(root_);
    // The comparison is exact: one extra or missing file fails it.
    QStringList expected = {QStringLiteral("usr/bin/tessaryn"),
                            QStringLiteral("usr/bin/tessaryn-web"),
                            QStringLiteral("usr/share/applications/%1.desktop").arg(kId),
                            QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(kId),
                            QStringLiteral("usr/share/doc/tessaryn/readme.txt"),
                            QStringLiteral("usr/share/doc/tessaryn/copyright"),
                            QStringLiteral("usr/share/doc/tessaryn/changelog.gz"),
                            QStringLiteral("usr/share/man/man1/tessaryn.1.gz"),
                            QStringLiteral("usr/share/man/man1/tessaryn-web.1.gz"),
                            QStringLiteral("usr/share/tessaryn/images/gybt.jpg")};
    // Eight icon sizes. For example, 48 gives usr/share/icons/hicolor/48x48/apps/<id>.png.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
      expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId);
    expected.sort();
    QCOMPARE(files, expected);
    QVERIFY(QFileInfo(root_ + QStringLiteral("/usr/bin/tessaryn")).isExecutable());
    QVERIFY(QFileInfo(root_ + QStringLiteral("/usr/bin/tessaryn-web")).isExecutable());
    // dpkg-deb -f prints only the named control field, here Depends.
    const Ran control =
        RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_, QStringLiteral("Depends")});
    // The libraries come from the program itself, read by the system's tool.
    QVERIFY2(control.output.contains(QStringLiteral("libqt6widgets6")) &&
                 control.output.contains(QStringLiteral("libsqlite3")) &&
                 control.output.contains(QStringLiteral("libpq5")),
             qPrintable(control.output));
  }

  void debiansOwnToolsFindNoFault() {
    const Ran desktop = RunProgram(QStringLiteral("desktop-file-validate"),
                                   {root_ + QStringLiteral("/usr/share/applications/%1.desktop").arg(kId)});
    // Empty output is required as well as exit 0, so any message from the validator fails the
    // test.
    QVERIFY2(desktop.code == 0 && desktop.output.trimmed().isEmpty(), qPrintable(desktop.output));
    const Ran metainfo = RunProgram(QStringLiteral("appstreamcli"),
                                    {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                     root_ + QStringLiteral("/usr/share/metainfo/%1.metainfo.xml").arg(kId)});
    QVERIFY2(metainfo.code == 0, qPrintable(metainfo.output));
    const Ran lint = RunProgram(QStringLiteral("lintian"), {QStringLiteral("--allow-root"), deb_});
    qInfo("lintian: %s",
          qPrintable(lint.output.trimmed().isEmpty() ? QStringLiteral("nothing to say") : lint.output));
    QVERIFY2(lint.code == 0, qPrintable(lint.output));
    // Lines starting with "E: " are lintian errors and fail the test on their own. Any other
    // lintian output is only logged above.
    QVERIFY2(!lint.output.contains(
                 QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)),
             qPrintable(lint.output));
  }

  void answersHelpAndVersion() {
    const QString program = root_ + QStringLiteral("/usr/bin/tessaryn");
    const Ran version = RunProgram(program, {QStringLiteral("--version")});
    QCOMPARE(version.code, 0);
    // TESSARYN_VERSION is a string-literal macro joined to the program name at compile time.
    QCOMPARE(version.output.trimmed(), QStringLiteral("tessaryn " TESSARYN_VERSION));
    const Ran help = RunProgram(program, {QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    QVERIFY2(
        help.output.contains(QStringLiteral("--book")) && help.output.contains(QStringLiteral("--version")),
        qPrintable(help.output));
    const Ran service =
        RunProgram(root_ + QStringLiteral("/usr/bin/tessaryn-web"), {QStringLiteral("--version")});
    QCOMPARE(service.code, 0);
    QCOMPARE(service.output.trimmed(), QStringLiteral("tessaryn-web " TESSARYN_VERSION));
    // With --serve, the main program must print the web service's version line. The exit code is
    // not checked here.
    const Ran served = RunProgram(program, {QStringLiteral("--serve"), QStringLiteral("--version")});
    QCOMPARE(served.output.trimmed(), QStringLiteral("tessaryn-web " TESSARYN_VERSION));
  }

  // A new user with nothing but a home folder: the first start makes the
  // book in the user's data folder and the settings in the config folder.
  void firstStartMakesTheBookInTheUsersFolders() {
    QTemporaryDir home;
    // The environment is built from nothing, not inherited. No XDG variable is set, so the
    // expected paths below are the ~/.local/share and ~/.config defaults under the temporary HOME.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString book = home.filePath(QStringLiteral(".local/share/Tessaryn/wupinku.mdb"));
    const QString settings = home.filePath(QStringLiteral(".config/Tessaryn/tessaryn.ini"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(root_ + QStringLiteral("/usr/bin/tessaryn"), {});
    QVERIFY(program.waitForStarted());
    // It waits at the sign-in, as a program does; by then the book is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(book) && QFileInfo::exists(settings), 30000);
    // The half-second wait followed by the Running check shows that the program did not exit or
    // crash after making the files.
    QTest::qWait(500);
    QCOMPARE(program.state(), QProcess::Running);
    // Killed here, since the program would otherwise keep waiting at the sign-in.
    program.kill();
    program.waitForFinished();
    // A first start writes backup/keep = 30 into the new settings file.
    QCOMPARE(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("backup/keep")).toInt(), 30);
    // Nothing beside the installed program, nothing anywhere else.
    QVERIFY(!QFileInfo::exists(root_ + QStringLiteral("/usr/bin/data")));
  }

  // --book, then the settings' [book], then a portable data/ beside the
  // program, then the user's own folder.
  void theBookIsFoundInItsOrder() {
    QTemporaryDir program, home;
    // Both XDG variables point into a temporary folder, so the expected user-folder paths below
    // fall under it.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    // The application name gives the Tessaryn folder seen in every expected path.
    QCoreApplication::setApplicationName(QStringLiteral("Tessaryn"));
    store::SetProgramDirectory(program.path());
    // No data/ beside the program: the user's folders.
    QVERIFY(!store::Portable());
    QCOMPARE(store::BookLocation(), home.filePath(QStringLiteral("data/Tessaryn/wupinku.mdb")));
    QCOMPARE(store::SettingsPath(), home.filePath(QStringLiteral("config/Tessaryn/tessaryn.ini")));
    // A writable data/ beside it: portable, book and settings beside it.
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("data")));
    QVERIFY(store::Portable());
    QCOMPARE(store::BookLocation(), program.filePath(QStringLiteral("data/wupinku.mdb")));
    QCOMPARE(store::SettingsPath(), program.filePath(QStringLiteral("tessaryn.ini")));
    // The settings' [book] comes before either.
    {
      // The inner block destroys QSettings before the next check, so the value has been written to
      // the file by the time BookLocation runs.
      QSettings settings(store::SettingsPath(), QSettings::IniFormat);
      settings.setValue(QStringLiteral("book/url"), QStringLiteral("/srv/shared/wupinku.mdb"));
    }
    QCOMPARE(store::BookLocation(), QStringLiteral("/srv/shared/wupinku.mdb"));
    // The command line before all.
    store::SetBookFromCommandLine(QStringLiteral("postgresql://clerk@server/stock"));
    QCOMPARE(store::BookLocation(), QStringLiteral("postgresql://clerk@server/stock"));
    // The command-line book is cleared so it does not carry over into anything else run in this
    // process.
    store::SetBookFromCommandLine({});
  }
};

// A core application without widgets is enough, since this test only runs outside programs and
// reads files.
QTEST_GUILESS_MAIN(PackageTest)
#include "test_package.moc"
