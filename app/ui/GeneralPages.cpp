/*
 * Fills the general-information pages from the model and writes two of them back. On activation a
 * page steps from the document's current element to its own element, copies the texts into its
 * member strings and shows them with UpdateData(false), which runs DoDataExchange;
 * UpdateData(true) fetches the controls again before a write. Tables tie control ids to labels and
 * member slots, so a table's order is also the order of the strings. The contractor and award
 * pages write only while m_modified is set and clear it afterwards; the contractor page also
 * exchanges its data with a stored address.
 */
#include "app/ui/GeneralPages.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <charconv>
#include <memory>

#include "app/core/Application.h"
#include "app/core/ContractorAddress.h"
#include "app/core/Document.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "app/ui/MainFrame.h"
#include "gaeb/model/GAEB_RtfParser.h"

using namespace core;

namespace {

// The element's text as one line of plain text; empty for a missing element.
std::u16string OneLine(GXML_Object* member) {
  // The result can be null, and a std::u16string must not be built from a null pointer, so null
  // becomes the empty string.
  const char16_t* line = GAEB_PlainTextLine(Text(member));
  return line ? line : u"";
}

// The element's readable text with CR LF line breaks.
std::u16string ElementPlainText(GXML_Object* element) {
  if (!element) return {};
  GAEB_String plain = element->GetPlainText(3);
  QString text = QString::fromUtf16(plain.GetWide() ? plain.GetWide() : u"");
  // Every CR is removed before the LFs are expanded, so "a\r\nb" and "a\nb" both end as "a\r\nb";
  // without the removal the first would get a doubled CR.
  return text.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdU16String();
}

// The plain texts of an element and its following siblings of the same name, each ended by CR LF.
std::u16string PlainTexts(GXML_Object* first) {
  std::u16string text;
  // Siblings "A" and "B" give "A\r\nB\r\n". A sibling without text still adds an empty line, while
  // a null first element gives an empty string.
  for (GXML_Object* node = first; node; node = node->NextSibling()) text += ElementPlainText(node) + u"\r\n";
  return text;
}

// Labels such as "Straße ¹" are narrow literals with characters beyond ASCII, so they are decoded
// explicitly as UTF-8.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// One row of a page: a label and a read-only or editable field named by its control id.
struct FieldRow {
  // DoDataExchange uses the same number to find the control, so the id here and the id there must
  // agree.
  int id;
  const char* label;
};

// Only places the field: the edit arrives already created for its id by AddEdit, so field.id is
// not read here. A null label leaves column 0 of the row empty.
QLineEdit* AddLineRow(CPropertyPage* page, QGridLayout* grid, int row, const FieldRow& field, bool readOnly,
                      QLineEdit* edit) {
  if (field.label) grid->addWidget(new QLabel(Q(field.label), page), row, 0);
  edit->setReadOnly(readOnly);
  grid->addWidget(edit, row, 1);
  return edit;
}

// Unlike AddLineRow this creates the control itself, which is why it also has to name it. Such
// rows are read-only, and long lines scroll instead of wrapping, so each line of the model's text
// stays one line on screen.
QPlainTextEdit* AddTextRow(CPropertyPage* page, QGridLayout* grid, int row, const FieldRow& field) {
  grid->addWidget(new QLabel(Q(field.label), page), row, 0, Qt::AlignTop);
  auto* edit = new QPlainTextEdit(page);
  edit->setObjectName(QString::number(field.id));
  edit->setReadOnly(true);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  grid->addWidget(edit, row, 1);
  return edit;
}

// The page's current element: the document's, or null without document.
GXML_Object* CurrentElement(const CPropertyPage& page) {
  CAngebotsAbgabeDoc* document = page.GetDocument();
  return document ? document->GetCurrentObject() : nullptr;
}

// Steps from the root to its Award, optionally creating it.
GXML_Object* StepToAward(GXML_Object* element, bool create) {
  // An element that is not the root passes through unchanged, so callers still have to test the
  // type of the result. Without create the result is null when the root has no Award.
  if (auto* root = As<GXML_GAEB>(element)) return create ? CORE_ENSURE(root, Award) : root->Award();
  return element;
}

// While this is set, the contractor page neither asks about the stored address nor overwrites it;
// writes into the model go on as usual.
bool ReadOnlySwitch() { return TheApp().batch.readOnly; }

// Contractor controls in page order, with the model element each shows and whether it is shown
// as one line of plain text.
struct ContractorField {
  int id;
  const char* label;
  // Element name, used both to find the member and to create it when it is missing.
  const char16_t* element;
  // True when the element sits under the contractor's Address, false when it is a direct child of
  // the contractor itself.
  bool onAddress;
  bool oneLine;
};
// A row's position is its slot in m_fields and also the number used in kContractorWriteOrder,
// where 13 means DPNo and 14 AwardNo. Moving or inserting a row therefore means renumbering the
// write order and, for a new row, raising kFieldCount.
constexpr ContractorField kContractorFields[AN_View::kFieldCount] = {
    {1041, "Name 1, Firma", u"Name1", true, false},  {1138, "Name 2 ¹", u"Name2", true, false},
    {1139, "Name 3 ¹", u"Name3", true, false},        {1140, "Name 4 ¹", u"Name4", true, false},
    {1134, "Straße ¹", u"Street", true, true},        {1135, "PLZ", u"PCode", true, false},
    {1136, "Ort ¹", u"City", true, true},             {1095, "Länderbez. ¹", u"Country", true, true},
    {1096, "Ansprechpartner ¹", u"Contact", true, true}, {1097, "Telefon ¹", u"Phone", true, false},
    {1098, "Fax ¹", u"Fax", true, false},             {1099, "Email ¹", u"Email", true, true},
    {1100, "UStIdentnr. ¹", u"VATID", true, true},    {1004, "DV-Nummer", u"DPNo", false, false},
    {1006, "Vergabenummer", u"AwardNo", false, false},
};
// The order in which the fields are written into the contractor (indexes into the table).
constexpr int kContractorWriteOrder[AN_View::kFieldCount] = {0, 1, 2, 3, 13, 14, 8, 11, 10, 7, 6, 5, 4, 9, 12};

// Returns the element that holds the field: the contractor or its Address. The contractor must not
// be null; without create the result is null when there is no Address yet.
GXML_Object* ContractorOwner(GXML_CTR* ctr, const ContractorField& field, bool create) {
  if (!field.onAddress) return ctr;
  return create ? CORE_ENSURE(ctr, Address) : ctr->Address();
}

}  // namespace

