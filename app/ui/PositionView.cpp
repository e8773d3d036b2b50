/*
 * Shows the selected item's OZ and short text above a tabbed sheet and carries edits back into the
 * object tree. CPositionView::Refresh fills the fields, the pages and the application's long text
 * from the document's current object; CommitEdits goes the other way, active page first, texts
 * after. The current object is looked up anew on each call, so edits have to be committed while
 * the edited item is still selected. Fields are filled with their signals blocked, which keeps the
 * m_modified flags for real input. The comments page walks the item's comments with a cursor of
 * its own.
 */
#include "app/ui/PositionView.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/ui/FormHelpers.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/OZEntry.h"
#include "app/ui/Shortcuts.h"

using namespace core;

using ui::RefreshTreeLabel;

namespace {

// Null both without a document and when the current object is something other than an item, so
// callers need a single null check.
GXML_Object* ItemOf(CAngebotsAbgabeDoc* document) {
  return document ? As<GXML_Item>(document->GetCurrentObject()) : nullptr;
}

// The edit separates lines with a bare LF while the members hold CR LF: "a\nb" comes back as
// "a\r\nb". SetPlainText is the reverse.
std::u16string EditText(const QPlainTextEdit* edit) {
  return edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdU16String();
}

void SetPlainText(QPlainTextEdit* edit, const std::u16string& text) {
  // Without the block, textChanged would set m_modified and a mere refresh would count as an edit.
  const QSignalBlocker block(edit);
  edit->setPlainText(QString::fromStdU16String(text).remove(QLatin1Char('\r')));
}

// The comment's readable text with CR LF line breaks.
std::u16string CommentText(GXML_Object* comment) {
  if (!comment) return {};
  GAEB_String plain = comment->GetPlainText(3);
  QString text = QString::fromUtf16(plain.GetWide() ? plain.GetWide() : u"");
  // CR is dropped before LF is expanded, so text that already has CR LF does not end up with CR CR
  // LF.
  return text.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdU16String();
}

std::u16string SpanMarkup(const std::u16string& text) {
  GAEB_String span = GAEB_String(text.c_str()).ToSpanMarkup();
  return span.GetWide() ? std::u16string(span.GetWide()) : std::u16string();
}

}  // namespace

// ---- comments page

CPositionKommentare::CPositionKommentare(QWidget* parent) : CPropertyPage(QStringLiteral("Kommentare"), parent) {
  auto* layout = new QGridLayout(this);
  auto* edit = new QPlainTextEdit(this);
  edit->setObjectName(QStringLiteral("1038"));
  // Show() fills the edit through DDX_Text, which blocks its signals, so the flag is raised by
  // typing and not by paging.
  connect(edit, &QPlainTextEdit::textChanged, this, [this] { m_modified = true; });
  layout->addWidget(edit, 0, 0, 1, 4);
  const struct {
    int id;
    const char* caption;
    void (CPositionKommentare::*handler)();
  } buttons[] = {{1095, "Vorher", &CPositionKommentare::OnPrevious},
                 {1096, "Nächste", &CPositionKommentare::OnNext},
                 {1097, "Neu", &CPositionKommentare::OnNew},
                 {1094, "Löschen", &CPositionKommentare::OnDelete}};
  int column = 0;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setObjectName(QString::number(b.id));
    // A child hidden explicitly stays hidden when its parent is shown, so the buttons need their
    // own setVisible(true) to appear.
    button->setVisible(false);
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, b.handler);
    layout->addWidget(button, 1, column++);
  }
}

void CPositionKommentare::DoDataExchange(CDataExchange& dx) { DDX_Text(dx, 1038, m_text); }

GXML_Object* CPositionKommentare::CurrentItem() const { return ItemOf(GetDocument()); }

// Starts again at the item's first comment and drops any unsaved edit. False without a document,
// which is also the case before the sheet has first activated the page.
bool CPositionKommentare::OnSetActive() {
  CPropertyPage::OnSetActive();
  m_current = nullptr;
  if (!GetDocument()) return false;
  if (auto* item = As<GXML_Item>(CurrentItem())) m_current = item->BidComm();
  Show();
  UpdateButtons();
  m_modified = false;
  return true;
}

