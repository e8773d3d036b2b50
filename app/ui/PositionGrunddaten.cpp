/*
 * Shows and edits an item's quantity, unit price, discount, kind and alternative-bid status.
 * OnSetActive loads the item into members and controls, typing recomputes the shown total, leaving
 * the price field writes UP, and OnApply writes the fields when m_modified is set. For an item
 * with a free quantity, a second pair of fields takes over as the source of Qty and the total.
 * Choosing the modified status stores a copy of the item's XML inside the item and unlocks it;
 * choosing another status restores that copy.
 */
#include "app/ui/PositionGrunddaten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"
#include "app/ui/FormHelpers.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PositionView.h"

using namespace core;

using ui::AddLabel;

namespace {

// Name of the child that holds the item's inner XML from before it was modified; OnStatusChanged
// restores an item just when this child exists.
constexpr const char16_t* kUndo = u"orvo:ItemUndo";
// The index is the combo box index, so the order must match the addItem calls in OnSetActive.
// "New" is missing because a new item gets a single entry that cannot be changed.
const char16_t* const kStatusWords[] = {u"Identical", u"N/A", u"Modified"};

std::u16string MemberText(GXML_Object* member) { return Text(member); }

// The item view that hosts the page's sheet, if any.
CPositionView* HostView(QWidget* page) {
  // Climbs from the page's parent to the first CPositionView. The result is null when the page
  // sits elsewhere, so callers test it.
  for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* view = dynamic_cast<CPositionView*>(w)) return view;
  return nullptr;
}

}  // namespace

CPositionGrunddaten::CPositionGrunddaten(QWidget* parent) : CItemPage(QStringLiteral("Grunddaten"), parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(AddLabel(this, 0, QStringLiteral("Menge:")), 0, 0);
  grid->addWidget(AddEdit(1057), 0, 1);
  grid->addWidget(AddEdit(1058), 0, 2);
  grid->addWidget(AddLabel(this, 1197, QStringLiteral("Freie Menge:")), 1, 0);
  grid->addWidget(AddEdit(1059), 1, 1);
  grid->addWidget(AddEdit(1060), 1, 2);
  grid->addWidget(AddLabel(this, 0, QStringLiteral("Preise: EP")), 2, 0);
  grid->addWidget(AddEdit(1114), 2, 1);
  grid->addWidget(AddLabel(this, 1009, QString()), 2, 2);
  grid->addWidget(AddLabel(this, 0, QStringLiteral("GB")), 3, 0);
  grid->addWidget(AddEdit(1116), 3, 1);
  grid->addWidget(AddLabel(this, 0, QStringLiteral("Nachlass: %")), 4, 0);
  grid->addWidget(AddEdit(1127), 4, 1);
  grid->addWidget(AddLabel(this, 0, QStringLiteral("Positionsart:")), 5, 0);
  auto* kind = new QPlainTextEdit(this);
  kind->setObjectName(QStringLiteral("1117"));
  kind->setReadOnly(true);
  grid->addWidget(kind, 5, 1, 1, 2);
  grid->addWidget(AddLabel(this, 1196, QStringLiteral("Nebenangebotsstatus:")), 6, 0);
  m_statusCombo = new QComboBox(this);
  m_statusCombo->setObjectName(QStringLiteral("1195"));
  grid->addWidget(m_statusCombo, 6, 1);
  auto* sub = new QCheckBox(QStringLiteral("Nachunternehmer"), this);
  sub->setObjectName(QStringLiteral("1112"));
  grid->addWidget(sub, 7, 1);
  auto* included = new QCheckBox(QStringLiteral("EP enthalten"), this);
  included->setObjectName(QStringLiteral("1113"));
  grid->addWidget(included, 8, 1);
  // The casts are unchecked: they rest on these ids being line edits, and the loop must follow
  // their creation above.
  for (int id : {1114, 1116, 1057, 1059, 1127})
    static_cast<QLineEdit*>(GetDlgItem(id))->setAlignment(Qt::AlignRight);
  for (int id : {1058, 1060, 1116}) SetReadOnly(id, true);

  for (int id : {1114, 1127, 1057, 1059})
    connect(static_cast<QLineEdit*>(GetDlgItem(id)), &QLineEdit::textChanged, this, [this] { RecalcTotalDisplay(); });
  // Mirrors the free unit into the tender unit's field. The read comes first so that the write
  // back does not lose what is in the other fields.
  connect(static_cast<QLineEdit*>(GetDlgItem(1060)), &QLineEdit::textChanged, this, [this] {
    UpdateData(true);
    m_unit = m_freeUnit;
    UpdateData(false);
  });
  // This signal also fires when code changes the index, so code that fills or resets the combo box
  // blocks it first.
  connect(m_statusCombo, &QComboBox::currentIndexChanged, this, [this] { OnStatusChanged(); });
  // clicked is not emitted when code sets the check mark, so loading the page or a reset in
  // RecalcTotalDisplay does not clear the price.
  connect(included, &QCheckBox::clicked, this, [this] { OnUpIncludedClicked(); });
}

