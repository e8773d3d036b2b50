/*
 * Maps key presses in the main window to command numbers and posts them to the frame. The filter
 * picks out key events of widgets in the frame's window, TranslateShortcutEvent handles the two
 * event types Qt sends for a key, and TranslateShortcutKey looks the key up in the table. The
 * number 0 means "no command" throughout, so no table row may use it.
 */
#include "app/ui/Shortcuts.h"

#include <QKeyEvent>
#include <QWidget>

#include "app/ui/Commands.h"
#include "app/ui/MainFrame.h"

namespace {

// Either accepts the key with and without Shift, as for Ctrl+B.
enum class Shift { No, Yes, Either };

struct ShortcutKey {
  int key;
  Shift shift;
  bool ctrl;
  bool alt;
  int command;
};

constexpr ShortcutKey kKeys[] = {
    {Qt::Key_F1, Shift::No, false, false, kShortcutHelp},
    {Qt::Key_F4, Shift::No, false, false, cmd::KeyNextEmptyPrice},
    {Qt::Key_F4, Shift::Yes, false, false, cmd::KeyPreviousEmptyPrice},
    {Qt::Key_F6, Shift::No, false, false, cmd::KeyNextEmptyTextAddition},
    {Qt::Key_F6, Shift::Yes, false, false, cmd::KeyPreviousEmptyTextAddition},
    {Qt::Key_B, Shift::Either, true, false, cmd::TextAddition},
    {Qt::Key_T, Shift::No, true, false, cmd::TableView},
    {Qt::Key_E, Shift::No, true, false, cmd::SingleView},
    {Qt::Key_Up, Shift::No, false, true, cmd::KeyPreviousItem},
    {Qt::Key_Down, Shift::No, false, true, cmd::KeyNextItem},
    {Qt::Key_PageDown, Shift::No, false, true, cmd::KeyNextGroupLevel},
    {Qt::Key_PageUp, Shift::No, false, true, cmd::KeyPreviousGroupLevel},
};

}  // namespace

// Ctrl and Alt must match a row exactly, so Ctrl+F4 finds nothing. For Shift+F4 the first F4 row
// fails because it wants no Shift, and the second gives KeyPreviousEmptyPrice.
int TranslateShortcutKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  if ((shift && alt) || (ctrl && alt)) return 0;
  for (const ShortcutKey& k : kKeys) {
    if (k.key != key || k.ctrl != ctrl || k.alt != alt) continue;
    if (k.shift == Shift::Either || (k.shift == Shift::Yes) == shift) return k.command;
  }
  return 0;
}

// As a child of the frame the filter is deleted along with it, which keeps the m_frame reference
// valid.
ShortcutKeyFilter::ShortcutKeyFilter(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

// The type check must precede the cast, as only key events are QKeyEvent. True tells the caller
// that the key is used up.
bool TranslateShortcutEvent(QEvent* event, CMainFrame* frame) {
  if (!frame || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  const int command = TranslateShortcutKey(keyEvent->key(), keyEvent->modifiers());
  if (command == 0) return false;
  event->accept();
  // The override only keeps shortcuts off the key; the press that follows posts the command once.
  if (event->type() == QEvent::KeyPress) frame->PostCommand(command);
  return true;
}

bool ShortcutKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys typed in other windows, such as an open dialog, go on to their own widgets.
  if (!widget || widget->window() != &m_frame) return false;
  return TranslateShortcutEvent(event, &m_frame);
}