void CPositionKommentare::Show() {
  m_text = CommentText(m_current);
  UpdateData(false);
}

void CPositionKommentare::UpdateButtons() {
  if (QWidget* previous = GetDlgItem(1095)) previous->setEnabled(m_current && m_current->PrevSibling());
  if (QWidget* next = GetDlgItem(1096)) next->setEnabled(m_current && m_current->NextSibling());
}

// Needs a non-null m_current. The neighbour is looked up before the removal, while the sibling
// links still hold. The next comment is preferred: of A, B, C, removing B selects C, removing C
// selects B, and removing a sole comment leaves null.
void CPositionKommentare::RemoveCurrent() {
  GXML_Object* next = m_current->NextSibling();
  GXML_Object* replacement = next ? next : m_current->PrevSibling();
  m_current->RemoveFromParent();
  m_current = replacement;
}

// Writes the edit's text into the current comment, creating one if the item has none. With final
// set, a comment without readable text is removed; while stepping it is kept, so a comment just
// added does not vanish under the cursor.
void CPositionKommentare::Commit(bool final) {
  auto* item = As<GXML_Item>(CurrentItem());
  if (!item) return;
  UpdateData(true);
  const std::u16string markup = SpanMarkup(m_text);
  if (!markup.empty()) {
    if (!item->BidComm()) item->AddBidComm();
    if (!m_current) m_current = item->BidComm();
    m_current->Reset();
    m_current->ParseInnerXml(u"<p>" + markup + u"</p>");
    // Text of spaces alone can still give non-empty markup, so blankness is tested again on the
    // readable text.
    if (final && IsBlank(CommentText(m_current))) RemoveCurrent();
  } else if (final && m_current) {
    RemoveCurrent();
  }
  Show();
}

// False without a document; OnKillActive passes that on as a refusal to leave the page.
bool CPositionKommentare::OnApply() {
  CAngebotsAbgabeDoc* document = GetDocument();
  if (!document) return false;
  // An unedited comment stays as stored: rewriting it from its plain text would lose pictures.
  if (m_modified) {
    Commit(true);
    document->MarkModified(true);
    m_modified = false;
  }
  return CPropertyPage::OnApply();
}

void CPositionKommentare::OnPrevious() {
  // Has to run before the cursor moves, otherwise the typed text would land in the neighbouring
  // comment. It can also set m_current where it was null.
  Commit(false);
  if (m_current && m_current->PrevSibling()) m_current = m_current->PrevSibling();
  Show();
  UpdateButtons();
}

void CPositionKommentare::OnNext() {
  Commit(false);
  if (m_current && m_current->NextSibling()) m_current = m_current->NextSibling();
  Show();
  UpdateButtons();
}

void CPositionKommentare::OnNew() {
  // Stores the text of the comment shown so far before m_current switches to the new one.
  Commit(false);
  if (auto* item = As<GXML_Item>(CurrentItem())) m_current = item->AddBidComm();
  Show();
  UpdateButtons();
}

void CPositionKommentare::OnDelete() {
  if (!m_current) return;
  RemoveCurrent();
  if (m_current) Show();
  UpdateButtons();
}

// ---- sheet

CPositionPropertySheet::CPositionPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPropertySheet(document, parent) {
  // The order of these calls fixes both the tab order and the index that m_active refers to.
  AddPage(&m_grunddaten);
  AddPage(&m_anteile);
  AddPage(&m_kommentare);
}

