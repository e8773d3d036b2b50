/*
 * Shows the price data of the selected sub-description on two pages and writes edits back to the
 * model. The pages ask the document for the current object whenever they need it and keep no
 * pointer to a model element. OnSetActive copies model values into member strings and from there
 * into the controls; the change and focus handlers check, format and store what is typed. OnApply
 * marks the document as modified and has the parent item's total recomputed, so prices must be in
 * the model before that step. The view creates the sheet on first use and commits it together with
 * the editor text.
 */
#include "app/ui/UnterBeschrView.h"

#include <QCheckBox>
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
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"
#include "app/ui/FormHelpers.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextViews.h"

using namespace core;

using ui::AddLabel;
using ui::PlainValue;

namespace {

std::u16string Trimmed(const std::u16string& text) { return QString::fromStdU16String(text).trimmed().toStdU16String(); }

// An absent member gives an empty text, so the form keeps a missing value apart from a value of 0.
std::u16string ShownValue(GXML_Object* member, std::u16string (*format)(std::u16string_view)) {
  return Present(member) ? format(Text(member)) : std::u16string();
}

// Writes a typed number into the member, or removes the member for an empty text.
template <class Setter>
void WriteNumberOrRemove(const std::u16string& text, GXML_Object* member, Setter set) {
  // An empty field is stored as a missing element, not as 0. Callers pass only text that has
  // already passed a number check.
  if (text.empty())
    Remove(member);
  else
    set(PlainValue(text));
}

}  // namespace

// ---- shared

GXML_SubDescr* CUnterBeschrPage::CurrentSubDescr() const {
  CAngebotsAbgabeDoc* document = GetDocument();
  // Null stands for no document or for a current object of another kind; the page methods test for
  // it before they touch the model.
  return document ? As<GXML_SubDescr>(document->GetCurrentObject()) : nullptr;
}

// Called after the unit price has been written, so that the tree label is built from the new
// state. Without a main frame or left view nothing happens.
void CUnterBeschrPage::RefreshTreeLabel() const {
  if (CMainFrame* frame = MainFrame())
    if (frame->LeftView()) frame->LeftView()->RefreshObjectItem(CurrentSubDescr());
}

// ---- basic data

CUnterBeschrGrunddaten::CUnterBeschrGrunddaten(QWidget* parent) : CUnterBeschrPage(QStringLiteral("Grunddaten"), parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("&Menge:"), this), 0, 0);
  QLineEdit* quantity = AddEdit(1057);
  quantity->setAlignment(Qt::AlignRight);
  grid->addWidget(quantity, 0, 1);
  grid->addWidget(AddEdit(1058), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Preise:"), this), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("EP"), this), 2, 0);
  QLineEdit* unitPrice = AddEdit(1114);
  unitPrice->setAlignment(Qt::AlignRight);
  grid->addWidget(unitPrice, 2, 1);
  grid->addWidget(AddLabel(this, 1009, QString()), 2, 2);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(3, 1);
  // Qt emits textChanged for setText from code as well, not only for typing, so the handlers also
  // have to cope with texts the page itself sets.
  connect(quantity, &QLineEdit::textChanged, this, [this] { OnQuantityChange(); });
  connect(unitPrice, &QLineEdit::textChanged, this, [this] { OnUnitPriceChange(); });
}

// One list serves both directions: UpdateData(true) reads the controls into the members,
// UpdateData(false) writes the members to the controls. A field missing here would be neither
// shown nor read.
void CUnterBeschrGrunddaten::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, 1058, m_unit);
  DDX_Text(dx, 1057, m_quantity);
  DDX_Text(dx, 1114, m_unitPrice);
  DDX_Text(dx, 1009, m_currency);
}

// Without a current sub-description the fields and m_modified stay as they were.
bool CUnterBeschrGrunddaten::OnSetActive() {
  if (GXML_SubDescr* sub = CurrentSubDescr()) {
    m_quantity = ShownValue(sub->Qty(), FormatQuantityText);
    m_unit = Text(sub->QU());
    SetReadOnly(1058, true);
    SetReadOnly(1057, true);
    m_unitPrice = ShownValue(sub->UP(), FormatUnitPriceText);
    m_currency = GetCurrencyText(sub->GetXmlRoot(), false);
    // With a price breakdown the unit price is the sum of the shares on the other page, so it
    // cannot be typed here.
    SetReadOnly(1114, Is(sub->UPBkdn(), u"Yes"));
    UpdateData(false);
    // Cleared only after the fields are filled, so that the filling does not count as an edit.
    m_modified = false;
  }
  return CPropertyPage::OnSetActive();
}

