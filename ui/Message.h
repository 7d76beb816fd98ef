#pragma once
// Every message box of the program goes through here: OK alone or Yes/No,
// a title or none, never an icon. A test answers them ahead of time by
// setting a handler.
#include <QString>
#include <functional>

namespace ui {

struct Message {
  QString text;
  QString title;
  bool question = false;
};

// OK alone.
void ShowMessage(const QString& text, const QString& title = {});
// Yes and No; true only for Yes.
bool Ask(const QString& text, const QString& title = {});

// While set, boxes are not shown: the handler sees each message and its
// return value is the answer to a question (ignored for OK boxes).
using MessageHandler = std::function<bool(const Message&)>;
void SetMessageHandler(MessageHandler handler);

}  // namespace ui
