/*
 * Builds the list of encodings at construction and answers lookups in it by index or by exact
 * internal name. The built-in entries pass through AddStandard, whose mark makes Save skip them;
 * an entry without the mark is written with all its codes. An entry's glyph names come from a
 * shared static table or from its own strings, and SetCharNameAt switches it from the first to the
 * second. A flag for each built-in group keeps that group from being added twice.
 */
#include "print/report/fonts/Encodings.h"

#include <string_view>

#include "print/report/Conversions.h"
#include "print/report/ReportXML.h"
#include "print/report/fonts/EncodingTables.h"

namespace {

// Load and Save share these element names, so changing one makes reports saved earlier unreadable
// in that part.
constexpr const char16_t* kElement = u"EncodingInformation";
constexpr const char16_t* kInternalName = u"InternalName";
constexpr const char16_t* kPDFName = u"PDFName";
constexpr const char16_t* kUnicodes = u"Unicodes";
constexpr const char16_t* kCharNames = u"CharNames";

}  // namespace

CEncodingInformation::CEncodingInformation(CEncodings* owner) : m_owner(owner) {}

CEncodingInformation::~CEncodingInformation() = default;

void CEncodingInformation::SetUnicodeAt(int code, unsigned short value) {
  if (ValidCode(code)) m_unicodes[code] = value;
}

unsigned short CEncodingInformation::GetUnicodeAt(int code) const { return ValidCode(code) ? m_unicodes[code] : 0; }

// Gives the entry its own 256 names on the first call, then replaces one of them; null is stored
// as an empty name.
void CEncodingInformation::SetCharNameAt(int code, const char16_t* name) {
  if (!ValidCode(code)) return;
  if (m_charNames.empty()) {
    m_charNames.resize(kCodeCount);
    // The other 255 codes must keep the table's names, so they are copied before the table is let
    // go.
    if (m_glyphTable) {
      for (std::size_t i = 0; i < m_charNames.size(); ++i) m_charNames[i] = (*m_glyphTable)[i].name;
    }
  }
  m_glyphTable = nullptr;
  m_charNames[static_cast<std::size_t>(code)] = name ? name : u"";
}

// The entry's own names go before the table. A pointer to an own name is good only until that name
// is set again or SetGlyphTable clears the names.
const char16_t* CEncodingInformation::GetCharNameAt(int code) const {
  if (!ValidCode(code)) return u"";
  const auto index = static_cast<std::size_t>(code);
  if (!m_charNames.empty()) return m_charNames[index].c_str();
  return m_glyphTable ? (*m_glyphTable)[index].name : u"";
}

// Unicode values are copied, but the names stay in the table, which must therefore outlive the
// entry. Own names are cleared because GetCharNameAt would prefer them.
void CEncodingInformation::SetGlyphTable(const orvoreport::fonts::GlyphTable& table) {
  for (std::size_t code = 0; code < table.size(); ++code) m_unicodes[code] = table[code].unicode;
  m_charNames.clear();
  m_glyphTable = &table;
}

// A child's place in its run is its code, and codes without a child keep their value: ten
// "Unicodes" children set codes 0 to 9 only.
bool CEncodingInformation::Load(orvoxmln::CXMLNode* node, CIDManager&) {
  orvoreport::RecordWalk walk(node);
  if (const char16_t* text = walk.TakeText(kInternalName)) m_internalName = text;
  if (const char16_t* text = walk.TakeText(kPDFName)) m_pdfName = text;
  // The tables hold 256 codes; a longer run is read to its end so that the names behind it are
  // still found, but its surplus is dropped.
  for (int code = 0; const char16_t* text = walk.TakeText(kUnicodes); ++code) {
    if (ValidCode(code)) m_unicodes[code] = StringToUShort(text);
  }
  for (int code = 0; const char16_t* text = walk.TakeText(kCharNames); ++code) {
    // Needs no range test, since SetCharNameAt ignores codes from 256 on.
    SetCharNameAt(code, text);
  }
  return true;
}

bool CEncodingInformation::Save(orvoxmln::CXMLNode* parent, CIDManager&) {
  if (m_standard) return true;
  orvoxmln::CXMLNode* element = parent->CreateChild(kElement, nullptr);
  orvoreport::AddTextChild(element, kInternalName, m_internalName.c_str());
  orvoreport::AddTextChild(element, kPDFName, m_pdfName.c_str());
  for (unsigned short value : m_unicodes) orvoreport::AddIntChild(element, kUnicodes, value);
  // Empty names are written too: leaving out code 32 would make Load give each later name to the
  // code before its own.
  for (int code = 0; code < kCodeCount; ++code) orvoreport::AddTextChild(element, kCharNames, GetCharNameAt(code));
  return true;
}