// ---- contractor

AN_View::AN_View(QWidget* parent) : CPropertyPage(Q("Informationen zum Auftragnehmer"), parent) {
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const ContractorField& field : kContractorFields)
    AddLineRow(this, grid, row++, {field.id, field.label}, false, AddEdit(field.id));
  // The stretch goes to the empty row below the last field, so spare height collects there and the
  // fields stay together at the top.
  grid->setRowStretch(row, 1);
}

void AN_View::DoDataExchange(CDataExchange& dx) {
  for (int i = 0; i < kFieldCount; ++i) DDX_Text(dx, kContractorFields[i].id, m_fields[i]);
}

// Assigns every slot on each call, so an element that is not a contractor, or a missing Address,
// blanks the fields instead of leaving the previous contractor's texts in them.
void AN_View::FillFrom(GXML_Object* element) {
  auto* ctr = As<GXML_CTR>(element);
  for (int i = 0; i < kFieldCount; ++i) {
    const ContractorField& field = kContractorFields[i];
    GXML_Object* owner = ctr ? ContractorOwner(ctr, field, false) : nullptr;
    GXML_Object* member = owner ? owner->FindChild(field.element, 0) : nullptr;
    m_fields[i] = field.oneLine ? OneLine(member) : std::u16string(Text(member));
  }
}

// Writes all fields, blank ones too, so clearing an edit clears the element's text. A missing
// Address is created on the way; an element that is not a contractor is left alone.
void AN_View::WriteInto(GXML_Object* element) {
  auto* ctr = As<GXML_CTR>(element);
  if (!ctr) return;
  // Missing members are created inside this loop, so the write order is also the order in which
  // they are created: the four names, then DPNo and AwardNo, then Contact, Email and the rest.
  for (int i : kContractorWriteOrder) {
    const ContractorField& field = kContractorFields[i];
    GXML_Object* owner = ContractorOwner(ctr, field, true);
    GXML_Object* member = owner->FindChild(field.element, 0);
    if (!member) member = owner->CreateMemberByName(field.element);
    if (member) member->SetText(m_fields[i].c_str());
  }
}

