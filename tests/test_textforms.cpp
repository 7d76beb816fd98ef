// The text forms: each row is one case of how a typed text becomes a number,
// a date or a digest and back, and which typed password each stored form of
// a password takes.
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <random>

#include "store/engine/Passwords.h"
#include "store/engine/TextForms.h"

using namespace store;

// Each `_data` slot adds named rows, and its matching slot fetches them with QFETCH and checks the
// function under test against every row.
class TextFormsTest : public QObject {
  Q_OBJECT
 private slots:
  // RemoveSpaces drops both the ASCII space and U+3000 wherever they stand, but keeps a tab; a
  // text made only of spaces becomes empty.
  void removeSpaces_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("half-width") << " 01 02 "
                                << "0102";
    QTest::newRow("full-width") << QString::fromUtf8("张\u3000三") << QString::fromUtf8("张三");
    QTest::newRow("only spaces") << QString::fromUtf8(" \u3000 ") << "";
    QTest::newRow("tab kept") << "a\tb"
                              << "a\tb";
  }
  void removeSpaces() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(RemoveSpaces(in), out);
  }

  // IntegerValue skips leading blanks, reads one sign and stops at the first non-digit, so "2.5"
  // gives 2 and "  -12x" gives -12. Full-width digits count, a text with no leading number gives
  // 0, and a value past int range clamps to 2147483647.
  void integerValue_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("fraction cut") << "2.5" << 2;
    QTest::newRow("leading zero") << "05" << 5;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks then sign") << "  -12x" << -12;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << 12;
    QTest::newRow("past 32 bits clamps") << "99999999999" << 2147483647;
    // Written as -2147483647 - 1 so the expression stays in int; the literal 2147483648 alone does
    // not fit an int.
    QTest::newRow("most negative") << "-2147483648" << int(-2147483647 - 1);
  }
  void integerValue() {
    QFETCH(QString, in);
    QFETCH(int, out);
    QCOMPARE(IntegerValue(in), out);
  }

  // NumberValue reads the longest leading number. An exponent needs digits, so "3e" stops at 3; a
  // lone sign gives 0; full-width digits and the full-width point read as 3.5.
  void numberValue_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<double>("out");
    QTest::newRow("trailing zero") << "2.50" << 2.5;
    QTest::newRow("no number") << "x1" << 0.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("lone e ignored") << "3e" << 3.0;
    QTest::newRow("negative") << " -0.25kg" << -0.25;
    QTest::newRow("full-width") << QString::fromUtf8("３．５") << 3.5;
    QTest::newRow("sign only") << "-" << 0.0;
  }
  void numberValue() {
    QFETCH(QString, in);
    QFETCH(double, out);
    QCOMPARE(NumberValue(in), out);
    // The same text is read again as UTF-8 bytes, so the byte overload must agree with the QString
    // one on every row.
    QCOMPARE(NumberValue(QByteArrayView(in.toUtf8())), out);
  }

  // RealText keeps at most 13 significant digits and drops trailing zeros: 0.30000000000000004
  // becomes 0.3 and 10/3 becomes 3.333333333333. Negative zero writes as 0, and a 15-digit whole
  // number switches to exponent form.
  void realAndIntegerText_data() {
    QTest::addColumn<double>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("half") << 2.5 << "2.5";
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("13 digits") << 0.30000000000000004 << "0.3";
    QTest::newRow("third") << 10.0 / 3 << "3.333333333333";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large") << 123456789012345.0 << "1.234567890123e+14";
  }
  void realAndIntegerText() {
    QFETCH(double, in);
    QFETCH(QString, out);
    QCOMPARE(RealText(in), out);
  }
  // printf's "%.13g" is the reference. Any value on which the two differ stops the loop at that
  // value.
  void realTextMatchesPrintf() {
    // The fast form must give printf's digits for every kind of value.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 200000; ++i) {
      // A draw in [-1, 1) is scaled by a power of ten from 10^-20 to 10^19, because random() % 40
      // gives 0..39 and 20 is subtracted.
      const double value = unit(random) * std::pow(10.0, int(random() % 40) - 20);
      const double rounded = RoundTo(value * 100, 0) / 100;
      // Each draw is checked three ways: as drawn, rounded to two decimals, and times a million
      // with the fraction cut off.
      for (double v : {value, rounded, double(qint64(value * 1e6))}) {
        char expected[64];
        // Negative zero is passed to printf as 0.0, because printf would write "-0" where RealText
        // writes "0".
        std::snprintf(expected, sizeof expected, "%.13g", v == 0 ? 0.0 : v);
        QCOMPARE(RealText(v), QString::fromLatin1(expected));
      }
    }
  }
  // IntegerText writes plain decimal, with a leading minus sign for negatives and a lone "0" for
  // zero.
  void integerText() {
    QCOMPARE(IntegerText(-42), QStringLiteral("-42"));
    QCOMPARE(IntegerText(0), QStringLiteral("0"));
  }

  // RoundTo rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The other rows expect
  // the decimal-looking result, for example 2.345 to two places gives 2.35.
  void rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("out");
    QTest::newRow("2.345 up") << 2.345 << 2 << 2.35;
    QTest::newRow("-2.5 away") << -2.5 << 0 << -3.0;
    QTest::newRow("2.5 away") << 2.5 << 0 << 3.0;
    QTest::newRow("10/3") << 10.0 / 3 << 2 << 3.33;
    QTest::newRow("20/3") << 20.0 / 3 << 2 << 6.67;
    QTest::newRow("2.006") << 2.006 << 2 << 2.01;
    QTest::newRow("1.004") << 1.004 << 2 << 1.0;
    QTest::newRow("3.5 to 0") << 3.5 << 0 << 4.0;
  }
  void rounding() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, out);
    QCOMPARE(RoundTo(value, decimals), out);
  }

  // DateToText writes year年month月day日 with no leading zeros. It adds 时, 分 and 秒 only as far as
  // needed: midnight gives the date alone and a whole hour adds only 时. Nonzero seconds force the
  // minutes to be written even when they are 0.
  void dateText_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << QDateTime(QDate(2015, 2, 1), QTime(0, 0))
                              << QString::fromUtf8("2015年2月1日");
    QTest::newRow("seconds") << QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12))
                             << QString::fromUtf8("2015年2月1日14时30分12秒");
    QTest::newRow("minutes") << QDateTime(QDate(2015, 12, 31), QTime(9, 5))
                             << QString::fromUtf8("2015年12月31日9时5分");
    QTest::newRow("hour") << QDateTime(QDate(2015, 2, 1), QTime(14, 0))
                          << QString::fromUtf8("2015年2月1日14时");
    QTest::newRow("seconds, zero minutes")
        << QDateTime(QDate(2020, 1, 9), QTime(8, 0, 7)) << QString::fromUtf8("2020年1月9日8时0分7秒");
  }
  void dateText() {
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(DateToText(value), text);
    // Every row is read back too, so DateFromText must undo DateToText exactly on these forms.
    QCOMPARE(DateFromText(text), value);
  }
  // DateFromText gives an invalid QDateTime for any text DateToText would not write. That covers
  // ISO form, a missing or impossible day, trailing text, seconds without hour and minutes,
  // leading zeros, and too many digits.
  void dateFromTextRefusesOthers_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("iso") << "2015-02-01";
    QTest::newRow("no day") << QString::fromUtf8("2015年2月");
    QTest::newRow("bad day") << QString::fromUtf8("2015年2月30日");
    QTest::newRow("trailing") << QString::fromUtf8("2015年2月1日x");
    QTest::newRow("seconds alone") << QString::fromUtf8("30秒");
    QTest::newRow("seconds without hour") << QString::fromUtf8("2015年2月1日30秒");
    QTest::newRow("seconds without minutes") << QString::fromUtf8("2015年2月1日14时5秒");
    QTest::newRow("leading zero month") << QString::fromUtf8("2015年02月1日");
    QTest::newRow("leading zero year") << QString::fromUtf8("02015年2月1日");
    QTest::newRow("leading zero hour") << QString::fromUtf8("2015年2月1日09时");
    QTest::newRow("five-digit year") << QString::fromUtf8("10000年1月1日");
    QTest::newRow("three-digit day") << QString::fromUtf8("2015年2月100日");
  }
  void dateFromTextRefusesOthers() {
    QFETCH(QString, text);
    QVERIFY(!DateFromText(text).isValid());
  }
  // DayStart and DayEnd give the "yyyy-MM-dd HH:mm:ss" bounds of a day. DayOfDb takes the date
  // part of such a text or of a bare date, and gives an invalid QDate for another separator, a
  // non-digit or an impossible day.
  void dateOnlyAndDayRange() {
    QCOMPARE(DateOnlyText(QDateTime(QDate(2015, 2, 1), QTime(14, 30))), QString::fromUtf8("2015年2月1日"));
    QCOMPARE(DayStart(QDate(2015, 2, 1)), QStringLiteral("2015-02-01 00:00:00"));
    QCOMPARE(DayEnd(QDate(2015, 2, 1)), QStringLiteral("2015-02-01 23:59:59"));
    QCOMPARE(DayOfDb("2015-02-01 14:30:12"), QDate(2015, 2, 1));
    QCOMPARE(DayOfDb("2015-12-31"), QDate(2015, 12, 31));
    QVERIFY(!DayOfDb("2015-02-30").isValid());
    QVERIFY(!DayOfDb("2015/02/01").isValid());
    QVERIFY(!DayOfDb("2015-0x-01").isValid());
    // A non-digit is not year -1.
    QVERIFY(!DayOfDb("x024-01-01").isValid());
    // A leading '-' is refused too; it is not read as a sign.
    QVERIFY(!DayOfDb("-001-01-01").isValid());
    QVERIFY(!FromDbDateTime(QStringLiteral("x024-01-01 00:00:00")).isValid());
    QVERIFY(!FromDbDateTime(QStringLiteral("2024-01-01 0x:00:00")).isValid());
    // An invalid QDateTime is written as a null QString.
    QCOMPARE(DateToText(QDateTime()), QString());
    QCOMPARE(FromDbDateTime(QStringLiteral("2015-02-01 14:30:12")),
             QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12)));
  }

  // GbkBytes encodes each Chinese character, U+3000 and each full-width digit as two bytes.
  // CompareText compares those bytes, so uppercase sorts before lowercase and a null QString
  // equals an empty one.
  void gbk() {
    QCOMPARE(GbkBytes(QString::fromUtf8("中")).toHex(), QByteArray("d6d0"));
    QCOMPARE(GbkBytes(QString::fromUtf8("\u3000")).toHex(), QByteArray("a1a1"));
    QCOMPARE(GbkBytes(QString::fromUtf8("１２")).size(), 4);
    QVERIFY(CompareText(QStringLiteral("a"), QStringLiteral("b")) < 0);
    QVERIFY(CompareText(QStringLiteral("B"), QStringLiteral("a")) < 0);  // byte order, case-sensitive
    QCOMPARE(CompareText(QString(), QStringLiteral("")), 0);
    // GBK order is not code point order: 啊 (B0A1) sorts before 一 (D2BB).
    QVERIFY(CompareText(QString::fromUtf8("啊"), QString::fromUtf8("一")) < 0);
  }

  // PasswordDigest first removes the spaces RemoveSpaces removes, then hex-encodes the MD5 of the
  // GBK bytes. Spaces therefore leave the digest unchanged, while case changes it.
  void passwordDigest_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << ""
                           << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << "abc"
                         << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("spaces removed") << QString::fromUtf8(" a\u3000b c ")
                                    << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("case matters") << "ABC"
                                  << "902fbdd2b1df0c4f70b4a5d23525e932";
    // MD5 of the GBK bytes d6d0 cec4, not of UTF-8.
    QTest::newRow("gbk bytes")
        << QString::fromUtf8("中文")
        << QString::fromLatin1(
               QCryptographicHash::hash(QByteArray::fromHex("d6d0cec4"), QCryptographicHash::Md5).toHex());
  }
  void passwordDigest() {
    QFETCH(QString, password);
    QFETCH(QString, digest);
    QCOMPARE(PasswordDigest(password), digest);
  }

  // The stored form is made from the first password; the second is typed.
  void passwordForms_data() {
    QTest::addColumn<QString>("form");  // "new", "to change" or an old digest itself
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    // Every row below runs twice: once against a fresh hash and once against a hash marked to be
    // changed.
    for (const char* form : {"new", "to change"}) {
      const QString f = QString::fromLatin1(form);
      QTest::addRow("%s: same", form) << f << "abc"
                                      << "abc" << true;
      QTest::addRow("%s: spaces removed", form) << f << "abc" << QString::fromUtf8(" a\u3000b c ") << true;
      QTest::addRow("%s: case matters", form) << f << "abc"
                                              << "ABC" << false;
      QTest::addRow("%s: one more", form) << f << "abc"
                                          << "abcd" << false;
      QTest::addRow("%s: outside GBK", form)
          << f << QString::fromUtf8("密码😀") << QString::fromUtf8("密码😀") << true;
      // A text outside GBK must match only itself; typing '?' in place of the character that GBK
      // cannot encode is refused.
      QTest::addRow("%s: GBK's stand-in", form)
          << f << QString::fromUtf8("密码😀") << QString::fromUtf8("密码?") << false;
      // é typed as one character or as e and its accent.
      QTest::addRow("%s: composed alike", form)
          << f << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("cafe\u0301") << true;
    }
    // A 32-character stored digest is checked by digesting the typed text, so PasswordDigest's
    // rules on spaces and case carry over.
    QTest::newRow("old: right") << "900150983cd24fb0d6963f7d28e17f72" << QString() << "abc" << true;
    QTest::newRow("old: spaces removed")
        << "900150983cd24fb0d6963f7d28e17f72" << QString() << " a b c" << true;
    QTest::newRow("old: wrong") << "900150983cd24fb0d6963f7d28e17f72" << QString() << "ABC" << false;
    QTest::newRow("old: empty") << "d41d8cd98f00b204e9800998ecf8427e" << QString() << "" << true;
    // A text without a GBK form was never set over the old digest.
    QTest::newRow("old: outside GBK")
        << PasswordDigest(QString::fromUtf8("ab😀")) << QString() << QString::fromUtf8("ab😀") << false;
    // An empty stored text, a text that is neither a hash nor a digest, and a digest behind the
    // '!' mark all refuse every password.
    QTest::newRow("nothing stored") << "" << QString() << "" << false;
    QTest::newRow("no form at all") << "abc" << QString() << "abc" << false;
    QTest::newRow("marked old digest") << "!900150983cd24fb0d6963f7d28e17f72" << QString() << "abc" << false;
  }
  void passwordForms() {
    QFETCH(QString, form);
    QFETCH(QString, set);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // "new" and "to change" build the stored text from the set password; any other value is used
    // as the stored text itself.
    const QString stored = form == QStringLiteral("new")         ? PasswordHash(set)
                           : form == QStringLiteral("to change") ? PasswordHashToChange(set)
                                                                 : form;
    QCOMPARE(PasswordMatches(stored, typed), matches);
    if (form == QStringLiteral("new") || form == QStringLiteral("to change")) {
      // Static, so the pattern is compiled once for all rows. It pins the hash parameters and the
      // unpadded base64 lengths of salt and hash; the optional '!' is the to-change mark.
      static const QRegularExpression shape(
          QStringLiteral("^!?\\$argon2id\\$v=19\\$m=19456,t=2,p=1\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
      QVERIFY2(shape.match(stored).hasMatch(), qPrintable(stored));
      QCOMPARE(MustChangePassword(stored), form == QStringLiteral("to change"));
      QVERIFY(!IsOldDigest(stored));
      QVERIFY(!WantsNewForm(stored));
      // A fresh salt each time.
      QVERIFY(PasswordHash(set) != PasswordHash(set));
    } else {
      // Given texts count as old, and ask for the new form, only when they are 32 characters long;
      // the empty text and "abc" do neither.
      QCOMPARE(IsOldDigest(stored), stored.size() == 32);
      QCOMPARE(WantsNewForm(stored), stored.size() == 32);
    }
  }

  // A hash of other parameters than today's is replaced at the next sign-in.
  void weakerHashWantsNewForm() {
    // "abc" with one pass over 8 MiB, made apart from the program.
    const QString weaker = QStringLiteral(
        "$argon2id$v=19$m=8192,t=1,p=1$p4/GZuwt7jV7TIvb8KIQZw$ALmbkIOu+xCmGCyAkKDzVliB3FuzJWgowlBf6Np8fZg");
    // The weaker hash must still verify, using the parameters written in it.
    QVERIFY(PasswordMatches(weaker, QStringLiteral("abc")));
    QVERIFY(!PasswordMatches(weaker, QStringLiteral("abd")));
    QVERIFY(!WantsNewForm(PasswordHash(QStringLiteral("abc"))));
    QVERIFY(WantsNewForm(weaker));
    // Behind the '!' mark the weaker hash does not ask for the new form.
    QVERIFY(!WantsNewForm(QStringLiteral("!") + weaker));
  }
};

// The tests run under a QCoreApplication, as none of them needs widgets.
QTEST_GUILESS_MAIN(TextFormsTest)
#include "test_textforms.moc"