// The order of these calls fixes the indexes of the built-in entries; the collection names go to a
// list of their own.
CEncodings::CEncodings(CGlobalFontHandler* owner) : m_owner(owner) {
  AddCMaps();
  AddCharCollNames();
  AddWinAnsiEncoding();
  AddFontSpecificEncoding();
}

CEncodings::~CEncodings() = default;

// The returned pointer stays good while the list grows, because the vector moves only the owning
// pointers and not the entries.
CEncodingInformation* CEncodings::AddStandard(const char16_t* internalName, const char16_t* pdfName) {
  auto encoding = std::make_unique<CEncodingInformation>(this);
  encoding->SetInternalName(internalName);
  encoding->SetPDFName(pdfName);
  encoding->SetStandardEncoding(true);
  m_encodings.push_back(std::move(encoding));
  return m_encodings.back().get();
}

void CEncodings::AddGlyphTableEncoding(const char16_t* internalName, const char16_t* pdfName, bool cp1250) {
  AddStandard(internalName, pdfName)
      ->SetGlyphTable(cp1250 ? orvoreport::fonts::kWinAnsi1250Glyphs : orvoreport::fonts::kWinAnsi1252Glyphs);
}

void CEncodings::AddWinAnsiEncoding() {
  if (m_winAnsiAdded) return;
  AddGlyphTableEncoding(orvoreport::fonts::kWinAnsi1252Name, orvoreport::fonts::kWinAnsiPDFName, false);
  m_winAnsiAdded = true;
}

void CEncodings::AddCP1250Encoding() {
  if (m_cp1250Added) return;
  AddGlyphTableEncoding(orvoreport::fonts::kWinAnsi1250Name, u"", true);
  m_cp1250Added = true;
}

void CEncodings::AddFontSpecificEncoding() {
  if (m_fontSpecificAdded) return;
  // The font's own codes: every code stands for itself and has no glyph name.
  CEncodingInformation* encoding =
      AddStandard(orvoreport::fonts::kFontSpecificName, orvoreport::fonts::kFontSpecificPDFName);
  for (int code = 0; code < CEncodingInformation::kCodeCount; ++code)
    encoding->SetUnicodeAt(code, static_cast<unsigned short>(code));
  m_fontSpecificAdded = true;
}

void CEncodings::AddCharCollNames() {
  if (m_charCollNamesAdded) return;
  for (const orvoreport::fonts::CharCollection& collection : orvoreport::fonts::kCharCollections) {
    auto name = std::make_unique<CPDFCharCollName>();
    name->SetCharColl(static_cast<CFontMetrics::CharColl>(collection.charColl));
    name->SetOrdering(collection.ordering);
    name->SetSupplement(collection.supplement);
    m_charCollNames.push_back(std::move(name));
  }
  m_charCollNamesAdded = true;
}

void CEncodings::AddCMaps() {
  if (m_cmapsAdded) return;
  // Character maps get no glyph table and no Unicode values, so their codes answer 0 and an empty
  // name.
  for (const orvoreport::fonts::PredefinedCMap& cmap : orvoreport::fonts::kPredefinedCMaps)
    AddStandard(cmap.name, u"")->SetCharColl(static_cast<CFontMetrics::CharColl>(cmap.charColl));
  m_cmapsAdded = true;
}

// The entry must come from new and belong to no other list, because this one will delete it.
void CEncodings::AddEncoding(CEncodingInformation* encoding) {
  if (!encoding) return;
  encoding->m_owner = this;
  m_encodings.emplace_back(encoding);
}

CEncodingInformation* CEncodings::RemoveEncodingAt(int index) {
  if (index < 0 || index >= GetEncodingCount()) return nullptr;
  // Released before the erase, which would otherwise delete the entry. Later entries move down by
  // one index.
  CEncodingInformation* encoding = m_encodings[index].release();
  m_encodings.erase(m_encodings.begin() + index);
  return encoding;
}

CEncodingInformation* CEncodings::GetEncodingAt(int index) {
  if (m_encodings.empty()) AddWinAnsiEncoding();
  return index >= 0 && index < GetEncodingCount() ? m_encodings[index].get() : nullptr;
}

// AddEncoding accepts duplicate names, so a later entry stays hidden behind an earlier one of the
// same name.
CEncodingInformation* CEncodings::FindEncoding(const char16_t* name) {
  if (m_encodings.empty()) AddWinAnsiEncoding();
  if (!name) return nullptr;
  for (const auto& encoding : m_encodings) {
    if (encoding->GetInternalName() == std::u16string_view(name)) return encoding.get();
  }
  return nullptr;
}

CPDFCharCollName* CEncodings::GetCharCollNameAt(CFontMetrics::CharColl charColl) const {
  for (const auto& name : m_charCollNames) {
    if (name->GetCharColl() == charColl) return name.get();
  }
  return nullptr;
}
