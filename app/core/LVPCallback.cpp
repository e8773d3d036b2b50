/*
 * Turns a walk over a GAEB model into the report markup of a printed bill: title page, contents,
 * list header, category headings and sum lines, summary and closing zones. StartNode and EndNode
 * receive the nodes and dispatch by type; a category heading sets printableState, which then
 * decides whether the nodes that follow are written. Each writer builds its markup as one string
 * and hands it to Append, which parses it into mainTree or, for the title page, titleTree. Flags
 * shared between the writers keep the order right: BeginPage puts the list header before the first
 * heading, and a printed sum line allows a page break before the next one. m_modelRoot has to be
 * set before a header is built, because ListIdentification takes project and bill data from it.
 */
#include "app/core/LVPCallback.h"

#include <cstdio>
#include <utility>

#include "app/core/ItemFunctions.h"
#include "app/core/LVPCallbackText.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"
#include "gaeb/model/GAEB_Root.h"

using namespace core;
using namespace lvp;

// ---------------------------------------------------------------- value texts and formats

std::u16string PrintValueText(std::u16string_view text) {
  // Makes a model text fit to stand inside markup by writing the five markup characters as
  // hexadecimal references, so "A & B" becomes "A &#x26; B". Values set into a fragment by hand
  // have to pass through here, since one bare ampersand or angle bracket would make the whole
  // fragment unreadable for Append.
  std::u16string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A pair stays whole; a lone half has no character to stand for.
      if (i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        out += c;
        out += text[++i];
      }
      continue;
    }
    // A low surrogate arriving here has no high one before it, because a valid pair was consumed
    // above. Like U+FFFE and U+FFFF it is not an XML character and is dropped.
    if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) continue;
    // XML 1.0 allows tab, line feed and carriage return below U+0020 and no other control
    // character, not even as a reference, so the rest are left out instead of escaped.
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;
    switch (c) {
      case u'"':
      case u'&':
      case u'\'':
      case u'<':
      case u'>': {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "&#x%x;", static_cast<unsigned>(c));
        for (const char* p = buffer; *p; ++p) out += static_cast<char16_t>(*p);
        break;
      }
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// Leading integer of a text as the C library reads it; 0 when there is none.
int LeadingInt(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long value = 0;
  // The bound is tested before each multiplication, so the value stays below 1000000000 and fits
  // an int. Reading stops there: "12345678901" gives 123456789, and the remaining digits are
  // ignored.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i)
    value = value * 10 + (text[i] - u'0');
  return static_cast<int>(negative ? -value : value);
}

// The width is a minimum filled with leading zeros, not fixed at two: 5 at width 2 gives "05", 987
// at width 4 gives "0987", and a longer number is not cut.
std::u16string TwoDigits(int value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

// Reads up to three integers separated by `separator` ("%d-%d-%d"); unread parts stay 0.
void ReadThree(const std::u16string& text, char16_t separator, int parts[3]) {
  // Splits at the separator and reads the start of each part, so trailing characters do no harm:
  // "2024-03-15T08:00" with '-' gives 2024, 3 and 15. The caller must preset the parts to 0, as
  // those after a missing or unreadable one are not touched.
  size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    if (pos > text.size()) return;
    const size_t end = text.find(separator, pos);
    const std::u16string part = text.substr(pos, end == std::u16string::npos ? std::u16string::npos : end - pos);
    size_t digits = 0;
    while (digits < part.size() && (part[digits] == u' ' || part[digits] == u'-' || part[digits] == u'+' ||
                                    (part[digits] >= u'0' && part[digits] <= u'9')))
      ++digits;
    if (digits == 0) return;  // like sscanf: stop at the first part that cannot be read
    parts[k] = LeadingInt(part);
    if (end == std::u16string::npos) return;
    pos = end + 1;
  }
}

}  // namespace

// Turns the model's year-month-day order into the German one: "2024-03-05" becomes "05.03.2024".
// Parts that cannot be read stay 0, so an empty text gives "00.00.0000".
std::u16string FormatDateText(const std::u16string& modelDate) {
  int parts[3] = {0, 0, 0};  // year, month, day
  ReadThree(modelDate, u'-', parts);
  return TwoDigits(parts[2], 2) + u"." + TwoDigits(parts[1], 2) + u"." + TwoDigits(parts[0], 4);
}

// Seconds are read but not shown: "14:30:59" gives "14:30", without rounding. An empty text gives
// "00:00".
std::u16string FormatTimeText(const std::u16string& modelTime) {
  int parts[3] = {0, 0, 0};  // hours, minutes, seconds
  ReadThree(modelTime, u':', parts);
  return TwoDigits(parts[0], 2) + u":" + TwoDigits(parts[1], 2);
}

// Splits the number into groups of 2, 3, 3, 2, 2, 2, 2 and 1 characters with a slash after the
// second group: "01234567890123456" gives "Stl-Nr 01 234 / 567 89 01 23 45 6". A short number ends
// early but keeps the slash, "0123" giving "Stl-Nr 01 23 /". An empty one leaves the bare prefix,
// and characters after the seventeenth are not written.
std::u16string FormatStlNo(const std::u16string& number) {
  const size_t n = number.size();
  std::u16string out = u"Stl-Nr";
  // Groups of the number: [from, to) as positions from 0, each written after one blank.
  auto group = [&](size_t from, size_t to) {
    out += u' ';
    if (from < n) out += number.substr(from, std::min(to, n) - from);
  };
  if (n > 0) group(0, 2);
  if (n > 2) group(2, 5);
  if (n > 0) out += u" /";
  if (n > 5) group(5, 8);
  if (n > 8) group(8, 10);
  if (n > 10) group(10, 12);
  if (n > 12) group(12, 14);
  if (n > 14) group(14, 16);
  if (n > 16) group(16, 17);
  return out;
}

