/*
 * Shows the texts of the document's current element in forms and writes a changed long text back
 * to the model. Refresh reads the element into members, hands the long text to the application
 * object and fills the controls through UpdateData. On a commit that object is asked whether the
 * text changed, and WriteBackEditorText stores it. The element is looked up anew each time, so a
 * commit has to run while the edited element is still the current one.
 */
#include "app/ui/TextViews.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/TextComplements.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PropertyPages.h"
#include "gaeb/model/GAEB_RtfParser.h"

using namespace core;

namespace {

// Gives null for other types, such as an item or a GXML_PerfDescr itself. For the last three types
// CORE_ENSURE creates a missing Description, so calling this just to look can change the model.
GXML_Object* DescriptionOf(GXML_Object* element) {
  if (auto* description = As<GXML_Description>(element)) return description;
  if (auto* remark = As<GXML_Remark>(element)) return CORE_ENSURE(remark, Description);
  if (auto* sub = As<GXML_SubDescr>(element)) return CORE_ENSURE(sub, Description);
  if (auto* markup = As<GXML_MarkupItem>(element)) return CORE_ENSURE(markup, Description);
  return nullptr;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::number(id));
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

// True means that the editor reported a change, not that a text was stored: where DescriptionOf
// gives null, the document is still marked modified.
bool WriteBackEditorText(CAngebotsAbgabeDoc* document, GXML_Object* element) {
  CAngebotsAbgabeApp& app = TheApp();
  if (!document || !app.IsLongTextModified()) return false;
  document->MarkModified(true);
  if (GXML_Object* description = DescriptionOf(element)) {
    ReplaceDetailText(description, app.GetLongText());
    // The tree label is built from the bidder-complement mark and the display short text, which a
    // new long text can alter.
    if (CMainFrame* frame = MainFrame())
      if (frame->LeftView()) frame->LeftView()->RefreshObjectItem(element);
  }
  return true;
}

// ---- views with a sheet

CSheetHostView::CSheetHostView(CAngebotsAbgabeDoc* document, const QString& name, const QString& numberLabel,
                               int numberId, QWidget* parent)
    : CPaneView(parent), m_document(document), m_numberEdit(ReadOnlyEdit(this, numberId)),
      m_shortEdit(new QPlainTextEdit(this)), m_placeholder(new QWidget(this)) {
  setObjectName(name);
  m_shortEdit->setObjectName(QStringLiteral("1039"));
  m_shortEdit->setReadOnly(true);
  m_shortEdit->setMaximumHeight(m_shortEdit->fontMetrics().lineSpacing() * 4 + 12);
  m_placeholder->setObjectName(QStringLiteral("1037"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(numberLabel, this), 0, 0);
  layout->addWidget(m_numberEdit, 0, 1);
  layout->addWidget(m_shortEdit, 1, 0, 1, 2);
  layout->addWidget(m_placeholder, 2, 0, 1, 2);
  layout->setRowStretch(2, 1);
  // The constructor installs the layout on the placeholder, where HostSheet later fetches it;
  // without it layout() would be null there. Zero margins let the sheet fill the whole area.
  new QVBoxLayout(m_placeholder);
  m_placeholder->layout()->setContentsMargins(0, 0, 0, 0);
}

GXML_Object* CSheetHostView::CurrentElement() const { return m_document ? m_document->GetCurrentObject() : nullptr; }

// addWidget makes the placeholder the sheet's parent and with that its owner. Changing the parent
// hides a widget, hence the show().
void CSheetHostView::HostSheet(QWidget* sheet) {
  m_placeholder->layout()->addWidget(sheet);
  sheet->show();
}

void CSheetHostView::ShowTexts() {
  m_numberEdit->setText(QString::fromStdU16String(m_number));
  const QSignalBlocker block(m_shortEdit);
  m_shortEdit->setPlainText(QString::fromStdU16String(m_shortText).remove(QLatin1Char('\r')));
}

// The type test matters because WriteBackEditorText takes several element types: if the current
// element is not of the view's type, the text must not land in it.
void CSheetHostView::CommitEditorText(int typeId) {
  if (!TheApp().IsLongTextModified() || !m_document) return;
  GXML_Object* element = CurrentElement();
  if (IsType(element, typeId))
    WriteBackEditorText(m_document, element);
  else
    m_document->MarkModified(true);
}

// ---- text views

CTextFormView::CTextFormView(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPaneView(parent), m_document(document), m_shortLabel(new QLabel(QStringLiteral("Kurztext:"), this)),
      m_shortEdit(new QPlainTextEdit(this)) {
  m_shortLabel->setObjectName(QStringLiteral("1167"));
  m_shortEdit->setObjectName(QStringLiteral("1039"));
  m_shortEdit->setReadOnly(true);
  m_shortEdit->setMaximumHeight(m_shortEdit->fontMetrics().lineSpacing() * 4 + 12);
}

// For derived constructors that build no layout of their own, since a widget takes a single
// layout. The stretch in the empty row 2 keeps the controls at the top.
void CTextFormView::LayOutShortTextOnly() {
  auto* layout = new QGridLayout(this);
  layout->addWidget(m_shortLabel, 0, 0);
  layout->addWidget(m_shortEdit, 1, 0);
  layout->setRowStretch(2, 1);
}

GXML_Object* CTextFormView::CurrentElement() const { return m_document ? m_document->GetCurrentObject() : nullptr; }

void CTextFormView::UpdateData(bool save) {
  if (save) {
    m_shortText = m_shortEdit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdU16String();
    return;
  }
  const QSignalBlocker block(m_shortEdit);
  m_shortEdit->setPlainText(QString::fromStdU16String(m_shortText).remove(QLatin1Char('\r')));
}

// ---- performance descriptions

CAusfBeschrView::CAusfBeschrView(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CTextFormView(document, parent), m_numberEdit(ReadOnlyEdit(this, 1147)), m_labelEdit(ReadOnlyEdit(this, 1146)) {
  setObjectName(QStringLiteral("AusfBeschr"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Ausführungsnummer:"), this), 0, 0);
  layout->addWidget(m_numberEdit, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Ausführungsbezeichnung:"), this), 1, 0);
  layout->addWidget(m_labelEdit, 1, 1);
  layout->addWidget(m_shortLabel, 2, 0, 1, 2);
  layout->addWidget(m_shortEdit, 3, 0, 1, 2);
  layout->setRowStretch(4, 1);
}

// The base call handles the short text, the rest the two fields of this view. toInt gives 0 for a
// text that is no number.
void CAusfBeschrView::UpdateData(bool save) {
  CTextFormView::UpdateData(save);
  if (save) {
    m_label = m_labelEdit->text().toStdU16String();
    m_number = m_numberEdit->text().toInt();
    return;
  }
  m_labelEdit->setText(QString::fromStdU16String(m_label));
  m_numberEdit->setText(QString::number(m_number));
}

// A selected GXML_PerfDescr shows number and label and hides the short text; a Description below
// one shows its own texts, with number and label taken from the parent.
void CAusfBeschrView::Refresh() {
  std::u16string longText;
  GXML_Object* element = CurrentElement();
  GXML_PerfDescr* perf = nullptr;
  GXML_Object* description = nullptr;
  if (auto* p = As<GXML_PerfDescr>(element)) {
    ShowDlgItem(this, 1039, false);
    ShowDlgItem(this, 1167, false);
    perf = p;
  } else if (As<GXML_Description>(element) && As<GXML_PerfDescr>(Parent(element))) {
    perf = As<GXML_PerfDescr>(Parent(element));
    ShowDlgItem(this, 1039, true);
    ShowDlgItem(this, 1167, true);
    description = element;
  }
  if (perf) {
    m_number = Present(perf->PerfNo()) ? IntegerOf(perf->PerfNo()) : 0;
    m_label = GAEB_PlainTextLine(Text(perf->PerfLbl()));
  }
  if (description) {
    m_shortText = GetDisplayShortText(description, GetOutlineText(description));
    longText = GetDetailTextXml(description);
  }
  // Also runs for a GXML_PerfDescr, whose empty text replaces what was set for the previous
  // element.
  TheApp().SetLongText(element, longText, false);
  UpdateData(false);
}

// The fields read back go into members and not into the model; what is stored is the long text,
// and that needs a Description as the current element.
void CAusfBeschrView::CommitEdits() {
  if (!TheApp().IsLongTextModified()) return;
  UpdateData(true);
  GXML_Object* element = CurrentElement();
  if (As<GXML_Description>(element)) WriteBackEditorText(m_document, element);
}

// ---- additional texts

CBeschreibungView::CBeschreibungView(CAngebotsAbgabeDoc* document, QWidget* parent) : CTextFormView(document, parent) {
  setObjectName(QStringLiteral("Beschreibung"));
  LayOutShortTextOnly();
}

void CBeschreibungView::Refresh() {
  GXML_Object* element = CurrentElement();
  if (As<GXML_Description>(element)) {
    m_shortText = GetDisplayShortText(element, GetOutlineText(element));
    TheApp().SetLongText(element, GetDetailTextXml(element), false);
  } else if (auto* addText = As<GXML_AddText>(element)) {
    // An additional text passes its inner XML to SetDetailText, where a Description uses
    // SetLongText; a null wide pointer is turned into an empty string first.
    GAEB_String inner;
    if (addText->DetailAddText()) inner = addText->DetailAddText()->GetInnerXml(false);
    TheApp().SetDetailText(element, inner.GetWide() ? inner.GetWide() : u"", false);
    if (addText->OutlineAddText()) {
      GAEB_String plain = addText->OutlineAddText()->GetPlainText(3);
      m_shortText = plain.GetWide() ? plain.GetWide() : u"";
    }
  }
  UpdateData(false);
}

// ---- notes

CHinweisView::CHinweisView(CAngebotsAbgabeDoc* document, QWidget* parent) : CTextFormView(document, parent) {
  setObjectName(QStringLiteral("Hinweis"));
  LayOutShortTextOnly();
}

void CHinweisView::Refresh() {
  std::u16string longText;
  GXML_Object* element = CurrentElement();
  if (As<GXML_Remark>(element)) {
    m_shortText = GetDisplayShortText(element, GetOutlineText(element));
    longText = GetDetailTextXml(element);
  }
  UpdateData(false);
  TheApp().SetLongText(element, longText, false);
}

// A Remark is passed on as it is, and DescriptionOf then picks its Description member. With
// another element current, the change is recorded on the document alone.
void CHinweisView::CommitEdits() {
  if (!TheApp().IsLongTextModified()) return;
  UpdateData(true);
  GXML_Object* element = CurrentElement();
  if (As<GXML_Remark>(element))
    WriteBackEditorText(m_document, element);
  else if (m_document)
    m_document->MarkModified(true);
}
