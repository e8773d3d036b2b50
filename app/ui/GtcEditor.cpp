/*
 * Shows a GAEB XML fragment in a QTextEdit and gives it back as XML. Load parses the fragment into
 * a Node tree, and Render turns its DetailTxt part into blocks and tables, with each text
 * complement as a table of three cells. OnContentsChange sorts edits into changed complement
 * bodies and other changes; from that, Write picks the raw text, the patched source tree or a
 * rebuild from the document. What may be edited follows from the flags set through SetProperty and
 * the region under the caret, so UpdateInteraction has to run after either changes.
 */
#include "app/ui/GtcEditor.h"

#include <QAction>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QToolBar>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <functional>

namespace {

// Properties a complement's table carries: its number in the loaded text, Kind and MarkLbl.
constexpr int kComplementIndex = QTextFormat::UserProperty + 1;
// Compared with "Bidder" regardless of case; any other value is treated as the owner's kind.
constexpr int kComplementKind = QTextFormat::UserProperty + 2;
constexpr int kComplementMark = QTextFormat::UserProperty + 3;
// Numbers of complements inserted in the editor start here, far from the loaded ones.
constexpr int kFirstInsertedComplement = 100000;
// A text nested deeper is refused like a broken one: the tree is walked recursively, and a hostile
// text must not exhaust the stack.
constexpr int kMaxDepth = 200;

const QString kDetailTxt = QStringLiteral("DetailTxt");
const QString kTextComplement = QStringLiteral("TextComplement");
const QString kComplBody = QStringLiteral("ComplBody");
const QString kComplTail = QStringLiteral("ComplTail");
const QString kEmptyText = QStringLiteral("<DetailTxt><Text><p> </p></Text></DetailTxt>");

// Whitespace directly inside these elements is XML layout, so Flow drops it. Elements not listed,
// such as p and span, keep theirs, because a lone space there can be text.
bool IsBlockContainer(const QString& name) {
  static const QStringList names = {QStringLiteral("DetailTxt"),    QStringLiteral("Text"),
                                    QStringLiteral("TextComplement"), QStringLiteral("ComplCaption"),
                                    QStringLiteral("ComplBody"),    QStringLiteral("ComplTail"),
                                    QStringLiteral("table"),        QStringLiteral("tr"),
                                    QStringLiteral("td"),           QStringLiteral("Description"),
                                    QStringLiteral("CompleteText")};
  return names.contains(name);
}

// Writes the same three properties that WithStyle reads, so bold, italic and underline survive a
// rebuild from the document. Plain text gives an empty string, and WriteInline then leaves the
// attribute out.
QString StyleOf(const QTextCharFormat& format) {
  QString style;
  if (format.fontWeight() >= QFont::Bold) style += QStringLiteral("font-weight:bold;");
  if (format.fontItalic()) style += QStringLiteral("font-style:italic;");
  if (format.fontUnderline()) style += QStringLiteral("text-decoration:underline;");
  return style;
}

// Starts from the surrounding format and changes just what the rules name, so nested styles add
// up: "font-style:italic" inside a bold span gives bold italic. Rules with other keys are ignored.
QTextCharFormat WithStyle(QTextCharFormat format, const QString& style) {
  for (const QString& rule : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString key = rule.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    const QString value = rule.section(QLatin1Char(':'), 1).trimmed().toLower();
    if (key == QLatin1String("font-weight")) format.setFontWeight(value == QLatin1String("normal") ? QFont::Normal : QFont::Bold);
    if (key == QLatin1String("font-style")) format.setFontItalic(value == QLatin1String("italic"));
    if (key == QLatin1String("text-decoration")) format.setFontUnderline(value.contains(QLatin1String("underline")));
  }
  return format;
}

// The index property tells a complement from an ordinary table of the text. A null frame gives
// false, so callers can pass an iterator's current frame unchecked.
bool IsComplementTable(const QTextFrame* frame) {
  return frame && qobject_cast<const QTextTable*>(frame) && frame->frameFormat().hasProperty(kComplementIndex);
}

// The spans of one block, its line breaks as <br/>.
void WriteInline(QXmlStreamWriter& xml, const QTextBlock& block) {
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid()) continue;
    const QString style = StyleOf(fragment.charFormat());
    // Line breaks inside a block are line separators: "a", separator, "b" becomes span, br, span.
    // An empty piece writes no span but keeps its br, so two separators in a row give two br.
    const QStringList lines = fragment.text().split(QChar::LineSeparator);
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) xml.writeEmptyElement(QStringLiteral("br"));
      if (lines[i].isEmpty()) continue;
      xml.writeStartElement(QStringLiteral("span"));
      if (!style.isEmpty()) xml.writeAttribute(QStringLiteral("style"), style);
      xml.writeCharacters(lines[i]);
      xml.writeEndElement();
    }
  }
}