std::u16string FormatStlbCatalogue(GXML_Object* node) {
  auto* catalogue = As<GXML_STLBBauCtlg>(node);
  // Five fields are joined by four blanks below, so a node of another type gives the same text as
  // a catalogue whose fields are all empty.
  if (!catalogue) return u"    ";
  std::u16string group;
  if (Present(catalogue->Group())) group = FormatIntText(IntegerOf(catalogue->Group()));
  return std::u16string(Text(catalogue->CtlgName())) + u" " + Text(catalogue->VersDate()) + u" " + Text(catalogue->WCtg()) +
         u" " + group + u" " + Text(catalogue->CostGrp());
}

// Tells whether a unit price needs two or three decimals by rounding it to three and looking at
// the last digit: "12,34" becomes "12,340" and gives "2", while "12,345" gives "3". The text is in
// locale form, so it is made plain before the conversion to a number and turned back afterwards.
// An empty price gives "2".
std::u16string UnitPriceDecimals(const std::u16string& number) {
  if (number.empty()) return u"2";
  const std::u16string plain = LocaleToPlainNumber(number);
  const std::u16string shown = PlainToLocaleNumber(FormatFixed(GAEB_ToDouble(plain.c_str()), 3));
  return !shown.empty() && shown.back() == u'0' ? u"2" : u"3";
}

// Writes the hours per unit and the hours for the whole quantity. Nothing is written for a node
// that is not an item or for a bill without a time label.
std::u16string MakeHoursVHs(GXML_Object* node) {
  auto* item = As<GXML_Item>(node);
  GXML_BoQInfo* info = FirstBoQInfo(node);
  if (!item || !info || !Present(info->LblTime())) return {};
  double perUnit = Number(item->TimeQu());
  // The bill's time label decides the unit: "Minuten" in any case is divided by 60, any other
  // label is taken as hours. With 30 minutes per unit and a quantity of 10 the two values are 0.5
  // and 5.
  if (GAEB_StrEqualNoCase(Text(info->LblTime()), u"Minuten")) perUnit /= 60;
  return u"<VH ID=\"PL.StdEinheit\">" + FormatAmountText(FormatXmlDecimal(perUnit)) + u"</VH>" +
         u"<VH ID=\"PL.Stunden\">" + FormatAmountText(FormatXmlDecimal(perUnit * Number(item->Qty()))) + u"</VH>";
}

int CountLVBereich::StartNode(GXML_Object* node, const char16_t*) {
  if (IsType(node, GXML_BoQCtgy::kTypeId)) ++count;
  return 1;
}

// ---------------------------------------------------------------- the builder

LVPCallback::LVPCallback(bool printLongText_, bool printShortText_, bool printPrices_, bool printSignature_,
                         std::u16string title_, bool printItems_, bool printSummary_, bool pageBreakPerCategory_,
                         bool shortOz_, bool printProjectPage_, bool printPreambleTexts_, GAEB_Progress* progress_,
                         int categoryCount_, bool filterPriceShares_, bool filterSubcontractor_)
    : printLongText(printLongText_),
      printShortText(printShortText_),
      printPrices(printPrices_),
      printSignature(printSignature_),
      title(std::move(title_)),
      printItems(printItems_),
      printSummary(printSummary_),
      pageBreakPerCategory(pageBreakPerCategory_),
      shortOz(shortOz_),
      printProjectPage(printProjectPage_),
      printPreambleTexts(printPreambleTexts_),
      filterPriceShares(filterPriceShares_),
      filterSubcontractor(filterSubcontractor_),
      progress(progress_),
      categoryCount(categoryCount_) {}

LVPCallback::~LVPCallback() = default;

// Takes over the fragment's buffer. A fragment the parser refuses does not stop the run:
// m_unreadableFragment is set and is not cleared here, so one failure stays visible after later
// successes. Each fragment must be complete markup of its own, since an element opened in one call
// cannot be closed in another.
void LVPCallback::Append(GXML_GAEB& tree, std::u16string&& fragment) {
  if (fragment.empty()) return;
  if (!tree.ParseInnerXml(std::move(fragment))) m_unreadableFragment = true;
}

GXML_GAEB* LVPCallback::ModelRoot() { return m_modelRoot; }

// Gives null for a missing reference and for a missing or empty IDRef, so these cases never cause
// the index to be built.
GXML_Object* LVPCallback::FindReferenced(GXML_Object* reference) {
  if (!reference) return nullptr;
  const char16_t* idRef = reference->GetAttribute(u"IDRef");
  if (!idRef || !*idRef) return nullptr;
  GXML_GAEB* root = reference->GetXmlRoot();
  // One index of the IDs for the whole run instead of a search of the tree per reference.
  if (!m_references) m_references = std::make_unique<ReferenceIndexScope>(root);
  return FindNodeById(root, idRef);
}

