/*
 * Moves an item's price shares, unit price and time per unit between the model and the page's
 * fields. OnSetActive loads the model into member strings, and DoDataExchange carries these to and
 * from the controls. A changed share puts the new sum into the unit price field, whose own handler
 * writes UP at once. Shares and time reach the model in OnApply, which writes nothing unless
 * m_modified is set.
 */
#include "app/ui/PositionEPAnteile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/Totals.h"
#include "app/ui/FormHelpers.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"

using namespace core;

using ui::AddLabel;
using ui::PlainValue;

namespace {

// Index k here belongs to the same share as kShareIds[k], m_shares[k] and EnsureShare(item, k);
// the four must keep one order.
std::array<GXML_Object*, 6> Shares(GXML_Item* item) {
  return {item->UPComp1(), item->UPComp2(), item->UPComp3(), item->UPComp4(), item->UPComp5(), item->UPComp6()};
}

// The shares are separate members of the item, so the index is mapped to a member by hand. The
// callers pass 0 to 5, and default serves 5.
GXML_BT_Decimal* EnsureShare(GXML_Item* item, int k) {
  switch (k) {
    case 0: return CORE_ENSURE(item, UPComp1);
    case 1: return CORE_ENSURE(item, UPComp2);
    case 2: return CORE_ENSURE(item, UPComp3);
    case 3: return CORE_ENSURE(item, UPComp4);
    case 4: return CORE_ENSURE(item, UPComp5);
    default: return CORE_ENSURE(item, UPComp6);
  }
}

}  // namespace

CPositionEPAnteile::CPositionEPAnteile(QWidget* parent) : CItemPage(QStringLiteral("EP-Anteile"), parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("EP-Anteile:"), this), 0, 0);
  for (int k = 0; k < 6; ++k) {
    // Three shares stand side by side, each label above its field: k = 4 gives row 3, column 1,
    // with the field in row 4.
    const int row = 1 + (k / 3) * 2, column = k % 3;
    grid->addWidget(AddLabel(this, 1120 + k, QStringLiteral("EP-Anteil %1").arg(k + 1)), row, column);
    QLineEdit* share = AddEdit(kShareIds[k]);
    share->setAlignment(Qt::AlignRight);
    connect(share, &QLineEdit::textChanged, this, [this] { OnShareChanged(); });
    grid->addWidget(share, row + 1, column);
  }
  grid->addWidget(new QLabel(QStringLiteral("Preise: EP"), this), 5, 0);
  QLineEdit* price = AddEdit(1114);
  price->setAlignment(Qt::AlignRight);
  connect(price, &QLineEdit::textChanged, this, [this] { OnUnitPriceChanged(); });
  grid->addWidget(price, 5, 1);
  grid->addWidget(AddLabel(this, 1176, QStringLiteral("Stunden:")), 6, 0);
  QLineEdit* time = AddEdit(1117);
  time->setAlignment(Qt::AlignRight);
  connect(time, &QLineEdit::textChanged, this, [this] { OnTimeChanged(); });
  grid->addWidget(time, 6, 1);
  grid->addWidget(AddLabel(this, 1177, QStringLiteral("Stunden/Einh.")), 6, 2);
  QLineEdit* total = AddEdit(1126);
  total->setAlignment(Qt::AlignRight);
  total->setReadOnly(true);
  grid->addWidget(total, 7, 1);
  grid->addWidget(AddLabel(this, 1178, QStringLiteral("Stunden")), 7, 2);
  auto* split = new QCheckBox(QStringLiteral("EP aufteilen"), this);
  split->setObjectName(QStringLiteral("1204"));
  split->setEnabled(false);
  connect(split, &QCheckBox::clicked, this, [this] { OnSplitClicked(); });
  grid->addWidget(split, 8, 0);
}

