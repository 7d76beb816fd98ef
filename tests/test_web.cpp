// The requests service over real HTTP on 127.0.0.1: each page as a signed-in
// department user sees it, and every rule that keeps one visitor out of
// another's business, as a table of attempts the service must refuse.
#include <httplib.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <thread>

#include "booking/Requisitions.h"
#include "store/engine/Passwords.h"
#include "store/statements/Reference.h"
#include "tests/support/WebDesk.h"

using testing_support::Db;
using testing_support::kClerk;
using testing_support::kKeeper;
using testing_support::kOtherClerk;
using testing_support::WebDesk;
using testing_support::WebUser;
using testing_support::WebVisitor;
using Fields = QList<std::pair<QString, QString>>;

namespace {

// A two-row request filed through the form; its number, 0 when not filed.
qint64 FileThroughForm(WebVisitor& visitor, const QString& purpose = QStringLiteral("月底盘点用"),
                       const QString& nonce = QStringLiteral("0123456789abcdef0123")) {
  visitor.Get(QStringLiteral("/new"));
  const WebVisitor::Answer filed =
      visitor.Post(QStringLiteral("/new"), {{QStringLiteral("nonce"), nonce},
                                            {QStringLiteral("code"), QStringLiteral("0101")},
                                            {QStringLiteral("quantity"), QStringLiteral("3")},
                                            {QStringLiteral("code"), QStringLiteral("0103")},
                                            {QStringLiteral("quantity"), QStringLiteral("2")},
                                            {QStringLiteral("code"), QString()},
                                            {QStringLiteral("quantity"), QString()},
                                            {QStringLiteral("purpose"), purpose},
                                            {QStringLiteral("needed"), QStringLiteral("2026-12-20")}});
  static const QRegularExpression to(QStringLiteral("^/requests/([0-9]+)\\?notice=filed$"));
  const QRegularExpressionMatch m = to.match(filed.location);
  return filed.status == 303 && m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Both clerks signed in, each of another department, and the other's
// request filed; its number, 0 when any step failed.
qint64 SignInBothAndFileTheirs(WebVisitor& clerk, WebVisitor& other) {
  if (clerk.SignIn(kClerk).status != 303 || other.SignIn(kOtherClerk).status != 303) return 0;
  return FileThroughForm(other, QStringLiteral("后勤用"), QStringLiteral("other-nonce-000000001"));
}

int Requests(WebDesk& desk) {
  return desk.TheBook().Count(QStringLiteral("领用申请"));
}

QString StateOf(WebDesk& desk, qint64 number) {
  return desk.TheBook().Value(QStringLiteral("select 状态 from 领用申请 where 编号=?"), {number});
}

}  // namespace

class WebTest : public QObject {
  Q_OBJECT
 private slots:
  // A clerk's whole round: sign in, search, file, see it, cancel it, sign out.
  void department_user_files_follows_and_cancels() {
    WebDesk desk;
    WebVisitor clerk(desk.Port());
    // Each slot builds its own WebDesk and visitors, so no slot depends on sessions or filings
    // left by another; a page that needs a session sends a visitor without one to /signin.
    QCOMPARE(clerk.Get(QStringLiteral("/requests")).location, QStringLiteral("/signin"));
    const WebVisitor::Answer page = clerk.Get(QStringLiteral("/signin"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains(QStringLiteral("<button type=\"submit\">登录</button>")));
    // The first page sets the cookie with HttpOnly and SameSite=Strict but without Secure, because
    // this desk serves plain HTTP; https_when_configured checks that the cookie gains Secure once
    // a certificate is in use.
    QVERIFY2(page.cookie.contains(QStringLiteral("HttpOnly")) &&
                 page.cookie.contains(QStringLiteral("SameSite=Strict")) &&
                 !page.cookie.contains(QStringLiteral("Secure")),
             qPrintable(page.cookie));
    // This token is kept only to prove below that signing in replaces the token the visitor held
    // before.
    const QString visitorToken = clerk.Cookie();
    const WebVisitor::Answer signedIn =
        clerk.Post(QStringLiteral("/signin"),
                   {{QStringLiteral("name"), kClerk.name}, {QStringLiteral("password"), kClerk.password}});
    QCOMPARE(signedIn.status, 303);
    QCOMPARE(signedIn.location, QStringLiteral("/requests"));
    // The signed-in session gets a new 64-character token, so a token seen before sign-in cannot
    // be carried into the signed-in session.
    QVERIFY2(clerk.Cookie() != visitorToken && clerk.Cookie().size() == 64,
             "a sign-in gets a token of its own");

    // The query is matched against item names: it finds item 0101 and not 0102. The next check
    // shows that a query of 01 also reaches 0102, so code text is searched as well.
    const WebVisitor::Answer found = clerk.Get(QStringLiteral("/items?q=%E7%AD%BE%E5%AD%97"));  // 签字
    QCOMPARE(found.status, 200);
    QVERIFY2(found.body.contains(QStringLiteral("\"code\":\"0101\"")) &&
                 !found.body.contains(QStringLiteral("0102")),
             qPrintable(found.body));
    QVERIFY(clerk.Get(QStringLiteral("/items?q=01")).body.contains(QStringLiteral("0102")));

    // FileThroughForm files 0101 for 3 and 0103 for 2, with 2026-12-20 as the needed date. Its
    // third, blank row is dropped, which is why two lines are expected below.
    const qint64 number = FileThroughForm(clerk);
    QVERIFY(number > 0);
    // The booking layer reads back what the web filed. Department and requester come from the
    // signed-in session, not from form fields, and lines[1] is the second form row, asking for 2.
    booking::RequestView view;
    QVERIFY(booking::ReadRequest(Db(), number, &view));
    QCOMPARE(view.head.department, kClerk.department);
    QCOMPARE(view.head.requester, kClerk.name);
    QCOMPARE(view.head.state, store::kRequestPending);
    QCOMPARE(view.head.neededBy, QDate(2026, 12, 20));
    QCOMPARE(view.lines.size(), 2);
    QCOMPARE(view.lines[1].asked, 2);
    // The keeper's approval window lists what is pending: the web's request is among it.
    QList<store::Requisition> pending;
    // The keeper's desk lists pending requests through booking::PendingRequests, so a web filing
    // must show up there with no further step.
    QVERIFY(booking::PendingRequests(Db(), &pending));
    QVERIFY(std::any_of(pending.cbegin(), pending.cend(),
                        [number](const auto& h) { return h.number == number; }));
    // The filing is logged under the web window name 网页领用, with the clerk's name as the user.
    QCOMPARE(desk.TheBook().Value(
                 QStringLiteral("select 用户 from 操作日志 where 动作='领用申请' and 窗口='网页领用'")),
             kClerk.name);

    // With notice=filed the page shows the 申请已提交 banner together with the request number, the item
    // name and a cancel button, which is offered while the request is pending.
    const WebVisitor::Answer shown = clerk.Get(QStringLiteral("/requests/%1?notice=filed").arg(number));
    QCOMPARE(shown.status, 200);
    QVERIFY(shown.body.contains(QStringLiteral("申请已提交")));
    QVERIFY(shown.body.contains(view.head.requestNo));
    QVERIFY(shown.body.contains(QStringLiteral("签字笔")));
    QVERIFY(shown.body.contains(QStringLiteral("撤销申请")));
    const WebVisitor::Answer list = clerk.Get(QStringLiteral("/requests"));
    // The closing quote is part of the match, so a link such as /requests/12 cannot satisfy a
    // check for /requests/1.
    QVERIFY(list.body.contains(QStringLiteral("/requests/%1\"").arg(number)));
    QVERIFY(list.body.contains(QStringLiteral("待审批")));

    // Cancelling is a POST with no fields. The session's csrf token still goes along through
    // Post's default.
    const WebVisitor::Answer cancelled = clerk.Post(QStringLiteral("/requests/%1/cancel").arg(number), {});
    QCOMPARE(cancelled.status, 303);
    QCOMPARE(StateOf(desk, number), store::kRequestCancelled);
    // After the cancel, the page no longer carries the cancel button's markup; the check looks for
    // the button's closing tag.
    QVERIFY(!clerk.Get(QStringLiteral("/requests/%1").arg(number))
                 .body.contains(QStringLiteral("撤销申请</button>")));

    // The old token is saved, then put back after sign-out, to prove the server forgot the session
    // and not just the browser's cookie.
    const QString token = clerk.Cookie();
    const WebVisitor::Answer out = clerk.Post(QStringLiteral("/signout"), {});
    QCOMPARE(out.status, 303);
    // Sign-out clears the cookie with Max-Age=0, and the 303 sends the visitor away.
    QVERIFY(out.cookie.contains(QStringLiteral("Max-Age=0")));
    clerk.SetCookie(token);
    QCOMPARE(clerk.Get(QStringLiteral("/requests")).location, QStringLiteral("/signin"));
  }

  // Served by the service itself, with headers that keep the page its own.
  void static_files_and_headers() {
    WebDesk desk;
    WebVisitor anyone(desk.Port());
    // The checks run in a helper with no signed-in user, because static files and security headers
    // are served to anyone.
    httplib_free_checks(anyone);
  }

  // What a browser does around a form keeps it valid: its own origin on the
  // post, the icon it asks for, a second tab; a page of no origin is refused.
  void a_browsers_habits_keep_the_form_valid() {
    WebDesk desk;
    WebVisitor browser(desk.Port());
    browser.Get(QStringLiteral("/signin"));
    const QString token = browser.Cookie(), csrf = browser.Csrf();
    // The icon request is answered 204. The next checks show it leaves the session as it was.
    QCOMPARE(browser.Get(QStringLiteral("/favicon.ico")).status, 204);
    // A second /signin page, as a second tab would open, sets no new cookie and keeps both token
    // and csrf, so a form already open elsewhere stays valid.
    QCOMPARE(browser.Get(QStringLiteral("/signin")).cookie, QString());
    QCOMPARE(browser.Cookie(), token);
    QCOMPARE(browser.Csrf(), csrf);
    const Fields signIn{{QStringLiteral("name"), kClerk.name}, {QStringLiteral("password"), kClerk.password}};
    // An Origin of "null" is refused with 403 even though the csrf token is right.
    QCOMPARE(browser.Post(QStringLiteral("/signin"), signIn, nullptr, QStringLiteral("null")).status, 403);
    // The form is opened again, as a browser would do, before the post with its own origin.
    browser.Get(QStringLiteral("/signin"));
    // The service's own origin, including its port, passes the origin check.
    const WebVisitor::Answer in = browser.Post(QStringLiteral("/signin"), signIn, nullptr,
                                               QStringLiteral("http://127.0.0.1:%1").arg(desk.Port()));
    QCOMPARE(in.status, 303);
    // A visitor who is already signed in and asks for /signin is sent on to /requests.
    QCOMPARE(browser.Get(QStringLiteral("/signin")).location, QStringLiteral("/requests"));
  }

  // A change made in the program holds from the user's next request: moved
  // to another department, they see that one's requests; deleted, they are out.
  void the_book_decides_who_the_user_is_now() {
    WebDesk desk;
    WebVisitor clerk(desk.Port()), other(desk.Port());
    const qint64 theirs = SignInBothAndFileTheirs(clerk, other);
    QVERIFY(theirs > 0);
    // Another department's request answers 404 rather than 403, so the clerk learns nothing about
    // whether it exists.
    QCOMPARE(clerk.Get(QStringLiteral("/requests/%1").arg(theirs)).status, 404);
    // Moving the clerk straight in 用户表, behind the service's back, takes effect on the very next
    // request. So the session's department is read from the book on each request and not frozen at
    // sign-in.
    desk.TheBook().Exec(QStringLiteral("update 用户表 set 单位=? where 姓名=?"),
                        {kOtherClerk.department, kClerk.name});
    QCOMPARE(clerk.Get(QStringLiteral("/requests/%1").arg(theirs)).status, 200);
    QVERIFY(
        clerk.Get(QStringLiteral("/requests")).body.contains(QStringLiteral("/requests/%1\"").arg(theirs)));
    // Deleting the user ends the session on the next request, even though the token itself was
    // never revoked.
    QVERIFY(store::DeleteUser(Db(), kClerk.name));
    QCOMPARE(clerk.Get(QStringLiteral("/requests")).location, QStringLiteral("/signin"));
  }

  // The form sent twice (a double click, a reload) files one request.
  void one_form_files_once() {
    WebDesk desk;
    WebVisitor clerk(desk.Port());
    QCOMPARE(clerk.SignIn(kClerk).status, 303);
    // Sending the same nonce again returns the first request's number through the same redirect,
    // and the book still holds one request.
    const qint64 first = FileThroughForm(clerk);
    QCOMPARE(FileThroughForm(clerk), first);
    QCOMPARE(Requests(desk), 1);
    // The same nonce from another user is another request.
    WebVisitor other(desk.Port());
    QCOMPARE(other.SignIn(kOtherClerk).status, 303);
    // FileThroughForm's default nonce is reused here, and it still files a new request. A nonce
    // therefore counts as used only per user.
    const qint64 second = FileThroughForm(other);
    QVERIFY(second > 0 && second != first);
    QCOMPARE(Requests(desk), 2);
  }

  void keeper_sees_every_department_read_only() {
    // A keeper reads every department's requests and sees the department on the pending list.
    WebDesk desk;
    WebVisitor clerk(desk.Port()), keeper(desk.Port());
    QCOMPARE(clerk.SignIn(kClerk).status, 303);
    const qint64 number = FileThroughForm(clerk);
    QCOMPARE(keeper.SignIn(kKeeper).status, 303);
    const WebVisitor::Answer pending = keeper.Get(QStringLiteral("/pending"));
    QCOMPARE(pending.status, 200);
    QVERIFY(pending.body.contains(QStringLiteral("/requests/%1\"").arg(number)));
    QVERIFY(pending.body.contains(kClerk.department));
    QCOMPARE(keeper.Get(QStringLiteral("/requests/%1").arg(number)).status, 200);
    // Filing for a department is the keeper's choice; a clerk's field is ignored.
    keeper.Get(QStringLiteral("/new"));
    // The keeper's post carries only a nonce, a department and one row, with no purpose and no
    // date, and it is still accepted. The newest request then carries the chosen department.
    const WebVisitor::Answer filed = keeper.Post(
        QStringLiteral("/new"), {{QStringLiteral("nonce"), QStringLiteral("keeper-nonce-0000001")},
                                 {QStringLiteral("department"), kOtherClerk.department},
                                 {QStringLiteral("code"), QStringLiteral("0102")},
                                 {QStringLiteral("quantity"), QStringLiteral("1")}});
    QCOMPARE(filed.status, 303);
    QCOMPARE(desk.TheBook().Value(QStringLiteral("select 部门 from 领用申请 order by 编号 desc limit 1")),
             kOtherClerk.department);
  }

  // Each attempt is refused with its status, and changes nothing in the book.
  void refuses_data() {
    // Each row's attempt names a branch in refuses(), and status is the HTTP answer expected for
    // it. The 303 and 200 rows are refusals too: the book must stay as it was, apart from what the
    // branch allows in filed.
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<int>("status");
    QTest::newRow("no csrf token") << "no-csrf" << 403;
    QTest::newRow("a forged csrf token") << "forged-csrf" << 403;
    QTest::newRow("another session's csrf token") << "foreign-csrf" << 403;
    QTest::newRow("a form from another site") << "cross-origin" << 403;
    QTest::newRow("another department's request") << "other-department" << 404;
    QTest::newRow("cancelling another department's request") << "other-department-cancel" << 404;
    QTest::newRow("cancelling someone else's request of the department") << "not-requester-cancel" << 409;
    QTest::newRow("a request that does not exist") << "no-such-request" << 404;
    QTest::newRow("filing for another department") << "other-department-file" << 303;
    QTest::newRow("the keeper's list as a clerk") << "pending-as-clerk" << 403;
    QTest::newRow("an expired session reading") << "expired-get" << 303;
    QTest::newRow("an expired session posting") << "expired-post" << 403;
    QTest::newRow("a signed-out token") << "signed-out" << 303;
    QTest::newRow("a made-up token") << "made-up-token" << 303;
    QTest::newRow("a quantity that is no number") << "bad-quantity" << 422;
    QTest::newRow("a body too large") << "huge-body" << 413;
    QTest::newRow("another method") << "put" << 405;
    QTest::newRow("an unchanged first password") << "first-password" << 403;
    QTest::newRow("quotes and wildcards in the search") << "hostile-search" << 200;
  }
  // Setup for every row: both clerks are signed in, the other clerk has a pending request, and the
  // clerk has opened /new so that a valid csrf token is held. Any step here that does not do its
  // job ends the row.
  void refuses() {
    QFETCH(QString, attempt);
    QFETCH(int, status);
    WebDesk desk;
    WebVisitor clerk(desk.Port()), other(desk.Port());
    const qint64 theirs = SignInBothAndFileTheirs(clerk, other);
    QVERIFY(theirs > 0);
    clerk.Get(QStringLiteral("/new"));
    const int before = Requests(desk);
    const Fields oneRow{{QStringLiteral("nonce"), QStringLiteral("attempt-nonce-00000001")},
                        {QStringLiteral("code"), QStringLiteral("0101")},
                        {QStringLiteral("quantity"), QStringLiteral("1")}};
    WebVisitor::Answer answer;
    // Only other-department-file sets filed to 1, because there the filing goes through but under
    // the clerk's own department.
    int filed = 0;  // how many requests the attempt may add
    if (attempt == QLatin1String("no-csrf")) {
      const QString none;
      // A pointer to an empty string sends an empty csrf value in place of the session's own.
      // nullptr, as in the other branches, keeps the session's token.
      answer = clerk.Post(QStringLiteral("/new"), oneRow, &none);
    } else if (attempt == QLatin1String("forged-csrf")) {
      // The forged value has the length of a real token but was never issued.
      const QString forged(64, QLatin1Char('a'));
      answer = clerk.Post(QStringLiteral("/new"), oneRow, &forged);
    } else if (attempt == QLatin1String("foreign-csrf")) {
      // This csrf token is real but belongs to the other clerk's session, so the check has to tie
      // a token to its session.
      other.Get(QStringLiteral("/new"));
      const QString theirsToken = other.Csrf();
      answer = clerk.Post(QStringLiteral("/new"), oneRow, &theirsToken);
    } else if (attempt == QLatin1String("cross-origin")) {
      answer = clerk.Post(QStringLiteral("/new"), oneRow, nullptr, QStringLiteral("http://evil.example"));
    } else if (attempt == QLatin1String("other-department")) {
      answer = clerk.Get(QStringLiteral("/requests/%1").arg(theirs));
      // The 404 body must not leak the other request's purpose text, which was filed as 后勤用.
      QVERIFY(!answer.body.contains(QStringLiteral("后勤用")));
    } else if (attempt == QLatin1String("other-department-cancel")) {
      answer = clerk.Post(QStringLiteral("/requests/%1/cancel").arg(theirs), {});
    } else if (attempt == QLatin1String("not-requester-cancel")) {
      // The colleague is a second user of the other department, so the request is visible to them
      // (same department), yet only its requester may cancel it. That gives 409 with an
      // explanatory message.
      WebVisitor colleague(desk.Port());
      // The user is written straight into the book with a hashed password and the operator role.
      QVERIFY(store::InsertUser(Db(), {QStringLiteral("赵六"), kOtherClerk.department,
                                       store::PasswordHash(QStringLiteral("zhao-pass")), kOperatorRole}));
      QCOMPARE(colleague.SignIn({QStringLiteral("赵六"), QStringLiteral("zhao-pass"), kOtherClerk.department})
                   .status,
               303);
      // Opening the request first gives the colleague's session its csrf token, so the refusal
      // comes from the requester rule and not from the csrf check.
      colleague.Get(QStringLiteral("/requests/%1").arg(theirs));
      answer = colleague.Post(QStringLiteral("/requests/%1/cancel").arg(theirs), {});
      QVERIFY(answer.body.contains(QStringLiteral("只有申请人本人才能撤销")));
    } else if (attempt == QLatin1String("no-such-request")) {
      // A number far above any filed request.
      answer = clerk.Get(QStringLiteral("/requests/999999999999"));
    } else if (attempt == QLatin1String("other-department-file")) {
      // The department field is ignored for a clerk. The filing succeeds, and the newest row is
      // under the clerk's own department.
      answer = clerk.Post(QStringLiteral("/new"),
                          Fields(oneRow) << std::pair{QStringLiteral("department"), kOtherClerk.department});
      filed = 1;
      QCOMPARE(desk.TheBook().Value(QStringLiteral("select 部门 from 领用申请 order by 编号 desc limit 1")),
               kClerk.department);
    } else if (attempt == QLatin1String("pending-as-clerk")) {
      answer = clerk.Get(QStringLiteral("/pending"));
    } else if (attempt == QLatin1String("expired-get") || attempt == QLatin1String("expired-post")) {
      // The clerk's session is aged by 31 minutes so that it counts as expired. A read is then
      // redirected to sign-in (303), while a post is refused outright with 403.
      desk.TheService().SessionsKept().Age(clerk.Cookie(), std::chrono::minutes(31));
      answer = attempt == QLatin1String("expired-get") ? clerk.Get(QStringLiteral("/requests"))
                                                       : clerk.Post(QStringLiteral("/new"), oneRow);
    } else if (attempt == QLatin1String("signed-out")) {
      const QString token = clerk.Cookie();
      QCOMPARE(clerk.Post(QStringLiteral("/signout"), {}).status, 303);
      // The token is put back after sign-out to show the server no longer accepts it.
      clerk.SetCookie(token);
      answer = clerk.Get(QStringLiteral("/requests"));
    } else if (attempt == QLatin1String("made-up-token")) {
      // A well-formed token that the service never issued is treated like no session.
      clerk.SetCookie(QString(64, QLatin1Char('0')));
      answer = clerk.Get(QStringLiteral("/requests"));
    } else if (attempt == QLatin1String("bad-quantity")) {
      // The quantity is not a number and carries SQL-looking text. The answer is 422, and the
      // message names the row (第 1 行), with nothing filed.
      answer = clerk.Post(QStringLiteral("/new"),
                          {{QStringLiteral("nonce"), QStringLiteral("attempt-nonce-00000001")},
                           {QStringLiteral("code"), QStringLiteral("0101")},
                           {QStringLiteral("quantity"), QStringLiteral("1e9; drop table 领用申请")}});
      QVERIFY(answer.body.contains(QStringLiteral("第 1 行")));
    } else if (attempt == QLatin1String("huge-body")) {
      // A purpose of 200000 characters makes the body too large, and the service answers 413
      // before filing.
      answer = clerk.Post(QStringLiteral("/new"),
                          Fields(oneRow)
                              << std::pair{QStringLiteral("purpose"), QString(200000, QLatin1Char('x'))});
    } else if (attempt == QLatin1String("put")) {
      // A raw httplib client sends the PUT outside WebVisitor. The status stays 0 if no answer
      // comes.
      httplib::Client raw("127.0.0.1", desk.Port());
      const auto result = raw.Put("/requests", "", "text/plain");
      answer.status = result ? result->status : 0;
    } else if (attempt == QLatin1String("first-password")) {
      // The admin account still on its first password gets a sign-in page asking for a new
      // password (修改初始密码), with 403 and no session, as the redirect from /requests shows.
      WebVisitor admin(desk.Port());
      answer = admin.SignIn({QStringLiteral("admin"), QStringLiteral("admin"), {}});
      QVERIFY(answer.body.contains(QStringLiteral("修改初始密码")));
      QCOMPARE(admin.Get(QStringLiteral("/requests")).location, QStringLiteral("/signin"));
    } else if (attempt == QLatin1String("hostile-search")) {
      // The percent-encoded query holds a quote and SQL-like text. It is searched as plain text,
      // and the answer is an empty JSON array with status 200.
      answer = clerk.Get(QStringLiteral("/items?q=%27%20or%201%3D1%20--"));
      QCOMPARE(answer.body, QStringLiteral("[]"));
    } else {
      QFAIL("an attempt with no case");
    }
    // Every row is held to the same three checks: the expected status, the request count moving by
    // no more than filed, and the other clerk's request still pending.
    QCOMPARE(answer.status, status);
    QCOMPARE(Requests(desk), before + filed);
    QCOMPARE(StateOf(desk, theirs), store::kRequestPending);
  }

  // Three wrong passwords hold the name, right password or not, and the
  // 操作日志 says so; the hold ends, and other names are not held.
  void three_wrong_passwords_hold_the_name() {
    WebDesk desk;
    WebVisitor guesser(desk.Port());
    // Guesses 1 and 2 get 401 with the usual wrong-password text. The third gets 429, and the name
    // is held from then on.
    for (int i = 1; i <= 3; ++i) {
      const WebVisitor::Answer wrong = guesser.SignIn(kClerk, QStringLiteral("guess%1").arg(i));
      QCOMPARE(wrong.status, i < 3 ? 401 : 429);
      QVERIFY(wrong.body.contains(i < 3 ? QStringLiteral("用户名或密码不正确") : QStringLiteral("暂停登录")));
    }
    // While the name is held, the right password is also answered 429, and no session opens.
    const WebVisitor::Answer held = guesser.SignIn(kClerk);
    QCOMPARE(held.status, 429);
    QCOMPARE(guesser.Get(QStringLiteral("/requests")).location, QStringLiteral("/signin"));
    // The log holds one 登录暂停 entry for the held name and one 登录失败 entry for each of the three
    // wrong guesses made on the web window.
    QCOMPARE(
        desk.TheBook().Value(QStringLiteral("select count(*) from 操作日志 where 动作='登录暂停' and 用户=?"),
                             {kClerk.name}),
        QStringLiteral("1"));
    QCOMPARE(desk.TheBook().Value(
                 QStringLiteral("select count(*) from 操作日志 where 动作='登录失败' and 窗口='网页领用'")),
             QStringLiteral("3"));
    // Another name signs in from the same address, so three strikes on one name hold only that
    // name.
    WebVisitor colleague(desk.Port());
    QCOMPARE(colleague.SignIn(kOtherClerk).status, 303);
    // Expire ends every hold at once, so the right password now signs the clerk in.
    desk.TheService().Guard().Expire();
    QCOMPARE(guesser.SignIn(kClerk).status, 303);
  }

  // Visitors who only open the sign-in page never crowd out a signed-in user.
  void visitors_make_room() {
    // Sessions is tested directly here, with no server and a 30-minute lifetime.
    web::Sessions sessions(std::chrono::minutes(30));
    const QString user = sessions.Start({kClerk.name, kOperatorRole, kClerk.department});
    // The signed-in session plus the anonymous ones bring the count to exactly kMostSessions.
    for (int i = 1; i < web::Sessions::kMostSessions; ++i) sessions.Start({});
    QCOMPARE(sessions.Count(), web::Sessions::kMostSessions);
    // Starting one more session clears the anonymous sessions, leaving at most the signed-in one
    // and the new one, and both can still be found.
    const QString late = sessions.Start({});
    QVERIFY(sessions.Count() <= 2);
    QVERIFY(sessions.Find(user).has_value());
    QVERIFY(sessions.Find(late).has_value());
  }

  // One password tried on many names from one address holds the address.
  void many_names_from_one_address_hold_the_address() {
    WebDesk desk;
    WebVisitor sprayer(desk.Port());
    // Each made-up name with the same password counts as a strike against the address, and each
    // one fails with 401.
    for (int i = 0; i < web::SignInGuard::kAddressStrikes; ++i)
      QCOMPARE(sprayer.SignIn({QStringLiteral("用户%1").arg(i), QStringLiteral("123456"), {}}).status, 401);
    // After kAddressStrikes failures, even a real user with the right password is held (429) from
    // this address, until Expire clears the hold.
    QCOMPARE(sprayer.SignIn(kOtherClerk).status, 429);
    desk.TheService().Guard().Expire();
    QCOMPARE(sprayer.SignIn(kOtherClerk).status, 303);
  }

  // A server book whose connections were cut answers again from the next request on.
  void server_connections_come_back() {
    // Only a PostgreSQL book has server connections to cut, so the test is skipped on any other
    // engine.
    if (qEnvironmentVariable("TESSARYN_TEST_ENGINE") != QLatin1String("postgresql"))
      QSKIP("only a server's connections can be cut");
    WebDesk desk;
    WebVisitor clerk(desk.Port());
    QCOMPARE(clerk.SignIn(kClerk).status, 303);
    // Every other backend on the same database is terminated, including the connections the
    // service's pool holds open.
    desk.TheBook().Value(
        QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                       "where pid <> pg_backend_pid() and datname = current_database()"));
    int answered = 0;
    // Up to four reads are made, stopping at the first 200, because early requests may fail while
    // the pool reconnects.
    for (int i = 0; i < 4 && answered != 200; ++i) answered = clerk.Get(QStringLiteral("/requests")).status;
    QCOMPARE(answered, 200);
    QVERIFY(FileThroughForm(clerk) > 0);
  }