// The status combo box is not exchanged here; OnApply and OnStatusChanged read its index directly.
void CPositionGrunddaten::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, 1058, m_unit);
  DDX_Text(dx, 1114, m_unitPrice);
  DDX_Text(dx, 1117, m_itemKind);
  DDX_Text(dx, 1127, m_discount);
  DDX_Text(dx, 1009, m_currency);
  DDX_Text(dx, 1116, m_total);
  DDX_Text(dx, 1057, m_quantity);
  DDX_Text(dx, 1059, m_freeQuantity);
  DDX_Text(dx, 1060, m_freeUnit);
  DDX_Check(dx, 1112, m_subContractor);
  DDX_Check(dx, 1113, m_upIncluded);
}

void CPositionGrunddaten::RefreshTree(GXML_Object* item) {
  if (CMainFrame* frame = MainFrame())
    if (frame->LeftView()) frame->LeftView()->RefreshObjectItem(item);
}

bool CPositionGrunddaten::OnSetActive() {
  CPropertyPage::OnSetActive();
  GXML_Item* item = CurrentItem();
  if (!item) return false;
  // Both fields start locked. Outside free-quantity mode an editable alternative-bid item unlocks
  // the quantity, and the unit as well if the item is new.
  SetReadOnly(1057, true);
  SetReadOnly(1058, true);
  if (Is(item->QtyTBD(), u"Yes")) {
    ShowFreeQuantity(item);
  } else {
    m_quantity = FormatQuantityText(FormatXmlDecimal(Number(item->Qty())));
    m_freeQuantity.clear();
    m_freeUnit.clear();
    for (int id : {1060, 1059}) SetReadOnly(id, true);
    for (int id : {1060, 1059, 1197}) ShowControl(id, false);
    if (IsAlterBidEditable(item)) {
      SetReadOnly(1057, false);
      if (IsAlterBidNew(item)) SetReadOnly(1058, false);
    }
  }
  m_unit = MemberText(item->QU());
  // Prices from sub-descriptions must be summed into the item before UP is read, and the item
  // total recalculated before IT is read; otherwise the page would show the old amounts.
  const bool subDescrPrices = SyncSubDescrUPBkdn(item);
  if (subDescrPrices) SumSubDescrPrices(item);
  m_unitPrice = Present(item->UP()) ? FormatUnitPriceText(Text(item->UP())) : std::u16string();
  // Remembered for RecalcTotalDisplay, which leaves the text below alone outside the counted
  // categories, and for OnApply, which then removes IT.
  m_countedArea = IsInCountedCategories(item) != 0;
  if (m_countedArea) {
    if (subDescrPrices) CalcItemTotal(item);
    m_total = Present(item->IT()) ? FormatAmountText(FormatXmlDecimal(Number(item->IT()))) : std::u16string();
  } else {
    m_total = LoadResString(21576, u"Nur Einh.-Preis");
  }
  // This call also sets whether 1114 is writable, so the lock for sub-description prices further
  // down has to come after it.
  m_itemKind = ItemKindText(item);
  m_discount = Present(item->DiscountPcnt()) ? FormatAmountText(FormatXmlDecimal(Number(item->DiscountPcnt())))
                                          : std::u16string();
  m_currency = GetCurrencyText(item->GetXmlRoot(), false);

  {
    // Filling the combo box would otherwise raise OnStatusChanged, which ends by applying the page
    // and calling OnSetActive again.
    const QSignalBlocker block(m_statusCombo);
    ShowControl(1196, true);
    // Without permission for alternative bids the status is hidden, a new item shows one fixed
    // entry, and any other item offers three choices. The flag stays true just in the last case,
    // and OnApply writes the status only then.
    m_statusEditable = TheApp().alterBidPermitted;
    if (m_statusEditable) {
      ShowControl(1195, true);
      m_statusCombo->clear();
      if (Is(item->AlterBidStatus(), u"New")) {
        m_statusCombo->addItem(QString::fromStdU16String(LoadResString(21770, u"Neu")));
        m_statusCombo->setCurrentIndex(0);
        m_statusEditable = false;
      }
    } else {
      ShowControl(1195, false);
      ShowControl(1196, false);
    }
    if (m_statusEditable) {
      ShowControl(1195, true);
      ShowControl(1196, true);
      m_statusCombo->clear();
      m_statusCombo->addItem(QString::fromStdU16String(LoadResString(21767, u"Gleich")));
      m_statusCombo->addItem(QString::fromStdU16String(LoadResString(21768, u"Entfällt")));
      m_statusCombo->addItem(QString::fromStdU16String(LoadResString(21769, u"Modifiziert")));
      // A status that matches none of the three words selects the first entry.
      int selection = 0;
      for (int i = 0; i < 3; ++i)
        if (Is(item->AlterBidStatus(), kStatusWords[i])) selection = i;
      m_statusCombo->setCurrentIndex(selection);
    }
  }
  m_subContractor = IsSubContractor(item);
  m_upIncluded = IsUpIncluded(item);
  if (subDescrPrices) SetReadOnly(1114, true);
  // Replaces the total loaded above: an item that is not counted shows this text even inside the
  // counted categories.
  if (!IsItemCounted(item)) m_total = LoadResString(21576, u"Nur Einh.-Preis");
  UpdateData(false);
  m_modified = false;
  return true;
}