void LVPCallback::GetFontInfo(const std::u16string& key, const std::u16string& zone, std::u16string& fontName,
                              double& fontSize) {
  fontName.clear();
  fontSize = 0;
  // The lookup may have filled one of the two outputs before failing, so both are reset again. An
  // empty name with size 0 therefore means that no font was found, also when there is no print
  // generator.
  if (!printGenerator || !printGenerator->GetFontInfoFromValueHolder(key, zone, fontName, fontSize)) {
    fontName.clear();
    fontSize = 0;
  }
}

// With shortOz set, a category gives its own number part and an item or markup item its part and
// index, without the levels above. Other element types, and calls with forceFull, get the complete
// number from FormatOZ.
std::u16string LVPCallback::GetOzText(GXML_Object* element, bool forceFull) {
  if (!element) return {};
  if (shortOz && !forceFull) {
    if (IsType(element, GXML_BoQCtgy::kTypeId)) return element->GetAttribute(u"RNoPart");
    if (IsType(element, GXML_Item::kTypeId) || IsType(element, GXML_MarkupItem::kTypeId)) {
      std::u16string oz = element->GetAttribute(u"RNoPart");
      std::u16string index = element->GetAttribute(u"RNoIndex");
      // The index may be padded with blanks. Trimming them first keeps a blank index from leaving
      // a full stop at the end: "0010" with "A " gives "0010.A", with "  " just "0010".
      while (!index.empty() && (index.back() == u' ' || index.back() == u'\t' || index.back() == u'\r' ||
                                index.back() == u'\n'))
        index.pop_back();
      if (!index.empty()) oz += u"." + index;
      return oz;
    }
  }
  return FormatOZ(element);
}

// The attributes go into the tag as they are, without escaping, so they must already be valid
// markup such as CategoryLevel's contents attribute. An empty text writes no element at all.
std::u16string LVPCallback::MakeShortTextVH(const std::u16string& text, const std::u16string& attributes) {
  if (text.empty()) return {};
  return u"<VH ID=\"PL.Kurztext\" " + attributes + u">" + PrintValueText(text) + u"</VH>";
}

std::u16string LVPCallback::MakeTextVH(const std::u16string& text) {
  if (text.empty()) return {};
  return u"<VH ID=\"PL.text\">" + PrintValueText(text) + u"</VH>";
}

std::u16string LVPCallback::MakeLongTextVH(const std::u16string& text) {
  if (text.empty()) return {};
  return u"<VH ID=\"PL.Langtext\">" + PrintValueText(text) + u"</VH>";
}

// Returns true when this very call put a page break into the tree, so that the caller does not add
// a second one. Without preambleBreak the first call writes the list header on the running page
// and later calls do nothing. With it, the first call also breaks the page and later calls return
// at once.
bool LVPCallback::BeginPage() {
  bool broke = false;
  if (preambleBreak) {
    if (preambleBreakDone) return false;
    preambleBreakDone = true;
    broke = true;
  }
  if (!listHeaderWritten) {
    // The break is passed on instead of being appended here, because WriteListHeader has to place
    // it behind the page header in the same fragment.
    WriteListHeader(title, broke);
    listHeaderWritten = true;
    return broke;
  }
  if (broke) Append(mainTree, std::u16string(kPageBreak));
  return broke;
}

// ---------------------------------------------------------------- the walk

int LVPCallback::StartNode(GXML_Object* node, const char16_t*) {
  if (!node) return 1;
  // The first node visited supplies the root unless WriteContents or WriteTitlePage has already
  // set it. BeginPage needs it for the list header.
  if (!m_modelRoot) m_modelRoot = node->GetXmlRoot();
  switch (node->GetTypeId()) {
    case GXML_AddText::kTypeId:
      if (printableState) WriteAddText(node);
      break;
    case GXML_Remark::kTypeId:
      if (printableState) WriteRemark(node);
      break;
    case GXML_Description::kTypeId:
      // A description is written from here when its parent is an object of unknown type. One below
      // a parent of a known type, or without a parent, is passed over.
      if (printableState && node->GetParentPointer() &&
          node->GetParentPointer()->GetTypeId() == GAEB_TYPE_UNKNOWN_OBJECT)
        WriteDescriptionTexts(node);
      break;
    case GXML_PerfDescr::kTypeId:
      if (printableState) WritePerfDescr(node);
      break;
    case GXML_BoQCtgy::kTypeId:
      // The heading is not guarded by printableState because it is what sets that state: with a
      // guard, the first unselected category would switch off all selected ones after it.
      WriteCategoryHeading(node);
      break;
    case GXML_Item::kTypeId:
      if (printableState) WriteItem(node);
      break;
    case GXML_MarkupItem::kTypeId:
      if (printableState) WriteMarkupItem(node);
      break;
    default:
      break;
  }
  // Every path returns 1, so nodes are held back by printableState and not by the return value.
  return 1;
}

int LVPCallback::EndNode(GXML_Object* node, const char16_t*) {
  if (!IsType(node, GXML_BoQCtgy::kTypeId)) return 1;
  if (printableState) WriteCategorySumLine(node);
  if (progress) {
    // Unselected categories count as done as well, since the position measures the walk and not
    // the output. With 3 of 8 done the integer division gives 37.
    ++categoriesDone;
    // A count that missed categories must not divide by zero or run past the end.
    const int position = categoryCount > 0 ? categoriesDone * 100 / categoryCount : 100;
    progress->SetPos(position > 100 ? 100 : position);
  }
  return 1;
}

