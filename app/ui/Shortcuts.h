// The navigation keys the application handles before the focused control sees them, so that F4,
// F6 and Alt+arrows work wherever the focus is in the main window.
#pragma once

#include <QObject>

class CMainFrame;

// The answer of TranslateShortcutKey for F1: the main window's help.
inline constexpr int kShortcutHelp = -1;

// The command a key stands for (kShortcutHelp for F1), 0 when the key is not consumed. Only
// Shift, Ctrl and Alt count; Shift with Alt and Ctrl with Alt are never consumed.
int TranslateShortcutKey(int key, Qt::KeyboardModifiers modifiers);

// The translation of one key event for whoever sees it first (the frame's filter, a property
// sheet): a key of TranslateShortcutKey is consumed and, on its press, its command is posted to
// the frame; its shortcut override is taken too, so no control or shortcut claims the key first.
// False for every other event and without a frame.
bool TranslateShortcutEvent(QEvent* event, CMainFrame* frame);

// Watches the key presses of the frame's window for the whole application: a key of
// TranslateShortcutKey is consumed and its command posted to the frame; its shortcut override is
// taken too, so no control or shortcut claims the key first.
class ShortcutKeyFilter : public QObject {
 public:
  explicit ShortcutKeyFilter(CMainFrame& frame);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CMainFrame& m_frame;
};
