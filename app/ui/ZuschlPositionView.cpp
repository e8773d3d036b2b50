/*
 * Shows a markup item with its kind, the positions it applies to, base amount, percentage and
 * total. The percentage is the only figure that can be typed: a valid change goes into the model
 * at once, the markup items under the same parent are recomputed, and base and total are shown
 * again. The subcontractor mark waits for OnApply. OnSetActive has to run before edits, because it
 * sets m_counted, which decides whether the amounts are refreshed.
 */
#include "app/ui/ZuschlPositionView.h"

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
#include "gaeb/model/GAEB_RtfParser.h"

using namespace core;

using ui::RefreshTreeLabel;

namespace {

std::u16string Amount(GXML_Object* member) { return Present(member) ? FormatAmountText(Text(member)) : std::u16string(); }

std::u16string Line(const char16_t* text) { return GAEB_PlainTextLine(text); }

// A number shown in a line: the element's leading integer.
std::u16string IntText(GXML_Object* member) { return FormatIntText(IntegerOf(member)); }

// A negative number counts as not given: 0 is shown, -1 is not.
bool Usable(GXML_Object* member) { return Present(member) && IntegerOf(member) >= 0; }

}  // namespace

CZuschlPositionGrunddaten::CZuschlPositionGrunddaten(QWidget* parent)
    : CItemPage(QStringLiteral("Grunddaten"), parent) {
  auto* grid = new QGridLayout(this);
  // The object name holds the control id, which is how the data exchange finds a label that has no
  // other handle.
  auto label = [this](int id) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::number(id));
    return l;
  };
  auto figure = [this](int id, bool readOnly) {
    QLineEdit* edit = AddEdit(id);
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight);
    return edit;
  };
  grid->addWidget(new QLabel(QStringLiteral("Positionsart:"), this), 0, 0);
  auto* kind = new QPlainTextEdit(this);
  kind->setObjectName(QStringLiteral("1117"));
  kind->setReadOnly(true);
  grid->addWidget(kind, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Bezuschlagt werden:"), this), 1, 0);
  QLineEdit* caption = AddEdit(1151);
  caption->setReadOnly(true);
  grid->addWidget(caption, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("GB der Positionen"), this), 2, 0);
  grid->addWidget(figure(1118, true), 2, 1);
  grid->addWidget(label(1159), 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Zuschlag"), this), 3, 0);
  QLineEdit* percentage = figure(1150, false);
  grid->addWidget(percentage, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), this), 3, 2);
  grid->addWidget(new QLabel(QStringLiteral("GB"), this), 4, 0);
  grid->addWidget(figure(1116, true), 4, 1);
  grid->addWidget(label(1160), 4, 2);
  auto* sub = new QCheckBox(QStringLiteral("Nachunternehmer"), this);
  sub->setObjectName(QStringLiteral("1112"));
  grid->addWidget(sub, 5, 1);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(3, 1);
  connect(percentage, &QLineEdit::textChanged, this, [this] { OnPercentageChange(); });
  // The click only notes that there is something to apply; the state of the box is read in
  // OnApply.
  connect(sub, &QCheckBox::clicked, this, [this] { m_modified = true; });
}

void CZuschlPositionGrunddaten::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, 1116, m_total);
  DDX_Text(dx, 1117, m_itemKind);
  DDX_Text(dx, 1150, m_percentage);
  DDX_Text(dx, 1151, m_markupKind);
  DDX_Text(dx, 1118, m_base);
  DDX_Text(dx, 1160, m_currency2);
  DDX_Text(dx, 1159, m_currency1);
  DDX_Check(dx, 1112, m_subContractor);
}

// Null without a document or when the current object is not a markup item.
GXML_MarkupItem* CZuschlPositionGrunddaten::CurrentMarkupItem() const {
  CAngebotsAbgabeDoc* document = GetDocument();
  return document ? As<GXML_MarkupItem>(document->GetCurrentObject()) : nullptr;
}

