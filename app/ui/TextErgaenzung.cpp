/*
 * Lets the bidder fill in the text complements of one description in a modal dialog.
 * EditTextAdditions checks the element, InitDialog lists the complements in the combo, and
 * OnSelChange stores the text being left before it loads the next. UpdateData carries the text
 * between the string members and the edits. m_shown is the index of the complement in the boxes
 * and m_changed says whether they were typed into; both must describe the old complement until it
 * has been stored.
 */
#include "app/ui/TextErgaenzung.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "app/core/TextComplements.h"
#include "app/ui/MainFrame.h"

using namespace core;

namespace {

// The element kinds whose long text can hold bidder additions.
constexpr int kTextKinds[] = {GXML_AddText::kTypeId,    GXML_Remark::kTypeId,  GXML_Description::kTypeId,
                              GXML_PerfDescr::kTypeId,  GXML_Item::kTypeId,    GXML_SubDescr::kTypeId,
                              GXML_MarkupItem::kTypeId};

QPlainTextEdit* AddTextBox(QWidget* parent, int id, bool readOnly) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(QString::number(id));
  edit->setReadOnly(readOnly);
  edit->setTabChangesFocus(true);
  return edit;
}

}  // namespace

CTextErgaenzung::CTextErgaenzung(QWidget* parent)
    : QDialog(parent), m_combo(new QComboBox(this)), m_countLabel(new QLabel(this)),
      m_captionEdit(AddTextBox(this, 1146, true)), m_bodyEdit(AddTextBox(this, 1163, false)),
      m_tailEdit(AddTextBox(this, 1147, true)) {
  setObjectName(QStringLiteral("CTextErgaenzung"));
  setWindowTitle(QStringLiteral("Bietertextergänzung"));
  m_combo->setObjectName(QStringLiteral("1164"));
  m_countLabel->setObjectName(QStringLiteral("1165"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Nummer"), this), 0, 0);
  layout->addWidget(m_combo, 0, 1);
  layout->addWidget(m_countLabel, 0, 2);
  layout->addWidget(new QLabel(QStringLiteral("Fragender Text:"), this), 1, 0, 1, 3);
  layout->addWidget(m_captionEdit, 2, 0, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("Textergänzung:"), this), 3, 0, 1, 3);
  layout->addWidget(m_bodyEdit, 4, 0, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("Ergänzender Text:"), this), 5, 0, 1, 3);
  layout->addWidget(m_tailEdit, 6, 0, 1, 3);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("Einfügen"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
  ok->setObjectName(QStringLiteral("1"));
  cancel->setObjectName(QStringLiteral("2"));
  ok->setDefault(false);
  ok->setAutoDefault(false);
  layout->addWidget(buttons, 7, 0, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &CTextErgaenzung::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CTextErgaenzung::reject);
  connect(m_combo, &QComboBox::currentIndexChanged, this, [this] { OnSelChange(); });
  // UpdateData fills the boxes with their signals blocked, so this flag reports typing and not
  // loading.
  for (QPlainTextEdit* edit : {m_captionEdit, m_bodyEdit, m_tailEdit})
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { m_changed = true; });
  resize(520, 380);
}

