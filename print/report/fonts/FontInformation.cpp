/*
 * Moves font entries between memory and XML elements, and answers name lookups over an ordered
 * list of them. An entry works through m_current, which points at either PostScript or TrueType
 * metrics; loading settles that choice first, then copies the element's values in tag order, then
 * finds the font program. The program is taken from the element, the pool or the installed font,
 * in that order, and a TrueType entry is read again from the program it ended up with. Saving
 * writes the metrics under the same tags and hands the program to the pool. Name translation asks
 * the list first and the pool second, and keeps its answers in two maps.
 */
#include "print/report/fonts/FontInformation.h"

#include <string_view>

#include "platform/text.h"
#include "print/report/Conversions.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/ReportXML.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/TextChars.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontPool.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/fonts/PostscriptFontMetrics.h"
#include "print/report/fonts/TrueTypeFontMetrics.h"
#include "print/xml/XMLDocument.h"

using orvoreport::TextView;

namespace {

using orvoreport::AddIntChild;
using orvoreport::AddTextChild;
using orvoreport::RecordWalk;
using orvoxmln::CXMLNode;

constexpr const char16_t* kFontInformation = u"FontInformation";
constexpr const char16_t* kFontType = u"FontType";


// The font program itself, not a subset built from it for the PDF file.
struct ProgramAccess : CFontMetrics {
  // Naming the inherited method through the derived struct satisfies protected access, while the
  // resulting pointer has CFontMetrics as its class and so can be called on a plain CFontMetrics.
  // No ProgramAccess object is ever needed. GetFontData would not do here, because it returns the
  // subset once a Unicode font has one.
  static CFontData* Of(const CFontMetrics& metrics) { return (metrics.*(&ProgramAccess::GetFontDataOfFont))(); }
};

void AddFloatChild(CXMLNode* parent, const char16_t* name, float value) {
  char16_t text[64];
  FloatToString(value, text);
  AddTextChild(parent, name, text);
}

// Rebuilds one record from the tags that SaveCharMetrics writes, asking for them in the same
// order. A tag that is absent leaves the record's initial value in place.
void LoadCharMetrics(CXMLNode* element, CFontMetrics& metrics) {
  auto info = std::make_unique<CFontCharMetricsInfo>();
  RecordWalk walk(element);
  if (const char16_t* text = walk.TakeText(u"Code")) info->SetCharCode(StringToInt(text));
  if (const char16_t* text = walk.TakeText(u"WX")) info->SetWX(StringToInt(text));
  if (const char16_t* text = walk.TakeText(u"WY")) info->SetWY(StringToInt(text));
  if (const char16_t* text = walk.TakeText(u"Name")) info->SetCharName(text);
  // SetBBox takes the four corners together, so they are gathered first; a corner without a tag
  // counts as 0.
  std::array<float, 4> box{};
  const char16_t* const boxNames[] = {u"BBoxLLX", u"BBoxLLY", u"BBoxURX", u"BBoxURY"};
  for (std::size_t i = 0; i < box.size(); ++i) {
    if (const char16_t* text = walk.TakeText(boxNames[i])) box[i] = StringToFloat(text);
  }
  info->SetBBox(box[0], box[1], box[2], box[3]);
  while (CXMLNode* ligature = walk.Take(u"Ligatures")) {
    RecordWalk parts(ligature);
    const char16_t* successor = parts.TakeText(u"Successor");
    const char16_t* result = parts.TakeText(u"Ligature");
    info->AddLigature(successor, result);
  }
  // The metrics own the record from here on. Until this point the unique_ptr holds it, so that an
  // exception in one of the conversions above does not leak it.
  metrics.AddFontCharMetricsInfo(info.release());
}

// The tag order has to stay in step with LoadCharMetrics: a tag added or moved here needs the same
// change there.
void SaveCharMetrics(CXMLNode* parent, const CFontCharMetricsInfo& info) {
  CXMLNode* element = parent->CreateChild(u"CharMetricsInfo", nullptr);
  AddIntChild(element, u"Code", info.GetCharCode());
  AddIntChild(element, u"WX", info.GetWX());
  AddIntChild(element, u"WY", info.GetWY());
  AddTextChild(element, u"Name", info.GetCharName());
  const char16_t* const boxNames[] = {u"BBoxLLX", u"BBoxLLY", u"BBoxURX", u"BBoxURY"};
  for (std::size_t i = 0; i < 4; ++i) AddFloatChild(element, boxNames[i], info.GetBBox()[i]);
  for (const CFontCharMetricsInfo::Ligature& ligature : info.GetLigatures()) {
    CXMLNode* child = element->CreateChild(u"Ligatures", nullptr);
    AddTextChild(child, u"Successor", ligature.successor.c_str());
    AddTextChild(child, u"Ligature", ligature.ligature.c_str());
  }
}

// One value of a "FontInformation" element: its tag and how its text is set on the metrics.
struct MetricsField {
  const char16_t* name;
  // A plain function pointer is enough because the lambdas in the tables capture nothing, and it
  // lets both tables be constexpr.
  void (*set)(CFontMetrics& metrics, const char16_t* text);
};

// The values before the character metrics, in element order.
constexpr MetricsField kHeadFields[] = {
    {u"BaseFont", [](CFontMetrics& m, const char16_t* t) { m.SetBaseFont(t); }},
    {u"Encoding", [](CFontMetrics& m, const char16_t* t) { m.SetEncoding(t); }},
    {u"Flags", [](CFontMetrics& m, const char16_t* t) { m.SetFlags(StringToInt(t)); }},
    {kFontType,
     [](CFontMetrics& m, const char16_t* t) {
       // A value no reader produces leaves the type alone instead of naming no type at all.
       const int type = StringToInt(t);
       if (type >= CFontMetrics::Type1Font && type <= CFontMetrics::KnownFont)
         m.SetFontType(static_cast<CFontMetrics::FontType>(type));
     }},
    {u"TTName", [](CFontMetrics& m, const char16_t* t) { m.SetTTName(t); }},
    {u"EncodingScheme", [](CFontMetrics& m, const char16_t* t) { m.SetEncodingScheme(t); }},
    {u"ItalicAngle", [](CFontMetrics& m, const char16_t* t) { m.SetItalicAngle(StringToFloat(t)); }},
    {u"IsFixedPitch", [](CFontMetrics& m, const char16_t* t) { m.SetFixedPitch(StringToInt(t) != 0); }},
    {u"BBoxLLX", [](CFontMetrics& m, const char16_t* t) { m.SetBBoxLLX(StringToFloat(t)); }},
    {u"BBoxLLY", [](CFontMetrics& m, const char16_t* t) { m.SetBBoxLLY(StringToFloat(t)); }},
    {u"BBoxURX", [](CFontMetrics& m, const char16_t* t) { m.SetBBoxURX(StringToFloat(t)); }},
    {u"BBoxURY", [](CFontMetrics& m, const char16_t* t) { m.SetBBoxURY(StringToFloat(t)); }},
    {u"UnderlinePosition", [](CFontMetrics& m, const char16_t* t) { m.SetUnderlinePosition(StringToInt(t)); }},
    {u"UnderlineThickness", [](CFontMetrics& m, const char16_t* t) { m.SetUnderlineThickness(StringToInt(t)); }},
    {u"CapHeight", [](CFontMetrics& m, const char16_t* t) { m.SetCapHeight(StringToInt(t)); }},
    {u"XHeight", [](CFontMetrics& m, const char16_t* t) { m.SetXHeight(StringToInt(t)); }},
    {u"Ascender", [](CFontMetrics& m, const char16_t* t) { m.SetAscender(StringToInt(t)); }},
    {u"Descender", [](CFontMetrics& m, const char16_t* t) { m.SetDescender(StringToInt(t)); }},
    {u"StdVW", [](CFontMetrics& m, const char16_t* t) { m.SetStemVW(StringToInt(t)); }},
    {u"StdHW", [](CFontMetrics& m, const char16_t* t) { m.SetStemHW(StringToInt(t)); }},
};

// The values after the font program, in element order.
constexpr MetricsField kTailFields[] = {
    {u"UnicodeFont", [](CFontMetrics& m, const char16_t* t) { m.SetUnicodeFont(StringToInt(t) != 0); }},
    {u"Bold", [](CFontMetrics& m, const char16_t* t) { m.SetBold(StringToInt(t)); }},
    {u"Italic", [](CFontMetrics& m, const char16_t* t) { m.SetItalic(StringToBool(t)); }},
    {u"FontFamilyName", [](CFontMetrics& m, const char16_t* t) { m.SetFontFamilyName(t); }},
};

// The noreturn attribute is what allows the cases in ReadTT to stand without a break: control
// never comes back from here to run into the next case.
[[noreturn]] void Raise(const char16_t* key) { CPFExceptionHandler::GetInstance().ThrowException(key); }

}  // namespace