// Decides which address the page starts with. Without an element it is the stored one; an empty
// contractor takes over the stored one; a contractor that differs from it is kept unless the user
// answers otherwise. Whenever the stored address is taken into the model, m_modified is set so
// that the next OnApply completes the write.
bool AN_View::OnSetActive() {
  CPropertyPage::OnSetActive();
  m_modified = false;
  GXML_Object* element = CurrentElement(*this);
  if (!element) {
    // Without a current element the page shows the stored address only.
    auto root = std::make_unique<GXML_GAEB>();
    // The contractor belongs to the scratch root, which is destroyed on return; FillFrom copies
    // its texts into the fields before that.
    GXML_CTR* ctr = root->AddAward()->AddCTR();
    LoadStoredContractorAddress(ctr);
    FillFrom(ctr);
    UpdateData(false);
    return true;
  }
  // Showing the page already adds a missing Award and contractor to the model, so that there is an
  // element for the stored address to go into.
  element = StepToAward(element, true);
  if (auto* award = As<GXML_Award>(element)) element = CORE_ENSURE(award, CTR);
  if (auto* ctr = As<GXML_CTR>(element)) {
    if (IsContractorAddressEmpty(ctr)) {
      LoadStoredContractorAddress(ctr);
      // If the stored address is empty as well, nothing was taken over and the page stays
      // unmodified.
      if (!IsContractorAddressEmpty(ctr)) m_modified = true;
    } else if (!EqualsStoredContractorAddress(ctr)) {
      UpdateData(false);
      PumpMessages();
      if (!ReadOnlySwitch()) {
        CAngebotsAbgabeDoc* document = GetDocument();
        CAdressuebernahme question;
        // Only the answer 1 replaces the contractor's address with the stored one; any other
        // result leaves the model as it was.
        if (question.AskKeepStoredAddress(document ? document->GetTitle() : std::u16string()) == 1) {
          LoadStoredContractorAddress(ctr);
          m_modified = true;
        }
      }
    }
    // Runs after the possible takeover, so the fields show the address that was finally chosen.
    FillFrom(ctr);
  }
  UpdateData(false);
  return true;
}

// Writes the edits into the contractor and makes them the stored address. Without a document or
// without edits nothing is written, so leaving an untouched page through OnKillActive has no
// effect on the model.
bool AN_View::OnApply() {
  CAngebotsAbgabeDoc* document = GetDocument();
  if (!document || !m_modified) return CPropertyPage::OnApply();
  GXML_GAEB* root = TheApp().GetModelRoot();
  // The document counts as changed only if it has an Award; without one the edits go no further
  // than the stored address.
  if (root && root->Award()) document->MarkModified(true);
  // Here a missing Award is not created, unlike in OnSetActive; the step then ends without a
  // contractor and the else branch below takes over.
  GXML_Object* element = StepToAward(CurrentElement(*this), false);
  if (auto* award = As<GXML_Award>(element)) element = CORE_ENSURE(award, CTR);
  // Fetches the typed texts into m_fields; WriteInto reads only those strings and would otherwise
  // write the old ones.
  UpdateData(true);
  if (auto* ctr = As<GXML_CTR>(element)) {
    WriteInto(ctr);
    if (!ReadOnlySwitch()) StoreContractorAddress(ctr);
  } else {
    // Without a contractor in the model the page edits the stored address only.
    auto scratch = std::make_unique<GXML_GAEB>();
    // StoreContractorAddress takes a contractor element, so a temporary one carries the fields to
    // it and is destroyed with its root.
    GXML_CTR* stored = scratch->AddAward()->AddCTR();
    WriteInto(stored);
    if (!ReadOnlySwitch()) StoreContractorAddress(stored);
  }
  // Written: the view outlives the document, and a later commit must not write these fields into
  // the next file opened. A new edit sets the flag again.
  m_modified = false;
  return CPropertyPage::OnApply();
}

// ---- client

AG_View::AG_View(QWidget* parent) : CPropertyPage(Q("Informationen zum Auftraggeber"), parent) {
  auto* grid = new QGridLayout(this);
  AddTextRow(this, grid, 0, {1005, "Adresse"});
  AddLineRow(this, grid, 1, {1004, "DV-Nummer"}, true, AddEdit(1004));
  AddLineRow(this, grid, 2, {1006, "Vergabenummer"}, true, AddEdit(1006));
  AddTextRow(this, grid, 3, {1010, "Info ¹"});
  // Spare height is shared between the two text boxes, three parts to the address and two to the
  // info text.
  grid->setRowStretch(0, 3);
  grid->setRowStretch(3, 2);
}