// Shows the tender's quantity beside the bidder's. Qty holds the bidder's value here, while the
// tender's is kept separately: with 100 tendered and 80 entered, m_quantity shows 100 and
// m_freeQuantity 80.
void CPositionGrunddaten::ShowFreeQuantity(GXML_Object* node) {
  auto* item = As<GXML_Item>(node);
  if (!item) return;
  // Saved on the first visit, before the bidder's entry can overwrite Qty; later visits find the
  // saved value and leave it alone.
  if (!HasOriginalQuantity(item)) SetOriginalQuantity(item, MemberText(item->Qty()));
  m_freeQuantity = FormatQuantityText(FormatXmlDecimal(Number(item->Qty())));
  m_freeUnit = MemberText(item->QU());
  m_quantity = FormatQuantityText(LocaleToPlainNumber(GetOriginalQuantityText(item)));
  for (int id : {1059, 1060, 1197}) ShowControl(id, true);
  SetReadOnly(1057, true);
  SetReadOnly(1058, true);
  SetReadOnly(1059, false);
  SetReadOnly(1060, !(IsAlterBidEditable(item) && IsAlterBidNew(item)));
  // OnStatusChanged calls this method without a full reload in between, so the fields are pushed
  // out here too.
  UpdateData(false);
}

// Collects one line per property that applies to the item. As a side effect it sets the write lock
// of the unit price, which matters for the order of calls in OnSetActive.
std::u16string CPositionGrunddaten::ItemKindText(GXML_Item* item) {
  // 1114 is writable unless the unit price is broken down into shares.
  SetReadOnly(1114, Is(item->UPBkdn(), u"Yes"));
  std::u16string text;
  auto line = [&text](const std::u16string& content) { text += content + u"\r\n"; };
  // A missing or negative group number gives no text; 3 gives " 3" with its separating blank.
  auto group = [item]() -> std::u16string {
    if (!Present(item->ALNGroupNo()) || IntegerOf(item->ALNGroupNo()) < 0) return {};
    return u" " + FormatIntText(IntegerOf(item->ALNGroupNo()));
  };
  if (!Present(item->Provis())) line(LoadResString(21700, u"Normalposition"));
  // The alternative-group line takes the place of "Normalposition".
  if (IsBaseItem(item)) {
    text.clear();
    line(LoadResString(21701, u"Grundausführung") + group());
  } else if (IsAlternativeItem(item)) {
    std::u16string serial;
    // With serial number 2 and group 3 the fallback texts give "2. Wahlausführung zu
    // Grundausführung 3"; without a serial number the line starts with the word.
    if (Present(item->ALNSerNo()) && IntegerOf(item->ALNSerNo()) >= 0) serial = FormatIntText(IntegerOf(item->ALNSerNo())) + u". ";
    text.clear();
    line(serial + LoadResString(21702, u"Wahlausführung zu Grundausführung") + group());
  }
  struct Flag {
    GXML_Object* member;
    const char16_t* keyword;
    unsigned id;
    const char16_t* fallback;
  };
  // The rows are printed in table order. Provis and Accepted appear twice with different keywords,
  // so at most one row of each pair matches.
  const Flag flags[] = {
      {item->Provis(), u"WithoutTotal", 21603, u"Bedarfsposition ohne Gesamtbetrag"},
      {item->Provis(), u"WithTotal", 21604, u"Bedarfsposition mit Gesamtbetrag"},
      {item->Accepted(), u"AltAccept", 21580, u"Beauftragt"},
      {item->Accepted(), u"BasReject", 21581, u"Zurückgestellt"},
      {item->NotAppl(), u"Yes", 21605, u"Position entfällt"},
      {item->HourIt(), u"Yes", 21704, u"Stundenlohnarbeiten"},
      {item->KeyIt(), u"Yes", 21705, u"Schwerpunktposition"},
      {item->MarkupIt(), u"Yes", 21706, u"zu bezuschlagen"},
      {item->UPBkdn(), u"Yes", 21607, u"EP - Aufgliederung"},
  };
  for (const Flag& flag : flags)
    if (Is(flag.member, flag.keyword)) line(LoadResString(flag.id, flag.fallback));
  if (Present(item->CONo())) line(LoadResString(21707, u"Nachtragsnummer") + u" " + FormatIntText(IntegerOf(item->CONo())));
  if (Present(item->COStatus())) line(LoadResString(21708, u"Nebenangebotsstatus") + u": " + COStatusWord(item->COStatus()));
  if (Is(item->RefDescr(), u"Ref")) line(LoadResString(21718, u"Bezugsbeschreibung"));
  GXML_GAEB* root = item->GetXmlRoot();
  // Follows an IDRef to its element. A missing reference, attribute, root or target gives null,
  // and the lines below are then printed without the number.
  auto referenced = [root](GXML_Object* reference) -> GXML_Object* {
    const char16_t* id = reference ? reference->LookupAttribute(u"IDRef") : nullptr;
    return id && root ? root->FindById(id) : nullptr;
  };
  if (item->RefRNo()) {
    GXML_Object* target = referenced(item->RefRNo());
    line(LoadResString(21719, u"Wiederholungsbeschreibung zu") + u" " + (target ? FormatOZ(target) : std::u16string()));
  }
  if (item->RefPerfNo()) {
    std::u16string number;
    if (auto* perf = As<GXML_PerfDescr>(referenced(item->RefPerfNo())))
      if (Present(perf->PerfNo())) number = FormatIntText(IntegerOf(perf->PerfNo()));
    line(LoadResString(21721, u"Ausführung gemäß Ausführungsbeschreibung") + u" " + number);
  }
  if (Is(item->SumDescr(), u"Yes")) {
    line(LoadResString(21599, u"Leitbeschreibung"));
    if (SyncSubDescrUPBkdn(item)) line(LoadResString(21815, u"EP wird aus den Unterbeschreibungen berechnet"));
  }
  if (Is(item->QtyTBD(), u"Yes")) line(LoadResString(21606, u"Freie Menge"));
  // Serves the item's own assignments and those of its partial quantities; the cast relies on
  // these lists holding GXML_CtlgAssign nodes.
  auto assignment = [item](GXML_Object* node) {
    auto* assign = static_cast<GXML_CtlgAssign*>(node);
    const std::u16string name = FindCatalogName(item, Text(assign->CtlgID()));
    return std::u16string(GAEB_PlainTextLine(name.c_str())) + u" " + Text(assign->CtlgCode());
  };
  for (GXML_Object* node = item->CtlgAssign(); node; node = node->NextSibling())
    line(LoadResString(21583, u"Zuordnung") + u": " + assignment(node));
  for (GXML_Object* node = item->QtySplit(); node; node = node->NextSibling()) {
    auto* split = static_cast<GXML_QtySplit*>(node);
    // A percentage takes precedence; the partial quantity is shown when no percentage is present.
    line(LoadResString(21722, u"Teilmenge") + u": " +
         (Present(split->QtyPcnt()) ? FormatAmountText(FormatXmlDecimal(Number(split->QtyPcnt()))) + u"%"
                                  : FormatQuantityText(FormatXmlDecimal(Number(split->Qty())))));
    for (GXML_Object* assign = split->CtlgAssign(); assign; assign = assign->NextSibling())
      line(LoadResString(21723, u"Teilmengenzuordnung") + u": " + assignment(assign));
  }
  return text;
}

