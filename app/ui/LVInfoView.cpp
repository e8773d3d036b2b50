/*
 * Shows the head data and totals of a whole bill of quantities and writes the bidder's discount,
 * lump sum, VAT and time unit back. Changes run down a chain: a discount or lump sum leads to the
 * total after discount, and OnChangeVat then forms the gross total from the texts in the controls.
 * m_inChange keeps the handlers from starting one another. Edits reach the model in CommitEdits,
 * but a lump sum is also written there on each change. CurrentBoQInfo sets m_boq, so Refresh and
 * CommitEdits call it before they use the bill.
 */
#include "app/ui/LVInfoView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"
#include "app/ui/FormHelpers.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/xml/GXML_Classes.h"

using namespace core;

namespace {

enum InfoControl {
  kName = 1052,
  kDate = 1033,
  kTimeUnit = 1067,
  kVat = 1077,
  kGross = 1083,
};
// The share labels' controls: the fifth and sixth share lie in this order.
constexpr int kShareControls[6] = {1061, 1062, 1063, 1064, 1066, 1065};
// The order does not follow the rows of the form: index 0 stands beside the discount amount, 1
// beside the total, 2 beside the total after discount, 3 beside the lump sum and 4 beside the
// gross total.
constexpr int kCurrencyControls[5] = {1128, 1131, 1132, 1134, 1135};

// The words shown to the user, kept apart from the fixed words "Stunden" and "Minuten" that
// LblTime stores. TimeUnitOf leads from the stored word to the shown one, CommitEdits back.
std::u16string Hours() { return LoadResString(21735, u"Stunden"); }
std::u16string Minutes() { return LoadResString(21737, u"Minuten"); }

bool SameText(const std::u16string& a, const std::u16string& b) { return GAEB_StrEqualNoCase(a.c_str(), b.c_str()); }

// The time unit a LblTime stands for: "Stunden", "Minuten" or empty.
std::u16string TimeUnitOf(GXML_Object* lblTime) {
  if (Is(lblTime, u"Stunden")) return Hours();
  if (Is(lblTime, u"Minuten")) return Minutes();
  return {};
}

// A blank text removes the member, any other text is written as a number.
template <class Owner, class Member>
void WriteOrRemove(Owner* owner, Member* (Owner::*add)(), Member* present, const std::u16string& text) {
  if (IsBlank(text)) {
    Remove(present);
    return;
  }
  // The add method is called only when the element is missing, so an existing one is changed in
  // place and not doubled.
  Member* value = present ? present : (owner->*add)();
  value->SetDouble(GAEB_ToDouble(LocaleToPlainNumber(text).c_str()));
}

}  // namespace

