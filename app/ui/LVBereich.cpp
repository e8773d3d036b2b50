/*
 * Shows the bill-of-quantities category that is the document's current element and writes the
 * bidder's entries back into it. Refresh recalculates the totals, copies them into text members
 * and pushes these to the controls. The change handlers then work on the form's texts and not on
 * the model, and m_inChange stops one handler from setting off another. CommitEdits goes the other
 * way, from the controls through the members into Totals, and must run while the edited category
 * is still the current one. Label and alternative-bid status do not wait for a later commit:
 * leaving the label or picking a status writes it at once.
 */
#include "app/ui/LVBereich.h"
#include "app/ui/QtText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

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
#include "app/ui/OZEntry.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/xml/GXML_Classes.h"

using namespace core;

namespace {

enum BereichControl {
  kOZ = 1001,
  kKind = 1038,
  kCurrencyTotal = 1131,
  kCurrencyAmount = 1128,
  kCurrencyAfter = 1132,
  kCurrencyLumpSum = 1134,
  kStatus = 1195,
  kStatusLabel = 1196,
};

// The selections of the status list and the values they stand for.
constexpr const char16_t* kStatusValues[] = {u"Identical", u"N/A", u"Modified"};

// Null when the current element is something other than a category. The methods look the category
// up anew on each call and keep no pointer, so they follow the document's selection.
GXML_BoQCtgy* CurrentCategory(CAngebotsAbgabeDoc& document) { return As<GXML_BoQCtgy>(document.GetCurrentObject()); }

// A group or serial number as "%d"; empty when missing, empty or negative.
std::u16string NumberPart(GXML_Object* member) {
  if (!Present(member)) return {};
  const int value = IntegerOf(member);
  return value < 0 ? std::u16string() : FormatIntText(value);
}

// Writes the number of a text into the member, which is created when missing.
template <class Member>
void SetNumber(Member* member, const std::u16string& text) {
  member->SetDouble(GAEB_ToDouble(LocaleToPlainNumber(text).c_str()));
}

}  // namespace