// ------------------------------------------------------------------------------ CFontInformation

CFontInformation::CFontInformation(CFonts* fonts)
    : m_postscript(std::make_unique<CPostscriptFontMetrics>()), m_fonts(fonts) {
  // m_current owns nothing; it points into one of the two unique_ptrs. It is moved by
  // PostscriptMetrics and MakeTrueType alone, so other methods can use it without a null check.
  m_current = m_postscript.get();
}

// Defined here and not in the header, because destroying the two unique_ptrs needs the complete
// metrics classes, which the header merely declares.
CFontInformation::~CFontInformation() = default;

// The request travels from the entry to its list and from there to the encodings of the global
// handler. If the entry has no list or the list has no handler, the answer is null.
CEncodingInformation* CFontInformation::GetEncodingInformation(const char16_t* name) const {
  return m_fonts ? m_fonts->GetEncodingInformation(name) : nullptr;
}

CPDFCharCollName* CFontInformation::GetCharCollNameAt(CFontMetrics::CharColl charColl) const {
  return m_fonts ? m_fonts->GetCharCollNameAt(charColl) : nullptr;
}

bool CFontInformation::IsBuiltIn() const { return m_current->GetBase14Font() || m_current->GetCJKFont(); }

// Creates the metrics when MakeTrueType has dropped them, and otherwise keeps the existing object,
// so that several PostScript reads in a row, say an AFM file and then a PFB file, work on the same
// metrics.
CPostscriptFontMetrics& CFontInformation::PostscriptMetrics() {
  if (!m_postscript) m_postscript = std::make_unique<CPostscriptFontMetrics>();
  m_current = m_postscript.get();
  return *m_postscript;
}