bool LVPCallback::WriteSummaryOnce(GXML_GAEB* root, const std::u16string& listTitle) {
  // The flag is set whatever WriteSummary returns, so a summary that is switched off or has no
  // bill body is not tried again. True means that this call made the attempt, not that something
  // was printed.
  if (summaryWritten) return false;
  WriteSummary(root, listTitle);
  summaryWritten = true;
  return true;
}

// ---------------------------------------------------------------- headers, contents, closing

std::u16string LVPCallback::ListIdentification(const std::u16string& listTitle, bool currency) {
  // Root, project and bill info may each be null, in which case their values become empty texts.
  // The caller must have set m_modelRoot for the texts to appear.
  GXML_GAEB* root = ModelRoot();
  GXML_PrjInfo* project = root ? root->PrjInfo() : nullptr;
  GXML_BoQInfo* info = root ? FirstBoQInfo(root) : nullptr;
  std::u16string label = project ? Text(project->LblPrj()) : u"";
  while (!label.empty() && (label.back() == u' ' || label.back() == u'\t' || label.back() == u'\r' ||
                            label.back() == u'\n'))
    label.pop_back();
  std::u16string out = VH(u"PL.ListenBez1", listTitle) + VH(u"PL.PrjName", project ? Text(project->NamePrj()) : u"") +
                       VH(u"PL.PrjBez", label) + VH(u"PL.LVName", info ? Text(info->Name()) : u"") +
                       VH(u"PL.LVBez", info ? Text(info->LblBoQ()) : u"");
  // List, summary and text element headers ask for the currency; the contents header does without
  // it.
  if (currency) out += VH(u"PL.Waehrung", GetCurrencyText(root, false));
  return out;
}

bool LVPCallback::WriteListHeader(const std::u16string& listTitle, bool pageBreak) {
  GXML_GAEB* root = ModelRoot();
  GXML_BoQInfo* info = root ? FirstBoQInfo(root) : nullptr;
  GXML_Object* address = root && root->Award() && root->Award()->CTR() ? root->Award()->CTR()->Address() : nullptr;
  std::u16string zone = u"<ReportZone><InternalKey>lvKopf</InternalKey>" + ListIdentification(listTitle, true) +
                        VH(u"PL.G.AN.AdresseFirma1",
                           address ? Text(static_cast<GXML_Address*>(address)->Name1()) : u"");
  // Without bill info the labels stay null, yet the loop below still writes its six elements,
  // PL.BezEPAnt1 to PL.BezEPAnt6.
  GXML_Object* labels[6] = {};
  if (info) {
    GXML_Object* all[6] = {info->LblUPComp1(), info->LblUPComp2(), info->LblUPComp3(),
                           info->LblUPComp4(), info->LblUPComp5(), info->LblUPComp6()};
    std::copy(all, all + 6, labels);
  }
  for (int k = 0; k < 6; ++k) zone += VH(u"PL.BezEPAnt" + FormatIntText(k + 1), Text(labels[k]));
  zone += u"</ReportZone>";
  std::u16string fragment = u"<ReportHeader>" + zone + u"</ReportHeader>";
  // The zone is in the report header in both cases. Without a break it is also written once into
  // the running page; with a break the page break takes the place of that copy.
  fragment += pageBreak ? std::u16string(kPageBreak) : zone;
  Append(mainTree, std::move(fragment));
  return true;
}

std::u16string LVPCallback::MakeSummaryHeader(const std::u16string& listTitle) {
  return u"<ReportHeader><ReportZone><InternalKey>zusammenstellungKopf</InternalKey>" +
         ListIdentification(listTitle, true) + u"</ReportZone></ReportHeader>";
}

std::u16string LVPCallback::MakeTextElementHeader(const std::u16string& listTitle, const std::u16string& kind) {
  const std::u16string zone =
      u"<ReportZone><InternalKey>textelementKopf</InternalKey>" + ListIdentification(listTitle, true) + u"</ReportZone>";
  std::u16string out = u"<ReportHeader>" + zone + u"</ReportHeader>";
  // For "vorspann" the zone is repeated outside the report header so that it also stands on the
  // running page; other kinds get the header alone.
  if (kind == u"vorspann") out += zone;
  return out;
}

bool LVPCallback::WriteContents(GXML_GAEB* root) {
  // Has to come before ListIdentification, which reads m_modelRoot. The keys PL.OZ and PL.Kurztext
  // in the level below are the IDs to which WriteCategoryHeading attaches its contents attribute,
  // so the names must stay the same in both places.
  if (root) m_modelRoot = root;
  // The contents start on the active page: after the title page, before the list.
  Append(mainTree, u"<TocHeader><InternalKey>InhaltsverzeichnisKopfFMB</InternalKey>"
                   u"<ReportZone><InternalKey>inhaltKopf</InternalKey>" +
                       ListIdentification(title, false) +
                       u"</ReportZone></TocHeader>"
                       u"<TocLevel><InternalKey>inhaltsverzeichnis1</InternalKey>"
                       u"<VH ID=\"PL.TocChapterKey\">PL.OZ</VH><VH ID=\"PL.TocTextKey\">PL.Kurztext</VH>"
                       u"<VH ID=\"PL.TocPageNrKey\">PL.Seite</VH></TocLevel>"
                       u"<StartToc>0</StartToc>");
  return true;
}

