// The grid's in-place cell editor: asks the grid's owner after every typed character and before
// every key that ends the edit whether the text is acceptable, shows the refusal without ending
// the edit, ends on the keys a grid user expects (Tab, Enter, Esc, the arrows and page keys) and
// grows to the right while the text grows. Multi-line for word-wrapped cells.
#pragma once

#include <QPlainTextEdit>
#include <QRect>
#include <QString>

class CGridCtrl;

class CInPlaceEdit : public QPlainTextEdit {
 public:
  // `format` is the cell's text format (alignment); `firstKey` the key that started the edit
  // (VK_LBUTTON for a click) with `firstText` its character.
  CInPlaceEdit(CGridCtrl& grid, QWidget* parent, const QRect& rect, int format, int row, int column,
               const QString& initialText, int firstKey, const QString& firstText, bool multiLine);
  ~CInPlaceEdit() override;

  int Row() const { return m_row; }
  int Column() const { return m_column; }
  int LastKey() const { return m_lastKey; }
  bool IsMultiLine() const { return m_multiLine; }
  bool IsInCheckMessage() const { return m_inCheckMessage; }
  QString Text() const { return toPlainText(); }
  const QRect& EditRect() const { return m_editRect; }
  void SetEditRect(const QRect& rect);
  // Takes the focus and applies the first key; the grid calls it once the editor is shown.
  void Start();

  // Asks the owner about the current text; with `showMessage` a refusal is answered with the
  // message box. The edit goes on either way.
  bool CheckText(bool showMessage);
  // Ends the edit once: the silent check, then the end notification to the grid.
  void EndEdit();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void EndWithKey(int key);
  void Widen();

  CGridCtrl& m_grid;
  int m_row;
  int m_column;
  QString m_initialText;
  int m_lastKey = 0;
  bool m_exitOnArrows;
  bool m_multiLine;
  bool m_inCheckMessage = false;
  bool m_ended = false;
  bool m_lastShift = false;  // Shift+Tab: the grid moves backwards
  int m_pendingFirstKey = 0;
  QString m_pendingFirstText;
  QRect m_editRect;
  // An end of editing is under way (shared by all editors).
  static bool s_ending;
};