CTrueTypeFontMetrics& CFontInformation::MakeTrueType() {
  // The current metrics never point at destroyed ones, not even after a failed read.
  if (!m_trueType) m_trueType = std::make_unique<CTrueTypeFontMetrics>();
  // The order matters: the new metrics exist before m_current moves, and m_current has moved
  // before the PostScript metrics are destroyed. If the allocation throws, m_current still points
  // at live metrics.
  m_current = m_trueType.get();
  m_postscript.reset();
  return *m_trueType;
}

void CFontInformation::ReadAFM(const char16_t* path) { PostscriptMetrics().ReadAFM(path); }
void CFontInformation::ReadPFM(const char16_t* path) { PostscriptMetrics().ReadPFM(path); }
void CFontInformation::ReadPFBPFA(const char16_t* path) { PostscriptMetrics().ReadPFBPFA(path); }

// The entry is switched to TrueType before the font is read, so PostScript metrics held until then
// are gone even when the read fails.
void CFontInformation::ReadTT(const char16_t* fontName, const char16_t* filePath, const char16_t* codePage,
                              bool unicode, bool reuseData, int weight, bool italic) {
  const int result =
      MakeTrueType().ReadTrueTypeFont(fontName, filePath, codePage, unicode, reuseData, weight, italic);
  // Success is the one case that returns; the others turn the result code into a message key and
  // leave by exception. A code without a case of its own ends in UnknownException.
  switch (result) {
    case CTrueTypeFontMetrics::ReadOk: return;
    case CTrueTypeFontMetrics::WrongParameter: Raise(PFKey::WrongParameter);
    case CTrueTypeFontMetrics::ReadFileFailure: Raise(PFKey::ReadFileFailure);
    case CTrueTypeFontMetrics::CreationFailed: Raise(PFKey::TrueTypeCreationFailed);
    case CTrueTypeFontMetrics::NoMemory: Raise(PFKey::NoMoreMemoryLeft);
    case CTrueTypeFontMetrics::IncorrectFile: Raise(PFKey::IncorrectTrueTypeFile);
    case CTrueTypeFontMetrics::BitmapMacFont: Raise(PFKey::BitmapMACFontUnsupported);
    case CTrueTypeFontMetrics::EmbeddingNotAllowed: Raise(PFKey::FontEmbeddingNotAllowed);
    default: Raise(PFKey::UnknownException);
  }
}