bool LVPCallback::WriteClosingZones(GXML_GAEB*) {
  if (!printSignature) return true;
  // The short closing text is taken when short texts are printed without long ones. Both together,
  // or neither, give the long version.
  const char16_t* closing = printShortText && !printLongText ? u"schlusstextKurz" : u"schlusstextLang";
  Append(mainTree, u"<ReportZone><InternalKey>" + std::u16string(closing) +
                       u"</InternalKey></ReportZone>"
                       u"<ReportZone><InternalKey>unterschriftzeile</InternalKey></ReportZone>");
  return true;
}

// ---------------------------------------------------------------- categories

bool LVPCallback::CategorySelected(GXML_Object* category) const {
  // The mark must be exactly "true". A missing mark counts as not selected here, whereas
  // WriteCategoryHeading tests for the child first and lets an unmarked category keep the current
  // state.
  const char16_t* mark = category->GetQualifiedChildText(u"orvo:ItemPrintable", 0);
  return mark && std::u16string_view(mark) == u"true";
}

namespace {

// Level text and contents attribute of a category by its depth (a top-level category is at 5).
std::pair<std::u16string, std::u16string> CategoryLevel(GXML_Object* category) {
  // Categories are nested through a bill body each, so one level adds two to the depth: depths 5,
  // 7, 9, 11 and 13 are levels 1 to 5. The contents level is one higher, so depth 7 gives "2" and
  // Toc="3". Other depths give two empty texts, and the heading then has neither a level number in
  // its key nor a contents attribute.
  const int depth = category->GetDepth();
  if (depth >= 5 && depth <= 13 && depth % 2 == 1) {
    const int level = (depth - 3) / 2;
    return {FormatIntText(level), u" Toc=\"" + FormatIntText(level + 1) + u"\""};
  }
  return {};
}

}  // namespace

bool LVPCallback::WriteCategoryHeading(GXML_Object* node) {
  auto* category = As<GXML_BoQCtgy>(node);
  if (!category) return true;
  // A category with a mark switches printing on or off for what follows it in the walk. One
  // without a mark goes by the state it finds.
  if (category->FindQualifiedChild(u"orvo:ItemPrintable", 0)) {
    printableState = CategorySelected(category);
    if (!printableState) return true;
  } else if (!printableState) {
    return true;
  }
  std::u16string fragment;
  // BeginPage appends to the tree itself, so it must run before this heading's fragment is
  // appended, or the list header would land behind it. When it has broken the page already, the
  // test ends there and no second break is added. breakPending comes from a sum line, so neither
  // the first category nor a subcategory directly below its heading starts a new page.
  if (!BeginPage() && pageBreakPerCategory && breakPending) {
    fragment += kPageBreak;
    breakPending = false;
  }
  const auto [level, toc] = CategoryLevel(category);
  fragment += u"<ReportZone><InternalKey>hierarchie" + level + u"</InternalKey>";
  fragment += u"\t<VH ID=\"PL.OZ\" " + toc + u" >" + PrintValueText(GetOzText(category, false)) + u"</VH>";
  // A negative group number counts as given but not as usable. A base category then shows kNbsp,
  // and an alternative leaves out the "ZuText" part, while PL.WGPos and PL.GPos still receive the
  // text as the model has it.
  const bool groupGiven = Present(category->ALNBGroupNo());
  const bool groupUsable = groupGiven && IntegerOf(category->ALNBGroupNo()) >= 0;
  if (IsBaseCategory(category)) {
    fragment += VH(u"PL.grundposition", groupUsable ? std::u16string(Text(category->ALNBGroupNo())) : kNbsp);
  } else if (IsAlternativeCategory(category)) {
    // The value is built from serial number, ZuText and group number: serial 2 in group 5 gives
    // "2", the connecting word and "5". A missing or negative serial number is replaced by kNbsp,
    // so the group part keeps its position.
    std::u16string value = Present(category->ALNBSerNo()) && IntegerOf(category->ALNBSerNo()) >= 0
                               ? FormatIntText(IntegerOf(category->ALNBSerNo()))
                               : kNbsp;
    if (groupUsable) value += u" " + ZuText() + u" " + FormatIntText(IntegerOf(category->ALNBGroupNo()));
    fragment += VH(u"PL.alternativposition", value);
    if (groupGiven) {
      fragment += VH(u"PL.WGPos", Text(category->ALNBGroupNo()));
      fragment += VH(u"PL.GPos", Text(category->ALNBGroupNo()));
    }
  }
  if (Is(category->Accepted(), u"AltAccept")) fragment += Flag(u"PL.WPosB");
  if (Is(category->Accepted(), u"BasReject")) fragment += Flag(u"PL.GPosZ");
  if (Is(category->NotApplBoQ(), u"Yes")) fragment += Flag(u"PL.PosEntf");
  fragment += MakeShortTextVH(GetElementText(category->LblTx()), toc);
  fragment += u"</ReportZone>";
  Append(mainTree, std::move(fragment));
  // WriteSummary reads this flag: it begins with a page break once a category heading has been
  // printed.
  categoryZoneWritten = true;
  return true;
}