void AG_View::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, 1005, m_address);
  DDX_Text(dx, 1004, m_dpNo);
  DDX_Text(dx, 1006, m_awardNo);
  DDX_Text(dx, 1010, m_info);
}

bool AG_View::OnSetActive() {
  CPropertyPage::OnSetActive();
  GXML_Object* element = StepToAward(CurrentElement(*this), false);
  if (auto* award = As<GXML_Award>(element)) element = award->OWN();
  // Cleared before the element is examined, so a missing client leaves a blank page and not the
  // texts of the previous one.
  m_address.clear();
  m_dpNo.clear();
  m_awardNo.clear();
  m_info.clear();
  if (auto* own = As<GXML_OWN>(element)) {
    if (GXML_Address* address = own->Address()) {
      struct Line {
        unsigned id;
        const char16_t* label;
        GXML_Object* value;
      };
      // The order of this table is the order of the lines in the address box. A value may be null;
      // its line then appears with nothing after the colon.
      const Line lines[] = {
          {21509, u"Name1", address->Name1()},     {21510, u"Name2", address->Name2()},
          {21511, u"Name3", address->Name3()},     {21512, u"Name4", address->Name4()},
          {21513, u"Strasse", address->Street()},  {21514, u"PLZ", address->PCode()},
          {21515, u"Ort", address->City()},        {21516, u"Land", address->Country()},
          {21517, u"Ansprechpartner", address->Contact()}, {21518, u"Telefon", address->Phone()},
          {21519, u"Fax", address->Fax()},         {21520, u"Email", address->Email()},
          {21521, u"UStIdent", address->VATID()},
      };
      bool first = true;
      for (const Line& line : lines) {
        // Only the first line goes without the footnote mark: with the labels above, the text
        // begins "Name1: " and continues with "Name2 ¹: ".
        m_address += LoadResString(line.id, line.label) + (first ? u": " : u" ¹: ") + OneLine(line.value) + u"\r\n";
        first = false;
      }
      // An address may have several banks, linked as siblings. The cast is unchecked and relies on
      // NextSibling leading only to further Bank elements.
      for (GXML_Object* node = address->Bank(); node; node = node->NextSibling()) {
        auto* bank = static_cast<GXML_Bank*>(node);
        const Line values[] = {{21522, u"Bankbezeichnung", bank->LblBank()},
                               {21523, u"Bankleitzahl", bank->BRNo()},
                               {21524, u"Kontonummer", bank->AcctNo()}};
        // Unlike the address lines, bank lines without a value are left out.
        for (const Line& value : values)
          if (Present(value.value))
            m_address += LoadResString(value.id, value.label) + u" ¹: " + OneLine(value.value) + u"\r\n";
      }
    }
    m_dpNo = OneLine(own->DPNo());
    m_awardNo = OneLine(own->AwardNo());
    m_info = PlainTexts(own->AddText());
  }
  UpdateData(false);
  return true;
}

// ---- GAEB file

namespace {

// A row's position is its slot in m_fields, and DoDataExchange indexes this table up to the size
// of that array, so both must keep nine entries.
constexpr FieldRow kGaebInfoRows[] = {
    {1030, "Version ¹"},          {1031, "Ausgabemonat ¹"},  {1032, "Ausgabejahr ¹"},
    {1033, "Erstellungsdatum ¹"}, {1034, "Erstellungsuhrzeit ¹"}, {1035, "Programmsystem ¹"},
    {1036, "Umsetzprogramm ¹"},   {1037, "Zertifikat ¹"},    {1038, "Zeichensatz ¹"},
};

}  // namespace

GaebInfoView::GaebInfoView(QWidget* parent) : CPropertyPage(Q("GAEB Informationen"), parent) {
  auto* grid = new QGridLayout(this);
  auto* heading = new QLabel(Q("Informationen zur GAEB Datei"), this);
  // DoDataExchange writes m_heading into the control of this name, replacing the caption given
  // here once the page becomes active.
  heading->setObjectName(QStringLiteral("1179"));
  grid->addWidget(heading, 0, 0, 1, 2);
  int row = 1;
  for (const FieldRow& field : kGaebInfoRows) AddLineRow(this, grid, row++, field, true, AddEdit(field.id));
  grid->setRowStretch(row, 1);
}