// An element passes if its type is in kTextKinds, it has a bidder complement and its description
// yields at least one to edit; otherwise the message appears and no member is touched.
int CTextErgaenzung::EditTextAdditions(GXML_Object* element) {
  bool kindFits = false;
  for (const int kind : kTextKinds) kindFits = kindFits || IsType(element, kind);
  GXML_Object* description = kindFits && HasBidderTextComplement(element) ? FindDescription(element) : nullptr;
  // A first Description without additions of its own would give a dialog with nothing to edit.
  if (!description || CollectBidderComplements(description).empty()) {
    TheApp().Ui().MessageBox(LoadResString(21729, u"Hier ist keine Bietertextergängzung vorhanden."),
                             ResourceText(57344), UiButtons::Ok, UiIcon::None);
    return 0;
  }
  m_description = description;
  InitDialog();
  // QDialog::Rejected is 0, which here already means that there was nothing to edit, so a
  // cancelled dialog is reported as 2.
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CTextErgaenzung::InitDialog() {
  m_additions = CollectBidderComplements(m_description);
  {
    // Adding the first item to an empty combo selects it and emits currentIndexChanged; unblocked,
    // that would run OnSelChange before the list is complete. The item data is the index into
    // m_additions.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    for (int i = 0; i < static_cast<int>(m_additions.size()); ++i)
      m_combo->addItem(QString::fromUtf16(m_additions[i]->GetAttribute(u"MarkLbl")), i);
  }
  // The number replaces the placeholder by plain text search: with three complements "von %d"
  // becomes "von 3", and a text without %d stays as it is.
  std::u16string count = LoadResString(21728, u"von %d");
  if (const auto at = count.find(u"%d"); at != std::u16string::npos)
    count.replace(at, 2, FormatIntText(static_cast<long>(m_additions.size())));
  m_count = count;
  m_countLabel->setText(QString::fromStdU16String(m_count));
  {
    const QSignalBlocker block(m_combo);
    m_combo->setCurrentIndex(0);
  }
  // With -1 the call below has no previous complement to store. It is made by hand because the
  // combo's signal was blocked.
  m_shown = -1;
  OnSelChange();
  m_changed = false;
}

// The members hold lines ending in CR LF, the edits plain LF: "a\r\nb" is shown as "a\nb" and read
// back as "a\r\nb".
void CTextErgaenzung::UpdateData(bool save) {
  const std::pair<QPlainTextEdit*, std::u16string*> boxes[] = {
      {m_bodyEdit, &m_addition}, {m_tailEdit, &m_tail}, {m_captionEdit, &m_caption}};
  for (const auto& [edit, text] : boxes) {
    if (save) {
      *text = edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdU16String();
    } else {
      const QSignalBlocker block(edit);
      edit->setPlainText(QString::fromStdU16String(*text).remove(QLatin1Char('\r')));
    }
  }
}

// Writes m_addition, not the box, so UpdateData(true) has to run first.
void CTextErgaenzung::Store(GXML_Object* complement) {
  StoreComplementBody(complement, m_addition);
  if (CAngebotsAbgabeDoc* document = TheApp().GetDocument()) document->MarkModified(true);
}

void CTextErgaenzung::OnSelChange() {
  if (!m_description) return;
  UpdateData(true);
  // m_shown still names the complement being left: on a switch from entry 0 to entry 2 this stores
  // entry 0, and the next lines move to 2 and load it.
  if (m_shown >= 0 && m_shown < static_cast<int>(m_additions.size()) && m_changed) Store(m_additions[m_shown]);
  const QVariant data = m_combo->currentData();
  m_shown = data.isValid() ? data.toInt() : -1;
  GXML_Object* complement = m_shown >= 0 && m_shown < static_cast<int>(m_additions.size()) ? m_additions[m_shown] : nullptr;
  m_caption = ComplementPartText(complement, u"ComplCaption");
  m_addition = ComplementPartText(complement, u"ComplBody");
  m_tail = ComplementPartText(complement, u"ComplTail");
  UpdateData(false);
  m_changed = false;
  m_bodyEdit->setFocus();
}

// Complements shown earlier were stored when they were left, so the one in the boxes is the one
// that can still hold unsaved typing.
void CTextErgaenzung::accept() {
  if (m_description && m_changed && m_shown >= 0 && m_shown < static_cast<int>(m_additions.size())) {
    UpdateData(true);
    Store(m_additions[m_shown]);
  }
  QDialog::accept();
}

int RunTextAdditionsDialog(GXML_Object* element) {
  CTextErgaenzung dialog(MainFrame());
  return dialog.EditTextAdditions(element);
}