// UpdateData(true) overwrites these members with the controls' contents and UpdateData(false) does
// the reverse, so a member set in code must be pushed out before the next read.
void CPositionEPAnteile::DoDataExchange(CDataExchange& dx) {
  for (int k = 0; k < 6; ++k) DDX_Text(dx, kShareIds[k], m_shares[k]);
  DDX_Text(dx, 1114, m_unitPrice);
  for (int k = 0; k < 6; ++k) DDX_Text(dx, 1120 + k, m_shareLabels[k]);
  DDX_Text(dx, 1117, m_timePerUnit);
  DDX_Text(dx, 1126, m_timeTotal);
  DDX_Text(dx, 1176, m_timeLabel);
  DDX_Text(dx, 1178, m_timeTotalLabel);
  DDX_Text(dx, 1177, m_timePerUnitLabel);
  DDX_Check(dx, 1204, m_split);
}

// The flag is tested but not cleared here; OnSetActive clears it, so later changes on the same
// visit refresh the tree again.
void CPositionEPAnteile::RefreshTreeIfChanged() {
  GXML_Item* item = CurrentItem();
  if (!m_refreshTree || !item) return;
  if (CMainFrame* frame = MainFrame())
    if (frame->LeftView()) frame->LeftView()->RefreshObjectItem(item);
}

bool CPositionEPAnteile::OnSetActive() {
  CPropertyPage::OnSetActive();
  if (!GetDocument()) return false;
  GXML_Item* item = CurrentItem();
  if (!item) return true;
  // Prices that come from the sub-descriptions are summed into the item before the shares and UP
  // are read below, and their fields are locked because typed values do not apply.
  const bool subDescrPrices = SyncSubDescrUPBkdn(item);
  for (int id : kShareIds) SetReadOnly(id, subDescrPrices);
  if (subDescrPrices) SumSubDescrPrices(item);
  const auto shares = Shares(item);
  for (int k = 0; k < 6; ++k) m_shares[k] = Present(shares[k]) ? FormatUnitPriceText(Text(shares[k])) : std::u16string();
  m_unitPrice = Present(item->UP()) ? FormatUnitPriceText(Text(item->UP())) : std::u16string();
  int count = 0;
  bool focusTime = false;
  std::u16string timeUnit;
  if (GXML_BoQInfo* info = FirstBoQInfo(item)) {
    const GXML_Object* labels[] = {info->LblUPComp1(), info->LblUPComp2(), info->LblUPComp3(),
                                   info->LblUPComp4(), info->LblUPComp5(), info->LblUPComp6()};
    for (int k = 0; k < 6; ++k) m_shareLabels[k] = Text(const_cast<GXML_Object*>(labels[k]));
    // The count stays 0 unless the unit price is broken down; without a breakdown the focus goes
    // to the time field.
    if (Is(item->UPBkdn(), u"Yes"))
      count = Present(info->NoUPComps()) ? IntegerOf(info->NoUPComps()) : 0;
    else
      focusTime = true;
    timeUnit = Text(info->LblTime());
  }
  if (subDescrPrices) {
    SetReadOnly(1114, true);
  } else {
    // Locks the fields beyond the number of shares in use: a count of 2 locks shares 6 down to 3,
    // a count of 0 locks all six.
    for (int k = 6; k >= 1; --k)
      if (count < k) SetReadOnly(kShareIds[k - 1], true);
    // With shares in use the unit price is their sum, so it can be typed just when there are none.
    SetReadOnly(1114, count > 0);
  }
  // The quantity has no control on this page; it is kept for OnTimeChanged to multiply with.
  m_quantity = FormatQuantityText(LocaleToPlainNumber(Text(item->Qty())));
  m_timeLabel = LoadResString(21735, u"Stunden") + u":";
  m_timeTotalLabel = LoadResString(21735, u"Stunden");
  m_timePerUnitLabel = LoadResString(21736, u"Stunden/Einh.");
  if (timeUnit.empty()) {
    SetReadOnly(1117, true);
  } else {
    SetReadOnly(1117, false);
    if (Present(item->TimeQu())) {
      m_timePerUnit = FormatAmountText(FormatXmlDecimal(Number(item->TimeQu())));
      m_timeTotal = FormatAmountText(FormatXmlDecimal(Number(item->TimeQu()) * Number(item->Qty())));
    } else {
      m_timePerUnit.clear();
      m_timeTotal.clear();
    }
    // The labels were preset to hours above; this unit name, compared without regard to case,
    // switches them to minutes.
    if (GAEB_StrEqualNoCase(timeUnit.c_str(), u"Minuten")) {
      m_timeLabel = LoadResString(21737, u"Minuten") + u":";
      m_timeTotalLabel = LoadResString(21737, u"Minuten");
      m_timePerUnitLabel = LoadResString(21738, u"Minuten/Einh.");
    }
  }
  m_split = Is(item->UPBkdn(), u"Yes");
  if (QWidget* box = GetDlgItem(1204)) box->setEnabled(IsAlterBidEditable(item) && IsAlterBidNew(item));
  UpdateData(false);
  if (focusTime) GotoDlgCtrl(1117);
  // Cleared after the fields are filled, so a flag raised by a change handler meanwhile does not
  // count as an edit by the user.
  m_refreshTree = false;
  m_modified = false;
  return true;
}

