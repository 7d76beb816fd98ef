/*
 * Serves the service's own style sheet and script from two string constants built into the
 * program, and answers the browser's favicon request with an empty reply. StaticFile compares the
 * request path exactly and fills the reply, returning false for any other path. The style sheet is
 * laid out for narrow screens first and switches to wider rows at 40em. The script runs when the
 * page has loaded. It adds confirm dialogs to forms that carry data-confirm, and an as-you-type
 * item search to each row under the element with id rows.
 */
#include "web/Static.h"

#include "web/Service.h"

namespace web {

namespace {

// Narrow screens first: one column on a phone, a table that scrolls sideways.
constexpr char kStyle[] = R"css(
*{box-sizing:border-box}
body{margin:0;font:16px/1.5 "Noto Sans CJK SC","Microsoft YaHei",sans-serif;color:#222;background:#f4f5f7}
header{background:#2d5b8a;color:#fff;padding:.5em 1em;display:flex;flex-wrap:wrap;align-items:center;gap:.5em 1.5em}
header h1{font-size:1.2em;margin:0}
nav{display:flex;flex-wrap:wrap;gap:.3em 1em;align-items:center}
nav a{color:#fff}
nav form{display:flex;gap:.5em;align-items:center;margin:0}
main{max-width:60em;margin:0 auto;padding:1em}
h2{font-size:1.15em}
label{display:block;margin:.5em 0}
input,select,button{font:inherit;padding:.35em .5em;max-width:100%}
input,select{display:block;width:100%;border:1px solid #aab;border-radius:4px;background:#fff}
button,.button{background:#2d5b8a;color:#fff;border:0;border-radius:4px;padding:.45em 1.2em;cursor:pointer;text-decoration:none;display:inline-block}
nav button{background:#fff;color:#2d5b8a;padding:.2em .8em}
form.signin{max-width:28em}
button.danger{background:#fff;color:#a11d17;border:1px solid #a11d17}
form.cancel{margin-top:1.2em}
.row{display:grid;grid-template-columns:3fr 1fr;gap:0 .6em;position:relative;border-bottom:1px dashed #ccd;padding-bottom:.3em}
.item-name{grid-column:1/3;color:#555;font-size:.9em;min-height:1em}
.suggestions{position:absolute;top:4.2em;left:0;width:calc(75% - .3em);z-index:2;list-style:none;margin:0;padding:0;background:#fff;border:1px solid #889;max-height:14em;overflow-y:auto}
.suggestions li{padding:.35em .5em;cursor:pointer}
.suggestions li:hover,.suggestions li.on{background:#dde8f4}
.scroll{overflow-x:auto}
table{border-collapse:collapse;width:100%;background:#fff}
th,td{border:1px solid #ccd;padding:.3em .5em;text-align:left;white-space:nowrap}
td small{color:#666}
td.n{text-align:right}
.notice{padding:.5em .8em;border-radius:4px}
.notice.bad{background:#fde2e1;color:#8a1c17}
.notice.ok{background:#e0f2e3;color:#1d5e2a}
.state{font-weight:bold;color:#444}
.state[data-state="待审批"]{color:#9a5b00}
.state[data-state="已批准"],.state[data-state="部分批准"]{color:#1d5e2a}
.state[data-state="已发放"],.state[data-state="部分发放"]{color:#2d5b8a}
.state[data-state="已驳回"]{color:#a11d17}
.state[data-state="已撤销"]{color:#777;font-weight:normal}
dl.head{display:grid;grid-template-columns:max-content 1fr;gap:.2em 1em}
dl.head dt{color:#555}
dl.head dd{margin:0}
.history{font-size:.9em;color:#444}
@media (min-width:40em){.row{grid-template-columns:3fr 1fr 2fr}.item-name{grid-column:auto;align-self:end;padding-bottom:.6em}.suggestions{width:calc(50% - .4em)}}
)css";

// The item search as one types: the answers are put in as text, never as markup.
constexpr char kScript[] = R"js(
'use strict';
(function () {
  function wire(row) {
    var input = row.querySelector('input[name=code]');
    var list = row.querySelector('.suggestions');
    var label = row.querySelector('.item-name');
    var timer = null, asked = 0;
    function close() { list.hidden = true; list.textContent = ''; }
    function pick(item) {
      input.value = item.code;
      label.textContent = [item.name, item.model, item.unit].filter(Boolean).join(' ');
      close();
    }
    function show(items) {
      list.textContent = '';
      items.forEach(function (item, i) {
        var li = document.createElement('li');
        li.textContent = item.code + ' ' + item.name + (item.model ? ' ' + item.model : '') +
                         (item.unit ? '（' + item.unit + '）' : '');
        if (i === 0) li.className = 'on';
        li.addEventListener('mousedown', function (e) { e.preventDefault(); pick(item); });
        li.item = item;
        list.appendChild(li);
      });
      list.hidden = items.length === 0;
    }
    input.addEventListener('input', function () {
      label.textContent = '';
      clearTimeout(timer);
      var typed = input.value.trim();
      if (!typed) { close(); return; }
      timer = setTimeout(function () {
        var mine = ++asked;
        fetch('/items?q=' + encodeURIComponent(typed), {credentials: 'same-origin'})
          .then(function (r) { return r.ok ? r.json() : []; })
          .then(function (items) { if (mine === asked) show(items); })
          .catch(function () { close(); });
      }, 150);
    });
    input.addEventListener('keydown', function (e) {
      if (list.hidden) return;
      var items = Array.prototype.slice.call(list.children);
      var on = items.findIndex(function (li) { return li.className === 'on'; });
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        if (on >= 0) items[on].className = '';
        on = (on + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length;
        items[on].className = 'on';
      } else if (e.key === 'Enter' && on >= 0) {
        e.preventDefault();
        pick(items[on].item);
      } else if (e.key === 'Escape') {
        close();
      }
    });
    input.addEventListener('blur', function () { setTimeout(close, 100); });
  }
  document.addEventListener('DOMContentLoaded', function () {
    Array.prototype.forEach.call(document.querySelectorAll('form[data-confirm]'), function (form) {
      form.addEventListener('submit', function (e) {
        if (!window.confirm(form.getAttribute('data-confirm'))) e.preventDefault();
      });
    });
    var rows = document.getElementById('rows');
    if (!rows) return;
    Array.prototype.forEach.call(rows.querySelectorAll('.row'), wire);
    var add = document.getElementById('add-row');
    add.hidden = false;
    add.addEventListener('click', function () {
      var row = rows.querySelector('.row').cloneNode(true);
      Array.prototype.forEach.call(row.querySelectorAll('input'), function (i) { i.value = ''; });
      row.querySelector('.item-name').textContent = '';
      rows.appendChild(row);
      wire(row);
      row.querySelector('input[name=code]').focus();
    });
  });
})();
)js";

}  // namespace

// Only the path is compared. The match is exact, so "/static/app.css?x" or a trailing slash falls
// through to false. On false, reply is left untouched.
bool StaticFile(const QString& path, Reply* reply) {
  if (path == QLatin1String("/static/app.css")) {
    // The charset is named because the sheet holds non-ASCII state names in its attribute
    // selectors, and they must match the page's text.
    reply->type = "text/css; charset=utf-8";
    // QByteArray built from a char pointer copies up to the terminating NUL, so the whole raw
    // literal goes out. At 40em and wider, each row grows from two grid columns to three and the
    // item name moves beside the inputs.
    reply->body = QByteArray(kStyle);
  } else if (path == QLatin1String("/static/app.js")) {
    reply->type = "text/javascript; charset=utf-8";
    // In the script, each keystroke clears the shown name and restarts a 150 ms timer. Only then
    // is /items?q= asked. The asked counter drops any reply that is not the newest, so a slow
    // answer cannot overwrite a later one. A failed status shows an empty list, which hides it.
    // Arrow keys wrap through the list: with three items and the first marked, ArrowUp gives
    // (0+2)%3=2. A suggestion is picked on mousedown with the default stopped, so the input keeps
    // focus. Blur closes the list only after 100 ms. The add button clones the first row, empties
    // its inputs and wires it again.
    reply->body = QByteArray(kScript);
  } else if (path == QLatin1String("/favicon.ico")) {
    // Asked for by every browser; answered here so it never lands on the sign-in page.
    reply->status = 204;
    // 204 carries no body, so only the status and type are set here.
    reply->type = "image/x-icon";
  } else {
    // The caller goes on to its other routes.
    return false;
  }
  return true;
}

}  // namespace web