// Runs in three stages: choose the kind of metrics, copy the values tag by tag, then let
// TakeProgram settle the font program. The tags are requested in the order in which Save writes
// them, so the two methods have to change together.
bool CFontInformation::Load(CXMLNode* node, CIDManager&) {
  CXMLNode** children = node->GetChildren();
  // Save adds FontType right after BaseFont, Encoding and Flags, which is why the fourth child is
  // examined. The children are tested from left to right, so a shorter list stops the test at its
  // null end before a later slot is touched.
  if (children[0] && children[1] && children[2] && children[3] &&
      children[3]->GetNodeType() == CXMLNode::ELEMENT_NODE && TextView(children[3]->GetTagName()) == kFontType &&
      StringToInt(orvoreport::TextOf(children[3])) == CFontMetrics::TrueTypeFont)
    MakeTrueType();
  // Taken after the choice above, because MakeTrueType destroys the PostScript metrics and a
  // reference bound earlier would dangle.
  CFontMetrics& metrics = *m_current;
  RecordWalk walk(node);
  for (const MetricsField& field : kHeadFields) {
    if (const char16_t* text = walk.TakeText(field.name)) field.set(metrics, text);
  }
  while (CXMLNode* info = walk.Take(u"CharMetricsInfo")) LoadCharMetrics(info, metrics);
  if (const char16_t* text = walk.TakeText(u"FirstChar")) metrics.SetFirstChar(StringToInt(text));
  if (const char16_t* text = walk.TakeText(u"LastChar")) metrics.SetLastChar(StringToInt(text));
  // Widths beyond the last code are passed over, not written past the table.
  int code = 0;
  // The elements carry no code of their own; position decides. The first one belongs to code 0 and
  // the 66th to code 65.
  while (const char16_t* text = walk.TakeText(u"Widths")) {
    if (code < CFontMetrics::kCodeCount) metrics.SetWidthAt(code, StringToUShort(text));
    ++code;
  }
  // The number in the element is not used. Its presence gives the metrics a new, empty program
  // that they own, to which the FontData bytes are then added.
  if (walk.Take(u"FontDataLength")) metrics.SetFontData(new CFontData, true);
  bool loaded = false;
  if (CXMLNode* data = walk.Take(u"FontData")) {
    const CXMLNode* first = data->GetFirstChild();
    CFontData* program = ProgramAccess::Of(metrics);
    // The node type is checked before the cast to CXMLBinNode below. A child of another type
    // leaves loaded false, and TakeProgram then looks for the program elsewhere.
    if (first && first->GetNodeType() == CXMLNode::BINARY_NODE && program) {
      const unsigned char* bytes = nullptr;
      int32_t length = 0;
      static_cast<const orvoxmln::CXMLBinNode*>(first)->GetData(bytes, length);
      if (bytes && length > 0) program->AddFontMemData(bytes, length);
      loaded = true;
    }
  }
  // These values must be in place before TakeProgram, which passes the Unicode, bold and italic
  // settings on to ReadTT.
  for (const MetricsField& field : kTailFields) {
    if (const char16_t* text = walk.TakeText(field.name)) field.set(metrics, text);
  }
  TakeProgram(loaded);
  return true;
}