void GaebInfoView::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, 1179, m_heading);
  for (std::size_t i = 0; i < m_fields.size(); ++i) DDX_Text(dx, kGaebInfoRows[i].id, m_fields[i]);
}

bool GaebInfoView::OnSetActive() {
  CPropertyPage::OnSetActive();
  for (std::u16string& field : m_fields) field.clear();
  GXML_GAEB* root = TheApp().GetModelRoot();
  // GAEB90 is tested first and wins if both settings are 1; the GAEB 2000 heading is what remains
  // when neither is.
  const bool gaeb90 = GetProductSettingInt(root, u"GAEB90", 0) == 1;
  if (gaeb90)
    m_heading = LoadResString(21751, u"Informationen zur GAEB 90 Datei");
  else if (GetProductSettingInt(root, u"GAEBDAXML", 0) == 1)
    m_heading = LoadResString(21809, u"Informationen zur GAEB DA XML Datei");
  else
    m_heading = LoadResString(21750, u"Informationen zur GAEB 2000 Datei");
  // For a GAEB 90 file only the heading is filled and the nine fields stay blank.
  if (!gaeb90) {
    GXML_Object* element = CurrentElement(*this);
    if (auto* gaeb = As<GXML_GAEB>(element)) element = gaeb->GAEBInfo();
    if (auto* info = As<GXML_GAEBInfo>(element)) {
      // The values are matched to kGaebInfoRows by position alone. Slots 1 and 8, the issue month
      // and the character set, stay blank, and VersDate goes into slot 2.
      m_fields = {Text(info->Version()),    u"",  Text(info->VersDate()),     Text(info->Date()), Text(info->Time()),
                  OneLine(info->ProgSystem()), OneLine(info->ProgName()), Text(info->Certific()), u""};
    }
  }
  UpdateData(false);
  return true;
}

// ---- project

CPrjInfoView::CPrjInfoView(QWidget* parent) : CPropertyPage(Q("Projektinformationen"), parent) {
  auto* grid = new QGridLayout(this);
  AddLineRow(this, grid, 0, {1052, "Projektname"}, true, AddEdit(1052));
  AddLineRow(this, grid, 1, {1044, "Bezeichnung"}, true, AddEdit(1044));
  AddTextRow(this, grid, 2, {1045, "Beschreibung ¹"});
  AddTextRow(this, grid, 3, {1051, "Zusätzlicher Text ¹"});
}

void CPrjInfoView::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, 1052, m_name);
  DDX_Text(dx, 1044, m_label);
  DDX_Text(dx, 1045, m_description);
  DDX_Text(dx, 1051, m_addText);
}

bool CPrjInfoView::OnSetActive() {
  CPropertyPage::OnSetActive();
  m_name.clear();
  m_label.clear();
  m_description.clear();
  m_addText.clear();
  GXML_Object* element = CurrentElement(*this);
  // From the root the page steps to the project information; if there is none, the type test below
  // fails and the cleared strings are shown.
  if (auto* root = As<GXML_GAEB>(element)) element = root->PrjInfo();
  if (auto* project = As<GXML_PrjInfo>(element)) {
    m_name = Text(project->NamePrj());
    m_label = Text(project->LblPrj());
    m_description = ElementPlainText(project->Descrip());
    // There may be several additional texts, so the whole sibling chain is joined, whereas the
    // description is a single element.
    m_addText = PlainTexts(project->AddText());
  }
  UpdateData(false);
  return true;
}

// ---- award