// Rebuilds the unit price from the six fields. All texts are checked before anything is summed, so
// one invalid share leaves the price as it is. Shares of 12 and 7 give 19.
void CPositionEPAnteile::OnShareChanged() {
  std::array<std::u16string, 6> texts;
  for (int k = 0; k < 6; ++k) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kShareIds[k]));
    texts[k] = edit->text().left(255).toStdU16String();
    if (!CheckNumber(kShareIds[k], texts[k])) return;
  }
  bool any = false;
  double sum = 0;
  for (const std::u16string& text : texts) {
    // Tells six empty fields, which clear the unit price, from an entered 0, which gives a price
    // of 0.
    any = any || !text.empty();
    if (!text.empty()) sum += PlainValue(text);
  }
  // Setting the text raises the unit price's own change, which writes it.
  qobject_cast<QLineEdit*>(GetDlgItem(1114))
      ->setText(any ? QString::fromStdU16String(FormatUnitPriceText(FormatXmlDecimal(sum))) : QString());
}

// Empty text counts as success too, which is why OnKillFocus also tests for a non-empty text
// before it reads UP back.
bool CPositionEPAnteile::WriteUnitPrice(GXML_Item* item, const std::u16string& text) {
  if (text.empty()) {
    Remove(item->UP());
    return true;
  }
  if (!IsValidNumberText(text)) return false;
  CORE_SET_NUMBER(item, UP, PlainValue(text));
  return true;
}

// Writes UP on each valid change, so the tree follows the typing. The flag must be set before
// RefreshTreeIfChanged, which returns without it.
void CPositionEPAnteile::OnUnitPriceChanged() {
  const std::u16string text = qobject_cast<QLineEdit*>(GetDlgItem(1114))->text().left(511).toStdU16String();
  m_refreshTree = true;
  if (!CheckNumber(1114, text)) return;
  if (GXML_Item* item = CurrentItem()) WriteUnitPrice(item, text);
  RefreshTreeIfChanged();
}

void CPositionEPAnteile::OnTimeChanged() {
  const std::u16string text = qobject_cast<QLineEdit*>(GetDlgItem(1117))->text().left(255).toStdU16String();
  if (!text.empty()) {
    if (!CheckNumber(1117, text)) return;
    // Reads the controls first, because UpdateData(false) at the end writes the members back to
    // the fields. A time of 2 and a quantity of 15 then show a total of 30. The model is not
    // touched.
    UpdateData(true);
    m_timeTotal = FormatAmountText(FormatXmlDecimal(PlainValue(m_timePerUnit) * PlainValue(m_quantity)));
  } else {
    UpdateData(true);
    m_timePerUnit.clear();
    m_timeTotal.clear();
  }
  UpdateData(false);
}