CLVBereich::CLVBereich(CAngebotsAbgabeDoc& document, QWidget* parent)
    : CSummaryForm(document, parent), m_status(new QComboBox(this)), m_statusLabel(new QLabel(this)) {
  setObjectName(QStringLiteral("CLVBereich"));
  auto* grid = new QGridLayout(this);
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

  // A click into the OZ of a category added in the alternative bid opens the OZ entry.
  QLineEdit* oz = BindLineEdit(kOZ, m_oz, false, new COZEdit(this));
  oz->setReadOnly(true);
  QPlainTextEdit* lbl = BindTextEdit(kLabel, m_label);
  lbl->setReadOnly(true);
  lbl->setMaximumHeight(60);
  QPlainTextEdit* kind = BindTextEdit(kKind, m_kind);
  kind->setReadOnly(true);
  kind->setMaximumHeight(76);
  QLineEdit* total = BindLineEdit(kTotal, m_total, true);
  total->setReadOnly(true);
  QLabel* currencyTotal = BindStatic(kCurrencyTotal, m_currency);
  QLineEdit* percent = BindLineEdit(kPercent, m_percent, true);
  QLineEdit* amount = BindLineEdit(kAmount, m_amount, true);
  QLabel* currencyAmount = BindStatic(kCurrencyAmount, m_currency);
  QLineEdit* after = BindLineEdit(kAfter, m_after, true);
  after->setReadOnly(true);
  QLabel* currencyAfter = BindStatic(kCurrencyAfter, m_currency);
  QLineEdit* lumpSum = BindLineEdit(kLumpSum, m_lumpSum, true);
  QLabel* currencyLumpSum = BindStatic(kCurrencyLumpSum, m_currency);
  AddControl(kStatus, m_status);
  AddControl(kStatusLabel, m_statusLabel);
  m_statusLabel->setText(QStringLiteral("Nebenangebotsstatus:"));

  grid->addWidget(label("OZ"), 0, 0);
  grid->addWidget(oz, 0, 1);
  grid->addWidget(lbl, 1, 0, 1, 6);
  grid->addWidget(label("Bereichsart"), 2, 0, Qt::AlignTop);
  grid->addWidget(kind, 2, 1, 1, 5);
  grid->addWidget(label("Summe:"), 3, 0);
  grid->addWidget(total, 3, 1);
  grid->addWidget(currencyTotal, 3, 2);
  grid->addWidget(label("Nachlass:"), 4, 0);
  auto* discount = new QHBoxLayout;
  discount->addWidget(percent);
  discount->addWidget(label("%"));
  discount->addStretch();
  grid->addLayout(discount, 4, 1);
  grid->addWidget(amount, 4, 3);
  grid->addWidget(currencyAmount, 4, 4);
  grid->addWidget(label("Summe nach Nachlass:"), 5, 0);
  grid->addWidget(after, 5, 1);
  grid->addWidget(currencyAfter, 5, 2);
  grid->addWidget(label("Pauschalsumme:"), 6, 0);
  grid->addWidget(lumpSum, 6, 1);
  grid->addWidget(currencyLumpSum, 6, 2);
  grid->addWidget(m_statusLabel, 7, 0);
  grid->addWidget(m_status, 7, 1, Qt::AlignLeft);
  for (QLineEdit* figure : {total, percent, amount, after, lumpSum}) figure->setFixedWidth(150);
  // The loop above gives the percentage field 150 as well; the later call wins.
  percent->setFixedWidth(100);
  oz->setFixedWidth(150);
  m_status->setMinimumWidth(150);
  // Currency texts come with the first refresh.
  grid->setColumnMinimumWidth(2, 40);
  grid->setColumnMinimumWidth(4, 40);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(8, 1);

  OnChange(kAmount, [this] { OnChangeDiscountAmount(); });
  OnChange(kPercent, [this] { OnChangeDiscountPercent(); });
  OnChange(kLumpSum, [this] { OnChangeLumpSum(); });
  OnFocusLost(kAmount, [this] { OnKillFocusDiscountAmount(); });
  OnFocusLost(kLumpSum, [this] { OnKillFocusLumpSum(); });
  OnFocusLost(kLabel, [this] { OnKillFocusLabel(); });
  // Only a choice of the user, never a selection the program makes.
  connect(m_status, &QComboBox::activated, this, [this] { OnSelChangeAlterBidStatus(); });
}