bool CPositionPropertySheet::RefreshPages() {
  auto* item = As<GXML_Item>(ItemOf(Document()));
  if (!item) return true;
  // Refilled before the switch below: SetActivePage makes the old page apply itself, and on the
  // comments page an m_modified left from the previous item would then write its text into the new
  // one. It is also what updates a page that stays active, since SetActivePage returns early for
  // it.
  m_kommentare.OnSetActive();
  m_anteile.OnSetActive();
  m_grunddaten.OnSetActive();
  // An item whose UPBkdn is "Yes" opens on the shares page, any other on the basic data.
  if (Is(item->UPBkdn(), u"Yes"))
    SetActivePage(&m_anteile);
  else
    SetActivePage(&m_grunddaten);
  if (CPropertyPage* page = GetActivePage()) page->setFocus();
  return true;
}

bool CPositionPropertySheet::PreTranslateMessage(QEvent* event) {
  // Shortcuts get the key first; the base class sees it only if none took it.
  return TranslateShortcutEvent(event, MainFrame()) || CPropertySheet::PreTranslateMessage(event);
}

void CPositionPropertySheet::ApplyActivePage() {
  // One page is enough for the comments: that page applies itself when it is left, so it holds no
  // pending edit while another tab is active.
  if (CPropertyPage* page = GetActivePage()) page->OnApply();
}

void CPositionPropertySheet::FocusInput() {
  if (m_anteile.HasWindow())
    m_anteile.setFocus();
  else
    m_grunddaten.FocusUnitPrice();
}

// ---- view

