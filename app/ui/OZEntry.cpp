/*
 * Edits the number of a category or item, held in its RNoPart and RNoIndex attributes. A click in
 * COZEdit takes the element selected in the tree and opens TeilOZ on it through EditOZ, which sets
 * m_element before the fields are filled. While the user types, OnChange checks length and digits;
 * accept then looks for duplicates and writes the attributes. In between, the dialog works on
 * m_part and m_index, which UpdateData carries to and from the fields. After OK, COZEdit brings
 * the tree and the right pane up to date.
 */
#include "app/ui/OZEntry.h"
#include "app/ui/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/ui/FormHelpers.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "gaeb/xml/GXML_Classes.h"

using core::IsType;

using ui::Attribute;

namespace {

bool IsCategory(GXML_Object* element) { return IsType(element, GXML_BoQCtgy::kTypeId); }
bool IsItem(GXML_Object* element) { return IsType(element, GXML_Item::kTypeId); }

bool IsBlankOrDigits(const std::u16string& text) {
  for (char16_t c : text)
    if (c != u' ' && (c < u'0' || c > u'9')) return false;
  return true;
}

std::u16string TrimWhiteSpace(const std::u16string& text) {
  auto white = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && white(text[begin])) ++begin;
  while (end > begin && white(text[end - 1])) --end;
  // For a text of white space only, begin has met end and the result is empty.
  return text.substr(begin, end - begin);
}

}  // namespace

TeilOZ::TeilOZ(QWidget* parent)
    : QDialog(parent),
      m_numericBox(new QCheckBox(QStringLiteral("Numerische OZ in dieser Gruppenstufe"), this)),
      m_partEdit(new QLineEdit(this)),
      m_indexEdit(new QLineEdit(this)) {
  setObjectName(QStringLiteral("175"));
  setWindowTitle(QStringLiteral("TeilOZ"));
  m_numericBox->setObjectName(QStringLiteral("1059"));
  m_numericBox->setEnabled(false);
  m_partEdit->setObjectName(QStringLiteral("1038"));
  m_indexEdit->setObjectName(QStringLiteral("1054"));
  auto* form = new QFormLayout;
  form->addRow(m_numericBox);
  form->addRow(QStringLiteral("TeilOZ:"), m_partEdit);
  form->addRow(QStringLiteral("Index:"), m_indexEdit);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TeilOZ::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TeilOZ::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(m_partEdit, &QLineEdit::textChanged, this, [this] { OnChange(); });
  connect(m_indexEdit, &QLineEdit::textChanged, this, [this] { OnChange(); });
}

// Returns the element itself on OK and null on cancel, so the result serves as a yes or no.
GXML_Object* TeilOZ::EditOZ(GXML_Object* element, int placedAfter) {
  (void)placedAfter;
  m_element = element;
  OnInitDialog();
  return exec() == QDialog::Accepted ? element : nullptr;
}

void TeilOZ::UpdateData(bool save) {
  if (save) {
    m_part = m_partEdit->text().toStdU16String();
    m_index = m_indexEdit->text().toStdU16String();
    m_numeric = m_numericBox->isChecked() ? 1 : 0;
    return;
  }
  // Writing the fields must not run the change checks again.
  const QSignalBlocker blockPart(m_partEdit);
  const QSignalBlocker blockIndex(m_indexEdit);
  m_partEdit->setText(Q(m_part));
  m_indexEdit->setText(Q(m_index));
  m_numericBox->setChecked(m_numeric != 0);
}

std::u16string TeilOZ::ProposePart(GXML_Object* element) {
  if (!element) return {};
  const std::u16string previous = Attribute(element->PrevSibling(), u"RNoPart");
  const std::u16string next = Attribute(element->NextSibling(), u"RNoPart");
  if (IsOZLevelNumeric(element)) {
    const long a = GAEB_StringToInt(GAEB_String(previous.c_str()));
    const long b = GAEB_StringToInt(GAEB_String(next.c_str()));
    // A neighbour that reads as 0 counts as missing. Between 10 and 20 the proposal is 15; after
    // 20 with no next part it is 30, before 30 with no previous one 20. With neither, 0 - 10 gives
    // -10, which labs turns into 10.
    const long v = a == 0 ? b - 10 : b == 0 ? a + 10 : (a + b) / 2;
    std::u16string part = FormatIntText(std::labs(v));
    const auto length = static_cast<std::size_t>(std::max(GetOZLevelLength(element), 0));
    // Leading zeros are added only if the previous part starts with one: between "0010" and
    // "0020", at level length 4, 15 becomes "0015".
    if (!previous.empty() && previous.front() == u'0' && part.size() < length)
      part.insert(0, length - part.size(), u'0');
    return part;
  }
  // Without a previous part there is no character to count on from: no proposal.
  if (previous.empty()) return {};
  // Moves the last character on by one code, "A" to "B". The next sibling is not considered here;
  // accept refuses a part that is already taken.
  std::u16string part = previous;
  part.back() = static_cast<char16_t>(part.back() + 1);
  return part;
}

