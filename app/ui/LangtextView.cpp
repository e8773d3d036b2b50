/*
 * Provides two interchangeable long-text editors behind the LongTextEditor interface. The
 * constructors register the view with the application, under slot 0 or 1, and the destructors
 * remove it again. CLangtext_Gtc wraps the text in a description fragment for its control and
 * strips the wrapping on the way back; CLangtext_Rtf converts to RTF and back where a converter is
 * available.
 */
#include "app/ui/LangtextView.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/ui/Commands.h"
#include "app/ui/GtcEditor.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/RightView.h"
#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_TextConverter.h"

namespace {

// Loaded when there is no detail text, so that the control still receives a complete fragment with
// one paragraph.
constexpr char16_t kEmptyDetailText[] = u"<DetailTxt><Text><p> </p></Text></DetailTxt>";
constexpr int kMargin = 5;

// The search resumes at the place of the erasure, since the rest has moved up to it. The part must
// not be empty: an empty one is found every time and the loop would not end.
void EraseAll(std::u16string& text, std::u16string_view part) {
  for (auto at = text.find(part); at != std::u16string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

}  // namespace

// ---- the editor host

CLangtext_Gtc::CLangtext_Gtc(CAngebotsAbgabeApp& app, QWidget* parent)
    : CPaneView(parent), m_app(app), m_control(new CGTCuiX(this)) {
  setObjectName(QStringLiteral("Langtext"));
  m_app.SetLongTextEditor(0, this);
  // The view built last decides which editor kind the application uses.
  m_app.editorKind = 0;
}

CLangtext_Gtc::~CLangtext_Gtc() { m_app.SetLongTextEditor(0, nullptr); }

// The rights are set before the text is loaded. EditTEB stays on in both modes, so a locked text
// still accepts that kind of edit. The element is kept for OnCommand, which ignores the
// text-addition command while it is null.
void CLangtext_Gtc::SetLongText(GXML_Object* element, const std::u16string& text, bool editable) {
  m_element = element;
  if (editable) {
    m_control->SetProperty(gtc::EditTxt, true);
    m_control->SetProperty(gtc::EditTEB, true);
    m_control->SetProperty(gtc::InsertTEB, false);
    m_control->SetProperty(gtc::EditTEA, false);
    m_control->SetProperty(gtc::InsertTEA, false);
    m_control->SetProperty(gtc::IgnoreTE, true);
    m_control->SetProperty(gtc::ShowToolbarL, true);
  } else {
    m_control->SetProperty(gtc::EditTxt, false);
    m_control->SetProperty(gtc::EditTEB, true);
    m_control->SetProperty(gtc::EditTEA, false);
    m_control->SetProperty(gtc::IgnoreTE, false);
    m_control->SetProperty(gtc::ShowToolbarL, false);
  }
  // The text must contain the exact tag <DetailTxt>; without it the empty detail text is loaded
  // instead. Callers with inner markup alone use SetDetailText, which adds the tag.
  const bool hasDetail = !text.empty() && text.find(u"<DetailTxt>") != std::u16string::npos;
  const std::u16string fragment =
      u"<Description><CompleteText>" + (hasDetail ? text : std::u16string(kEmptyDetailText)) + u"</CompleteText></Description>";
  m_control->SetProperty(gtc::Ltx, QString::fromStdU16String(fragment));
}

void CLangtext_Gtc::SetDetailText(GXML_Object* element, const std::u16string& inner) {
  SetLongText(element, u"<DetailTxt>" + inner + u"</DetailTxt>", false);
}

std::u16string CLangtext_Gtc::GetLongText() const {
  const QVariant value = m_control->GetProperty(gtc::Ltx);
  // A control value that is not a string counts as no text.
  if (value.typeId() != QMetaType::QString) return {};
  std::u16string text = value.toString().toStdU16String();
  // Undoes the wrapping of SetLongText:
  // <Description><CompleteText><DetailTxt>…</DetailTxt></CompleteText></Description> comes back as
  // <DetailTxt>…</DetailTxt>.
  for (std::u16string_view tag : {u"<Description>", u"</Description>", u"<CompleteText>", u"</CompleteText>"})
    EraseAll(text, tag);
  return text;
}

bool CLangtext_Gtc::IsTextModified() const { return m_control->GetProperty(gtc::DirtyL).toBool(); }

// Changes the rights on the text already loaded; neither the text nor the element is set again.
void CLangtext_Gtc::SetEditMode(bool editable) {
  m_control->SetProperty(gtc::EditTxt, editable);
  m_control->SetProperty(gtc::EditTEB, true);
  m_control->SetProperty(gtc::IgnoreTE, true);
  m_control->SetProperty(gtc::ShowToolbarL, editable);
  m_control->SetProperty(gtc::EditTEA, false);
}

bool CLangtext_Gtc::ShowEditor(bool show) {
  // resizeEvent reads this flag and places the control only while it is set.
  m_shown = show;
  if (show) PlaceControl();
  return show;
}

void CLangtext_Gtc::PlaceControl() {
  // A pane of 300 by 120 gives a control of 290 by 110 at (5, 5).
  m_control->setGeometry(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin);
  m_control->update();
}

void CLangtext_Gtc::FocusEditor() {
  setFocus();
  // Comes second so that the text area, not the pane, ends up with the keyboard focus.
  m_control->TextArea()->setFocus();
}

void CLangtext_Gtc::OnInitialUpdate() {
  // showEvent calls this on every show; the flag lets the first call through.
  if (m_initialised) return;
  m_initialised = true;
  ShowEditor(true);
}

void CLangtext_Gtc::showEvent(QShowEvent* event) {
  CPaneView::showEvent(event);
  OnInitialUpdate();
}

void CLangtext_Gtc::resizeEvent(QResizeEvent* event) {
  CPaneView::resizeEvent(event);
  if (m_shown) PlaceControl();
}

bool CLangtext_Gtc::OnCommand(int id) {
  if (id != cmd::TextAddition) return false;
  CMainFrame* frame = MainFrame();
  // Without an element or a frame the command still counts as handled, so it is not offered
  // elsewhere.
  if (!m_element || !frame) return true;
  // The table takes precedence while it is in use; if its view cannot be reached, the tree is not
  // tried instead.
  if (m_app.tableView) {
    if (CPaneView* table = frame->RightPane() ? frame->RightPane()->GetTableView() : nullptr) table->OnCommand(id);
  } else if (frame->LeftView()) {
    frame->LeftView()->OnCommand(id);
  }
  return true;
}

// ---- the rich-edit variant

namespace {

bool IsRtf(const std::u16string& text) {
  // At least five characters keep the last start, offset 4, inside the string. The loop accepts
  // the RTF header after up to four leading characters.
  if (text.size() < 5) return false;
  for (size_t start = 0; start <= 4; ++start)
    if (GAEB_StrNEqualNoCase(text.c_str() + start, u"{\\rtf1", 6)) return true;
  return false;
}

}  // namespace

CLangtext_Rtf::CLangtext_Rtf(CAngebotsAbgabeApp& app, QWidget* parent)
    : CPaneView(parent), m_app(app), m_control(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("Langtext"));
  m_control->setObjectName(QStringLiteral("RichEdit"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_control);
  m_app.SetLongTextEditor(1, this);
  m_app.editorKind = 1;
}

CLangtext_Rtf::~CLangtext_Rtf() { m_app.SetLongTextEditor(1, nullptr); }

void CLangtext_Rtf::SetLongText(GXML_Object*, const std::u16string& text, bool editable) {
  std::u16string stream = text;
  // Without a converter the text is shown as given, markup included.
  if (GXML_TextConverter* converter = m_app.LoadTextConverter()) {
    converter->SetDefaults(GAEB_String(u"Arial"), 12);
    GAEB_String rtf = converter->XmlToRtf(GAEB_String(text.c_str()));
    stream = rtf.GetWide() ? rtf.GetWide() : u"";
  }
  // The characters go in as they are: narrowing them to bytes would garble every one above 255.
  m_control->setPlainText(QString::fromStdU16String(stream));
  // IsTextModified reads this flag, so it is cleared after loading and then reports the user's
  // edits alone.
  m_control->document()->setModified(false);
  m_control->setReadOnly(!editable);
}

bool CLangtext_Rtf::IsTextModified() const { return m_control->document()->isModified(); }

void CLangtext_Rtf::FocusEditor() { m_control->setFocus(); }

std::u16string CLangtext_Rtf::GetLongText() const {
  GXML_TextConverter* converter = m_app.LoadTextConverter();
  const std::u16string stream = m_control->toPlainText().toStdU16String();
  std::u16string inner;
  // The content decides the way back: RTF goes through the converter, while anything else, or RTF
  // without a converter, becomes span markup. Both results get the same DetailTxt wrapping.
  if (converter && IsRtf(stream)) {
    GAEB_String xml = converter->RtfToXml(GAEB_String(stream.c_str()), u"DetailTxt");
    inner = xml.GetWide() ? xml.GetWide() : u"";
  } else {
    GAEB_String span = GAEB_String(stream.c_str()).ToSpanMarkup();
    inner = span.GetWide() ? span.GetWide() : u"";
  }
  return u"<DetailTxt><Text>" + inner + u"</Text></DetailTxt>";
}