// The order of steps matters: the totals are recalculated before they are read, the members reach
// the controls before the change handlers run, and m_dirty is cleared last so that filling the
// form does not count as an edit. Edits not committed by then are overwritten from the model.
void CLVBereich::Refresh() {
  GXML_BoQCtgy* category = CurrentCategory(m_document);
  std::u16string longText;
  if (category) {
    const bool editable = IsAlterBidEditable(category);
    SetReadOnly(kOZ, !editable);
    SetReadOnly(kLabel, !editable);
    // Opened first, since an earlier category may have left the field locked; the branch for
    // uncounted categories below locks it again.
    SetReadOnly(kLumpSum, false);
    m_oz = FormatOZ(category);
    m_label = category->LblTx() ? std::u16string(category->LblTx()->GetPlainText(0).GetWide()) : u"";
    m_shownLabel = m_label;
    longText = GetDetailTextXml(category);

    bool found = false;
    RecalcCategoryTotals(category, found);
    m_counted = IsInCountedCategories(category) != 0;
    // Totals may be created here just to be read. If it is still empty at the end of this block it
    // is removed again, so that a mere display leaves no empty element behind.
    GXML_Totals* totals = CORE_ENSURE(category, Totals);
    if (m_counted) {
      m_total = AmountOf(totals->Total());
      m_after = AmountOf(totals->TotAfterDisc());
      m_lumpSum = AmountOf(totals->TotalLSUM());
    } else {
      // From here on m_total holds words instead of a number, which is why the discount handlers
      // ask m_counted before they calculate with it.
      m_total = LoadResString(21575, u"Nur Einh.-Preise");
      m_after.clear();
      m_lumpSum.clear();
      SetReadOnly(kLumpSum, true);
    }
    m_currency = GetCurrencyText(category->GetXmlRoot(), false);

    // A zero discount is no discount; the amount wins over the percentage.
    auto take = [](GXML_Object* shown, GXML_Object* other, std::u16string& text, std::u16string& otherText) {
      if (Number(shown) != 0) {
        text = FormatAmountText(FormatXmlDecimal(Number(shown)));
      } else {
        text.clear();
        shown->Reset();
      }
      otherText.clear();
      if (other) other->Reset();
    };
    // With an amount of 50 beside a percentage of 5, the 50 is shown, the percentage text is
    // emptied and its element reset, so that form and model agree on a single discount.
    if (Present(totals->DiscountAmt())) {
      take(totals->DiscountAmt(), totals->DiscountPcnt(), m_amount, m_percent);
    } else if (Present(totals->DiscountPcnt())) {
      take(totals->DiscountPcnt(), totals->DiscountAmt(), m_percent, m_amount);
    } else {
      m_amount.clear();
      m_percent.clear();
      if (totals->DiscountAmt()) totals->DiscountAmt()->Reset();
      if (totals->DiscountPcnt()) totals->DiscountPcnt()->Reset();
    }

    // The handlers called next read the discount from the controls, so the members have to be
    // pushed there first.
    UpdateData(false);
    if (Present(totals->DiscountPcnt()))
      OnChangeDiscountPercent();
    else if (Present(totals->DiscountAmt()))
      OnChangeDiscountAmount();
    else
      OnChangeLumpSum();
    if (ChildCount(totals) == 0) Remove(totals);

    m_kind = KindText(category);
    FillStatusList(category);
  }
  UpdateData(false);
  TheApp().SetLongText(category, longText, false);
  m_dirty = false;
}

// With the German texts, an alternative of group 2 and serial number 1 whose Accepted is AltAccept
// gives an empty first line, then "1. Wahlausführung zu Grundausführung 2", then "Beauftragt".
std::u16string CLVBereich::KindText(GXML_Object* node) const {
  auto* category = static_cast<GXML_BoQCtgy*>(node);
  // The first part is "Normalbereich" or nothing; every further part begins on a new line, so an
  // accepted category's text begins with a line break.
  std::u16string text = Present(category->Accepted()) ? u"" : LoadResString(21577, u"Normalbereich");
  auto part = [&text](const std::u16string& piece) { text += u"\r\n" + piece; };
  const std::u16string group = NumberPart(category->ALNBGroupNo());
  auto withGroup = [&group](const std::u16string& piece) { return group.empty() ? piece : piece + u" " + group; };
  if (IsBaseCategory(category)) {
    part(withGroup(LoadResString(21578, u"Grundausführung")));
  } else if (IsAlternativeCategory(category)) {
    const std::u16string serial = NumberPart(category->ALNBSerNo());
    part((serial.empty() ? u"" : serial + u". ") + withGroup(LoadResString(21579, u"Wahlausführung zu Grundausführung")));
  }
  if (Is(category->Accepted(), u"AltAccept")) part(LoadResString(21580, u"Beauftragt"));
  if (Is(category->Accepted(), u"BasReject")) part(LoadResString(21581, u"Zurückgestellt"));
  if (Is(category->NotApplBoQ(), u"Yes")) part(LoadResString(21582, u"Bereich entfällt"));
  for (GXML_Object* next = category->CtlgAssign(); next; next = next->NextSibling()) {
    auto* assign = static_cast<GXML_CtlgAssign*>(next);
    const std::u16string name = FindCatalogName(assign, Text(assign->CtlgID()));
    const std::u16string shownName = GAEB_PlainTextLine(name.c_str());
    part(LoadResString(21583, u"Zuordnung") + u": " + shownName + u" " + GAEB_PlainTextLine(Text(assign->CtlgCode())));
  }
  return text;
}