// A complement's part: its blocks as spans, one <br/> between blocks.
void WriteCellInline(QXmlStreamWriter& xml, const QTextTableCell& cell) {
  bool first = true;
  for (auto it = cell.begin(); !it.atEnd(); ++it) {
    if (it.currentFrame()) continue;
    if (!first) xml.writeEmptyElement(QStringLiteral("br"));
    first = false;
    WriteInline(xml, it.currentBlock());
  }
}

// selectedText marks block ends and line breaks with Unicode separators; both become "\n" here. An
// empty cell gives an empty string, which WriteFromDocument tests for.
QString CellText(const QTextTableCell& cell) {
  QTextCursor cursor = cell.firstCursorPosition();
  cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// Declared ahead because WriteTable and WriteParagraphs call each other: a table cell holds
// paragraphs and may hold further tables.
void WriteParagraphs(QXmlStreamWriter& xml, QTextFrame::iterator begin);

void WriteParagraph(QXmlStreamWriter& xml, const QTextBlock& block) {
  xml.writeStartElement(QStringLiteral("p"));
  // A block's length includes its separator, so 1 means an empty block. It is written with a
  // single space, the same form kEmptyText uses.
  if (block.length() <= 1)
    xml.writeCharacters(QStringLiteral(" "));
  else
    WriteInline(xml, block);
  xml.writeEndElement();
}

void WriteTable(QXmlStreamWriter& xml, QTextTable* table) {
  xml.writeStartElement(QStringLiteral("table"));
  for (int row = 0; row < table->rows(); ++row) {
    xml.writeStartElement(QStringLiteral("tr"));
    for (int column = 0; column < table->columns(); ++column) {
      xml.writeStartElement(QStringLiteral("td"));
      WriteParagraphs(xml, table->cellAt(row, column).begin());
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
}

void WriteParagraphs(QXmlStreamWriter& xml, QTextFrame::iterator it) {
  for (; !it.atEnd(); ++it) {
    // The iterator stands either on a child frame or on a block, so currentBlock is used only when
    // the frame is null.
    if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
      WriteTable(xml, table);
    else if (!it.currentFrame())
      WriteParagraph(xml, it.currentBlock());
  }
}

}  // namespace

// ---- the loaded fragment as a tree

struct CGTCuiX::Node {
  QString name;  // empty for a text node
  QXmlStreamAttributes attributes;
  QString text;
  std::vector<std::unique_ptr<Node>> children;

  bool IsText() const { return name.isEmpty(); }

  // Builds the tree under a nameless root, which is why the walks start at its children. Text
  // nodes keep their whitespace and order, so WriteFromSource can write untouched parts back. On
  // failure the result is null and `error` holds a message to show.
  static std::unique_ptr<Node> Parse(const QString& fragment, QString& error) {
    QXmlStreamReader reader(fragment);
    auto root = std::make_unique<Node>();
    // The path from the root to the element being read. The raw pointers stay valid while the
    // children vectors grow, because those hold unique_ptr and moving one does not move its Node.
    std::vector<Node*> open{root.get()};
    while (!reader.atEnd()) {
      switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
          // The nameless root counts in `open`, so its size equals the depth of the new element:
          // level 200 is accepted, level 201 refused. raiseError ends the loop through atEnd and
          // leads to the same error branch as malformed XML.
          if (open.size() > kMaxDepth) {
            reader.raiseError(QStringLiteral("zu tief verschachtelt"));
            break;
          }
          auto node = std::make_unique<Node>();
          node->name = reader.name().toString();
          node->attributes = reader.attributes();
          Node* raw = node.get();
          open.back()->children.push_back(std::move(node));
          open.push_back(raw);
          break;
        }
        case QXmlStreamReader::EndElement:
          open.pop_back();
          break;
        case QXmlStreamReader::Characters: {
          auto node = std::make_unique<Node>();
          node->text = reader.text().toString();
          open.back()->children.push_back(std::move(node));
          break;
        }
        default:
          break;
      }
    }
    if (reader.hasError()) {
      error = QStringLiteral("Der Langtext ist kein gültiges GAEB DA XML (Zeile %1, Spalte %2): %3")
                  .arg(reader.lineNumber())
                  .arg(reader.columnNumber())
                  .arg(reader.errorString());
      return nullptr;
    }
    return root;
  }

  // Searches depth first in document order, beginning with the node itself; the first match wins.
  const Node* Find(const QString& wanted) const {
    if (name == wanted) return this;
    for (const auto& child : children)
      if (const Node* found = child->Find(wanted)) return found;
    return nullptr;
  }
};