namespace {

// Controls of the award page in member order; the bidder edits currency and bid date.
struct AwardRow {
  int id;
  const char* label;  // null: the right field of the row above
  bool editable;
};
// The position is the slot in m_fields. A row with a null label shares the grid row of its
// predecessor, so the first entry must have a label.
constexpr AwardRow kAwardRows[VergabeInfoView::kFieldCount] = {
    {1013, "Vergabeart ¹", false},           {1009, "Währung des Angebots", true}, {1010, nullptr, true},
    {1011, "Angebotsdatum ", true},          {1012, "Eröffnungstermin", false},    {1024, nullptr, false},
    {1018, "Zuschlagsfrist", false},         {1025, "Ort der Abgabe ¹", false},   {1014, "Beginn der Ausführung ¹", false},
    {1015, "Ende der Ausführung ¹", false},  {1016, "Art der Abnahme ¹", false},  {1017, "Datum der Abnahme ¹", false},
    {1019, "Gewährleistungsdauer ¹", false}, {1020, nullptr, false},              {1021, "Ende der Gewährleistung ¹", false},
};

// The caption of the award procedure's code.
std::u16string AwardKind(GXML_Object* cat) {
  struct Kind {
    const char16_t* code;
    unsigned id;
    const char16_t* caption;
  };
  static const Kind kKinds[] = {
      {u"OpenProc", 21619, u"Offenes Verfahren"},     {u"ClosedProc", 21620, u"Nichtoffenes Verfahren"},
      {u"NegProc", 21621, u"Verhandlungsverfahren"},  {u"OpenCall", 21622, u"Öffentliche Ausschreibung"},
      {u"SelectCall", 21623, u"Beschränke Ausschreibung"}, {u"NegCont", 21624, u"Freihändige Vergabe"},
      {u"IntNATO", 21625, u"Intern. NATO - Ausschreibung"},
  };
  // A code outside the table, like a missing one, falls through to "Nicht angegeben".
  for (const Kind& kind : kKinds)
    if (Is(cat, kind.code)) return LoadResString(kind.id, kind.caption);
  return LoadResString(21626, u"Nicht angegeben");
}

// The number at the start of the text after blanks; 0 when there is none.
int LeadingInteger(const std::u16string& text) {
  // Reads an optional sign and the digits after it: " 24 Monate" gives 24, "-3" gives -3, "Monate"
  // gives 0.
  std::string ascii;
  std::size_t i = text.find_first_not_of(u" \t");
  if (i == std::u16string::npos) return 0;
  if (text[i] == u'-' || text[i] == u'+') ascii += static_cast<char>(text[i++]);
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) ascii += static_cast<char>(text[i]);
  int value = 0;
  // from_chars accepts a minus but no plus, so the comparison adds 1 to the start pointer to skip
  // a plus. If the digits overflow an int, value is left untouched and the result is 0.
  std::from_chars(ascii.data() + (!ascii.empty() && ascii[0] == '+'), ascii.data() + ascii.size(), value);
  return value;
}

// A normalized "yyyy-mm-dd" that names a real day.
bool IsRealDate(const std::u16string& normalized) {
  // The length test demands the full form, and QDate then checks the calendar: "2024-02-29"
  // passes, "2024-02-30" does not.
  if (normalized.size() != 10) return false;
  const QDate date = QDate::fromString(QString::fromStdU16String(normalized), Qt::ISODate);
  return date.isValid() && date.year() >= 1;
}

}  // namespace

VergabeInfoView::VergabeInfoView(QWidget* parent) : CPropertyPage(Q("Vergabeinformationen"), parent) {
  auto* grid = new QGridLayout(this);
  // Starts at -1 because a labelled field moves to the next row first. So 1013 lands in row 0,
  // 1009 in row 1, and the unlabelled 1010 beside it in column 2.
  int row = -1;
  for (const AwardRow& field : kAwardRows) {
    QLineEdit* edit = AddEdit(field.id);
    edit->setReadOnly(!field.editable);
    if (field.label) {
      ++row;
      grid->addWidget(new QLabel(Q(field.label), this), row, 0);
      grid->addWidget(edit, row, 1);
    } else {
      grid->addWidget(edit, row, 2);
    }
  }
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(row + 1, 1);
}

// Finds the slot by control id, so callers need not know table positions. An id that is not in the
// table yields slot 0, the award kind, so pass only ids from kAwardRows.
std::u16string& VergabeInfoView::Field(int id) {
  for (int i = 0; i < kFieldCount; ++i)
    if (kAwardRows[i].id == id) return m_fields[i];
  return m_fields[0];
}

void VergabeInfoView::DoDataExchange(CDataExchange& dx) {
  for (int i = 0; i < kFieldCount; ++i) DDX_Text(dx, kAwardRows[i].id, m_fields[i]);
}