// Recomputes the shown total from the fields, not from the model. An invalid number ends it early,
// so the previous total stays on display.
void CPositionGrunddaten::RecalcTotalDisplay() {
  UpdateData(true);
  GXML_Item* item = CurrentItem();
  if (!item) return;
  if (!CheckNumber(1114, m_unitPrice) || !CheckNumber(1059, m_freeQuantity)) return;
  if (IsAlterBidEditable(item) && !CheckNumber(1057, m_quantity)) return;
  if (!CheckNumber(1127, m_discount)) return;
  if (!m_countedArea) return;
  // In free-quantity mode the bidder's own quantity is multiplied, not the tender's.
  const std::u16string& source = Is(item->QtyTBD(), u"Yes") ? m_freeQuantity : m_quantity;
  const bool blank = IsBlank(source) || IsBlank(m_unitPrice);
  auto value = [](const std::u16string& text) { return GAEB_ToDouble(LocaleToPlainNumber(text).c_str()); };
  // The discount is taken from the rounded product and rounded itself: 2.50 × 4 = 10.00, less 3
  // percent (0.30), gives 9.70.
  double total = RoundValue(value(m_unitPrice) * value(source), 2);
  total -= RoundValue(value(m_discount) * total * 0.01, 2);
  m_total = FormatAmountText(FormatXmlDecimal(total));
  if (blank && IsBlank(m_discount)) m_total.clear();
  if (!IsItemCounted(item)) m_total = LoadResString(21576, u"Nur Einh.-Preis");
  m_refreshTree = true;
  // A typed price and the "EP enthalten" mark exclude each other, so the mark is dropped at once
  // in the member and in the item.
  if (m_upIncluded && !IsBlank(m_unitPrice)) {
    m_upIncluded = false;
    SetUpIncluded(item, false);
  }
  UpdateData(false);
}