// With loaded set, the pool is not asked and the program from the element stays. Otherwise the
// pool comes first, and a TrueType entry falls back to the installed font. A PostScript entry
// without a pooled program simply keeps what its metrics hold.
void CFontInformation::TakeProgram(bool loaded) {
  // Only a TrueType entry reads its program; an element that says type 2 too late stays PostScript.
  const bool trueType = m_trueType && m_current == m_trueType.get() &&
                        m_current->GetFontType() == CFontMetrics::TrueTypeFont;
  // Copied as a string, since ReadTT works on the same metrics and could change the text behind
  // the pointer while the name is still needed for the pool and for the second read.
  const std::u16string baseFont = m_current->GetBaseFont();
  const bool unicode = m_current->GetUnicodeFont();
  const int weight = m_current->GetBold();
  const bool italic = m_current->GetItalic();
  CFontPool& pool = CFontPool::GetInstance();
  if (!loaded) {
    if (CFontData* pooled = pool.GetFontData(baseFont.c_str())) {
      // Passing false leaves the program with the pool; the metrics merely refer to it and must
      // not delete it.
      m_current->SetFontData(pooled, false);
    } else if (trueType) {
      try {
        // Reads the installed font with reuseData false. The last line of the method then reads
        // once more with reuseData true, so a font that was missing from the pool is read twice.
        ReadTT(baseFont.c_str(), nullptr, nullptr, unicode, false, weight, italic);
        const CFontData* program = ProgramAccess::Of(*m_current);
        pool.SetFontData(baseFont.c_str(), m_current->GetFontFamilyName(), weight, italic, program->GetData(),
                         program->GetLength(), m_current->GetLocalizedNames());
        // Without a pool folder the metrics keep the program they read.
        if (CFontData* pooledNow = pool.GetFontData(baseFont.c_str())) m_current->SetFontData(pooledNow, false);
      } catch (const CPFException&) {
        // Whatever message key the failed read raised is replaced by this one, which names the
        // font.
        CPFExceptionHandler::GetInstance().ThrowException(PFKey::FontPoolIncomplete, baseFont.c_str());
      }
    }
  }
  // The metrics then describe the very program that will be embedded.
  if (trueType) ReadTT(baseFont.c_str(), nullptr, nullptr, unicode, true, weight, italic);
}

bool CFontInformation::Save(CXMLNode* parent, CIDManager&) {
  // Each CFonts constructor adds the built-in fonts again, so leaving them out of the element
  // loses nothing.
  if (IsBuiltIn()) return true;
  const CFontMetrics& m = *m_current;
  CXMLNode* e = parent->CreateChild(kFontInformation, nullptr);
  AddTextChild(e, u"BaseFont", m.GetBaseFont());
  AddTextChild(e, u"Encoding", m.GetEncoding());
  AddIntChild(e, u"Flags", m.GetFlags());
  AddIntChild(e, kFontType, m.GetFontType());
  AddTextChild(e, u"TTName", m.GetTTName());
  AddTextChild(e, u"EncodingScheme", m.GetEncodingScheme());
  AddFloatChild(e, u"ItalicAngle", m.GetItalicAngle());
  AddIntChild(e, u"IsFixedPitch", m.GetFixedPitch() ? 1 : 0);
  AddFloatChild(e, u"BBoxLLX", m.GetBBoxLLX());
  AddFloatChild(e, u"BBoxLLY", m.GetBBoxLLY());
  AddFloatChild(e, u"BBoxURX", m.GetBBoxURX());
  AddFloatChild(e, u"BBoxURY", m.GetBBoxURY());
  AddIntChild(e, u"UnderlinePosition", m.GetUnderlinePosition());
  AddIntChild(e, u"UnderlineThickness", m.GetUnderlineThickness());
  AddIntChild(e, u"CapHeight", m.GetCapHeight());
  AddIntChild(e, u"XHeight", m.GetXHeight());
  AddIntChild(e, u"Ascender", m.GetAscender());
  AddIntChild(e, u"Descender", m.GetDescender());
  AddIntChild(e, u"StdVW", m.GetStemVW());
  AddIntChild(e, u"StdHW", m.GetStemHW());
  for (int i = 0; i < m.GetFontCharMetricsCount(); ++i) {
    if (const CFontCharMetricsInfo* info = m.GetFontCharMetricsAt(i)) SaveCharMetrics(e, *info);
  }
  AddIntChild(e, u"FirstChar", m.GetFirstChar());
  AddIntChild(e, u"LastChar", m.GetLastChar());
  // The code is not written, so the loop must start at 0 and leave no gap for Load to count
  // correctly. A Unicode font writes no Widths at all.
  if (!m.GetUnicodeFont()) {
    for (int code = 0; code < CFontMetrics::kSingleByteCodes; ++code) AddIntChild(e, u"Widths", m.GetWidthAt(code));
  }
  AddIntChild(e, u"UnicodeFont", m.GetUnicodeFont() ? 1 : 0);
  // Bold and Italic are written just when they are set; without the tag, loading leaves the
  // metrics' own value alone.
  if (m.GetBold() != 0) AddIntChild(e, u"Bold", m.GetBold());
  if (m.GetItalic()) AddTextChild(e, u"Italic", u"1");
  AddTextChild(e, u"FontFamilyName", m.GetFontFamilyName());
  // The program goes to the pool, never into the report file.
  const CFontData* program = ProgramAccess::Of(m);
  // The length has to be checked as well as the pointer, because GetFontDataOfFont creates an
  // empty program on demand. Without the check, an entry that has no font bytes would hand an
  // empty program to the pool.
  if (program && program->GetLength() > 0)
    CFontPool::GetInstance().SetFontData(m.GetBaseFont(), m.GetFontFamilyName(), m.GetBold(), m.GetItalic(),
                                         program->GetData(), program->GetLength(), m.GetLocalizedNames());
  return true;
}