void CLVBereich::FillStatusList(GXML_Object* node) {
  auto* category = static_cast<GXML_BoQCtgy*>(node);
  m_statusLabel->show();
  m_showStatus = TheApp().alterBidPermitted;
  if (!m_showStatus) {
    m_status->hide();
    m_statusLabel->hide();
    return;
  }
  m_status->show();
  m_status->clear();
  if (Is(category->AlterBidStatus(), u"New")) {
    // Shown, never written back.
    m_status->addItem(Q(LoadResString(21770, u"Neu")));
    m_status->setCurrentIndex(0);
    // Index 0 of this one-entry list would be committed as "Identical". With the flag taken back,
    // CommitEdits leaves the status alone and "New" survives.
    m_showStatus = false;
    return;
  }
  // The entries must stay in the order of kStatusValues, since the index alone links the two:
  // entry 2, "Geändert", is stored as "Modified".
  m_status->addItem(Q(LoadResString(21767, u"Gleich")));
  m_status->addItem(Q(LoadResString(21768, u"Entfällt")));
  m_status->addItem(Q(LoadResString(21769, u"Geändert")));
  // A missing or unknown status is shown as entry 0, and the next commit then stores "Identical"
  // for it.
  int selection = 0;
  for (int i = 0; i < 3; ++i)
    if (Is(category->AlterBidStatus(), kStatusValues[i])) selection = i;
  m_status->setCurrentIndex(selection);
}

// The handlers pass the difference unrounded and it is rounded to two decimals here: 333.33 less
// 2.5 percent is 324.99675 and becomes 325.00. The control is set along with the member because
// CommitEdits reads the controls.
void CLVBereich::ShowTotalAfterDiscount(const std::u16string& discountText, double after) {
  if (IsBlank(m_total) && IsBlank(discountText))
    m_after.clear();
  else
    m_after = FormatAmountText(FormatXmlDecimal(RoundValue(after, 2)));
  SetControlText(kAfter, m_after);
}

// Emptying the percentage changes a field that has a handler of its own. With m_inChange set that
// handler returns at once; otherwise it would empty the amount being typed.
void CLVBereich::OnChangeDiscountAmount() {
  if (m_inChange) return;
  m_inChange = true;
  const std::u16string amount = CheckedNumberText(kAmount);
  SetControlText(kPercent, u"");
  if (m_counted) ShowTotalAfterDiscount(amount, NumberOf(m_total) - NumberOf(amount));
  m_inChange = false;
}

void CLVBereich::OnChangeDiscountPercent() {
  if (m_inChange) return;
  m_inChange = true;
  const std::u16string percent = CheckedNumberText(kPercent, true);
  SetControlText(kAmount, u"");
  if (m_counted) {
    const double total = NumberOf(m_total);
    ShowTotalAfterDiscount(percent, total - total * NumberOf(percent) * 0.01);
  }
  m_inChange = false;
}

// The lump sum enters no other figure of this form, so only its own text is tidied: a lone blank
// becomes empty, any other text goes through the number check.
void CLVBereich::OnChangeLumpSum() {
  if (m_inChange) return;
  m_inChange = true;
  const std::u16string text = ControlText(kLumpSum);
  if (text.empty() || text == u" ")
    SetControlText(kLumpSum, u"");
  else
    CheckedNumberText(kLumpSum);
  m_inChange = false;
}

// An empty text stays empty and does not become a zero, because CommitEdits takes a blank field as
// the order to remove the value from the model.
void CLVBereich::ReformatAmount(std::u16string& member) {
  UpdateData(true);
  if (!member.empty()) member = FormatAmountText(LocaleToPlainNumber(member));
  UpdateData(false);
}

void CLVBereich::OnKillFocusDiscountAmount() { ReformatAmount(m_amount); }