void CUnterBeschrGrunddaten::OnQuantityChange() {
  // The setText below fires textChanged again; the guard stops that nested call.
  if (m_guard) return;
  m_guard = true;
  UpdateData(true);
  // A rejected text is replaced by the quantity from the model, or by an empty text if the model
  // has none.
  if (!CheckNumber(1057, m_quantity))
    if (GXML_SubDescr* sub = CurrentSubDescr())
      if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(1057)))
        edit->setText(QString::fromStdU16String(
            Present(sub->Qty()) ? FormatQuantityText(FormatXmlDecimal(Number(sub->Qty()))) : std::u16string()));
  m_guard = false;
}

// Only checks while the user types. Unlike the handler of the same name on the shares page it
// writes nothing; the price is stored when the field loses the focus.
void CUnterBeschrGrunddaten::OnUnitPriceChange() {
  UpdateData(true);
  if (CurrentSubDescr()) CheckNumber(1114, m_unitPrice);
}

void CUnterBeschrGrunddaten::OnKillFocus(int id) {
  // The quantity is only trimmed and formatted for display; this page never writes it to the
  // model.
  if (id == 1057) {
    UpdateData(true);
    m_quantity = Trimmed(m_quantity);
    if (!m_quantity.empty() && IsValidNumberText(m_quantity)) m_quantity = FormatQuantityText(LocaleToPlainNumber(m_quantity));
    UpdateData(false);
  } else if (id == 1114) {
    UpdateData(true);
    GXML_SubDescr* sub = CurrentSubDescr();
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(1114));
    // A rejected text stays for correction; an untouched field writes nothing.
    if (!sub || !IsValidNumberText(m_unitPrice) || (edit && (edit->isReadOnly() || !edit->isModified()))) return;
    // The text is formatted first and the number is then parsed from the formatted text, so any
    // rounding by the format also reaches the model and the stored price matches the shown one.
    if (!IsBlank(m_unitPrice)) m_unitPrice = FormatUnitPriceText(LocaleToPlainNumber(m_unitPrice));
    if (IsBlank(m_unitPrice))
      Remove(sub->UP());
    else
      CORE_SET_NUMBER(sub, UP, PlainValue(m_unitPrice));
    RefreshTreeLabel();
    UpdateData(false);
    // With Qt's modified flag cleared, leaving the field again without typing skips the write
    // above.
    edit->setModified(false);
  }
}

bool CUnterBeschrGrunddaten::OnApply() {
  CAngebotsAbgabeDoc* document = GetDocument();
  if (m_modified && document) {
    document->MarkModified(true);
    UpdateData(true);
    // No price is written here: the total is computed from what OnKillFocus has stored. A parent
    // that is not an item is left alone.
    if (GXML_SubDescr* sub = CurrentSubDescr())
      if (auto* item = As<GXML_Item>(Parent(sub))) CalcItemTotal(item);
  }
  return CPropertyPage::OnApply();
}

// ---- unit-price shares

CUnterBeschrEPAnteile::CUnterBeschrEPAnteile(QWidget* parent) : CUnterBeschrPage(QStringLiteral("EP-Anteile"), parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("EP-Anteile:"), this), 0, 0);
  for (int k = 0; k < 6; ++k) {
    // Two blocks of three columns, each with a label row above a field row. For k = 4 the label
    // lands in row 1 + 1 * 2 = 3, column 1 + 1 = 2, and the field below it in row 4.
    const int row = 1 + (k / 3) * 2, column = 1 + k % 3;
    grid->addWidget(AddLabel(this, 1120 + k, QStringLiteral("EP-Anteil %1").arg(k + 1)), row, column);
    // The field ids are not consecutive, so they come from kShareIds; the label ids simply run
    // from 1120 to 1125.
    QLineEdit* share = AddEdit(kShareIds[k]);
    share->setAlignment(Qt::AlignRight);
    grid->addWidget(share, row + 1, column);
    connect(share, &QLineEdit::textChanged, this, [this] { OnShareChange(); });
  }
  grid->addWidget(new QLabel(QStringLiteral("Preise: EP"), this), 5, 0);
  QLineEdit* unitPrice = AddEdit(1114);
  unitPrice->setAlignment(Qt::AlignRight);
  grid->addWidget(unitPrice, 5, 1);
  connect(unitPrice, &QLineEdit::textChanged, this, [this] { OnUnitPriceChange(); });
  auto* split = new QCheckBox(QStringLiteral("EP aufteilen"), this);
  split->setObjectName(QStringLiteral("1204"));
  split->setEnabled(false);
  grid->addWidget(split, 5, 2);
  connect(split, &QCheckBox::clicked, this, [this] { UpdateData(true); });
  grid->setRowStretch(6, 1);
}

