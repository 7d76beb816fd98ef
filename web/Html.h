#pragma once
// Building the service's pages: every text that comes from the book or the
// visitor goes through Escape, so it can only ever be read as text.
#include <QString>

namespace web {

QString Escape(const QString& text);

struct Frame {
  QString title;
  QString user;         // signed in; empty on the sign-in page
  QString csrf;         // for the sign-out form
  bool keeper = false;  // may see what is pending
};

// The whole page around body (which is HTML already).
QByteArray Page(const Frame& frame, const QString& body);
// A notice above a form: ok in green, otherwise red.
QString Notice(const QString& text, bool ok = false);
// The hidden CSRF field every form carries.
QString CsrfField(const QString& token);

}  // namespace web
