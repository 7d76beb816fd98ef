// The pages of the requests themselves: a department's list, one request,
// the new-request form, the item search and the keeper's pending list.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "booking/Requisitions.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "web/BookPool.h"
#include "web/Html.h"
#include "web/Service.h"
#include "web/Visit.h"

namespace web {

namespace {

// Fewest item rows on a new form; a form sent back with more codes shows them all.
constexpr int kFormRows = 5;
// Most request heads one list page shows.
constexpr qsizetype kListed = 200;
// Largest quantity one line may ask for, passed to PositiveNumber.
constexpr qint64 kMostAsked = 1'000'000;

// An invalid or missing date gives an empty cell rather than text.
QString Day(const QDate& day) {
  return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString Moment(const QDateTime& at) {
  return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// The escaped state serves both as the data attribute and as the visible text.
QString StateBadge(const QString& state) {
  return QStringLiteral("<span class=\"state\" data-state=\"%1\">%1</span>").arg(Escape(state));
}

// A table of request heads, each linking to its page.
QString HeadTable(const QList<store::Requisition>& heads, bool withDepartment) {
  // An empty list gives a message instead of an empty table.
  if (heads.isEmpty()) return QStringLiteral("<p class=\"empty\">没有申请。</p>");
  // The state right after the number: on a phone the later columns scroll out of sight.
  QString rows;
  // withDepartment adds the department cell in each row and its header below, keeping the columns
  // aligned.
  for (const store::Requisition& h : heads)
    rows += QStringLiteral(
                "<tr><td><a href=\"/requests/%1\">%2</a></td><td>%3</td><td>%4</td><td>%5</td>%6"
                "<td>%7</td><td>%8</td></tr>")
                .arg(QString::number(h.number), Escape(h.requestNo), StateBadge(h.state), Day(h.neededBy),
                     Escape(h.purpose),
                     withDepartment ? QStringLiteral("<td>%1</td>").arg(Escape(h.department)) : QString(),
                     Escape(h.requester), Moment(h.entered));
  return QStringLiteral(
             "<div class=\"scroll\"><table class=\"heads\"><thead><tr><th>申请号</th><th>状态</th>"
             "<th>需用日期</th><th>用途</th>%1<th>申请人</th><th>提交时间</th></tr></thead><tbody>%2"
             "</tbody></table></div>")
      .arg(withDepartment ? QStringLiteral("<th>部门</th>") : QString(), rows);
}

// The desk's key of a new request: from the form's nonce and the user, so a
// form sent twice files once and no one can aim at another user's key.
qint64 KeyOf(const QString& nonce, const QString& user) {
  // The user goes into the hash with the nonce, so the same nonce from two users gives two keys.
  const QByteArray digest =
      QCryptographicHash::hash((user + QLatin1Char('\n') + nonce).toUtf8(), QCryptographicHash::Sha256);
  qint64 key = 0;
  // The first 8 digest bytes are read big-endian into the key.
  for (int i = 0; i < 8; ++i) key = (key << 8) | static_cast<unsigned char>(digest[i]);
  // Clearing the top bit makes the key non-negative and setting the lowest bit makes it non-zero;
  // 8 bytes of 0xFF give -1, which becomes 0x7fffffffffffffff.
  return (key & 0x7fffffffffffffffLL) | 1;
}

// Approvers see every department's requests; anyone else only their own department's.
bool MaySee(const SignedInUser& user, const store::Requisition& head) {
  return booking::MayApprove(user) || head.department == user.department;
}

}  // namespace

Reply Service::RequestList(const Visit& visit) {
  QList<store::Requisition> heads;
  bool read = false;
  // The lambda runs while a pool connection is held and writes its results into locals captured by
  // reference.
  book_.Use([&](store::Connection& db) {
    read = booking::DepartmentRequests(db, visit.session.user.department, &heads);
  });
  // A read failure is a 503, not an empty list.
  if (!read) return Problem(visit, 503, kUnreadable);
  // Newest first; years of a department's requests are the program's listing's business.
  QString more;
  // With 250 heads, the first 200 are shown and the note says 200 of 250.
  if (heads.size() > kListed) {
    more =
        QStringLiteral(
            "<p class=\"more\">只列出最近的 %1 份申请，共 %2 份。更早的请在程序的“领用申请查询”中查看。</p>")
            .arg(kListed)
            .arg(heads.size());
    heads.resize(kListed);
  }
  return Framed(visit, QStringLiteral("%1的申请").arg(visit.session.user.department),
                QStringLiteral("<p><a class=\"button\" href=\"/new\">新建申请</a></p>") +
                    HeadTable(heads, false) + more);
}

Reply Service::RequestPage(const Visit& visit, qint64 number, const QString& notice, bool ok,
                           const QString& onlyWhile) {
  booking::RequestView view;
  QList<booking::HistoryLine> history;
  bool read = false;
  book_.Use([&](store::Connection& db) {
    // History is read only for an existing request the user may see; otherwise read depends on
    // ReadRequest alone and the check below answers 404.
    read = booking::ReadRequest(db, number, &view) &&
           (view.head.number == 0 || !MaySee(visit.session.user, view.head) ||
            booking::RequestHistory(db, number, &history));
  });
  if (!read) return Problem(visit, 503, kUnreadable);
  // Another department's request is answered as if it did not exist.
  if (view.head.number == 0 || !MaySee(visit.session.user, view.head))
    return Problem(visit, 404, QStringLiteral("没有这份申请。"));
  const store::Requisition& h = view.head;
  // A notice of what just happened, not of what a reload finds later.
  QString body = onlyWhile.isEmpty() || onlyWhile == h.state ? Notice(notice, ok) : QString();
  body += QStringLiteral(
              "<dl class=\"head\"><dt>申请号</dt><dd id=\"request-no\">%1</dd><dt>状态</dt>"
              "<dd id=\"state\">%2</dd><dt>部门</dt><dd>%3</dd><dt>申请人</dt><dd>%4</dd>")
              .arg(Escape(h.requestNo), StateBadge(h.state), Escape(h.department), Escape(h.requester));
  // Optional fields get a row only when they hold a value.
  if (h.neededBy.isValid()) body += QStringLiteral("<dt>需用日期</dt><dd>%1</dd>").arg(Day(h.neededBy));
  if (!h.purpose.isEmpty()) body += QStringLiteral("<dt>用途</dt><dd>%1</dd>").arg(Escape(h.purpose));
  if (!h.approver.isEmpty())
    body += QStringLiteral("<dt>审批人</dt><dd>%1 %2</dd>").arg(Escape(h.approver), Moment(h.approved));
  if (!h.rejection.isEmpty()) body += QStringLiteral("<dt>审批说明</dt><dd>%1</dd>").arg(Escape(h.rejection));
  body += QStringLiteral("</dl>");
  // Approved and issued quantities mean nothing until a decision, nor reasons until one is given.
  const bool decided = std::any_of(view.lines.cbegin(), view.lines.cend(),
                                   [](const auto& l) { return l.approved.has_value(); });
  const bool reasons =
      std::any_of(view.lines.cbegin(), view.lines.cend(), [](const auto& l) { return !l.reason.isEmpty(); });
  QString rows;
  for (const store::RequisitionLine& l : view.lines) {
    // The model under the name: one column fewer to scroll on a phone.
    rows +=
        QStringLiteral("<tr><td>%1</td><td>%2%3</td><td>%4</td><td class=\"n\">%5</td>")
            .arg(Escape(l.code), Escape(l.name),
                 l.model.isEmpty() ? QString() : QStringLiteral("<br><small>%1</small>").arg(Escape(l.model)),
                 Escape(l.unit), store::IntegerText(l.asked));
    if (decided)
      rows +=
          QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td>")
              .arg(l.approved ? store::IntegerText(*l.approved) : QString(), store::IntegerText(l.issued));
    // The reason column appears only when some line has a reason.
    if (reasons) rows += QStringLiteral("<td>%1</td>").arg(Escape(l.reason));
    rows += QStringLiteral("</tr>");
  }
  body += QStringLiteral(
              "<div class=\"scroll\"><table class=\"lines\"><thead><tr><th>编码</th><th>名称</th>"
              "<th>单位</th><th>申请</th>%1%2</tr></thead><tbody>%3</tbody></table></div>")
              .arg(decided ? QStringLiteral("<th>批准</th><th>已发</th>") : QString(),
                   reasons ? QStringLiteral("<th>说明</th>") : QString(), rows);
  // The cancel form is offered only while the request is pending.
  if (h.state == store::kRequestPending)
    body += QStringLiteral(
                "<form method=\"post\" action=\"/requests/%1/cancel\" class=\"cancel\" "
                "data-confirm=\"撤销这份申请？撤销后不能恢复。\">%2"
                "<button type=\"submit\" id=\"cancel\" class=\"danger\">撤销申请</button></form>")
                .arg(QString::number(h.number), CsrfField(visit.session.csrf));
  QString lines;
  // With no history lines, the section and its heading are left out.
  for (const booking::HistoryLine& line : history)
    lines += QStringLiteral("<li>%1 %2 %3：%4</li>")
                 .arg(Moment(line.at), Escape(line.user), Escape(line.action), Escape(line.text));
  if (!lines.isEmpty()) body += QStringLiteral("<h3>经过</h3><ul class=\"history\">%1</ul>").arg(lines);
  return Framed(visit, QStringLiteral("申请 %1").arg(h.requestNo), body);
}

// The request is read and cancelled on one connection inside one Use; the cancel runs only for an
// existing request the user may see.
Reply Service::Cancel(const Visit& visit, qint64 number) {
  booking::RequestView view;
  bool read = false;
  booking::RequestOutcome outcome;
  book_.Use([&](store::Connection& db) {
    read = booking::ReadRequest(db, number, &view);
    if (read && view.head.number != 0 && MaySee(visit.session.user, view.head))
      outcome = booking::CancelRequest(db, number, {visit.session.user, kPlace});
  });
  if (!read) return Problem(visit, 503, kUnreadable);
  if (view.head.number == 0 || !MaySee(visit.session.user, view.head))
    return Problem(visit, 404, QStringLiteral("没有这份申请。"));
  // A refusal re-renders the request page with the refusal text; a 200 from it becomes 409, while
  // a 503 or 404 is passed on unchanged.
  if (outcome.refusal != booking::RequestRefusal::None) {
    Reply reply = RequestPage(visit, number, booking::RequestRefusalText(outcome), false, {});
    if (reply.status == 200) reply.status = 409;
    return reply;
  }
  // Success redirects, so a reload repeats a GET and not the cancel.
  return Redirect(QStringLiteral("/requests/%1?notice=cancelled").arg(number));
}

Reply Service::NewForm(const Visit& visit, const QString& notice) {
  const Request& typed = visit.request;
  // Only approvers choose a department, and only for them is the department list read from the
  // book.
  const bool keeper = booking::MayApprove(visit.session.user);
  QStringList departments;
  if (keeper) {
    bool read = false;
    book_.Use([&](store::Connection& db) {
      read = store::ReadListEntries(db, QStringLiteral("所属单位"), &departments);
    });
    if (!read) return Problem(visit, 503, kUnreadable);
  }
  // The department sent back with the form wins; otherwise the user's own department is
  // preselected.
  const QString chosen = typed.form.value(QStringLiteral("department"), visit.session.user.department);
  QString department;
  if (keeper) {
    QString options;
    for (const QString& d : departments)
      options += QStringLiteral("<option%1>%2</option>")
                     .arg(d == chosen ? QStringLiteral(" selected") : QString(), Escape(d));
    department = QStringLiteral("<label>部门<select name=\"department\">%1</select></label>").arg(options);
  } else {
    department = QStringLiteral("<p class=\"fixed\">部门：%1</p>").arg(Escape(visit.session.user.department));
  }
  const QStringList codes = typed.formLists.value(QStringLiteral("code"));
  const QStringList quantities = typed.formLists.value(QStringLiteral("quantity"));
  QString rows;
  // Seven codes sent back give seven rows; two give five, three of them blank; a missing quantity
  // is shown empty.
  for (int i = 0; i < std::max<qsizetype>(kFormRows, codes.size()); ++i)
    rows += QStringLiteral(
                "<div class=\"row\"><label class=\"code\">物品<input name=\"code\" value=\"%1\" "
                "autocomplete=\"off\" placeholder=\"编码或名称\"></label>"
                "<label class=\"quantity\">数量<input name=\"quantity\" value=\"%2\" "
                "inputmode=\"numeric\"></label><span class=\"item-name\"></span>"
                "<ul class=\"suggestions\" hidden></ul></div>")
                .arg(Escape(codes.value(i)), Escape(quantities.value(i)));
  // A form sent back keeps its nonce, so correcting it and sending again still maps to the same
  // key and files once.
  const QString nonce = typed.form.value(QStringLiteral("nonce"), RandomToken());
  const QString body =
      Notice(notice) +
      QStringLiteral(
          "<form method=\"post\" action=\"/new\" class=\"new\">%1<input type=\"hidden\" name=\"nonce\" "
          "value=\"%2\">%3<div id=\"rows\">%4</div><p><button type=\"button\" id=\"add-row\" hidden>"
          "再加一行</button></p><label>用途<input name=\"purpose\" value=\"%5\" maxlength=\"100\">"
          "</label><label>需用日期<input name=\"needed\" type=\"date\" value=\"%6\"></label>"
          "<button type=\"submit\" id=\"file\">提交申请</button></form>")
          .arg(CsrfField(visit.session.csrf), Escape(nonce), department, rows,
               Escape(typed.form.value(QStringLiteral("purpose"))),
               Escape(typed.form.value(QStringLiteral("needed"))));
  // A form shown with a notice is answered with 422.
  return Framed(visit, QStringLiteral("新建申请"), body, notice.isEmpty() ? 200 : 422);
}

Reply Service::File(const Visit& visit) {
  const Request& typed = visit.request;
  booking::NewRequest request;
  // A department typed in the form is used only for approvers; everyone else files for their own
  // department.
  request.department = booking::MayApprove(visit.session.user)
                           ? typed.form.value(QStringLiteral("department")).trimmed()
                           : visit.session.user.department;
  request.requester = visit.session.user.name;
  // Cut to 100 characters, the same as the input's maxlength.
  request.purpose = typed.form.value(QStringLiteral("purpose")).trimmed().left(100);
  const QString needed = typed.form.value(QStringLiteral("needed")).trimmed();
  if (!needed.isEmpty()) {
    request.neededBy = QDate::fromString(needed, QStringLiteral("yyyy-MM-dd"));
    // A date that does not parse as yyyy-MM-dd sends the form back with its message; an empty one
    // means no date.
    if (!request.neededBy.isValid()) return NewForm(visit, QStringLiteral("需用日期不正确。"));
  }
  const QStringList codes = typed.formLists.value(QStringLiteral("code"));
  const QStringList quantities = typed.formLists.value(QStringLiteral("quantity"));
  // More than 200 code fields is refused outright rather than shown again.
  if (codes.size() > 200) return Problem(visit, 413, QStringLiteral("一份申请的行数太多。"));
  for (int i = 0; i < codes.size(); ++i) {
    const QString code = codes[i].trimmed();
    const QString quantity = quantities.value(i).trimmed();
    // Rows with neither code nor quantity are skipped, but i still counts them, so the row number
    // in a message matches the row on the form.
    if (code.isEmpty() && quantity.isEmpty()) continue;
    const qint64 asked = PositiveNumber(quantity, kMostAsked);
    // A zero from PositiveNumber is treated as a quantity outside 1 to kMostAsked or not a number.
    if (code.isEmpty() || asked == 0)
      return NewForm(
          visit,
          QStringLiteral("第 %1 行：请填写物品编码和 1 到 %2 之间的整数数量。").arg(i + 1).arg(kMostAsked));
    request.rows.append({code, asked});
  }
  const QString nonce = typed.form.value(QStringLiteral("nonce"));
  // A nonce outside 16 to 128 characters is answered with 400 and no request is filed.
  if (nonce.size() < 16 || nonce.size() > 128)
    return Problem(visit, 400, QStringLiteral("表单不完整，请重新打开。"));
  request.key = KeyOf(nonce, visit.session.user.name);
  booking::RequestOutcome outcome;
  book_.Use([&](store::Connection& db) {
    outcome = booking::FileRequest(db, request, {visit.session.user, kPlace});
  });
  // Any refusal sends the form back filled in, with the refusal text, and so with status 422.
  if (outcome.refusal != booking::RequestRefusal::None)
    return NewForm(visit, booking::RequestRefusalText(outcome));
  // The number is the one FileRequest gave; the redirect shows the new request with its notice.
  return Redirect(QStringLiteral("/requests/%1?notice=filed").arg(outcome.number));
}

Reply Service::Items(const Visit& visit) {
  // The search text is trimmed and cut to 40 characters; an empty one gives an empty array without
  // using the book.
  const QString typed = visit.request.query.value(QStringLiteral("q")).trimmed().left(40);
  QJsonArray found;
  bool read = true;
  if (!typed.isEmpty())
    book_.Use([&](store::Connection& db) {
      // At most 20 items are asked for; record columns 0 to 3 become code, name, model and unit.
      read = store::SearchItems(db, typed, 20, [&found](const store::Record& r) {
        found.append(QJsonObject{{QStringLiteral("code"), r.Text(0)},
                                 {QStringLiteral("name"), r.Text(1)},
                                 {QStringLiteral("model"), r.Text(2)},
                                 {QStringLiteral("unit"), r.Text(3)}});
      });
    });
  Reply reply;
  // A failed search answers 503 but still sends the JSON array gathered so far.
  if (!read) reply.status = 503;
  reply.type = "application/json";
  reply.body = QJsonDocument(found).toJson(QJsonDocument::Compact);
  return reply;
}

Reply Service::Pending(const Visit& visit) {
  // Non-approvers get 403 before the book is read.
  if (!booking::MayApprove(visit.session.user))
    return Problem(visit, 403, QStringLiteral("只有管理员可以查看待审批的申请。"));
  QList<store::Requisition> heads;
  bool read = false;
  book_.Use([&](store::Connection& db) { read = booking::PendingRequests(db, &heads); });
  if (!read) return Problem(visit, 503, kUnreadable);
  // The list includes the department column, as it spans departments.
  return Framed(visit, QStringLiteral("待审批"),
                QStringLiteral("<p>审批和发放在 Tessaryn 程序中进行（领用申请 → 审批）。</p>") +
                    HeadTable(heads, true));
}

}  // namespace web