void CUnterBeschrEPAnteile::DoDataExchange(CDataExchange& dx) {
  for (int k = 0; k < 6; ++k) {
    DDX_Text(dx, kShareIds[k], m_shares[k]);
    DDX_Text(dx, 1120 + k, m_labels[k]);
  }
  DDX_Text(dx, 1114, m_unitPrice);
  DDX_Check(dx, 1204, m_split);
}

bool CUnterBeschrEPAnteile::OnSetActive() {
  CAngebotsAbgabeDoc* document = GetDocument();
  // Unlike the basic-data page, this page refuses activation without a document.
  if (!document) return false;
  if (GXML_SubDescr* sub = CurrentSubDescr()) {
    for (int id : kShareIds) SetReadOnly(id, false);
    for (int k = 0; k < 6; ++k) m_shares[k] = ShownValue(PriceShare(sub, k + 1), FormatUnitPriceText);
    m_unitPrice = ShownValue(sub->UP(), FormatUnitPriceText);
    int count = 0;
    if (GXML_BoQInfo* info = FirstBoQInfo(sub)) {
      GXML_Object* labels[] = {info->LblUPComp1(), info->LblUPComp2(), info->LblUPComp3(),
                               info->LblUPComp4(), info->LblUPComp5(), info->LblUPComp6()};
      for (int k = 0; k < 6; ++k) m_labels[k] = Text(labels[k]);
      if (Is(sub->UPBkdn(), u"Yes") && Present(info->NoUPComps())) count = IntegerOf(info->NoUPComps());
    }
    // The first count shares are open and the rest locked. With a breakdown of 3 components,
    // shares 1 to 3 can be edited, 4 to 6 and the unit price cannot. Without a breakdown count
    // stays 0, so the six shares are locked and the unit price is open.
    for (int k = 1; k <= 6; ++k) SetReadOnly(kShareIds[k - 1], k > count);
    SetReadOnly(1114, count > 0);
    m_split = Is(sub->UPBkdn(), u"Yes");
    // The box can be clicked only if the element is both editable and new in the alternative bid.
    if (QWidget* box = GetDlgItem(1204)) box->setEnabled(IsAlterBidEditable(sub) && IsAlterBidNew(sub));
    UpdateData(false);
  }
  // Filling the fields can fire the change handlers, and OnUnitPriceChange sets this flag; both
  // flags are therefore reset after UpdateData(false).
  m_unitPriceChanged = false;
  m_modified = false;
  return CPropertyPage::OnSetActive();
}

// Reads the six fields directly, because the sum needs them all whichever one changed. The first
// rejected text ends the method and leaves the unit price as it was.
void CUnterBeschrEPAnteile::OnShareChange() {
  std::array<std::u16string, 6> texts;
  for (int k = 0; k < 6; ++k) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kShareIds[k]))) texts[k] = edit->text().left(255).toStdU16String();
    if (!CheckNumber(kShareIds[k], texts[k])) return;
  }
  // Six empty shares clear the unit price instead of setting it to 0. Shares of 10 and 2.5 with
  // four empty fields give 12.5.
  bool allEmpty = true;
  double sum = 0;
  for (const std::u16string& text : texts) {
    allEmpty = allEmpty && text.empty();
    if (!text.empty()) sum += PlainValue(text);
  }
  // The unit price follows the shares; its own change handler writes it into the model.
  if (auto* unitPrice = qobject_cast<QLineEdit*>(GetDlgItem(1114)))
    unitPrice->setText(allEmpty ? QString() : QString::fromStdU16String(FormatUnitPriceText(FormatXmlDecimal(sum))));
}

// Reached by typing and by the setText in OnShareChange. The changed flag is set before the check,
// so a rejected text counts as a change too, but the model and the tree label keep their state.
void CUnterBeschrEPAnteile::OnUnitPriceChange() {
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(1114));
  const std::u16string text = edit ? edit->text().left(511).toStdU16String() : std::u16string();
  m_unitPriceChanged = true;
  if (!CheckNumber(1114, text)) return;
  GXML_SubDescr* sub = CurrentSubDescr();
  if (!sub) return;
  WriteNumberOrRemove(text, sub->UP(), [sub](double value) { CORE_SET_NUMBER(sub, UP, value); });
  RefreshTreeLabel();
}