// ---- the text area

class GtcTextEdit : public QTextEdit {
 public:
  GtcTextEdit(CGTCuiX& owner, QWidget* parent) : QTextEdit(parent), m_owner(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Without a selection these keys could join text across the edge of a region, so CanDeleteAt
    // is asked first. A refused key is still accepted, which keeps it from travelling on to the
    // parent widget. With a selection, the flags set by UpdateInteraction decide.
    const bool erase = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (erase && !textCursor().hasSelection() && !m_owner.CanDeleteAt(event->key() == Qt::Key_Backspace)) {
      event->accept();
      return;
    }
    QTextEdit::keyPressEvent(event);
  }
  // Pasted text comes in plain: foreign formatting has no GAEB form.
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText() && m_owner.CanEditSelection()) textCursor().insertText(source->text());
  }

 private:
  CGTCuiX& m_owner;
};

// ---- the widget

CGTCuiX::CGTCuiX(QWidget* parent)
    : QWidget(parent), m_edit(new GtcTextEdit(*this, this)), m_toolBar(new QToolBar(this)) {
  setObjectName(QStringLiteral("1189"));
  m_edit->setObjectName(QStringLiteral("GtcText"));
  m_edit->setAcceptRichText(false);
  m_toolBar->setObjectName(QStringLiteral("GtcToolBar"));
  // Each button shows its letter in the style it switches. The codes 0 bold, 1 italic and 2
  // underline are the ones ToggleFormat takes.
  auto format = [this](const char16_t* text, int which) {
    QAction* action = m_toolBar->addAction(QString::fromUtf16(text));
    action->setCheckable(true);
    QFont font = action->font();
    font.setBold(which == 0);
    font.setItalic(which == 1);
    font.setUnderline(which == 2);
    action->setFont(font);
    // `triggered` comes from the user and not from setChecked, so UpdateToolBar can tick the
    // buttons to match the caret without calling ToggleFormat.
    connect(action, &QAction::triggered, this, [this, which] { ToggleFormat(which); });
    return action;
  };
  m_bold = format(u"F", 0);
  m_italic = format(u"K", 1);
  m_underline = format(u"U", 2);
  m_toolBar->addSeparator();
  m_insertOwner = m_toolBar->addAction(QStringLiteral("Textergänzung AG"));
  m_insertBidder = m_toolBar->addAction(QStringLiteral("Textergänzung AN"));
  connect(m_insertOwner, &QAction::triggered, this, [this] { InsertComplement(false); });
  connect(m_insertBidder, &QAction::triggered, this, [this] { InsertComplement(true); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  layout->addWidget(m_edit);
  m_toolBar->hide();
  // clear() empties the document but keeps the object, so this connection outlives each Load.
  connect(m_edit->document(), &QTextDocument::contentsChange, this, &CGTCuiX::OnContentsChange);
  connect(m_edit, &QTextEdit::cursorPositionChanged, this, [this] { UpdateInteraction(); });
  connect(m_edit, &QTextEdit::selectionChanged, this, [this] { UpdateInteraction(); });
  Load(kEmptyText);
}

CGTCuiX::~CGTCuiX() = default;

QTextEdit* CGTCuiX::TextArea() const { return m_edit; }

// An unknown dispid returns without a signal. A known one refreshes the permissions first and then
// emits propertySet, so receivers find the widget already in its new state.
void CGTCuiX::SetProperty(int dispid, const QVariant& value) {
  const bool flag = value.toBool();
  switch (dispid) {
    case gtc::Ltx:
      // A value that is not a string loads as an empty text.
      Load(value.typeId() == QMetaType::QString ? value.toString() : QString());
      break;
    case gtc::EditTxt: m_editTxt = flag; break;
    case gtc::EditTEA: m_editTEA = flag; break;
    case gtc::EditTEB: m_editTEB = flag; break;
    case gtc::IgnoreTE: m_ignoreTE = flag; break;
    case gtc::InsertTEA: m_insertTEA = flag; break;
    case gtc::InsertTEB: m_insertTEB = flag; break;
    case gtc::ShowToolbarL:
      m_showToolbar = flag;
      m_toolBar->setVisible(flag);
      break;
    // Clearing the flag leaves m_changedBodies and m_otherChanged as they are, so Write still
    // returns the edited text afterwards.
    case gtc::DirtyL: m_dirty = flag; break;
    default: return;
  }
  UpdateInteraction();
  emit propertySet(dispid, value);
}

QVariant CGTCuiX::GetProperty(int dispid) const {
  switch (dispid) {
    case gtc::Ltx: return Write();
    case gtc::EditTxt: return m_editTxt;
    case gtc::EditTEA: return m_editTEA;
    case gtc::EditTEB: return m_editTEB;
    case gtc::IgnoreTE: return m_ignoreTE;
    case gtc::InsertTEA: return m_insertTEA;
    case gtc::InsertTEB: return m_insertTEB;
    case gtc::ShowToolbarL: return m_showToolbar;
    case gtc::DirtyL: return m_dirty;
    default: return {};
  }
}

// ---- loading

void CGTCuiX::Load(const QString& fragment) {
  // Kept for Write, which returns it as it came if nothing was edited or the parse failed.
  m_raw = fragment;
  QString error;
  // An empty string is no XML document, so an empty element is parsed in its place. It has no
  // DetailTxt, so Render adds nothing and the area stays blank.
  m_source = Node::Parse(fragment.isEmpty() ? QStringLiteral("<Description/>") : fragment, error);
  // Has to be set before clear(), whose contentsChange would otherwise count as an edit.
  m_loading = true;
  // Loading is no step the bidder can undo: an undo must never take the loaded text apart.
  m_edit->document()->setUndoRedoEnabled(false);
  m_edit->clear();
  m_complements.clear();
  // Without a tree the error message takes the place of the text. The null m_source then makes
  // CanEditSelection refuse edits and Write return m_raw, so the message does not end up in the
  // caller's text.
  if (m_source)
    Render();
  else
    m_edit->setPlainText(error);
  m_edit->moveCursor(QTextCursor::Start);
  m_edit->document()->setUndoRedoEnabled(true);
  m_loading = false;
  m_changedBodies.clear();
  m_otherChanged = false;
  m_dirty = false;
  UpdateInteraction();
}

namespace {

struct RenderState {
  QTextCursor cursor;
  // Tells whether the next p has to open a new block. It is false at the start and behind a table,
  // where Qt already provides an empty block: for two paragraphs "a" and "b", "a" goes into the
  // existing block and one block is inserted for "b".
  bool blockUsed = false;
};

}  // namespace

void CGTCuiX::Render() {
  struct Renderer {
    CGTCuiX& self;
    int complements = 0;

    // Passes the character format down, so a style applies to what is nested in its element.
    // Elements without a branch of their own, such as Text and span, add no block; their content
    // flows on at the cursor.
    void Flow(const Node& node, RenderState& state, const QTextCharFormat& format, int depth) {
      for (const auto& child : node.children) {
        if (child->IsText()) {
          if (IsBlockContainer(node.name) && child->text.trimmed().isEmpty()) continue;
          QString text = child->text;
          // Line ends in XML text are mere spaces here: "a\r\nb" becomes "a b". A newline handed
          // to insertText would start a new block.
          text.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
          state.cursor.insertText(text, format);
          state.blockUsed = true;
          continue;
        }
        const QString& name = child->name;
        if (name == kTextComplement) {
          Complement(*child, state);
        } else if (name == QLatin1String("table")) {
          Table(*child, state, depth);
        } else if (name == QLatin1String("br")) {
          state.cursor.insertText(QString(QChar::LineSeparator), format);
          state.blockUsed = true;
        } else if (name == QLatin1String("p") || name == QLatin1String("div")) {
          if (state.blockUsed) state.cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
          state.blockUsed = true;
          Flow(*child, state, format, depth + 1);
        } else {
          const QString style = child->attributes.value(QStringLiteral("style")).toString();
          Flow(*child, state, style.isEmpty() ? format : WithStyle(format, style), depth + 1);
        }
      }
    }

    // A new table at the cursor, the cursor moved behind it.
    QTextTable* NewTable(RenderState& state, int rows, int columns, const QTextTableFormat& format) {
      QTextTable* table = state.cursor.insertTable(rows, columns, format);
      state.cursor = QTextCursor(table->document());
      // insertTable leaves the cursor inside the first cell. One past the table's last position is
      // the block Qt keeps behind it; without this step the following text would land in the
      // table.
      state.cursor.setPosition(table->lastPosition() + 1);
      state.blockUsed = false;
      return table;
    }

    void Table(const Node& node, RenderState& state, int depth) {
      // The cells are collected first because insertTable needs the final size.
      std::vector<std::vector<const Node*>> rows;
      for (const auto& tr : node.children) {
        if (tr->name != QLatin1String("tr")) continue;
        rows.emplace_back();
        for (const auto& td : tr->children)
          if (td->name == QLatin1String("td") || td->name == QLatin1String("th")) rows.back().push_back(td.get());
      }
      int columns = 0;
      // The longest row sets the width: rows of 2 and 3 cells give 3 columns, and the last cell of
      // the short row stays empty.
      for (const auto& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
      if (rows.empty() || columns == 0) return;
      QTextTableFormat format;
      format.setBorder(1);
      format.setCellPadding(2);
      format.setCellSpacing(0);
      format.setBorderCollapse(true);
      QTextTable* table = NewTable(state, static_cast<int>(rows.size()), columns, format);
      for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
          RenderState cell{table->cellAt(r, c).firstCursorPosition()};
          Flow(*rows[r][c], cell, QTextCharFormat(), depth + 1);
        }
    }

    void Complement(const Node& node, RenderState& state) {
      // The number is taken before the parts are rendered, in the order Flow meets the
      // complements. WriteFromSource counts the elements again to find a changed one, so the two
      // walks must count alike.
      QTextTable* table = InsertComplementTable(state.cursor, complements++, node.attributes.value(QStringLiteral("Kind")).toString(),
                                                node.attributes.value(QStringLiteral("MarkLbl")).toString());
      state.cursor = QTextCursor(table->document());
      state.cursor.setPosition(table->lastPosition() + 1);
      state.blockUsed = false;
      // The place in this array is the table column, and Region::part uses the same numbers: 0
      // caption, 1 body, 2 tail.
      const QString parts[] = {QStringLiteral("ComplCaption"), kComplBody, kComplTail};
      for (int c = 0; c < 3; ++c)
        for (const auto& child : node.children)
          if (child->name == parts[c]) {
            RenderState cell{table->cellAt(0, c).firstCursorPosition()};
            Flow(*child, cell, QTextCharFormat(), 1);
          }
      self.m_complements.emplace_back(table);
    }
  } renderer{*this};

  RenderState state{QTextCursor(m_edit->document())};
  if (const Node* detail = m_source->Find(kDetailTxt)) renderer.Flow(*detail, state, QTextCharFormat(), 0);
}

// ---- regions and permissions

CGTCuiX::Region CGTCuiX::RegionAt(int position) const {
  QTextCursor cursor(m_edit->document());
  // characterCount includes the final separator, so the last valid position is one less; an empty
  // document has position 0 alone.
  cursor.setPosition(std::clamp(position, 0, m_edit->document()->characterCount() - 1));
  // Walks outwards through the enclosing frames, so a caret in an ordinary table nested in a body
  // still finds its complement. Outside of complements the default Region comes back, which
  // callers recognise by a negative number.
  for (QTextFrame* frame = cursor.currentFrame(); frame; frame = frame->parentFrame()) {
    if (!IsComplementTable(frame)) continue;
    auto* table = static_cast<QTextTable*>(frame);
    const QTextTableCell cell = table->cellAt(cursor);
    return {frame->frameFormat().property(kComplementIndex).toInt(), cell.isValid() ? cell.column() : 0};
  }
  return {};
}

bool CGTCuiX::IsEditable(const Region& region) const {
  if (!m_source) return false;
  // EditTxt opens all regions, captions and tails included. Without it just the bodies (part 1)
  // can open: m_editTEB decides for the bidder's kind, m_editTEA for any other, an empty kind
  // included.
  if (m_editTxt) return true;
  if (region.complement < 0 || region.part != 1) return false;
  for (const QPointer<QTextTable>& table : m_complements) {
    if (!table || table->frameFormat().property(kComplementIndex).toInt() != region.complement) continue;
    const QString kind = table->frameFormat().property(kComplementKind).toString();
    return kind.compare(QLatin1String("Bidder"), Qt::CaseInsensitive) == 0 ? m_editTEB : m_editTEA;
  }
  return false;
}

bool CGTCuiX::CanEditSelection() const {
  if (!m_source) return false;
  const QTextCursor cursor = m_edit->textCursor();
  const Region start = RegionAt(cursor.selectionStart());
  // With both flags set, a selection may cross the borders of complements. Otherwise both ends
  // must lie in one region, so a selection from a caption into its body is refused.
  if (m_editTxt && m_ignoreTE) return true;
  return start == RegionAt(cursor.selectionEnd()) && IsEditable(start);
}

bool CGTCuiX::CanDeleteAt(bool backwards) const {
  if (!CanEditSelection()) return false;
  if (m_editTxt && m_ignoreTE) return true;
  const int position = m_edit->textCursor().position();
  // The neighbouring position must lie in the caret's region. At the start of a body, position - 1
  // is in the caption cell, part 0 against part 1, so Backspace is refused. At the start of the
  // document it is -1 and refused as well.
  const int other = backwards ? position - 1 : position + 1;
  if (other < 0 || other >= m_edit->document()->characterCount()) return false;
  return RegionAt(other) == RegionAt(position);
}

// Runs on caret moves, selection changes and property changes, so the area turns read-only and
// back as the caret crosses regions. The read-only flags keep keyboard selection, so the keys can
// still carry the caret into an editable body.
void CGTCuiX::UpdateInteraction() {
  const Qt::TextInteractionFlags flags = CanEditSelection()
                                             ? Qt::TextInteractionFlags(Qt::TextEditorInteraction)
                                             : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
  if (m_edit->textInteractionFlags() != flags) m_edit->setTextInteractionFlags(flags);
  UpdateToolBar();
}

void CGTCuiX::UpdateToolBar() {
  const bool editable = CanEditSelection();
  for (QAction* action : {m_bold, m_italic, m_underline}) action->setEnabled(editable);
  const QTextCharFormat format = m_edit->currentCharFormat();
  m_bold->setChecked(format.fontWeight() >= QFont::Bold);
  m_italic->setChecked(format.fontItalic());
  m_underline->setChecked(format.fontUnderline());
  // Complements are inserted into the running text and not into each other, so the caret must
  // stand outside of them. The insert properties decide whether the buttons are shown, this one
  // whether they can be pressed.
  const bool inText = m_editTxt && RegionAt(m_edit->textCursor().position()).complement < 0;
  m_insertOwner->setVisible(m_insertTEA);
  m_insertBidder->setVisible(m_insertTEB);
  m_insertOwner->setEnabled(inText && m_insertTEA);
  m_insertBidder->setEnabled(inText && m_insertTEB);
}

// ---- editing

void CGTCuiX::OnContentsChange(int from, int removed, int added) {
  // Changes of format arrive here too, with characters reported as removed and added, so making a
  // word bold counts as an edit.
  if (m_loading || (removed == 0 && added == 0)) return;
  m_dirty = true;
  // An edit that starts and ends in one addition changed that addition only.
  const Region region = RegionAt(from);
  // Captions, tails, running text and complements inserted here fall to the other branch. An
  // inserted one has no element in the source tree that could be patched, so the text must be
  // rebuilt from the document.
  if (region.complement >= 0 && region.complement < kFirstInsertedComplement && region.part == 1 &&
      region == RegionAt(from + added))
    m_changedBodies.insert(region.complement);
  else
    m_otherChanged = true;
}

void CGTCuiX::ToggleFormat(int which) {
  if (!CanEditSelection()) return;
  QTextCharFormat format;
  // The action has already flipped its check mark when this runs, so isChecked gives the wanted
  // state. Just one property is set, and merging leaves the others in the selection alone.
  if (which == 0) format.setFontWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
  if (which == 1) format.setFontItalic(m_italic->isChecked());
  if (which == 2) format.setFontUnderline(m_underline->isChecked());
  m_edit->mergeCurrentCharFormat(format);
  // Puts the focus back into the text after a click on the tool bar, so typing can go on.
  m_edit->setFocus();
}

QTextTable* CGTCuiX::InsertComplementTable(QTextCursor& cursor, int index, const QString& kind, const QString& mark) {
  QTextTableFormat format;
  format.setBorder(1);
  format.setCellPadding(3);
  format.setCellSpacing(0);
  format.setBorderCollapse(true);
  format.setBorderBrush(QColor(0x80, 0x80, 0x80));
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 30),
                                    QTextLength(QTextLength::PercentageLength, 50),
                                    QTextLength(QTextLength::PercentageLength, 20)});
  // The table itself carries these values; RegionAt, IsEditable and WriteFromDocument read them
  // back from its frame format.
  format.setProperty(kComplementIndex, index);
  format.setProperty(kComplementKind, kind);
  format.setProperty(kComplementMark, mark);
  QTextTable* table = cursor.insertTable(1, 3, format);
  const bool bidder = kind.compare(QLatin1String("Bidder"), Qt::CaseInsensitive) == 0;
  QTextTableCellFormat body;
  body.setBackground(bidder ? QColor(0xff, 0xf4, 0xb0) : QColor(0xe4, 0xe4, 0xe4));
  table->cellAt(0, 1).setFormat(body);
  return table;
}