// Builds the text from a fixed first line. Further lines put the line break in front of
// themselves, so the text never ends with an empty line.
std::u16string CZuschlPositionGrunddaten::ItemKindText(GXML_MarkupItem* item) const {
  std::u16string text = LoadResString(21610, u"Zuschlagsposition");
  auto line = [&text](const std::u16string& content) { text += u"\r\n" + content; };
  // Carries its own leading space and is empty without a usable group number, so it can be
  // appended to either line below without a test.
  const std::u16string group = Usable(item->ALNGroupNo()) ? u" " + IntText(item->ALNGroupNo()) : std::u16string();
  if (IsBaseItem(item)) {
    line(LoadResString(21701, u"Grundausführung") + group);
  } else if (IsAlternativeItem(item)) {
    // Serial number 2 in group 1 gives "2. Wahlausführung zu Grundausführung 1"; a negative serial
    // number drops the leading "2. " part.
    const bool negative = Present(item->ALNSerNo()) && IntegerOf(item->ALNSerNo()) < 0;
    line((negative ? std::u16string() : IntText(item->ALNSerNo()) + u". ") +
         LoadResString(21702, u"Wahlausführung zu Grundausführung") + group);
  }
  struct Flag {
    GXML_Object* member;
    const char16_t* keyword;
    unsigned id;
    const char16_t* fallback;
  };
  // The rows are tested one by one, so several can add a line, in table order. Accepted appears
  // twice because its keyword decides between two texts.
  const Flag flags[] = {
      {item->Accepted(), u"AltAccept", 21580, u"Beauftragt"},
      {item->Accepted(), u"BasReject", 21581, u"Zurückgestellt"},
      {item->Provis(), u"WithoutTotal", 21603, u"Bedarfsposition ohne Gesamtbetrag"},
      {item->Provis(), u"WithTotal", 21604, u"Bedarfsposition mit Gesamtbetrag"},
      {item->NotAppl(), u"Yes", 21605, u"Position entfällt"},
      {item->HourIt(), u"Yes", 21704, u"Stundenlohnarbeiten"},
      {item->KeyIt(), u"Yes", 21705, u"Schwerpunktposition"},
  };
  for (const Flag& flag : flags)
    if (Is(flag.member, flag.keyword)) line(LoadResString(flag.id, flag.fallback));
  if (Present(item->CONo())) line(LoadResString(21707, u"Nachtragsnummer") + u" " + IntText(item->CONo()));
  if (Present(item->COStatus())) line(LoadResString(21708, u"Nebenangebotsstatus") + u": " + COStatusWord(item->COStatus()));
  // The assignments form a chain of siblings and each adds one line; an empty chain adds none. The
  // cast relies on the chain holding only elements of this type.
  for (GXML_Object* node = item->CtlgAssign(); node; node = node->NextSibling()) {
    auto* assign = static_cast<GXML_CtlgAssign*>(node);
    const std::u16string name = Line(FindCatalogName(assign, Text(assign->CtlgID())).c_str());
    line(LoadResString(21583, u"Zuordnung") + u": " + name + u" " + Line(Text(assign->CtlgCode())));
  }
  if (Is(item->MarkupType(), u"ListInSubQty")) {
    line(LoadResString(21733, u"Teilmengen") + u":");
    GXML_GAEB* root = item->GetXmlRoot();
    for (GXML_Object* node = item->MarkupSubQty(); node; node = node->NextSibling()) {
      auto* entry = static_cast<GXML_MarkupSubQty*>(node);
      // The reference is looked up from the root, since the item may lie in another category.
      GXML_Object* referenced = FindReferencedItem(root, entry->RefItem());
      // A missing partial quantity is shown as 0.
      const std::u16string quantity =
          FormatQuantityText(FormatXmlDecimal(Present(entry->SubQty()) ? core::Number(entry->SubQty()) : 0.0));
      if (auto* target = As<GXML_Item>(referenced)) {
        line(FormatOZ(target) + u"  " + Line(GetOutlineText(target).c_str()) + u" " + quantity + u" " + Text(target->QU()));
      } else {
        // A reference that leads to no element, or to something other than an item, still gets a
        // line: the quantity stays visible between two error words in place of the item's number,
        // text and unit.
        const std::u16string error = LoadResString(21534, u"Fehler");
        line(u"  " + error + u" " + quantity + u" " + error + u" ");
      }
    }
  }
  return text;
}

bool CZuschlPositionGrunddaten::OnSetActive() {
  if (GXML_MarkupItem* item = CurrentMarkupItem()) {
    m_itemKind = ItemKindText(item);
    // Cleared first, so that a missing or different markup type leaves the caption empty instead
    // of showing that of the previous item.
    m_markupKind.clear();
    if (Is(item->MarkupType(), u"IdentAsMark")) m_markupKind = LoadResString(21730, u"zu bezuschlagende Positionen");
    if (Is(item->MarkupType(), u"AllInCat")) m_markupKind = LoadResString(21731, u"alle Pos. bis Gruppenanfang");
    if (Is(item->MarkupType(), u"ListInSubQty")) m_markupKind = LoadResString(21732, u"Teilmengen best. Positionen");
    m_subContractor = IsSubContractor(item);
    // Must come before the amounts are read below, because base and total are results of this
    // calculation.
    RecalcMarkupItems(Parent(item));
    m_currency1 = m_currency2 = GetCurrencyText(item->GetXmlRoot(), false);
    m_percentage = Amount(item->Markup());
    m_base = Amount(item->ITMarkup());
    // Outside the counted categories the total stays empty even if the model holds one. The flag
    // is kept for OnPercentageChange.
    m_counted = IsInCountedCategories(item) != 0;
    m_total = m_counted ? Amount(item->IT()) : std::u16string();
    UpdateData(false);
    // Reset after UpdateData(false), so that filling the form does not count as an edit.
    m_modified = false;
  }
  return CPropertyPage::OnSetActive();
}