// Reformats the number field just left. Of these fields the unit price alone goes into the model
// here; the others wait for OnApply.
void CPositionGrunddaten::OnKillFocus(int id) {
  UpdateData(true);
  std::u16string* field = nullptr;
  std::u16string (*format)(std::u16string_view) = nullptr;
  switch (id) {
    case 1114: field = &m_unitPrice, format = FormatUnitPriceText; break;
    case 1127: field = &m_discount, format = FormatAmountText; break;
    case 1057: field = &m_quantity, format = FormatQuantityText; break;
    case 1059: field = &m_freeQuantity, format = FormatQuantityText; break;
    default: return;
  }
  // A field that fails the number check keeps its text and reaches no model.
  if (!IsBlank(*field) && IsValidNumberText(*field)) {
    *field = format(LocaleToPlainNumber(*field));
    UpdateData(false);
  }
  GXML_Item* item = CurrentItem();
  // m_refreshTree is set by RecalcTotalDisplay, so without a recalculated change the model and the
  // tree are left alone.
  if (id != 1114 || !m_refreshTree || !item || !IsValidNumberText(m_unitPrice)) return;
  if (IsBlank(m_unitPrice)) {
    Remove(item->UP());
    Remove(item->IT());
  } else {
    CORE_SET_NUMBER(item, UP, GAEB_ToDouble(LocaleToPlainNumber(m_unitPrice).c_str()));
  }
  RefreshTree(item);
}