LVInfoView::LVInfoView(CAngebotsAbgabeDoc& document, QWidget* parent) : CSummaryForm(document, parent) {
  setObjectName(QStringLiteral("LVInfoView"));
  // Bound in the order of data exchange, so that the change handlers of a refresh run in it.
  QLineEdit* label = BindLineEdit(kLabel, m_label, false);
  QLineEdit* shares[6];
  for (int k = 0; k < 6; ++k) shares[k] = BindLineEdit(kShareControls[k], m_shareLabels[k], false);
  QLineEdit* date = BindLineEdit(kDate, m_date, false);
  QLineEdit* name = BindLineEdit(kName, m_name, false);
  QLineEdit* timeUnit = BindLineEdit(kTimeUnit, m_timeUnit, false);
  QLineEdit* total = BindLineEdit(kTotal, m_total, true);
  QLineEdit* gross = BindLineEdit(kGross, m_gross, true);
  QLineEdit* vat = BindLineEdit(kVat, m_vat, true);
  QLineEdit* amount = BindLineEdit(kAmount, m_amount, true);
  QLineEdit* percent = BindLineEdit(kPercent, m_percent, true);
  QLineEdit* lumpSum = BindLineEdit(kLumpSum, m_lumpSum, true);
  QLabel* currency[5];
  for (int k = 0; k < 5; ++k) currency[k] = BindStatic(kCurrencyControls[k], m_currency);
  QLineEdit* after = BindLineEdit(kAfter, m_after, true);
  for (QLineEdit* readOnly : {label, date, name, total, gross, after}) readOnly->setReadOnly(true);
  for (QLineEdit* share : shares) share->setReadOnly(true);

  auto text = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
  auto* grid = new QGridLayout(this);
  auto* heading = text("Informationen zum Leistungsverzeichnis");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  grid->addWidget(heading, 0, 0, 1, 7);
  grid->addWidget(text("Name"), 1, 0);
  grid->addWidget(name, 1, 1, 1, 2);
  grid->addWidget(text("Erstellungsdatum"), 1, 3);
  grid->addWidget(date, 1, 4, 1, 3);
  grid->addWidget(text("Bezeichnung"), 2, 0);
  grid->addWidget(label, 2, 1, 1, 6);
  grid->addWidget(text("Bezeichnung"), 3, 1);
  for (int k = 0; k < 6; ++k) {
    // Shares 1 to 3 fill rows 4 to 6 on the left, shares 4 to 6 the same rows on the right: k = 4
    // gives row 5, column 3 and the label "5. Einheitspreisanteil".
    const int row = 4 + k % 3;
    const int column = k < 3 ? 0 : 3;
    grid->addWidget(new QLabel(QStringLiteral("%1. Einheitspreisanteil").arg(k + 1), this), row, column);
    grid->addWidget(shares[k], row, column + 1, 1, k < 3 ? 2 : 3);
  }
  grid->addWidget(text("Bezeichnung Zeiteinheit"), 7, 0);
  grid->addWidget(timeUnit, 7, 1, Qt::AlignLeft);

  grid->addWidget(text("Summe"), 8, 0);
  grid->addWidget(total, 8, 1);
  grid->addWidget(currency[1], 8, 2);
  grid->addWidget(text("Nachlass:"), 9, 0);
  auto* discount = new QHBoxLayout;
  discount->addWidget(percent);
  discount->addWidget(text("%"));
  discount->addStretch();
  grid->addLayout(discount, 9, 1);
  grid->addWidget(text("Absolut:"), 9, 3, Qt::AlignRight);
  grid->addWidget(amount, 9, 4);
  grid->addWidget(currency[0], 9, 5);
  auto* afterLabel = text("Gesamtbetrag nach\nNachlass");
  afterLabel->setObjectName(QStringLiteral("1088"));
  grid->addWidget(afterLabel, 10, 0);
  grid->addWidget(after, 10, 1);
  grid->addWidget(currency[2], 10, 2);
  grid->addWidget(text("Pauschalsumme:"), 11, 0);
  grid->addWidget(lumpSum, 11, 1);
  grid->addWidget(currency[3], 11, 2);
  grid->addWidget(text("Mehrwertsteuer"), 12, 0);
  auto* vatRow = new QHBoxLayout;
  vatRow->addWidget(vat);
  vatRow->addWidget(text("%"));
  vatRow->addStretch();
  grid->addLayout(vatRow, 12, 1);
  grid->addWidget(text("Summe Brutto"), 13, 0);
  grid->addWidget(gross, 13, 1);
  grid->addWidget(currency[4], 13, 2);
  for (QLineEdit* figure : {total, amount, after, lumpSum, gross}) figure->setFixedWidth(150);
  for (QLineEdit* percentage : {percent, vat}) percentage->setFixedWidth(100);
  timeUnit->setFixedWidth(150);
  // Currency texts come with the first refresh.
  grid->setColumnMinimumWidth(2, 40);
  grid->setColumnMinimumWidth(5, 40);
  grid->setColumnStretch(6, 1);
  // Items whose total cannot be formed are out of the sum: said here, never left out silently.
  m_withoutTotal = new QLabel(this);
  m_withoutTotal->setObjectName(QStringLiteral("withoutTotal"));
  m_withoutTotal->setStyleSheet(QStringLiteral("color: #b00000"));
  m_withoutTotal->setWordWrap(true);
  m_withoutTotal->hide();
  grid->addWidget(m_withoutTotal, 14, 0, 1, 6);
  grid->setRowStretch(15, 1);

  OnChange(kVat, [this] { OnChangeVat(); });
  OnChange(kPercent, [this] { OnChangeDiscountPercent(); });
  OnChange(kAmount, [this] { OnChangeDiscountAmount(); });
  OnChange(kLumpSum, [this] { OnChangeLumpSum(); });
  OnFocusLost(kAmount, [this] { OnKillFocusDiscountAmount(); });
  OnFocusLost(kLumpSum, [this] { OnKillFocusLumpSum(); });
  // Checked only when the field is left, since a half-typed word is not a valid unit yet.
  OnFocusLost(kTimeUnit, [this] { OnKillFocusTimeUnit(); });
  OnFocusLost(kVat, [this] { OnKillFocusVat(); });
}

