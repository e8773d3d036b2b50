/*
 * Edits the text of one grid cell in a small text box and hands the result back to the grid. The
 * constructor sets the text, look and caret or selection; Start must follow, since it takes the
 * focus and applies the key that opened the editor. Typing then widens the box and has the grid
 * check the text. Leaving keys and loss of focus both lead to EndEdit, which reports text and key
 * to the grid once and lets it carry on from there.
 */
#include "app/ui/InPlaceEdit.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "app/core/Application.h"
#include "app/core/NumberTexts.h"
#include "app/ui/GridCtrl.h"
#include "app/ui/TabelleColumns.h"

// Shared by all editors, so while one is reporting its end, a focus change cannot make it or
// another editor start ending too.
bool CInPlaceEdit::s_ending = false;

namespace {

// The grid's key code of a Qt key, 0 for keys the editor passes on unchanged.
int KeyCode(int key) {
  // Tab and Backtab give the same code, so the direction has to be kept separately in m_lastShift.
  switch (key) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
  }
  return 0;
}

}  // namespace

CInPlaceEdit::CInPlaceEdit(CGridCtrl& grid, QWidget* parent, const QRect& rect, int format, int row, int column,
                           const QString& initialText, int firstKey, const QString& firstText, bool multiLine)
    : QPlainTextEdit(parent),
      m_grid(grid),
      m_row(row),
      m_column(column),
      m_initialText(initialText),
      m_exitOnArrows(firstKey != VK_LBUTTON),
      m_multiLine(multiLine),
      m_editRect(rect) {
  setObjectName(QStringLiteral("CInPlaceEdit"));
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(false);
  setLineWrapMode(multiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  document()->setDocumentMargin(1);
  setFont(grid.font());
  QTextOption option = document()->defaultTextOption();
  // The format is a set of bits: right wins if both right and centre are set, and left applies
  // when neither is.
  if (!multiLine) option.setAlignment((format & DT_RIGHT) ? Qt::AlignRight : (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
  document()->setDefaultTextOption(option);
  setPlainText(initialText);
  setGeometry(rect);

  // The caret by the first key; a character key replaces the text as if it had been typed.
  QTextCursor cursor = textCursor();
  // Runs after setPlainText, which resets the caret. The default case selects the whole text so
  // that Start's insertion replaces it: "7" typed on "125" gives "7".
  switch (firstKey) {
    case VK_LBUTTON:
    case VK_RETURN:
    case VK_BACK:
      cursor.movePosition(QTextCursor::End);
      break;
    default:
      cursor.select(QTextCursor::Document);
      break;
  }
  setTextCursor(cursor);
  m_pendingFirstKey = firstKey;
  m_pendingFirstText = firstText;
}

CInPlaceEdit::~CInPlaceEdit() = default;

void CInPlaceEdit::Start() {
  setFocus(Qt::OtherFocusReason);
  const int firstKey = m_pendingFirstKey;
  m_pendingFirstKey = 0;
  // Backspace works from the caret at the end, so "125" becomes "12". The key range below leaves
  // out space, paging, Home, End and arrow keys: they open the editor with the text selected but
  // unchanged.
  if (firstKey == VK_BACK) {
    textCursor().deletePreviousChar();
    Widen();
    CheckText(true);
  } else if (firstKey != VK_LBUTTON && firstKey != VK_RETURN && firstKey != VK_TAB &&
             !(firstKey >= VK_SPACE && firstKey <= VK_DOWN) && !m_pendingFirstText.isEmpty()) {
    insertPlainText(m_pendingFirstText);
    Widen();
    CheckText(true);
  }
  ensureCursorVisible();
}

void CInPlaceEdit::SetEditRect(const QRect& rect) {
  // Keeps the larger width, so an editor already widened to 87 stays 87 when the grid passes a 50
  // wide cell.
  m_editRect = QRect(rect.topLeft(), QSize(std::max(rect.width(), m_editRect.width()), rect.height()));
  setGeometry(m_editRect);
}

// Asks the grid about the current text; an answer of 0 means it was refused.
bool CInPlaceEdit::CheckText(bool showMessage) {
  const int answer = m_grid.SendCheckRequest(*this, toPlainText(), m_lastKey);
  if (answer == 0 && showMessage) {
    // The message box takes the focus from the editor; the flag makes EndEdit ignore that loss, so
    // the edit stays open behind the message.
    m_inCheckMessage = true;
    TheApp().Ui().MessageBox(LoadResString(21584, u"Die Eingabe ergibt keine gültige Zahl."),
                             LoadResString(21534, u"Fehler"), UiButtons::Ok, UiIcon::Error);
    m_inCheckMessage = false;
  }
  return answer != 0;
}

void CInPlaceEdit::EndEdit() {
  // m_ended lets an edit end only once, though EndWithKey and focusOutEvent can both arrive here
  // for the same key.
  if (m_inCheckMessage || s_ending || m_ended) return;
  s_ending = true;
  m_ended = true;
  const QString text = toPlainText();
  // The grid sees the final text once more, without a message; its answer does not stop the
  // ending.
  m_grid.SendCheckRequest(*this, text, m_lastKey);
  const bool backwards = m_lastShift;
  const int key = m_lastKey;
  m_grid.OnInPlaceEditEnd(*this, text, key);
  // Cleared before the grid continues, because an editor opened there must be able to end in its
  // turn.
  s_ending = false;
  // The grid moves on as the key says and goes on editing there; this editor is closed by now.
  m_grid.ContinueAfterEdit(key, backwards);
}

void CInPlaceEdit::EndWithKey(int key) {
  // The key is stored first because moving the focus can run focusOutEvent, and with it EndEdit,
  // before setFocus returns. The call below then covers the case where no focus was lost.
  m_lastKey = key;
  m_grid.setFocus(Qt::OtherFocusReason);
  EndEdit();
}

void CInPlaceEdit::Widen() {
  const int wanted = fontMetrics().horizontalAdvance(toPlainText() + QStringLiteral("  ")) + 2 * frameWidth() + 4;
  if (wanted <= m_editRect.width()) return;
  const int limit = parentWidget() ? parentWidget()->rect().right() : m_editRect.right();
  // Grows to the right only, up to the parent's edge, and never shrinks. With left 100, right 149
  // and 86 wanted, the right edge becomes 186, or 170 if the parent ends there.
  m_editRect.setRight(std::max(m_editRect.right(), std::min(m_editRect.left() + wanted, limit)));
  setGeometry(m_editRect);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  const int key = KeyCode(event->key());
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      // An editor opened by mouse click keeps left and right for the caret unless Ctrl is held;
      // one opened otherwise leaves the cell.
      if (m_exitOnArrows || ctrl) {
        CheckText(true);
        return EndWithKey(key);
      }
      break;
    case VK_UP:
    case VK_DOWN:
      // With several lines, up and down move the caret between them instead of leaving.
      if (!m_multiLine) {
        CheckText(true);
        return EndWithKey(key);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      CheckText(true);
      return EndWithKey(key);
    case VK_TAB:
    case VK_RETURN:
      // Shift reverses the direction for Return as well as for Tab.
      m_lastShift = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
      CheckText(true);
      return EndWithKey(key);
    case VK_ESCAPE:
      // The initial text goes back in before ending, so the grid receives it as the result along
      // with VK_ESCAPE.
      setPlainText(m_initialText);
      return EndWithKey(key);
  }
  // Only Backspace and printable characters without Ctrl trigger widening and a check; caret keys
  // such as Home do not.
  const bool typed = event->key() == Qt::Key_Backspace || (!event->text().isEmpty() && event->text()[0].isPrint() && !ctrl);
  QPlainTextEdit::keyPressEvent(event);
  if (!typed) return;
  Widen();
  CheckText(true);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  // Whatever the reason for losing the focus, the edit ends with the text as it stands.
  QPlainTextEdit::focusOutEvent(event);
  EndEdit();
}

bool CInPlaceEdit::event(QEvent* event) {
  // Alt with a character does nothing while a cell is edited (no menu mnemonic either).
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::AltModifier) && !key->text().isEmpty() && key->text()[0].isPrint()) {
      event->accept();
      return true;
    }
    // Tab must reach keyPressEvent, not the focus chain.
    if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      keyPressEvent(key);
      return true;
    }
  }
  return QPlainTextEdit::event(event);
}
