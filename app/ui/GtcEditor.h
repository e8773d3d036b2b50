// CGTCuiX: the program's rich-text editor for GAEB DA XML long texts, driven through properties
// by dispatch id like the text editor control it stands in for. It shows paragraphs, line breaks,
// bold, italic and underlined runs, tables and text complements, and gives the text back as a
// GAEB DA XML fragment "<Description><CompleteText><DetailTxt>...</DetailTxt></CompleteText>
// </Description>".
//
// A text complement is shown as a framed row of three cells: the asking text (ComplCaption), the
// addition (ComplBody, tinted) and the following text (ComplTail). An owner complement (Kind
// "Owner") is tinted grey, a bidder complement (Kind "Bidder") yellow.
//
// What each property does:
// - `gxmlLtx` (set): loads the fragment; everything before is dropped and `gtcfDirtyL` is cleared.
//   A fragment that is no well-formed XML is shown as a message with line and column, nothing is
//   editable, and reading gives the fragment back unchanged. A value that is no text loads the
//   empty text. (get): the current text, see "Reading" below.
// - `gtcfEditTxt` 1: everything is editable: the text itself, tables, and captions, additions and
//   following texts of every complement. 0: the text, the captions and the following texts are
//   locked; only additions are editable, as `gtcfEditTEA` and `gtcfEditTEB` say.
// - `gtcfEditTEB` 1: with `gtcfEditTxt` 0 the additions of bidder complements are editable.
// - `gtcfEditTEA` 1: with `gtcfEditTxt` 0 the additions of owner complements are editable.
// - `gtcfIgnoreTE` 1: with `gtcfEditTxt` 1 complements are edited like the rest of the text: a
//   selection may run across their borders and delete them. With `gtcfIgnoreTE` 0 an edit stays
//   inside one part (the text, or one caption, addition or following text). With `gtcfEditTxt` 0
//   the switch changes nothing, so a locked text keeps its bidder additions editable whichever
//   value the caller sets.
// - `gtcfInsertTEB` / `gtcfInsertTEA` 1: the tool bar offers to insert a new empty bidder / owner
//   complement at the cursor; only while `gtcfEditTxt` is 1 and the cursor is in the text itself.
// - `gtcfShowToolbarL` 1: the tool bar (bold, italic, underline, the insert buttons) is shown.
// - `gtcfDirtyL` (get): whether the text was changed since the last load of `gxmlLtx`.
//
// Reading: while only additions were changed, the loaded fragment comes back as it was loaded,
// with the changed ComplBody elements replaced, so formatting this editor does not show (colours,
// pictures, unknown elements) survives. Once anything else was edited the text is written from
// what the editor shows.
#pragma once

#include <QPointer>
#include <QString>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QTextCursor;
class QTextTable;
class QToolBar;

// Dispatch ids of the properties.
namespace gtc {
inline constexpr int EditTxt = 13;
inline constexpr int Ltx = 24;
inline constexpr int EditTEA = 30;
inline constexpr int EditTEB = 31;
inline constexpr int IgnoreTE = 32;
inline constexpr int DirtyL = 33;
inline constexpr int ShowToolbarL = 43;
inline constexpr int InsertTEA = 210;
inline constexpr int InsertTEB = 211;
}  // namespace gtc

class GtcTextEdit;

class CGTCuiX : public QWidget {
  Q_OBJECT

 public:
  explicit CGTCuiX(QWidget* parent = nullptr);
  ~CGTCuiX() override;

  // Sets a property by dispatch id; unknown ids are ignored.
  void SetProperty(int dispid, const QVariant& value);
  // Reads a property; an invalid variant for an unknown id.
  QVariant GetProperty(int dispid) const;

  // The text area (tests type into it).
  QTextEdit* TextArea() const;
  // Number of complements shown, and the plain text of a complement's addition.
  int ComplementCount() const;
  QString ComplementBodyText(int index) const;
  // Moves the cursor to the end of a complement's addition.
  bool PlaceCursorInBody(int index);

 signals:
  // Every property set, in the order the caller set them.
  void propertySet(int dispid, const QVariant& value);

 private:
  friend class GtcTextEdit;
  struct Node;
  // Which part of the text a position lies in.
  struct Region {
    int complement = -1;  // -1: the text itself
    int part = 0;         // 0 caption, 1 addition, 2 following text
    bool operator==(const Region&) const = default;
  };

  void Load(const QString& fragment);
  void Render();
  QString Write() const;
  QString WriteFromSource() const;
  QString WriteFromDocument() const;
  Region RegionAt(int position) const;
  bool IsEditable(const Region& region) const;
  bool CanEditSelection() const;
  bool CanDeleteAt(bool backwards) const;
  void UpdateInteraction();
  void UpdateToolBar();
  void OnContentsChange(int from, int removed, int added);
  void ToggleFormat(int which);
  void InsertComplement(bool bidder);
  // A complement's table at the cursor: caption, addition (tinted by kind) and following text.
  static QTextTable* InsertComplementTable(QTextCursor& cursor, int index, const QString& kind, const QString& mark);

  GtcTextEdit* m_edit;
  QToolBar* m_toolBar;
  QAction* m_bold;
  QAction* m_italic;
  QAction* m_underline;
  QAction* m_insertOwner;
  QAction* m_insertBidder;
  bool m_editTxt = false, m_editTEA = false, m_editTEB = false, m_ignoreTE = false;
  bool m_insertTEA = false, m_insertTEB = false, m_showToolbar = false;
  bool m_dirty = false;
  bool m_loading = false;
  QString m_raw;                       // the fragment as loaded
  std::unique_ptr<Node> m_source;      // its tree; null when it is no XML
  std::vector<QPointer<QTextTable>> m_complements;  // shown complements in text order
  std::set<int> m_changedBodies;       // complements whose addition was edited
  bool m_otherChanged = false;         // something outside the additions was edited
};