// The current element may be the bill or its BoQInfo; either way the BoQInfo is returned and m_boq
// set to the bill. Without a BoQInfo both are null. When the parent of a BoQInfo is not a bill,
// only m_boq is null, so callers have to check it separately from the result.
GXML_Object* LVInfoView::CurrentBoQInfo() {
  GXML_Object* element = m_document.GetCurrentObject();
  m_boq = nullptr;
  if (auto* boq = As<GXML_BoQ>(element)) {
    m_boq = boq;
    element = boq->BoQInfo();
  }
  auto* info = As<GXML_BoQInfo>(element);
  if (!info) {
    m_boq = nullptr;
    return nullptr;
  }
  if (!m_boq) m_boq = As<GXML_BoQ>(Parent(info));
  return info;
}

void LVInfoView::Refresh() {
  auto* info = static_cast<GXML_BoQInfo*>(CurrentBoQInfo());
  if (!info) {
    m_dirty = false;
    return;
  }
  m_name = Text(info->Name());
  m_label = info->LblBoQ() ? GAEB_PlainTextLine(Text(info->LblBoQ())) : u"";
  m_date = Text(info->Date());
  for (int k = 0; k < 6; ++k) m_shareLabels[k] = Text(PriceShareLabel(info, k + 1));
  m_timeUnit = TimeUnitOf(info->LblTime());

  bool found = false;
  const double total = m_boq ? SumBoQTotal(m_boq, found) : 0;
  GXML_Totals* totals = CORE_ENSURE(info, Totals);
  // The stored total is replaced only when a sum was found. The form shows the calculated value in
  // either case, which is 0 without a bill.
  if (found) CORE_SET_NUMBER(totals, Total, total);
  m_total = FormatAmountText(FormatXmlDecimal(total));
  m_currency = GetCurrencyText(info->GetXmlRoot(), false);
  m_percent = AmountOf(totals->DiscountPcnt());
  m_amount = AmountOf(totals->DiscountAmt());
  m_lumpSum = AmountOf(totals->TotalLSUM());
  m_vat = AmountOf(totals->VAT());
  // Read after the other figures, because the call can remove Totals and leave `totals` pointing
  // to a removed element; from here on Totals is fetched from `info` again.
  m_after = FormatAmountText(FormatXmlDecimal(m_boq ? GetBoQNetTotal(m_boq) : 0));
  // GetBoQNetTotal may have removed an empty Totals already.
  if (info->Totals() && ChildCount(info->Totals()) == 0) Remove(info->Totals());

  const int withoutTotal = m_boq ? CountItemsWithoutTotal(m_boq) : 0;
  m_withoutTotal->setText(
      withoutTotal == 1
          ? QStringLiteral("1 Position ohne Gesamtbetrag: Einheitspreis, Menge oder Gesamtbetrag ist keine zulässige "
                           "Zahl. Die Summe ist unvollständig; die Prüfung vor dem Export nennt die Position.")
          : QStringLiteral("%1 Positionen ohne Gesamtbetrag: Einheitspreis, Menge oder Gesamtbetrag ist keine "
                           "zulässige Zahl. Die Summe ist unvollständig; die Prüfung vor dem Export nennt die "
                           "Positionen.")
                .arg(withoutTotal));
  m_withoutTotal->setVisible(withoutTotal > 0);
  UpdateData(false);
  // Refresh does not load the gross total from the model. It is formed here from the texts in the
  // controls, so the call has to follow UpdateData.
  OnChangeVat();
  m_dirty = false;
}