  // With a certificate and key the service speaks HTTPS only, and its
  // cookies travel over it alone; files it cannot use are refused by name.
  void https_when_configured() {
    // The service is built by hand here, instead of through WebDesk, so it can be given a
    // certificate.
    testing_support::Book book;
    QTemporaryDir keys;
    const QString certificate = keys.filePath(QStringLiteral("cert.pem"));
    const QString key = keys.filePath(QStringLiteral("key.pem"));
    // openssl makes a one-day self-signed certificate for 127.0.0.1. -nodes leaves the key
    // unencrypted, so the server can load it without a passphrase.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.exitCode(), 0);
    web::BookPool pool;
    // The pool opens one connection to the book, and Open returns an empty string on success.
    QCOMPARE(pool.Open(book.Path(), 1), QString());
    web::Service service(pool, {std::chrono::minutes(30), std::chrono::minutes(5), true});
    web::Server refused(service);
    // A missing key file is refused, and the error names the file.
    QVERIFY(
        refused.Bind(QStringLiteral("127.0.0.1"), 0, certificate, keys.filePath(QStringLiteral("none.pem")))
            .contains(QStringLiteral("none.pem")));
    // A key and certificate given in swapped order are refused with the 不能使用 message.
    QVERIFY(
        refused.Bind(QStringLiteral("127.0.0.1"), 0, key, certificate).contains(QStringLiteral("不能使用")));
    web::Server server(service);
    // Port 0 lets the system choose a free port, and Address reports the scheme as https.
    QCOMPARE(server.Bind(QStringLiteral("127.0.0.1"), 0, certificate, key), QString());
    QVERIFY(server.Address().startsWith(QStringLiteral("https://127.0.0.1:")));
    // Both clients talk to the server while it runs, and it is stopped and joined before any
    // check. That way a failing QVERIFY, which returns early, never leaves the serving thread
    // running.
    std::thread serving([&server] { server.Run(); });
    httplib::SSLClient tls("127.0.0.1", server.Port());
    // The certificate is self-signed, so the client skips verifying it.
    tls.enable_server_certificate_verification(false);
    const httplib::Result page = tls.Get("/signin");
    httplib::Client plain("127.0.0.1", server.Port());
    // The read timeout keeps a plain-HTTP request to the TLS port from waiting without end.
    plain.set_read_timeout(5, 0);
    const httplib::Result clear = plain.Get("/signin");
    server.Stop();
    serving.join();
    QVERIFY(page);
    QCOMPARE(page->status, 200);
    // Over HTTPS, the cookie ends with "; Secure" and keeps HttpOnly.
    const QString cookie = QString::fromStdString(page->get_header_value("Set-Cookie"));
    QVERIFY2(cookie.endsWith(QStringLiteral("; Secure")) && cookie.contains(QStringLiteral("HttpOnly")),
             qPrintable(cookie));
    QVERIFY2(!clear || clear->status != 200, "plain HTTP is not served beside HTTPS");
  }