void TeilOZ::OnInitDialog() {
  m_numeric = IsOZLevelNumeric(m_element) ? 1 : 0;
  if (IsCategory(m_element)) {
    m_indexEdit->setReadOnly(true);
    m_part = Attribute(m_element, u"RNoPart");
  } else if (IsItem(m_element)) {
    m_part = Attribute(m_element, u"RNoPart");
    m_index = Attribute(m_element, u"RNoIndex");
  } else {
    return;
  }
  // The proposal goes into the members and fields only. The element gets it in accept, so a cancel
  // leaves its attributes alone.
  if (m_part.empty()) m_part = ProposePart(m_element);
  UpdateData(false);
}

void TeilOZ::Refuse(unsigned id, const char16_t* fallback) {
  TheApp().Ui().MessageBox(LoadResString(id, fallback), LoadResString(21534, u"Fehler"), UiButtons::Ok, UiIcon::Error);
}

void TeilOZ::OnChange() {
  if (!m_element) return;
  const bool item = IsItem(m_element);
  if (!item && !IsCategory(m_element)) return;
  UpdateData(true);
  // The clamp to 0 keeps a negative length from turning into a huge unsigned one. A size above
  // partLength also means the text is not empty, so pop_back has a character to remove.
  const auto partLength = static_cast<std::size_t>(std::max(GetOZLevelLength(m_element), 0));
  const bool numeric = IsOZLevelNumeric(m_element);
  if (item) {
    if (m_part.size() > partLength) {
      Refuse(57686, u"Die OZ ist zu lang.");
      // With level length 2, typing "123" brings the message and puts "12" back in the field. The
      // index is not checked in this pass.
      m_part.pop_back();
      UpdateData(false);
      return;
    }
    if (numeric && !m_part.empty() && !IsBlankOrDigits(m_part)) {
      Refuse(57687, u"Die OZ ist nicht numerisch.");
      return;  // the part stays as typed
    }
    if (m_index.size() > static_cast<std::size_t>(std::max(GetOZIndexLength(m_element), 0))) {
      Refuse(57689, u"Der Index ist zu lang.");
      m_index.pop_back();
    }
  } else {
    if (m_part.size() > partLength) {
      Refuse(57686, u"Die OZ ist zu lang.");
      m_part.pop_back();
    }
    if (numeric && !m_part.empty() && !IsBlankOrDigits(m_part)) Refuse(57687, u"Die OZ ist nicht numerisch.");
  }
  UpdateData(false);
}

void TeilOZ::accept() {
  UpdateData(true);
  if (!m_element) return;
  if (IsCategory(m_element)) {
    // Starts at the first sibling so that those before the element are compared too. Parts are
    // compared as text, so "01" and "1" count as different.
    for (GXML_Object* sibling = m_element->FirstSibling(); sibling; sibling = sibling->NextSibling()) {
      if (sibling != m_element && IsCategory(sibling) && Attribute(sibling, u"RNoPart") == m_part) {
        Refuse(21763, u"Die OZ ist schon vorhanden.");
        return;
      }
    }
    m_element->SetAttribute(u"RNoPart", m_part.c_str());
  } else if (IsItem(m_element)) {
    // Trimmed before the comparison, so that an index "a " cannot pass beside an existing "a".
    m_index = TrimWhiteSpace(m_index);
    if (GXML_Object* list = core::Parent(m_element); IsType(list, GXML_Itemlist::kTypeId)) {
      for (int i = 0; i < core::ChildCount(list); ++i) {
        GXML_Object* other = core::ChildAt(list, i);
        // Markup items in the list are compared as well, so an item cannot take the number of one
        // of them.
        if (other == m_element || (!IsItem(other) && !IsType(other, GXML_MarkupItem::kTypeId))) continue;
        // Part and index both have to match: "0010" with index "a" may stand beside "0010" with
        // index "b".
        if (Attribute(other, u"RNoPart") == m_part && Attribute(other, u"RNoIndex") == m_index) {
          Refuse(21763, u"Die OZ ist schon vorhanden.");
          return;
        }
      }
    }
    m_element->SetAttribute(u"RNoPart", m_part.c_str());
    if (!m_index.empty()) m_element->SetAttribute(u"RNoIndex", m_index.c_str());
  }
  // Each refusal above returns before this call, which keeps the dialog open for a correction with
  // the attributes still unchanged.
  QDialog::accept();
}

// ---------------------------------------------------------------- COZEdit

COZEdit::COZEdit(QWidget* parent) : QLineEdit(parent) { setObjectName(QStringLiteral("1001")); }

void COZEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (!hasFocus()) return;
  CMainFrame* frame = MainFrame();
  CLeftView* tree = frame ? frame->LeftView() : nullptr;
  GXML_Object* element = tree ? tree->GetSelectedObject() : nullptr;
  if (!element) return;
  if (IsAlterBidEditable(element) && IsAlterBidNew(element) && (IsItem(element) || IsCategory(element))) {
    TeilOZ dialog(this);
    if (dialog.EditOZ(element, 1)) {
      // accept changed only the attributes, so the node is put into the tree again here, by the
      // call for its kind, before the right pane is refreshed.
      if (IsItem(element))
        tree->ReinsertItemNode(element);
      else
        tree->ReinsertCategoryNode(element);
      frame->RefreshRightView();
    }
  }
  if (CAngebotsAbgabeDoc* document = tree->Document()) document->MarkModified(true);
}