void CPositionEPAnteile::OnKillFocus(int id) {
  UpdateData(true);
  if (id == 1114) {
    GXML_Item* item = CurrentItem();
    // The shown price is taken back from the model after the write, so the field displays the
    // value that was stored.
    if (item && WriteUnitPrice(item, m_unitPrice) && !m_unitPrice.empty())
      m_unitPrice = FormatUnitPriceText(FormatXmlDecimal(Number(item->UP())));
    RefreshTreeIfChanged();
    UpdateData(false);
    return;
  }
  std::u16string* field = id == 1117 ? &m_timePerUnit : nullptr;
  for (int k = 0; k < 6; ++k)
    if (kShareIds[k] == id) field = &m_shares[k];
  // Leaving a control that is neither the time nor a share changes nothing further.
  if (!field) return;
  // Strips leading blanks. A text of blanks alone has no first other character, so its whole
  // length is erased and it counts as empty.
  field->erase(0, field->find_first_not_of(u" \t\r\n") == std::u16string::npos ? field->size()
                                                                                : field->find_first_not_of(u" \t\r\n"));
  if (!field->empty() && IsValidNumberText(*field))
    *field = id == 1117 ? FormatAmountText(LocaleToPlainNumber(*field)) : FormatUnitPriceText(LocaleToPlainNumber(*field));
  UpdateData(false);
}

void CPositionEPAnteile::OnSplitClicked() {
  UpdateData(true);
  // OnApply below would return without writing if this were not set.
  m_modified = true;
  if (GXML_Item* item = CurrentItem()) {
    if (m_split)
      CORE_ENSURE(item, UPBkdn)->SetText(u"Yes");
    else
      Remove(item->UPBkdn());
  }
  OnApply();
  // Reloads the page so that the locks and the share count follow the new UPBkdn. The tree flag is
  // set afterwards because OnSetActive clears it.
  OnSetActive();
  m_refreshTree = true;
}

bool CPositionEPAnteile::OnApply() {
  CAngebotsAbgabeDoc* document = GetDocument();
  if (!document || !m_modified) return CPropertyPage::OnApply();
  document->MarkModified(true);
  GXML_Item* item = CurrentItem();
  if (!item) return CPropertyPage::OnApply();
  UpdateData(true);
  // A field that fails the number check is not written.
  const auto shares = Shares(item);
  for (int k = 0; k < 6; ++k) {
    if (m_shares[k].empty())
      Remove(shares[k]);
    else if (IsValidNumberText(m_shares[k]))
      EnsureShare(item, k)->SetDouble(PlainValue(m_shares[k]));
  }
  // Written before the total is computed, because the total reads UP back from the item.
  WriteUnitPrice(item, m_unitPrice);
  if (IsInCountedCategories(item) && IsItemCounted(item) && Present(item->UP()) && Present(item->Qty())) {
    // Product and discount are rounded separately: 3 × 19.99 = 59.97, and 10 percent of it, 5.997,
    // is rounded to 6.00, leaving 53.97.
    double total = RoundValue(Number(item->UP()) * Number(item->Qty()), 2);
    total -= RoundValue(Number(item->DiscountPcnt()) * total * 0.01, 2);
    CORE_SET_NUMBER(item, IT, total);
  } else {
    // Without a price or quantity, or for an item that is not counted, no old total may stay in
    // the model.
    Remove(item->IT());
  }
  if (IsValidNumberText(m_timePerUnit)) CORE_SET_NUMBER(item, TimeQu, m_timePerUnit.empty() ? 0.0 : PlainValue(m_timePerUnit));
  RefreshTreeIfChanged();
  return CPropertyPage::OnApply();
}