void CGTCuiX::InsertComplement(bool bidder) {
  if (!m_editTxt || RegionAt(m_edit->textCursor().position()).complement >= 0) return;
  if (!(bidder ? m_insertTEB : m_insertTEA)) return;
  // Entries of deleted tables stay in m_complements as null, so the size does not shrink before
  // the next Load and no number is given twice. After two loaded complements the next one gets
  // number 100002 and the mark "03".
  const int number = kFirstInsertedComplement + static_cast<int>(m_complements.size());
  QTextCursor cursor = m_edit->textCursor();
  QTextTable* table = InsertComplementTable(cursor, number, bidder ? QStringLiteral("Bidder") : QStringLiteral("Owner"),
                                            QStringLiteral("%1").arg(m_complements.size() + 1, 2, 10, QLatin1Char('0')));
  m_complements.emplace_back(table);
  m_otherChanged = true;
  m_dirty = true;
  m_edit->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

// ---- reading

QString CGTCuiX::Write() const {
  if (!m_source) return m_raw;
  // An untouched text goes back exactly as it was loaded, without passing through the XML writer.
  if (!m_dirty && m_changedBodies.empty() && !m_otherChanged) return m_raw;
  // A null entry means that a complement was deleted, so the source tree no longer matches the
  // document.
  for (const QPointer<QTextTable>& table : m_complements)
    if (!table) return WriteFromDocument();
  // Patching the source tree keeps markup that the document does not represent, so it is used as
  // long as no change outside the loaded bodies is recorded.
  return m_otherChanged ? WriteFromDocument() : WriteFromSource();
}

QString CGTCuiX::WriteFromSource() const {
  QString out;
  QXmlStreamWriter xml(&out);
  int complements = 0;
  // The new body is taken from the document, all the rest from the source tree. The table is not
  // null here, because Write turns to WriteFromDocument in that case, and the caller checks the
  // upper bound.
  auto body = [this, &xml](int index) {
    xml.writeStartElement(kComplBody);
    WriteCellInline(xml, m_complements[index]->cellAt(0, 1));
    xml.writeEndElement();
  };
  std::function<void(const Node&)> write = [&](const Node& node) {
    for (const auto& child : node.children) {
      if (child->IsText()) {
        xml.writeCharacters(child->text);
        continue;
      }
      xml.writeStartElement(child->name);
      xml.writeAttributes(child->attributes);
      if (child->name == kTextComplement) {
        // Counts unchanged complements too, since the index has to keep step with the numbers
        // given by Render.
        const int index = complements++;
        if (m_changedBodies.count(index) && index < static_cast<int>(m_complements.size())) {
          bool written = false;
          for (const auto& part : child->children) {
            // The old body is skipped and the new one goes in before the tail, or after the last
            // part if there is no tail. Caption, body, tail thus becomes caption, new body, tail,
            // with the whitespace between them kept.
            if (!part->IsText() && part->name == kComplBody) continue;
            if (!part->IsText() && part->name == kComplTail && !written) {
              body(index);
              written = true;
            }
            if (part->IsText()) {
              xml.writeCharacters(part->text);
            } else {
              xml.writeStartElement(part->name);
              xml.writeAttributes(part->attributes);
              write(*part);
              xml.writeEndElement();
            }
          }
          if (!written) body(index);
          xml.writeEndElement();
          continue;
        }
      }
      write(*child);
      xml.writeEndElement();
    }
  };
  write(*m_source);
  return out;
}

QString CGTCuiX::WriteFromDocument() const {
  QString out;
  QXmlStreamWriter xml(&out);
  xml.writeStartElement(QStringLiteral("Description"));
  xml.writeStartElement(QStringLiteral("CompleteText"));
  xml.writeStartElement(kDetailTxt);
  bool textOpen = false;
  // Text is opened by the first paragraph or ordinary table and closed before a complement, which
  // stands beside it. Paragraph, complement, paragraph gives Text, TextComplement, Text; two
  // adjoining complements get no Text between them.
  auto openText = [&] {
    if (!textOpen) xml.writeStartElement(QStringLiteral("Text"));
    textOpen = true;
  };
  // The editor keeps an empty block before, between and after tables; the text has none there.
  std::vector<std::pair<QTextFrame*, QTextBlock>> parts;
  for (auto it = m_edit->document()->rootFrame()->begin(); !it.atEnd(); ++it)
    parts.emplace_back(it.currentFrame(), it.currentBlock());
  // A place past the end counts as a table, so the empty block behind a final table is dropped as
  // well.
  auto isTable = [&parts](size_t i) { return i >= parts.size() || parts[i].first != nullptr; };
  for (size_t i = 0; i < parts.size(); ++i) {
    QTextFrame* frame = parts[i].first;
    // Drops an empty block only with a table or an edge of the document on both sides: empty,
    // table, empty, table, "x" leaves the two tables and "x". An empty block beside a paragraph is
    // kept as a paragraph.
    if (!frame && parts[i].second.length() <= 1 && (i == 0 || isTable(i - 1)) && isTable(i + 1)) continue;
    if (!IsComplementTable(frame)) {
      openText();
      if (auto* table = qobject_cast<QTextTable*>(frame))
        WriteTable(xml, table);
      else
        WriteParagraph(xml, parts[i].second);
      continue;
    }
    if (textOpen) xml.writeEndElement();
    textOpen = false;
    auto* table = static_cast<QTextTable*>(frame);
    const QTextFormat format = table->frameFormat();
    xml.writeStartElement(kTextComplement);
    xml.writeAttribute(QStringLiteral("Kind"), format.property(kComplementKind).toString());
    const QString mark = format.property(kComplementMark).toString();
    if (!mark.isEmpty()) xml.writeAttribute(QStringLiteral("MarkLbl"), mark);
    const QString parts[] = {QStringLiteral("ComplCaption"), kComplBody, kComplTail};
    for (int c = 0; c < 3; ++c) {
      // An empty caption or tail is left out. The body is written even when empty, so the
      // complement keeps its place for input.
      if (c != 1 && CellText(table->cellAt(0, c)).isEmpty()) continue;
      xml.writeStartElement(parts[c]);
      WriteCellInline(xml, table->cellAt(0, c));
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  if (textOpen) xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  return out;
}

// ---- helpers for callers

int CGTCuiX::ComplementCount() const { return static_cast<int>(m_complements.size()); }

QString CGTCuiX::ComplementBodyText(int index) const {
  // An entry turns null when its table is deleted, yet it still counts in ComplementCount, so the
  // indexes of the others do not shift.
  if (index < 0 || index >= ComplementCount() || !m_complements[index]) return {};
  return CellText(m_complements[index]->cellAt(0, 1));
}

bool CGTCuiX::PlaceCursorInBody(int index) {
  if (index < 0 || index >= ComplementCount() || !m_complements[index]) return false;
  // The end of the cell is chosen so that typing continues behind text already there.
  m_edit->setTextCursor(m_complements[index]->cellAt(0, 1).lastCursorPosition());
  UpdateInteraction();
  return true;
}