void CPositionGrunddaten::OnUpIncludedClicked() {
  UpdateData(true);
  m_modified = true;
  // Removing the mark just flags the page as modified; the price and shares cleared earlier do not
  // come back.
  if (!m_upIncluded) return;
  m_unitPrice.clear();
  GXML_Item* item = CurrentItem();
  if (item) {
    Remove(item->UP());
    for (GXML_Object* share : {item->UPComp1(), item->UPComp2(), item->UPComp3(), item->UPComp4(), item->UPComp5(), item->UPComp6()})
      Remove(share);
  }
  // Must precede RecalcTotalDisplay, which begins by reading the controls: the old price would
  // return to m_unitPrice and switch the mark off again.
  UpdateData(false);
  RecalcTotalDisplay();
  if (item) RefreshTree(item);
}

bool CPositionGrunddaten::OnApply() {
  CAngebotsAbgabeDoc* document = GetDocument();
  if (!document || !m_modified) return CPropertyPage::OnApply();
  document->MarkModified(true);
  UpdateData(true);
  GXML_Item* item = CurrentItem();
  if (!item) return CPropertyPage::OnApply();
  auto value = [](const std::u16string& text) { return GAEB_ToDouble(LocaleToPlainNumber(text).c_str()); };
  // Blank text is not valid here. Throughout this method blank and invalid are kept apart: a blank
  // price or discount removes the element, an invalid one leaves the model's value as it is.
  auto valid = [](const std::u16string& text) { return !IsBlank(text) && IsValidNumberText(text); };
  if (IsBlank(m_unitPrice)) {
    Remove(item->UP());
    Remove(item->IT());
  } else if (valid(m_unitPrice)) {
    CORE_SET_NUMBER(item, UP, value(m_unitPrice));
  }
  const bool counted = IsItemCounted(item);
  // Brings m_total up to date with the fields, since IT is written from that text below.
  if (counted) RecalcTotalDisplay();
  // m_total can also hold the words for "unit price only", which are no number; the item then gets
  // no IT.
  if (!counted || !m_countedArea || IsBlank(m_total) || !IsValidNumberText(m_total))
    Remove(item->IT());
  else
    CORE_SET_NUMBER(item, IT, value(m_total));
  const bool editable = IsAlterBidEditable(item);
  const bool isNew = IsAlterBidNew(item);
  if (Is(item->QtyTBD(), u"Yes")) {
    if (m_freeQuantity.empty())
      Remove(item->Qty());
    else if (valid(m_freeQuantity))
      CORE_SET_NUMBER(item, Qty, value(m_freeQuantity));
  } else if (editable && !isNew && valid(m_quantity)) {
    CORE_SET_NUMBER(item, Qty, value(m_quantity));
  }
  // In free-quantity mode the tender quantity stays where it is: the bidder's quantity is kept.
  if (editable && isNew && !Is(item->QtyTBD(), u"Yes")) {
    // A new item is the bidder's own, so its unit is written along with the quantity; the branch
    // above changes the quantity alone.
    if (valid(m_quantity)) CORE_SET_NUMBER(item, Qty, value(m_quantity));
    CORE_ENSURE(item, QU)->SetText(m_unit.c_str());
  }
  if (IsBlank(m_discount))
    Remove(item->DiscountPcnt());
  else if (valid(m_discount))
    CORE_SET_NUMBER(item, DiscountPcnt, value(m_discount));
  // False for a new item or without permission, so the status "New" is not overwritten from the
  // combo box.
  if (m_statusEditable) {
    const int selection = m_statusCombo->currentIndex();
    CORE_ENSURE(item, AlterBidStatus)->SetText(selection >= 0 && selection < 3 ? kStatusWords[selection] : u"New");
  }
  SetSubContractor(item, m_subContractor);
  SetUpIncluded(item, m_upIncluded);
  if (m_refreshTree) RefreshTree(item);
  return CPropertyPage::OnApply();
}