void CUnterBeschrEPAnteile::OnKillFocus(int id) {
  if (id == 1114) {
    // The change handler works on a local copy of the text, so m_unitPrice has to be read from the
    // field here.
    UpdateData(true);
    GXML_SubDescr* sub = CurrentSubDescr();
    // Merely passing through the field must not rewrite the price, hence the test for a change
    // since activation.
    if (!sub || !m_unitPriceChanged || !IsValidNumberText(m_unitPrice)) return;
    if (m_unitPrice.empty()) {
      Remove(sub->UP());
    } else {
      CORE_SET_NUMBER(sub, UP, PlainValue(m_unitPrice));
      // Formats the number read back from the model, so the field shows what was stored.
      m_unitPrice = FormatUnitPriceText(FormatXmlDecimal(Number(sub->UP())));
    }
    RefreshTreeLabel();
    UpdateData(false);
    return;
  }
  // Finds the share that belongs to the control id and only tidies its text; the model gets the
  // share in OnApply.
  for (int k = 0; k < 6; ++k) {
    if (kShareIds[k] != id) continue;
    UpdateData(true);
    m_shares[k] = Trimmed(m_shares[k]);
    if (!m_shares[k].empty() && IsValidNumberText(m_shares[k]))
      m_shares[k] = FormatUnitPriceText(LocaleToPlainNumber(m_shares[k]));
    UpdateData(false);
  }
}

bool CUnterBeschrEPAnteile::OnApply() {
  CAngebotsAbgabeDoc* document = GetDocument();
  if (m_modified && document) {
    document->MarkModified(true);
    if (GXML_SubDescr* sub = CurrentSubDescr()) {
      // An empty share removes an existing element. EnsurePriceShare runs only for a text with a
      // number, so empty fields do not ask for new elements.
      UpdateData(true);
      // A text the number check rejected is not written: the model keeps its value.
      for (int k = 0; k < 6; ++k)
        if (IsValidNumberText(m_shares[k]))
          WriteNumberOrRemove(m_shares[k], PriceShare(sub, k + 1),
                        [sub, k](double value) { EnsurePriceShare(sub, k + 1)->SetDouble(value); });
      if (IsValidNumberText(m_unitPrice))
        WriteNumberOrRemove(m_unitPrice, sub->UP(), [sub](double value) { CORE_SET_NUMBER(sub, UP, value); });
      if (m_unitPriceChanged) RefreshTreeLabel();
      // Comes after the shares and the unit price are written, so that the item total uses the new
      // values.
      if (auto* item = As<GXML_Item>(Parent(sub))) CalcItemTotal(item);
    }
  }
  return CPropertyPage::OnApply();
}

// ---- sheet

CUnterBeschrPropertySheet::CUnterBeschrPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPropertySheet(document, parent) {
  // The pages are members and are destroyed before the base class of the sheet. They thus leave
  // their Qt parent in time and are not deleted a second time as its children.
  AddPage(&m_grunddaten);
  AddPage(&m_anteile);
}

bool CUnterBeschrPropertySheet::Refresh() {
  auto* sub = Document() ? As<GXML_SubDescr>(Document()->GetCurrentObject()) : nullptr;
  if (!sub) return true;
  // Both pages are loaded before one is made active. Leaving a page through OnKillActive applies
  // it, and with m_modified cleared that cannot write texts of the previous element into the new
  // one.
  m_anteile.OnSetActive();
  m_grunddaten.OnSetActive();
  // An element with a price breakdown opens on the page where its price can be edited.
  if (Is(sub->UPBkdn(), u"Yes"))
    SetActivePage(&m_anteile);
  else
    SetActivePage(&m_grunddaten);
  if (CPropertyPage* page = GetActivePage()) page->setFocus();
  return true;
}

// ---- view

CUnterBeschrView::CUnterBeschrView(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CSheetHostView(document, QStringLiteral("UnterBeschr"), QStringLiteral("Nr."), 1145, parent) {}

CUnterBeschrView::~CUnterBeschrView() = default;

void CUnterBeschrView::Refresh() {
  std::u16string longText;
  GXML_Object* element = CurrentElement();
  if (auto* sub = As<GXML_SubDescr>(element)) {
    m_number = Present(sub->SubDNo()) ? FormatIntText(IntegerOf(sub->SubDNo())) : std::u16string();
    m_shortText = GetDisplayShortText(sub, GetOutlineText(sub));
    longText = GetDetailTextXml(sub);
  }
  // The sheet is created on the first call and reused for later elements; m_sheet owns it, while
  // the placeholder is its Qt parent.
  if (!m_sheet) {
    m_sheet = std::make_unique<CUnterBeschrPropertySheet>(m_document, m_placeholder);
    HostSheet(m_sheet.get());
  }
  m_sheet->Refresh();
  TheApp().SetLongText(element, longText, false);
  ShowTexts();
  m_sheet->setFocus();
}

// Applying the active page is enough, since a page that is left has already applied itself in
// OnKillActive.
void CUnterBeschrView::CommitEdits() {
  if (m_sheet)
    if (CPropertyPage* page = m_sheet->GetActivePage()) page->OnApply();
  CommitEditorText(GXML_SubDescr::kTypeId);
}

void CUnterBeschrView::FocusInput() {
  if (m_sheet) m_sheet->Grunddaten().GotoDlgCtrl(1057);
}