CPositionView::CPositionView(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPaneView(parent), m_document(document), m_ozEdit(new COZEdit(this)), m_shortEdit(new QPlainTextEdit(this)),
      m_placeholder(new QWidget(this)) {
  setObjectName(QStringLiteral("Position"));
  m_ozEdit->setObjectName(QStringLiteral("1001"));
  m_shortEdit->setObjectName(QStringLiteral("1039"));
  m_placeholder->setObjectName(QStringLiteral("1037"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("OZ"), this), 0, 0);
  layout->addWidget(m_ozEdit, 0, 1);
  layout->addWidget(m_shortEdit, 1, 0, 1, 2);
  layout->addWidget(m_placeholder, 2, 0, 1, 2);
  layout->setRowStretch(2, 1);
  // Empty for now; Refresh adds the sheet to this layout on its first run.
  new QVBoxLayout(m_placeholder);
  m_placeholder->layout()->setContentsMargins(0, 0, 0, 0);
  connect(m_ozEdit, &QLineEdit::textChanged, this, [this] { m_modified = true; });
  connect(m_shortEdit, &QPlainTextEdit::textChanged, this, [this] { m_modified = true; });
  // Lets eventFilter notice when the short text loses the focus.
  m_shortEdit->installEventFilter(this);
}

CPositionView::~CPositionView() = default;

GXML_Object* CPositionView::CurrentItem() const { return ItemOf(m_document); }

// Same direction as on the pages: true reads the fields into the members, false writes the members
// into the fields. The model is not touched.
void CPositionView::UpdateData(bool save) {
  if (save) {
    m_ozText = m_ozEdit->text().toStdU16String();
    m_shortText = EditText(m_shortEdit);
    return;
  }
  {
    const QSignalBlocker block(m_ozEdit);
    m_ozEdit->setText(QString::fromStdU16String(m_ozText));
  }
  SetPlainText(m_shortEdit, m_shortText);
}

// Overwrites the fields and clears m_modified without saving, so CommitEdits has to come first if
// typed text is to survive.
void CPositionView::Refresh() {
  m_editable = false;
  m_ozEdit->setReadOnly(true);
  m_shortEdit->setReadOnly(true);
  std::u16string longText;
  GXML_Object* item = CurrentItem();
  if (item) {
    // Both fields start read-only. An editable alternative bid unlocks the short text, and the OZ
    // as well if IsAlterBidNew holds.
    if (IsAlterBidEditable(item)) {
      m_editable = true;
      m_shortEdit->setReadOnly(false);
      if (IsAlterBidNew(item)) m_ozEdit->setReadOnly(false);
    }
    m_ozText = FormatOZ(item);
    m_shortText = GetOutlineText(item);
    longText = GetDetailTextXml(item);
  }
  if (m_sheet) {
    m_sheet->RefreshPages();
  } else {
    m_sheet = std::make_unique<CPositionPropertySheet>(m_document, m_placeholder);
    m_placeholder->layout()->addWidget(m_sheet.get());
    m_sheet->show();
    m_sheet->RefreshPages();
  }
  TheApp().SetLongText(m_document ? m_document->GetCurrentObject() : nullptr, longText, m_editable);
  UpdateData(false);
  // Cleared last, once the fields show what the model holds.
  m_modified = false;
  m_sheet->setFocus();
}

void CPositionView::CommitEdits() {
  if (!m_document) return;
  // Comes before the early return below, because the pages keep their own modified flags and
  // m_modified knows nothing of them.
  if (m_sheet) m_sheet->ApplyActivePage();
  CAngebotsAbgabeApp& app = TheApp();
  const bool longTextChanged = app.IsLongTextModified();
  if (!m_modified && !longTextChanged) return;
  m_document->MarkModified(true);
  UpdateData(true);
  auto* item = As<GXML_Item>(CurrentItem());
  if (!item) return;
  if (longTextChanged) {
    GXML_Description* description = CORE_ENSURE(item, Description);
    // The outline text sits inside the complete text and goes with it, so it is rebuilt from
    // m_shortText after the new long text has been parsed.
    Remove(description->CompleteText());
    GXML_CompleteText* complete = description->AddCompleteText();
    complete->ParseInnerXml(app.GetLongText().c_str());
    complete->ParseInnerXml(u"<OutlineText><OutlTxt><TextOutlTxt>" + SpanMarkup(m_shortText) +
                            u"</TextOutlTxt></OutlTxt></OutlineText>");
  } else {
    // Without a changed long text only the short text is replaced: the long text stays.
    SetItemShortText(item, m_shortText);
  }
  m_modified = false;
  RefreshTreeLabel(item);
}

void CPositionView::FocusInput() {
  if (m_sheet) m_sheet->FocusInput();
}

// Switches the edit state without reloading the two fields, so text already typed stays. The OZ
// additionally needs IsAlterBidNew.
void CPositionView::SetEditable(bool editable) {
  GXML_Object* item = CurrentItem();
  if (!item) return;
  m_editable = editable;
  m_ozEdit->setReadOnly(!(editable && IsAlterBidNew(item)));
  m_shortEdit->setReadOnly(!editable);
  TheApp().SetLongTextEditMode(editable);
}

// Reads the texts from the model again and replaces what the fields show, leaving the property
// pages and m_modified as they are.
void CPositionView::ReloadTexts() {
  GXML_Object* item = CurrentItem();
  if (!item) return;
  m_ozText = FormatOZ(item);
  m_shortText = GetOutlineText(item);
  m_editable = IsAlterBidEditable(item);
  TheApp().SetLongText(item, GetDetailTextXml(item), m_editable);
  UpdateData(false);
}

void CPositionView::OnActivateView(bool activate) {
  if (!activate) {
    // Copies the fields into the members only; writing to the model is left to CommitEdits.
    UpdateData(true);
    return;
  }
  // Focus that arrives at the view itself goes on to the sheet; a click into a field keeps it.
  if (m_sheet && (!QApplication::focusWidget() || QApplication::focusWidget() == this)) m_sheet->setFocus();
}

bool CPositionView::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed here and still goes on to the edit, which needs it for its own
  // focus handling.
  if (watched == m_shortEdit && event->type() == QEvent::FocusOut) OnShortTextKillFocus();
  return CPaneView::eventFilter(watched, event);
}

void CPositionView::OnShortTextKillFocus() {
  // A read-only edit can gain and lose the focus too; its text must not be written back.
  if (!m_editable) return;
  UpdateData(true);
  if (GXML_Object* item = CurrentItem()) {
    // Written at once so that the tree label follows. m_modified stays set, so CommitEdits still
    // marks the document as modified later.
    SetItemShortText(item, m_shortText);
    RefreshTreeLabel(item);
  }
}
