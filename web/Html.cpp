/*
 * Builds HTML for the web service as strings. Escape turns the five characters with meaning in
 * HTML text or attributes into entities; CsrfField and Notice wrap escaped values in markup; Page
 * puts the title, an optional navigation bar and a body that is already HTML into the full
 * document and encodes it as UTF-8.
 */
#include "web/Html.h"

namespace web {

QString Escape(const QString& text) {
  QString out;
  // Room for an eighth more characters, so a few entities fit without growing the string again.
  out.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&':
        out += QStringLiteral("&amp;");
        break;
      case '<':
        out += QStringLiteral("&lt;");
        break;
      case '>':
        out += QStringLiteral("&gt;");
        break;
      case '"':
        out += QStringLiteral("&quot;");
        break;
      // The single quote is escaped too, so a value cannot end an attribute written with either
      // kind of quote.
      case '\'':
        out += QStringLiteral("&#39;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

QString CsrfField(const QString& token) {
  return QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">").arg(Escape(token));
}

QString Notice(const QString& text, bool ok) {
  // Empty text gives no markup, so callers can add a notice whether or not there is one.
  if (text.isEmpty()) return {};
  return QStringLiteral("<p class=\"notice %1\" role=\"alert\">%2</p>")
      .arg(ok ? QStringLiteral("ok") : QStringLiteral("bad"), Escape(text));
}

QByteArray Page(const Frame& frame, const QString& body) {
  QString nav;
  // The navigation bar appears only when a user is named; the pending link only for a keeper.
  if (!frame.user.isEmpty()) {
    nav = QStringLiteral("<nav><a href=\"/requests\">本部门申请</a><a href=\"/new\">新建申请</a>");
    if (frame.keeper) nav += QStringLiteral("<a href=\"/pending\">待审批</a>");
    // Signing out is a POST form carrying the CSRF field, not a plain link.
    nav += QStringLiteral(
               "<form method=\"post\" action=\"/signout\" class=\"signout\">%1"
               "<span class=\"who\">%2</span><button type=\"submit\">退出</button></form></nav>")
               .arg(CsrfField(frame.csrf), Escape(frame.user));
  }
  // Both %1 are replaced with the escaped title; body goes in unescaped, as the header requires.
  // The UTF-8 bytes match the declared charset.
  return QStringLiteral(
             "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
             "<title>%1 - 网页领用</title><link rel=\"stylesheet\" href=\"/static/app.css\">"
             "<script src=\"/static/app.js\" defer></script></head>"
             "<body><header><h1>网页领用</h1>%2</header><main><h2>%1</h2>%3</main></body></html>\n")
      .arg(Escape(frame.title), nav, body)
      .toUtf8();
}

}  // namespace web