bool VergabeInfoView::OnSetActive() {
  CPropertyPage::OnSetActive();
  for (std::u16string& field : m_fields) field.clear();
  // Forgetting the reported text lets the same wrong date be reported again on the next visit.
  m_reportedDate.clear();
  GXML_Object* element = StepToAward(CurrentElement(*this), false);
  if (auto* award = As<GXML_Award>(element)) element = award->AwardInfo();
  if (auto* info = As<GXML_AwardInfo>(element)) {
    GXML_GAEB* root = info->GetXmlRoot();
    Field(1013) = AwardKind(info->Cat());
    Field(1009) = GetCurrencyText(root, false);
    const char16_t* label = GAEB_PlainTextLine(GetCurrencyText(root, true).c_str());
    Field(1010) = label ? label : u"";
    Field(1011) = Text(info->BidDate());
    Field(1012) = Text(info->OpenDate());
    Field(1024) = Text(info->OpenTime());
    Field(1018) = Text(info->EvalEnd());
    Field(1025) = OneLine(info->SubmLoc());
    Field(1014) = Text(info->CnstStart());
    Field(1015) = Text(info->CnstEnd());
    Field(1016) = OneLine(info->AcceptType());
    Field(1017) = Text(info->AcceptDate());
    // A missing duration is shown as blank, to tell it apart from a stored 0.
    Field(1019) = Present(info->WarrDur()) ? FormatIntText(IntegerOf(info->WarrDur())) : std::u16string();
    Field(1020) = Text(info->WarrUnit());
    Field(1021) = Text(info->WarrEnd());
    // Proposes today's date for an empty bid date. It is only a proposal: it reaches the model
    // when the page is modified and applied, not through display alone.
    if (Field(1011).empty())
      Field(1011) = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdU16String();
  }
  UpdateData(false);
  // Cleared after the controls are filled, so only changes made from here on count as edits.
  m_modified = false;
  return true;
}

bool VergabeInfoView::CheckDate(const std::u16string& text) {
  if (IsBlank(text) || IsRealDate(NormalizeDateText(text))) return true;
  // Focus loss and OnApply can both check the same text; remembering it keeps the user from
  // getting the message twice. The result is false either way.
  if (text != m_reportedDate) {
    m_reportedDate = text;
    TheApp().Ui().MessageBox(u"Das Datum \"" + text + u"\" ist kein gültiges Datum.", LoadResString(21534, u"Fehler"),
                             UiButtons::Ok, UiIcon::None);
  }
  return false;
}

void VergabeInfoView::OnKillFocus(int id) {
  // Only the bid date and the end of the warranty are normalized on leaving the field; the other
  // controls stay as they are.
  if (id != 1011 && id != 1021) return;
  UpdateData(true);
  // A date that names no real day stays as typed, so the bidder can correct it.
  if (!CheckDate(Field(id))) return;
  Field(id) = NormalizeDateText(Field(id));
  UpdateData(false);
}

// Writes the fields into the award information, which is created if the award has none; without an
// award nothing is created or set.
bool VergabeInfoView::OnApply() {
  CAngebotsAbgabeDoc* document = GetDocument();
  if (!document || !m_modified) return CPropertyPage::OnApply();
  // Must come before the Field calls below, which read the member strings and not the controls.
  UpdateData(true);
  GXML_Object* element = StepToAward(CurrentElement(*this), false);
  if (auto* award = As<GXML_Award>(element)) element = CORE_ENSURE(award, AwardInfo);
  if (auto* info = As<GXML_AwardInfo>(element)) {
    auto set = [](GXML_Object* member, const std::u16string& text) { member->SetText(text.c_str()); };
    // An unreadable bid date keeps the stored one: "0000-00-00" must not reach the bid.
    if (CheckDate(Field(1011))) set(CORE_ENSURE(info, BidDate), NormalizeDateText(Field(1011)));
    set(CORE_ENSURE(info, Cur), Field(1009));
    set(CORE_ENSURE(info, CurLbl), Field(1010));
    set(CORE_ENSURE(info, WarrDur), FormatIntText(LeadingInteger(Field(1019))));
    set(CORE_ENSURE(info, WarrUnit), Field(1020));
    set(CORE_ENSURE(info, WarrEnd), Field(1021));
    // The currency and its label are kept in the project information too, so both places get the
    // same texts.
    GXML_PrjInfo* project = CORE_ENSURE(info->GetXmlRoot(), PrjInfo);
    set(CORE_ENSURE(project, Cur), Field(1009));
    set(CORE_ENSURE(project, CurLbl), Field(1010));
  }
  document->MarkModified(true);
  m_modified = false;  // as on the contractor page: written once, never into another file
  return CPropertyPage::OnApply();
}