bool LVPCallback::WriteCategorySumLine(GXML_Object* node) {
  auto* category = As<GXML_BoQCtgy>(node);
  if (!category) return true;
  // The category's own mark is asked again because printableState may have been changed by
  // subcategories since the heading was written.
  if (category->FindQualifiedChild(u"orvo:ItemPrintable", 0) && !CategorySelected(category)) return true;
  // Lets the next heading start a new page if pageBreakPerCategory is set. It is set even when the
  // sum line shows no amounts.
  breakPending = true;
  const auto [level, toc] = CategoryLevel(category);
  std::u16string fragment = u"<ReportZone><InternalKey>summenzeile" + level + u"</InternalKey>" +
                            VH(u"PL.OZ", GetOzText(category, false)) +
                            MakeShortTextVH(GetElementText(category->LblTx()), u"");
  // A category that is not counted keeps its line with number and text but gets no amounts.
  if (IsInCountedCategories(category)) {
    GXML_Totals* totals = category->Totals();
    // With prices switched off each amount is replaced by a placeholder under the same key, so the
    // layout still finds the field.
    auto amount = [&](const char16_t* key, double value) {
      return printPrices ? u"<VH ID=\"" + std::u16string(key) + u"\" Num=\"D\">" + FormatXmlDecimal(value) + u"</VH>"
                         : Placeholder(key);
    };
    // A lump sum replaces total and discount altogether. Otherwise a discount amount takes
    // precedence over a percentage, and a discount of 0 counts as none. For a percentage the
    // absolute discount is worked out as total minus discounted total: 1000 and 950 give 50.
    // Missing totals are shown as 0.
    if (!totals || !Present(totals->TotalLSUM())) {
      fragment += amount(u"PL.Summe", totals ? Number(totals->Total()) : 0);
      if (totals && Present(totals->DiscountAmt()) && Number(totals->DiscountAmt()) != 0) {
        fragment += amount(u"PL.NlAbs", Number(totals->DiscountAmt())) + Flag(u"PL.NlAbs_Flag") +
                    amount(u"PL.SumNl", Number(totals->TotAfterDisc()));
      } else if (totals && Present(totals->DiscountPcnt()) && Number(totals->DiscountPcnt()) != 0) {
        fragment += amount(u"PL.NlProz", Number(totals->DiscountPcnt())) + Flag(u"PL.NlProz_Flag") +
                    amount(u"PL.NlAbs", Number(totals->Total()) - Number(totals->TotAfterDisc())) +
                    amount(u"PL.SumNl", Number(totals->TotAfterDisc()));
      }
    } else {
      fragment += Flag(u"PL.PauschalGB") + amount(u"PL.Summe", Number(totals->TotalLSUM()));
    }
  }
  fragment += u"</ReportZone>";
  Append(mainTree, std::move(fragment));
  return true;
}

// ---------------------------------------------------------------- summary