// The tax is rounded before it is added. A lump sum of 99.99 at 19 percent gives a tax of 18.9981,
// rounded to 19.00, and a gross total of 118.99.
void LVInfoView::OnChangeVat() {
  if (m_inChange) return;
  m_inChange = true;
  const std::u16string vat = CheckedNumberText(kVat, true);
  m_after = ControlText(kAfter);
  m_lumpSum = ControlText(kLumpSum);
  // The lump sum replaces the total after discount as the base. Its text decides, not its value: a
  // lump sum of 0 counts as entered and makes the gross total 0.
  const double base = m_lumpSum.empty() ? NumberOf(m_after) : NumberOf(m_lumpSum);
  const double gross = base + RoundValue(base * NumberOf(vat) * 0.01, 2);
  m_gross = FormatAmountText(FormatXmlDecimal(gross));
  SetControlText(kGross, m_gross);
  m_inChange = false;
}

// Expects a rounded value, unlike the method of the same name in CLVBereich, which rounds itself.
// The control has to be set too, since OnChangeVat reads the total from there.
void LVInfoView::ShowTotalAfterDiscount(double after) {
  m_after = FormatAmountText(FormatXmlDecimal(after));
  SetControlText(kAfter, m_after);
}

void LVInfoView::OnChangeDiscountPercent() {
  if (m_inChange) return;
  m_inChange = true;
  const std::u16string percent = CheckedNumberText(kPercent, true);
  SetControlText(kAmount, u"");
  // For a total of 333.33 and 2.5 percent the discount is 8.33325, rounded to 8.33, which leaves
  // 325.00.
  const double total = NumberOf(m_total);
  // Total and discount are rounded each, then subtracted.
  ShowTotalAfterDiscount(RoundValue(total, 2) - RoundValue(total * NumberOf(percent) * 0.01, 2));
  // Released before the next call: with the flag still set OnChangeVat would return at once and
  // leave an outdated gross total.
  m_inChange = false;
  OnChangeVat();
}

void LVInfoView::OnChangeDiscountAmount() {
  if (m_inChange) return;
  m_inChange = true;
  const std::u16string amount = CheckedNumberText(kAmount);
  SetControlText(kPercent, u"");
  ShowTotalAfterDiscount(RoundValue(NumberOf(m_total) - NumberOf(amount), 2));
  m_inChange = false;
  OnChangeVat();
}

void LVInfoView::OnChangeLumpSum() {
  if (m_inChange) return;
  m_inChange = true;
  m_lumpSum = CheckedNumberText(kLumpSum);
  // m_boq stands as the last CurrentBoQInfo left it. Without a bill the model and the total after
  // discount stay untouched and only the gross total follows the lump sum.
  GXML_BoQInfo* info = m_boq ? m_boq->BoQInfo() : nullptr;
  if (info) {
    // The lump sum goes into the model at once, also while a refresh fills the form.
    GXML_Totals* totals = CORE_ENSURE(info, Totals);
    if (!m_lumpSum.empty())
      CORE_SET_NUMBER(totals, TotalLSUM, NumberOf(m_lumpSum));
    else if (totals->TotalLSUM())
      totals->TotalLSUM()->Reset();
    // Made before the net total is read, so that Totals has a child and stays.
    CORE_ENSURE(totals, TotAfterDisc);
    // The call gets only the bill, so it knows the model and not the fields; the typed lump sum
    // therefore has to be stored above first.
    const double net = GetBoQNetTotal(m_boq);
    CORE_SET_NUMBER(totals, TotAfterDisc, net);
    m_after = AmountOf(info->Totals()->TotAfterDisc());
    if (ChildCount(info->Totals()) == 0) Remove(info->Totals());
    SetControlText(kAfter, m_after);
  }
  m_inChange = false;
  OnChangeVat();
}

// Blanks at both ends go first, so a field with nothing but blanks becomes truly empty.
// OnChangeVat relies on that to see that no lump sum is given.
void LVInfoView::TrimAndReformat(std::u16string& member) {
  UpdateData(true);
  member = QString::fromStdU16String(member).trimmed().toStdU16String();
  if (!member.empty()) member = FormatAmountText(LocaleToPlainNumber(member));
  UpdateData(false);
}

void LVInfoView::OnKillFocusDiscountAmount() { TrimAndReformat(m_amount); }
void LVInfoView::OnKillFocusLumpSum() { TrimAndReformat(m_lumpSum); }
void LVInfoView::OnKillFocusVat() { TrimAndReformat(m_vat); }