// ---------------------------------------------------------------------------------------- CFonts

CFonts::CFonts(CGlobalFontHandler* handler) : m_handler(handler) {
  // The built-in fonts enter the list before a caller can add any. FindFont returns the first
  // match in list order, so they come ahead of later entries of the same name.
  AddBase14FontInformations();
  AddCJKFontInformations();
}

CFonts::~CFonts() = default;

void CFonts::AddFont(CFontInformation* entry) {
  if (!entry) return;
  // An entry moved from another list looks up encodings in this one from now on.
  entry->m_fonts = this;
  m_entries.emplace_back(entry);
}

CFontInformation* CFonts::GetFontAt(int index) const {
  if (index < 0 || index >= GetFontCount()) return nullptr;
  return m_entries[static_cast<std::size_t>(index)].get();
}

// Later entries move down by one index, so a loop that removes while counting upwards would skip
// the one after each removal. The entry still refers to this list until another list's AddFont
// takes it over.
CFontInformation* CFonts::RemoveFontAt(int index) {
  if (index < 0 || index >= GetFontCount()) return nullptr;
  // Released before the erase, which would otherwise destroy the entry the caller is about to
  // receive.
  CFontInformation* entry = m_entries[static_cast<std::size_t>(index)].release();
  m_entries.erase(m_entries.begin() + index);
  return entry;
}

CFontInformation* CFonts::FindFont(const char16_t* name, int weight, bool italic) const {
  std::u16string_view wanted = TextView(name);
  if (wanted.starts_with(u'@')) wanted.remove_prefix(1);
  if (wanted.empty()) return nullptr;
  for (const auto& entry : m_entries) {
    const CFontMetrics& m = *entry->GetFontMetrics();
    // A base name equal to the family name says nothing about the style, so such an entry has to
    // pass the family test with weight and italic. Suppose a regular face is called "Sans" in
    // family "Sans" and a bold one "Sans,Bold" in the same family: asking for "Sans" with the bold
    // weight passes over the first and finds the second.
    const bool baseMatches =
        platform::EqualsNoCase(m.GetBaseFont(), wanted) && !platform::EqualsNoCase(m.GetBaseFont(), m.GetFontFamilyName());
    const bool familyMatches =
        platform::EqualsNoCase(m.GetFontFamilyName(), wanted) && m.GetBold() == weight && m.GetItalic() == italic;
    if (baseMatches || familyMatches) return entry.get();
  }
  const std::u16string key(wanted);
  // Runs after the whole list has failed the first test, so a base or family match further down
  // beats a localized name further up. Here the comparison is case-sensitive, and weight and
  // italic play no part.
  for (const auto& entry : m_entries) {
    if (entry->GetFontMetrics()->FindLocalizedFontName(key.c_str()) >= 0) return entry.get();
  }
  return nullptr;
}