bool LVPCallback::WriteSummary(GXML_GAEB* root, const std::u16string& listTitle) {
  // A summary that is switched off counts as success; a bill without a body returns false and
  // writes nothing.
  if (!printSummary) return true;
  if (!root || !root->Award() || !root->Award()->BoQ() || !root->Award()->BoQ()->BoQBody()) return false;
  // Set before MakeSummaryHeader, which reaches the project and bill data through m_modelRoot.
  m_modelRoot = root;
  GXML_BoQ* boq = root->Award()->BoQ();
  std::u16string fragment = MakeSummaryHeader(listTitle);
  if (categoryZoneWritten) fragment += kPageBreak;
  fragment += u"<ReportZone><InternalKey>zusammenstellungTitel</InternalKey></ReportZone>"
              u"<ReportZone><InternalKey>zusammenstellungBeginn1</InternalKey></ReportZone>";
  // Amounts of the model with Num="D" Rd="2", or the placeholder.
  auto amount = [&](const char16_t* key, const std::u16string& value) {
    return printPrices ? u"<VH ID=\"" + std::u16string(key) + u"\" Num=\"D\" Rd=\"2\">" + PrintValueText(value) +
                             u"</VH>"
                       : Placeholder(key);
  };
  // The loop runs along the siblings of the bill's first category and does not go down, so
  // subcategories get no line of their own. A category without a selection mark is left out, even
  // if the walk printed its heading.
  for (GXML_Object* node = boq->BoQBody()->BoQCtgy(); node; node = node->NextSibling()) {
    auto* category = static_cast<GXML_BoQCtgy*>(node);
    if (!CategorySelected(category)) continue;
    fragment += u"<ReportZone><InternalKey>zusammenstellungZeile_1</InternalKey>" +
                VH(u"PL.OZ", GetOzText(category, false)) + MakeShortTextVH(GetElementText(category->LblTx()), u"");
    if (IsCategoryCounted(category)) {
      GXML_Totals* totals = category->Totals();
      // Without totals there is no amount to show, so with prices on the line has no PL.Summe;
      // with prices off the placeholder is still written.
      if (!totals) {
        if (!printPrices) fragment += Placeholder(u"PL.Summe");
      } else if (Present(totals->TotalLSUM())) {
        fragment += Flag(u"PL.PauschalGB") + amount(u"PL.Summe", Text(totals->TotalLSUM()));
      } else {
        // The discounted total is preferred when the model has one, since the line shows a single
        // amount and no discount.
        fragment +=
            amount(u"PL.Summe", Present(totals->TotAfterDisc()) ? Text(totals->TotAfterDisc()) : Text(totals->Total()));
      }
    }
    fragment += u"</ReportZone>";
  }
  GXML_BoQInfo* info = boq->BoQInfo();
  fragment += u"<ReportZone><InternalKey>zusammenstellungEnde_LV</InternalKey>";
  if (info) {
    fragment += MakeShortTextVH(GetElementText(info->LblBoQ()), u"");
    if (GXML_Totals* totals = info->Totals()) {
      const double vat = Number(totals->VAT());
      // Basis of the tax below. It follows the printed branch: the lump sum, else the discounted
      // total if a discount other than 0 exists, else the total. A new branch must set it too, or
      // tax and gross would be 0.
      double net = 0;
      if (Present(totals->TotalLSUM())) {
        fragment += amount(u"PL.Summe", Text(totals->TotalLSUM())) + Flag(u"PL.PauschalGB");
        net = Number(totals->TotalLSUM());
      } else {
        fragment += amount(u"PL.Summe", Text(totals->Total()));
        if (Present(totals->DiscountAmt()) && Number(totals->DiscountAmt()) != 0) {
          fragment += amount(u"PL.NlAbs", Text(totals->DiscountAmt())) + Flag(u"PL.NlAbs_Flag") +
                      amount(u"PL.SumNl", Text(totals->TotAfterDisc()));
          net = Number(totals->TotAfterDisc());
        } else if (Present(totals->DiscountPcnt()) && Number(totals->DiscountPcnt()) != 0) {
          fragment += amount(u"PL.NlProz", Text(totals->DiscountPcnt())) + Flag(u"PL.NlProz_Flag");
          fragment += printPrices ? u"<VH ID=\"PL.NlAbs\" Num=\"D\">" +
                                        FormatXmlDecimal(Number(totals->Total()) - Number(totals->TotAfterDisc())) +
                                        u"</VH>"
                                  : Placeholder(u"PL.NlAbs");
          fragment += amount(u"PL.SumNl", Text(totals->TotAfterDisc()));
          net = Number(totals->TotAfterDisc());
        } else {
          fragment += amount(u"PL.SumNl", Text(totals->Total()));
          net = Number(totals->Total());
        }
      }
      // The tax is rounded before it is added, so the printed figures add up: 99.99 at 19 percent
      // gives 18.9981, rounded to 19.00, and a gross of 118.99.
      const double tax = RoundValue(net * vat * 0.01, 2);
      if (Present(totals->VAT())) {
        // The rate is a percentage and not a price, so it is printed even when prices are switched
        // off. Only the tax amount goes through the placeholder.
        fragment += u"<VH ID=\"PL.Mwst\" Num=\"D\" Rd=\"2\">" + PrintValueText(Text(totals->VAT())) + u"</VH>";
        fragment += amount(u"PL.MwstAbs", FormatXmlDecimal(tax));
      }
      fragment += amount(u"PL.BruttoBetrag", FormatXmlDecimal(RoundValue(tax + net, 2)));
    }
  }
  fragment += u"</ReportZone>";
  // The closing sum zone is left out entirely without prices, so the amounts inside it never
  // become placeholders.
  if (printPrices) {
    fragment += u"<ReportZone><InternalKey>summe</InternalKey>";
    if (info && info->Totals()) {
      GXML_Totals* totals = info->Totals();
      const double vat = Number(totals->VAT());
      // The net amount is the lump sum if present, then the discounted total if present, then the
      // total. Unlike the zone above, this does not ask whether a discount other than 0 exists.
      GXML_Object* netMember = Present(totals->TotalLSUM())      ? totals->TotalLSUM()
                               : !Present(totals->TotAfterDisc()) ? totals->Total()
                                                                : totals->TotAfterDisc();
      const double net = Number(netMember);
      fragment += amount(u"PL.LVSumNl", Text(netMember));
      const double tax = RoundValue(net * vat * 0.01, 2);
      if (Present(totals->VAT()))
        fragment += amount(u"PL.Mwst", Text(totals->VAT())) + amount(u"PL.MwstAbs", FormatXmlDecimal(tax));
      fragment += amount(u"PL.LVSumBrutto", FormatXmlDecimal(RoundValue(tax + net, 2)));
      fragment += VH(u"PL.Waehrung", GetCurrencyText(root, false));
    }
    fragment += u"</ReportZone>";
  }
  Append(mainTree, std::move(fragment));
  return true;
}

// ---------------------------------------------------------------- title page

namespace {

// The keyword is compared without regard to case. One that is not in the table, including an empty
// one, gives the "Nicht angegeben" caption.
std::u16string AwardKindCaption(const char16_t* cat) {
  struct Kind {
    const char16_t* keyword;
    unsigned id;
    const char16_t* caption;
  };
  static constexpr Kind kKinds[] = {
      {u"OpenProc", 21619, u"Offenes Verfahren"},
      {u"ClosedProc", 21620, u"Nichtoffenes Verfahren"},
      {u"NegProc", 21621, u"Verhandlungsverfahren"},
      {u"OpenCall", 21622, u"Öffentliche Ausschreibung"},
      {u"SelectCall", 21623, u"Beschränke Ausschreibung"},
      {u"NegCont", 21624, u"Freihändige Vergabe"},
      {u"IntNATO", 21625, u"Intern. NATO - Ausschreibung"},
  };
  for (const Kind& kind : kKinds)
    if (GAEB_StrEqualNoCase(cat, kind.keyword)) return LoadResString(kind.id, kind.caption);
  return LoadResString(21626, u"Nicht angegeben");
}

// The prefix selects whose address fields are filled, "PL.G.AG." for OWN and "PL.G.AN." for CTR.
// The address must not be null; WriteTitlePage checks that before calling.
std::u16string AddressVHs(const std::u16string& prefix, GXML_Address* address) {
  return VH(prefix + u"AdresseFirma1", Text(address->Name1())) + VH(prefix + u"AdresseFirma2", Text(address->Name2())) +
         VH(prefix + u"AdresseFirma3", Text(address->Name3())) + VH(prefix + u"AdresseFirma4", Text(address->Name4())) +
         VH(prefix + u"AdresseStrasse", Text(address->Street())) + VH(prefix + u"AdressePLZ", Text(address->PCode())) +
         VH(prefix + u"AdresseOrt", Text(address->City()));
}

}  // namespace