void CLVBereich::OnKillFocusLumpSum() { ReformatAmount(m_lumpSum); }

void CLVBereich::OnKillFocusLabel() {
  UpdateData(true);
  GXML_BoQCtgy* category = CurrentCategory(m_document);
  // Only a label the bidder changed is written: a label with formatting that the field cannot
  // show would otherwise lose it by a mere visit of the field.
  if (!category || m_label == m_shownLabel) return;
  auto* field = qobject_cast<QPlainTextEdit*>(Control(kLabel));
  if (field && field->isReadOnly()) return;
  GXML_Object* label = CORE_ENSURE(category, LblTx);
  label->Reset();
  label->ParseInnerXml(GAEB_String(m_label.c_str()).ToSpanMarkup());
  // The written text becomes the new reference, so leaving the field again without typing writes
  // nothing.
  m_shownLabel = m_label;
  if (CMainFrame* frame = MainFrame())
    if (CLeftView* tree = frame->LeftView()) tree->RefreshObjectItem(category);
  TheApp().SetLongText(category, GetDetailTextXml(category), false);
}

void CLVBereich::OnSelChangeAlterBidStatus() {
  UpdateData(true);
  // Entry 1, "Entfällt", needs permission; when that is refused, entry 0 is selected and committed
  // in its place. setCurrentIndex does not emit activated, so this method is not called again.
  if (m_status->currentIndex() == 1 && !QueryAlterBidPermission(true)) m_status->setCurrentIndex(0);
  m_dirty = true;
  CommitEdits();
  // RecalcAllTotals works on the model and Refresh reloads the form from it, so the choice has to
  // be committed before either of them runs.
  if (GXML_Object* current = m_document.GetCurrentObject()) RecalcAllTotals(current->GetXmlRoot());
  Refresh();
}

void CLVBereich::CommitEdits() {
  if (!m_dirty) return;
  m_document.MarkModified(true);
  GXML_BoQCtgy* category = CurrentCategory(m_document);
  if (!category) return;
  // The members can lag behind the controls: typing an amount empties the percentage field but not
  // m_percent. Without this read the old percentage would win below and the new amount would be
  // dropped.
  UpdateData(true);
  GXML_Totals* totals = CORE_ENSURE(category, Totals);
  // The percentage is asked first, and whichever discount is written, the element of the other
  // goes. A discount of 0 is removed too, so 0 and a blank field leave the same model.
  if (!IsBlank(m_percent)) {
    SetNumber(CORE_ENSURE(totals, DiscountPcnt), m_percent);
    if (Number(totals->DiscountPcnt()) == 0) Remove(totals->DiscountPcnt());
    Remove(totals->DiscountAmt());
  } else {
    if (!IsBlank(m_amount)) {
      SetNumber(CORE_ENSURE(totals, DiscountAmt), m_amount);
      if (Number(totals->DiscountAmt()) == 0) Remove(totals->DiscountAmt());
    } else {
      Remove(totals->DiscountAmt());
    }
    Remove(totals->DiscountPcnt());
  }
  if (m_counted) {
    if (IsBlank(m_after))
      Remove(totals->TotAfterDisc());
    else
      SetNumber(CORE_ENSURE(totals, TotAfterDisc), m_after);
    if (IsBlank(m_lumpSum))
      Remove(totals->TotalLSUM());
    else
      SetNumber(CORE_ENSURE(totals, TotalLSUM), m_lumpSum);
  } else {
    // A category outside the counted ones keeps at most its discount; figures stored while it was
    // still counted are dropped here.
    Remove(totals->Total());
    Remove(totals->TotalGross());
    Remove(totals->TotAfterDisc());
    Remove(totals->TotalLSUM());
  }
  if (ChildCount(totals) == 0) Remove(totals);
  if (m_showStatus) {
    const int selection = m_status->currentIndex();
    CORE_ENSURE(category, AlterBidStatus)->SetText(selection >= 0 && selection < 3 ? kStatusValues[selection] : u"New");
  }
}