void LVInfoView::OnKillFocusTimeUnit() {
  UpdateData(true);
  if (m_timeUnit.empty()) return;
  if (SameText(m_timeUnit, Hours())) {
    m_timeUnit = Hours();
  } else if (SameText(m_timeUnit, Minutes())) {
    m_timeUnit = Minutes();
  } else {
    TheApp().Ui().MessageBox(
        LoadResString(21734, u"Für die Zeiteinheit ist nur 'Stunden', 'Minuten' oder keine Eingabe erlaubt."),
        LoadResString(21534, u"Fehler"), UiButtons::Ok, UiIcon::None);
    if (QWidget* field = Control(kTimeUnit)) field->setFocus();
    return;
  }
  UpdateData(false);
}

void LVInfoView::CommitEdits() {
  if (!m_dirty) return;
  m_document.MarkModified(true);
  auto* info = static_cast<GXML_BoQInfo*>(CurrentBoQInfo());
  if (!info) return;
  UpdateData(true);

  GXML_Totals* totals = CORE_ENSURE(info, Totals);
  // An empty name or label that the bill does not have is not added as an empty element.
  if (info->Name() || !m_name.empty()) CORE_ENSURE(info, Name)->SetText(m_name.c_str());
  if (info->LblBoQ() || !m_label.empty()) CORE_ENSURE(info, LblBoQ)->SetText(m_label.c_str());
  CORE_SET_NUMBER(totals, Total, NumberOf(m_total));
  // A discount of 0 is stored here and only a blank one removed, whereas CLVBereich removes both.
  WriteOrRemove(totals, &GXML_Totals::AddDiscountAmt, totals->DiscountAmt(), m_amount);
  WriteOrRemove(totals, &GXML_Totals::AddDiscountPcnt, totals->DiscountPcnt(), m_percent);
  WriteOrRemove(totals, &GXML_Totals::AddTotAfterDisc, totals->TotAfterDisc(), m_after);
  WriteOrRemove(totals, &GXML_Totals::AddTotalLSUM, totals->TotalLSUM(), m_lumpSum);
  WriteOrRemove(totals, &GXML_Totals::AddVAT, totals->VAT(), m_vat);
  CORE_SET_NUMBER(totals, TotalGross, NumberOf(m_gross));

  // The old unit has to be read before LblTime is rewritten below, since the comparison decides
  // whether the item times need converting.
  const std::u16string old = TimeUnitOf(info->LblTime());
  if (!SameText(m_timeUnit, old)) {
    // Only a switch between the two known units can be calculated: 1.5 hours times 60 become 90
    // minutes, and 90 minutes times 1/60 become 1.5 hours. Where no unit was stored, a new one is
    // set without conversion or question.
    if (Is(info->LblTime(), u"Stunden") && SameText(m_timeUnit, Minutes())) {
      ScaleItemTimes(info->GetXmlRoot(), 60);
    } else if (Is(info->LblTime(), u"Minuten") && SameText(m_timeUnit, Hours())) {
      ScaleItemTimes(info->GetXmlRoot(), 1.0 / 60);
    } else if (Present(info->LblTime())) {
      const UiAnswer answer = TheApp().Ui().MessageBox(
          LoadResString(32853, u"Stunden- oder Minuteneinträge in den Positionen gehen verloren.\nSind Sie sicher das "
                               u"die Einträge gelöscht werden sollen?"),
          u"Tendiro_L", UiButtons::YesNo, UiIcon::Question);
      if (answer == UiAnswer::No) {
        // The old unit goes back into the member as well as the field, because the block below
        // writes LblTime from the member.
        m_timeUnit = old;
        SetControlText(kTimeUnit, m_timeUnit);
      }
    }
  }
  // Stored are the fixed words that TimeUnitOf looks for, not the shown texts.
  if (SameText(m_timeUnit, Minutes()))
    CORE_ENSURE(info, LblTime)->SetText(u"Minuten");
  else if (SameText(m_timeUnit, Hours()))
    CORE_ENSURE(info, LblTime)->SetText(u"Stunden");
  else
    Remove(info->LblTime());
}