bool LVPCallback::WriteTitlePage(GXML_GAEB* root) {
  if (!root) return false;
  // GetCurrencyText gets the root directly here, but headers written after the title page take it
  // from m_modelRoot.
  m_modelRoot = root;
  GXML_PrjInfo* project = root->PrjInfo();
  std::u16string fragment = u"<ReportZone><InternalKey>Deckblatt</InternalKey>" + VH(u"PL.ListenBez1", title) +
                            VH(u"PL.PrjBez", project ? Text(project->LblPrj()) : u"") +
                            VH(u"PL.PrjName", project ? Text(project->NamePrj()) : u"");
  GXML_Award* award = root->Award();
  // Without an award there are no dates, addresses or sums, so the page consists of the first zone
  // with title and project, and this still counts as success.
  if (!award) {
    Append(titleTree, fragment + u"</ReportZone>");
    return true;
  }
  if (GXML_AwardInfo* info = award->AwardInfo()) {
    fragment += VH(u"PL.VergArt", AwardKindCaption(Text(info->Cat()))) + VH(u"PL.AbgabeOrt", Text(info->SubmLoc())) +
                VH(u"PL.ErDatum", FormatDateText(Text(info->OpenDate()))) +
                VH(u"PL.ErUhrzeit", FormatTimeText(Text(info->OpenTime()))) +
                VH(u"PL.ZusEnde", FormatDateText(Text(info->EvalEnd()))) +
                VH(u"PL.AusfBeginn", FormatDateText(Text(info->CnstStart()))) +
                VH(u"PL.AusfEnde", FormatDateText(Text(info->CnstEnd())));
  }
  if (award->OWN() && award->OWN()->Address()) fragment += AddressVHs(u"PL.G.AG.", award->OWN()->Address());
  if (award->CTR() && award->CTR()->Address()) fragment += AddressVHs(u"PL.G.AN.", award->CTR()->Address());
  fragment += u"</ReportZone><ReportZone><InternalKey>DeckblattPos</InternalKey>";
  GXML_BoQInfo* info = award->BoQ() ? award->BoQ()->BoQInfo() : nullptr;
  const std::u16string currency = GetCurrencyText(root, false);
  if (info) {
    fragment += VH(u"PL.LVBez", Text(info->Name())) + VH(u"PL.LVName", Text(info->LblBoQ()));
    if (GXML_Totals* totals = info->Totals()) {
      fragment += printPrices ? u"<VH ID=\"PL.LVSumNl\" Num=\"D\">" +
                                    PrintValueText(Present(totals->TotAfterDisc()) ? Text(totals->TotAfterDisc())
                                                                                 : Text(totals->Total())) +
                                    u"</VH>"
                              : Placeholder(u"PL.LVSumNl");
    }
    fragment += VH(u"PL.Waehrung", currency);
  }
  fragment += u"</ReportZone><ReportZone><InternalKey>DeckblattSum</InternalKey>";
  if (info) {
    // Both stay 0 when the bill has no totals. The gross below is then still written, as 0 or as a
    // placeholder.
    double net = 0;
    double vat = 0;
    if (GXML_Totals* totals = info->Totals()) {
      if (printPrices) {
        // A lump sum comes first, then the discounted total, then the total. The member itself is
        // kept so that the printed text and the number used for the tax come from the same source.
        GXML_Object* netMember = Present(totals->TotalLSUM())     ? totals->TotalLSUM()
                                 : Present(totals->TotAfterDisc()) ? totals->TotAfterDisc()
                                                                 : totals->Total();
        fragment += u"<VH ID=\"PL.LVSumNl\" Num=\"D\" Rd=\"2\">" + PrintValueText(Text(netMember)) + u"</VH>";
        net = Number(netMember);
      } else {
        fragment += Placeholder(u"PL.LVSumNl");
      }
      fragment += u"<VH ID=\"PL.Mwst\" Num=\"D\">" + PrintValueText(Text(totals->VAT())) + u"</VH>";
      vat = Number(totals->VAT());
      fragment += printPrices ? u"<VH ID=\"PL.MwstAbs\" Num=\"D\">" + FormatXmlDecimal(RoundValue(vat * 0.01 * net, 2)) +
                                    u"</VH>"
                              : Placeholder(u"PL.MwstAbs");
    }
    fragment += Flag(u"PL.SumStrich_Flag");
    // The gross is rounded once from the unrounded product: 99.99 at 19 percent gives 118.9881 and
    // so 118.99, the amount WriteSummary reaches by adding the rounded tax.
    fragment += printPrices ? u"<VH ID=\"PL.LVSumBrutto\" Num=\"D\">" +
                                  FormatXmlDecimal(RoundValue((vat * 0.01 + 1) * net, 2)) + u"</VH>"
                            : Placeholder(u"PL.LVSumBrutto");
    fragment += VH(u"PL.Waehrung", currency);
  }
  fragment += u"</ReportZone>";
  // Ends the title page within its own tree, so what is printed after it begins on a new page.
  fragment += kPageBreak;
  Append(titleTree, std::move(fragment));
  return true;
}