// Handles two transitions before the common end: a locked item set to modified is copied and
// unlocked, and an unlocked item with a copy is restored when another status is chosen. The end
// applies the page, recalculates the totals and reloads.
void CPositionGrunddaten::OnStatusChanged() {
  GXML_Item* item = CurrentItem();
  if (!item) return;
  m_modified = true;
  const int selection = m_statusCombo->currentIndex();
  if (!IsAlterBidEditable(item)) {
    if ((selection == 1 || selection == 2) && !QueryAlterBidPermission(true)) {
      // Going back to the first entry would otherwise run this method again.
      const QSignalBlocker block(m_statusCombo);
      m_statusCombo->setCurrentIndex(0);
      return;
    }
    if (selection == 2) {
      // No undo copy without the item's text: a failed copy could not restore anything.
      GAEB_String inner = item->GetInnerXml(false);
      const std::u16string copy = inner.GetWide() ? std::u16string(inner.GetWide()) : std::u16string();
      if (copy.empty()) return;
      // The copy was taken before the item is marked editable, so restoring it also brings back
      // the state before that mark.
      item->CreateQualifiedChild(kUndo, copy.c_str());
      MarkAlterBidEditable(item);
      if (Is(item->QtyTBD(), u"Yes")) {
        ShowFreeQuantity(item);
      } else {
        SetReadOnly(1057, false);
        SetReadOnly(1058, true);
      }
      if (CPositionView* view = HostView(this)) view->SetEditable(true);
    }
  } else if ((selection == 0 || selection == 1) && ProductChild(item, kUndo)) {
    SetReadOnly(1057, true);
    SetReadOnly(1058, true);
    // Held in a string of its own, because Reset below discards the child that contains it.
    const std::u16string copy = Text(ProductChild(item, kUndo));
    // The copy is tried on a detached item first: a copy that does not parse leaves the item alone.
    GXML_Item trial;
    if (!trial.ParseInnerXml(copy.c_str())) return;
    item->Reset();
    item->ParseInnerXml(copy.c_str());
    // Reloads the fields from the restored item. This also sets the combo box to the restored
    // status, so the user's choice is put back below for OnApply to write.
    OnSetActive();
    if (CPositionView* view = HostView(this)) {
      view->SetEditable(false);
      view->ReloadTexts();
    }
    const QSignalBlocker block(m_statusCombo);
    m_statusCombo->setCurrentIndex(selection);
  }
  // Set again because the OnSetActive call in the restore branch cleared it, and OnApply would
  // then skip the new status.
  m_modified = true;
  OnApply();
  // Runs after OnApply so that the totals include what was just written; the reload that follows
  // shows the result.
  RecalcAllTotals(item->GetXmlRoot());
  OnSetActive();
}