  // Texts from the book and from visitors are shown as text.
  void hostile_texts_are_escaped() {
    WebDesk desk;
    WebVisitor clerk(desk.Port());
    QCOMPARE(clerk.SignIn(kClerk).status, 303);
    // The purpose itself carries markup that closes an attribute and opens a script.
    const qint64 number = FileThroughForm(clerk, QStringLiteral("\"><script>alert(1)</script>"));
    QVERIFY(number > 0);
    const WebVisitor::Answer page = clerk.Get(QStringLiteral("/requests/%1").arg(number));
    QVERIFY(!page.body.contains(QStringLiteral("<script>alert")));
    // The name of item 0103 in the book holds markup, as the JSON check below shows, and the page
    // escapes its quotes as well as its angle brackets.
    QVERIFY(page.body.contains(QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;笔")));
    QVERIFY(page.body.contains(QStringLiteral("&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;")));
    QVERIFY(!clerk.Get(QStringLiteral("/requests")).body.contains(QStringLiteral("<script>alert")));
    // A name typed at the sign-in comes back as text too.
    WebVisitor stranger(desk.Port());
    // The name typed at sign-in is shown again with the 401 answer, escaped.
    const WebVisitor::Answer refused =
        stranger.SignIn({QStringLiteral("\"><img src=x onerror=alert(1)>"), QStringLiteral("x"), {}});
    QCOMPARE(refused.status, 401);
    QVERIFY(!refused.body.contains(QStringLiteral("<img")));
    // The search answers JSON, which the page puts in as text.
    const WebVisitor::Answer json = clerk.Get(QStringLiteral("/items?q=0103"));
    QVERIFY(json.body.contains(QStringLiteral("<script>alert(\\\"x\\\")</script>笔")));
  }

 private:
  void httplib_free_checks(WebVisitor& anyone) {
    // The stylesheet is served with an exact Content-Type that includes the charset. Its @media
    // rule is what the check looks for.
    const WebVisitor::Answer css = anyone.Get(QStringLiteral("/static/app.css"));
    QCOMPARE(css.status, 200);
    QVERIFY(css.body.contains(QStringLiteral("@media")));
    QCOMPARE(css.headers.value(QStringLiteral("Content-Type")), QStringLiteral("text/css; charset=utf-8"));
    const WebVisitor::Answer js = anyone.Get(QStringLiteral("/static/app.js"));
    QCOMPARE(js.status, 200);
    // The script must call the search endpoint and must not write answers as HTML.
    QVERIFY(js.body.contains(QStringLiteral("/items?q=")));
    QVERIFY2(!js.body.contains(QStringLiteral("innerHTML")), "answers go in as text");
    const WebVisitor::Answer page = anyone.Get(QStringLiteral("/signin"));
    // The policy only allows scripts from the service's own origin, and pages are neither sniffed
    // nor cached.
    QVERIFY(page.headers.value(QStringLiteral("Content-Security-Policy"))
                .contains(QStringLiteral("script-src 'self'")));
    QCOMPARE(page.headers.value(QStringLiteral("X-Content-Type-Options")), QStringLiteral("nosniff"));
    QCOMPARE(page.headers.value(QStringLiteral("Cache-Control")), QStringLiteral("no-store"));
    // Anything stricter makes a browser send "Origin: null", which every form post would fail on.
    QCOMPARE(page.headers.value(QStringLiteral("Referrer-Policy")), QStringLiteral("same-origin"));
    // No absolute URL appears in the sign-in page, so it loads nothing from another host.
    QVERIFY2(
        !page.body.contains(QStringLiteral("http://")) && !page.body.contains(QStringLiteral("https://")),
        "a page fetches nothing from elsewhere");
  }
};

// QTEST_MAIN runs every private slot in order, and the moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_MAIN(WebTest)
#include "test_web.moc"
