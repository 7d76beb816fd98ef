/*
 * Answers every request the server carries in, and decides what happens to it. Handle serves
 * static files first, then looks up the cookie's session and re-reads its user from the book. It
 * then refuses foreign or stale POSTs and routes the path to one page method, adding the same
 * protective headers to every reply. Sessions and the sign-in guard live in the service and are
 * shared by all requests. A visitor gets a session, and so a CSRF token, on the sign-in page. A
 * successful sign-in replaces that session with a new one.
 */
#include "web/Service.h"

#include <QRegularExpression>
#include <QUrl>

#include "booking/Requisitions.h"
#include "booking/SignIn.h"
#include "store/engine/Passwords.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Reference.h"
#include "web/BookPool.h"
#include "web/Html.h"
#include "web/Static.h"
#include "web/Visit.h"

namespace web {

namespace {

// A POST whose page came from another site is refused before its token is
// even looked at.
bool SameOrigin(const QString& origin, const QString& host) {
  // An Origin that QUrl cannot parse, or that has no host (as "null" has none), never matches.
  const QUrl url(origin);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString authority =
      url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
  return authority.compare(host, Qt::CaseInsensitive) == 0;
}

// Applied to every reply Handle returns, static files and errors included.
void Harden(Reply& reply) {
  reply.Add("Cache-Control", "no-store");
  reply.Add("X-Content-Type-Options", "nosniff");
  // Not no-referrer: under it a browser sends "Origin: null" with every form.
  reply.Add("Referrer-Policy", "same-origin");
  reply.Add("X-Frame-Options", "DENY");
  reply.Add("Content-Security-Policy",
            "default-src 'none'; style-src 'self'; script-src 'self'; connect-src 'self'; "
            "img-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
}

}  // namespace

// An empty token gives a cookie that expires at once, which is how SignOut clears it in the
// browser. Secure is added only when the service is served over HTTPS.
QByteArray CookieFor(const QString& token, bool secure) {
  QByteArray cookie = Service::kCookie + '=' + token.toLatin1() + "; Path=/; HttpOnly; SameSite=Strict";
  if (token.isEmpty()) cookie += "; Max-Age=0";
  if (secure) cookie += "; Secure";
  return cookie;
}

// Anything but 1 to 12 digits after trimming gives 0, and so does a value outside 1..limit. For
// example " 42 " with limit 100 gives 42, while "-3", "0" and "1e3" give 0. Twelve digits always
// fit in qint64.
qint64 PositiveNumber(const QString& text, qint64 limit) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
  const QString trimmed = text.trimmed();
  if (!digits.match(trimmed).hasMatch()) return 0;
  const qint64 value = trimmed.toLongLong();
  return value >= 1 && value <= limit ? value : 0;
}

Service::Service(BookPool& book, const ServiceOptions& options)
    : book_(book), options_(options), sessions_(options.idle), guard_(options.hold) {}

Reply Service::Handle(const Request& request) {
  Reply reply;
  // Static files need no session, so they are answered before the session store or the book is
  // touched.
  if (request.method == QLatin1String("GET") && StaticFile(request.path, &reply)) {
    Harden(reply);
    return reply;
  }
  Visit visit{request, {}};
  if (!request.cookie.isEmpty())
    if (std::optional<WebSession> found = sessions_.Find(request.cookie)) {
      visit.token = request.cookie;
      visit.session = *found;
    }
  // Who the user is now, not at the sign-in: a user deleted, or moved to
  // another department or role in the program, acts as such from the next request.
  if (visit.SignedIn()) {
    std::optional<store::User> now;
    bool read = false;
    book_.Use([&](store::Connection& db) { read = store::FindUser(db, visit.session.user.name, &now); });
    // A failed read answers 503 rather than acting on a possibly outdated role.
    if (!read) {
      reply = Problem(visit, 503, kUnreadable);
      Harden(reply);
      return reply;
    }
    // The user no longer exists: the session is ended and the request goes on as an anonymous one,
    // so the routes below redirect it to sign-in.
    if (!now) {
      sessions_.End(visit.token);
      visit.token.clear();
      visit.session = {};
    } else {
      visit.session.user.role = now->role;
      visit.session.user.department = now->department;
    }
  }
  // At most 12 digits, so captured(1).toLongLong() cannot overflow. The "/cancel" suffix is
  // captured in group 2 so that one pattern serves both the page and the cancel action.
  static const QRegularExpression requestPath(QStringLiteral("^/requests/([0-9]{1,12})(/cancel)?$"));
  const QRegularExpressionMatch numbered = requestPath.match(request.path);
  const bool post = request.method == QLatin1String("POST");
  // Only GET and POST are served; the HTTP server routes the other verbs here too, and they get
  // 405.
  if (!post && request.method != QLatin1String("GET")) {
    reply = Problem(visit, 405, QStringLiteral("不支持这种请求。"));
  } else if (post && ((!request.origin.isEmpty() && !SameOrigin(request.origin, request.host)) ||
                      visit.token.isEmpty() ||
                      !SameToken(request.form.value(QStringLiteral("csrf")), visit.session.csrf))) {
    // A form from another site, or from a page older than the session.
    reply = request.path == QLatin1String("/signin")
                ? SignInPage(visit, QStringLiteral("页面已过期，请重新登录。"), {}, 403)
                : Problem(visit, 403, QStringLiteral("页面已过期或来源不明，没有执行。请重新打开页面再试。"));
  } else if (request.path == QLatin1String("/signin")) {
    // /signin is routed before the signed-in check so visitors can reach it. A POST here has
    // already passed the CSRF check, which means it carries the visitor session from the sign-in
    // form.
    reply = post               ? SignIn(visit)
            : visit.SignedIn() ? Redirect(QStringLiteral("/requests"))
                               : SignInPage(visit, {}, {});
  } else if (!visit.SignedIn()) {
    reply = Redirect(QStringLiteral("/signin"));
  } else if (post && request.path == QLatin1String("/signout")) {
    reply = SignOut(visit);
  } else if (post && request.path == QLatin1String("/new")) {
    reply = File(visit);
  } else if (post && numbered.hasMatch() && !numbered.captured(2).isEmpty()) {
    reply = Cancel(visit, numbered.captured(1).toLongLong());
  } else if (post) {
    reply = Problem(visit, 404, QStringLiteral("没有这个页面。"));
  } else if (request.path == QLatin1String("/") || request.path == QLatin1String("/requests")) {
    reply = request.path == QLatin1String("/") ? Redirect(QStringLiteral("/requests")) : RequestList(visit);
  } else if (numbered.hasMatch() && numbered.captured(2).isEmpty()) {
    // What just happened, shown while the request is still in the state it left it in.
    static const QHash<QString, std::pair<QString, QString>> notices{
        {QStringLiteral("filed"), {QStringLiteral("申请已提交，等待审批。"), store::kRequestPending}},
        {QStringLiteral("cancelled"), {QStringLiteral("申请已撤销。"), store::kRequestCancelled}}};
    // An absent or unknown notice yields a default pair, so both the message and the required
    // state are empty.
    const auto notice = notices.value(request.query.value(QStringLiteral("notice")));
    reply = RequestPage(visit, numbered.captured(1).toLongLong(), notice.first, true, notice.second);
  } else if (request.path == QLatin1String("/new")) {
    reply = NewForm(visit, {});
  } else if (request.path == QLatin1String("/items")) {
    reply = Items(visit);
  } else if (request.path == QLatin1String("/pending")) {
    reply = Pending(visit);
  } else {
    reply = Problem(visit, 404, QStringLiteral("没有这个页面。"));
  }
  Harden(reply);
  return reply;
}

Reply Service::Redirect(const QString& to) const {
  Reply reply;
  reply.status = 303;
  reply.Add("Location", to.toUtf8());
  return reply;
}

// A visitor's session still passes its CSRF token, so the sign-in form can carry it. The name and
// the approval flag appear only for a signed-in user.
Reply Service::Framed(const Visit& visit, const QString& title, const QString& body, int status) {
  Reply reply;
  reply.status = status;
  reply.body = Page({title, visit.SignedIn() ? visit.session.user.name : QString(), visit.session.csrf,
                     visit.SignedIn() && booking::MayApprove(visit.session.user)},
                    body);
  return reply;
}

Reply Service::Problem(const Visit& visit, int status, const QString& text) {
  return Framed(visit, QStringLiteral("无法完成"),
                Notice(text) + QStringLiteral("<p><a href=\"/requests\">回到本部门申请</a></p>"), status);
}

Reply Service::SignInPage(const Visit& visit, const QString& notice, const QString& name, int status) {
  // Every sign-in form belongs to a visitor's session, so that its token
  // can be checked like any other form's. A live visitor keeps theirs: a
  // second tab, or the page's own icon request, must not outdate the form
  // already on screen.
  Visit fresh{visit.request, visit.token, visit.session};
  // A signed-in user shown this form gets a separate visitor session; the signed-in one is not
  // replaced here.
  if (fresh.token.isEmpty() || visit.SignedIn()) {
    fresh.token = sessions_.Start({});
    // The token was just started, so Find cannot miss here; it also counts as that session's first
    // use.
    fresh.session = *sessions_.Find(fresh.token);
  }
  Reply reply =
      Framed(fresh, QStringLiteral("登录"),
             Notice(notice) +
                 QStringLiteral("<form method=\"post\" action=\"/signin\" class=\"signin\">%1"
                                "<label>用户名<input name=\"name\" value=\"%2\" autocomplete=\"username\" "
                                "required autofocus></label>"
                                "<label>密码<input name=\"password\" type=\"password\" "
                                "autocomplete=\"current-password\"></label>"
                                "<button type=\"submit\">登录</button></form>")
                     .arg(CsrfField(fresh.session.csrf), Escape(name)),
             status);
  // The cookie is sent only when the session changed, so an existing visitor keeps the cookie and
  // token already on screen.
  if (fresh.token != visit.token) reply.Add("Set-Cookie", CookieFor(fresh.token, options_.secure));
  return reply;
}

Reply Service::SignIn(const Visit& visit) {
  const QString name = visit.request.form.value(QStringLiteral("name")).trimmed();
  const QString password = visit.request.form.value(QStringLiteral("password"));
  // The hold is checked before the password, so a held name or address is refused even with the
  // right password. Minutes round up: 61 seconds left shows as 2.
  if (const auto wait = guard_.Wait(name, visit.request.address); wait.count() > 0)
    return SignInPage(visit,
                      QStringLiteral("密码连续三次不正确，这个用户名暂停登录，请 %1 分钟后再试。")
                          .arg((wait.count() + 59) / 60),
                      name, 429);
  booking::SignInCheck check;
  bool held = false;
  book_.Use([&](store::Connection& db) {
    check = booking::CheckSignIn(db, name, password, kPlace);
    if (check.accepted) return;
    // Only a wrong password is counted. The hold and its log row are made while the book
    // connection is still in use.
    held = guard_.Failed(name, visit.request.address);
    if (held)
      store::AppendLog(
          db, {0,
               {},
               name,
               kPlace,
               QStringLiteral("登录暂停"),
               QStringLiteral("用户 %1").arg(name),
               QStringLiteral("密码连续三次不正确，网页登录暂停 %1 分钟").arg(options_.hold.count())});
  });
  if (!check.accepted)
    return SignInPage(
        visit,
        held ? QStringLiteral("密码连续三次不正确，这个用户名暂停登录 %1 分钟。").arg(options_.hold.count())
             : QStringLiteral("用户名或密码不正确。"),
        name, held ? 429 : 401);
  // Clears the name's count only; the address's count of wrong passwords is kept.
  guard_.Succeeded(name);
  // A correct but initial password creates no session; the visitor session stays as it was.
  if (store::MustChangePassword(check.user->digest))
    return SignInPage(visit, QStringLiteral("请先在程序中修改初始密码，再从网页登录。"), name, 403);
  const SignedInUser user{check.user->name, check.user->role, check.user->department};
  Reply reply = Redirect(QStringLiteral("/requests"));
  // Start replaces the visitor session, so the token the browser held before signing in never
  // carries the signed-in user.
  reply.Add("Set-Cookie", CookieFor(sessions_.Start(user, visit.token), options_.secure));
  return reply;
}

Reply Service::SignOut(const Visit& visit) {
  // Ending the server-side entry is what signs out; the empty cookie only tidies the browser.
  sessions_.End(visit.token);
  Reply reply = Redirect(QStringLiteral("/signin"));
  reply.Add("Set-Cookie", CookieFor({}, options_.secure));
  return reply;
}

}  // namespace web