CEncodingInformation* CFonts::GetEncodingInformation(const char16_t* name) const {
  return m_handler ? m_handler->GetEncodings()->FindEncoding(name) : nullptr;
}

CPDFCharCollName* CFonts::GetCharCollNameAt(CFontMetrics::CharColl charColl) const {
  return m_handler ? m_handler->GetEncodings()->GetCharCollNameAt(charColl) : nullptr;
}

const char16_t* CFonts::Cache(std::map<std::u16string, std::u16string>& cache, const std::u16string& key,
                              std::u16string_view value) {
  // The returned pointer outlives the call because a map does not move its elements: it holds
  // until the same key is assigned again or the list is destroyed.
  return cache.insert_or_assign(key, std::u16string(value)).first->second.c_str();
}

const char16_t* CFonts::GetLocalizedFontName(const char16_t* name, int weight, bool italic) {
  const std::u16string key(TextView(name));
  if (const auto cached = m_localizedNames.find(key); cached != m_localizedNames.end()) return cached->second.c_str();
  if (const CFontInformation* entry = FindFont(name, weight, italic)) {
    if (entry->IsBuiltIn()) return Cache(m_localizedNames, key, key);
    for (const std::u16string& localized : entry->GetFontMetrics()->GetLocalizedNames()) {
      // Names that contain the requested one are passed over as mere variants of it. For "Sans"
      // with the localized names "Sans", "Sans Bold" and "Gotik", the answer is "Gotik". The test
      // is case-sensitive.
      if (!localized.empty() && localized.find(key) == std::u16string::npos)
        return Cache(m_localizedNames, key, localized);
    }
  }
  if (const char16_t* pooled = CFontPool::GetInstance().FindUniqueName(name)) return Cache(m_localizedNames, key, pooled);
  // The name is stored as its own answer. This call returns null and later ones return the same
  // name from the cache; either way the name stays as it is, and the search is not repeated.
  Cache(m_localizedNames, key, key);
  return nullptr;
}

const char16_t* CFonts::GetUniqueFontName(const char16_t* name, int weight, bool italic) {
  const std::u16string key(TextView(name));
  if (const auto cached = m_uniqueNames.find(key); cached != m_uniqueNames.end()) return cached->second.c_str();
  if (const CFontInformation* entry = FindFont(name, weight, italic)) {
    const CFontMetrics& m = *entry->GetFontMetrics();
    // Without localized names there is nothing to translate back from, so the name already is the
    // unique one.
    if (entry->IsBuiltIn() || m.GetLocalizedNames().empty()) return Cache(m_uniqueNames, key, key);
    bool contained = false;
    for (const std::u16string& localized : m.GetLocalizedNames()) {
      if (platform::EqualsNoCase(localized, key)) return Cache(m_uniqueNames, key, m.GetBaseFont());
      // A partial match is just noted and the loop goes on, because a full match later in the list
      // must win. For "Goth" with the names "Goth Light" and "Goth", the first sets the flag and
      // the second returns the base font name.
      contained = contained || localized.find(key) != std::u16string::npos;
    }
    if (contained) {
      Cache(m_uniqueNames, key, key);
      return nullptr;
    }
  }
  if (const char16_t* pooled = CFontPool::GetInstance().FindUniqueName(name)) return Cache(m_uniqueNames, key, pooled);
  try {
    // A temporary entry that never joins the list; it serves to learn the base font name of an
    // installed font. Cache copies that name before the entry is destroyed.
    CFontInformation installed(this);
    installed.ReadTT(name, nullptr, nullptr, true, false, weight, italic);
    return Cache(m_uniqueNames, key, installed.GetFontMetrics()->GetBaseFont());
  } catch (const CPFException&) {
    // A failed read is not cached, so the next request for this name tries the installed fonts
    // again.
    return nullptr;
  }
}