void CZuschlPositionGrunddaten::OnPercentageChange() {
  // The setText calls below could lead back here through textChanged; the guard ends such a nested
  // call at once. There is no return between setting and clearing it.
  if (m_guard) return;
  m_guard = true;
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(1150));
  const QString typed = edit ? edit->text().left(511) : QString();
  if (GXML_MarkupItem* item = CurrentMarkupItem()) {
    const std::u16string text = typed.toStdU16String();
    // A rejected text stays in the field for correction, and the model and the amounts keep their
    // values.
    if (!CheckNumber(1150, text)) {
      edit->setText(typed);
    } else {
      // Without a percentage there is no markup amount either, so the old total is removed along
      // with it.
      if (IsBlank(text)) {
        Remove(item->Markup());
        Remove(item->IT());
      } else {
        CORE_SET_NUMBER(item, Markup, GAEB_ToDouble(LocaleToPlainNumber(text).c_str()));
        // Takes the parent, not the item, so the other markup items beneath it are brought up to
        // date too.
        RecalcMarkupItems(Parent(item));
      }
      // Outside the counted categories both amount fields stay as OnSetActive filled them.
      if (m_counted) {
        if (auto* base = qobject_cast<QLineEdit*>(GetDlgItem(1118))) base->setText(QString::fromStdU16String(Amount(item->ITMarkup())));
        if (auto* total = qobject_cast<QLineEdit*>(GetDlgItem(1116))) total->setText(QString::fromStdU16String(Amount(item->IT())));
      }
      RefreshTreeLabel(item);
    }
  }
  m_guard = false;
}

bool CZuschlPositionGrunddaten::OnApply() {
  // The percentage is already in the model by now; what remains is to mark the document and store
  // the subcontractor state, which UpdateData(true) has to fetch from the box first.
  if (m_modified) {
    if (CAngebotsAbgabeDoc* document = GetDocument()) document->MarkModified(true);
    UpdateData(true);
    if (GXML_MarkupItem* item = CurrentMarkupItem()) SetSubContractor(item, m_subContractor);
  }
  return CPropertyPage::OnApply();
}

// ---- sheet and view

CZuschlPositionPropertySheet::CZuschlPositionPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPropertySheet(document, parent) {
  AddPage(&m_page);
}

CZuschlPositionView::CZuschlPositionView(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CSheetHostView(document, QStringLiteral("ZuschlPosition"), QStringLiteral("OZ"), 1001, parent) {}

CZuschlPositionView::~CZuschlPositionView() = default;

void CZuschlPositionView::Refresh() {
  std::u16string longText;
  GXML_Object* element = CurrentElement();
  if (auto* item = As<GXML_MarkupItem>(element)) {
    m_number = FormatOZ(item);
    m_shortText = GetDisplayShortText(item, GetOutlineText(item));
    longText = GetDetailTextXml(item);
  }
  // A new sheet gets its contents by activating its page; for later elements the same sheet is
  // kept and its page reloaded.
  if (!m_sheet) {
    m_sheet = std::make_unique<CZuschlPositionPropertySheet>(m_document, m_placeholder);
    HostSheet(m_sheet.get());
    m_sheet->SetActivePage(&m_sheet->Page());
  } else {
    m_sheet->RefreshPage();
  }
  // Also called when the element is no markup item; the long text is then empty, so no text of the
  // previous item remains.
  TheApp().SetLongText(element, longText, false);
  ShowTexts();
}

// Applies the page first, then the editor text, which is committed for markup items only by
// passing their type id.
void CZuschlPositionView::CommitEdits() {
  if (m_sheet) m_sheet->ApplyPage();
  CommitEditorText(GXML_MarkupItem::kTypeId);
}

void CZuschlPositionView::FocusInput() {
  // The percentage is the only text field open for typing, so the focus goes there.
  if (m_sheet) m_sheet->Page().GotoDlgCtrl(1150);
}
