/*
 * Keeps font programs in a map keyed by font name and mirrors them in one XML file per font. A
 * request looks in the map first and then in the pool file whose name PoolFilePath derives from
 * the font name. Both ReadFontData overloads go through ReadFontDocument, which turns a document
 * into an entry with EntryOf and hands it to AddFontDataEntry, where the first entry under a name
 * stays. SetFontData goes the other way, into the map and then out through WriteFontData. The
 * folder has to be set before fonts are requested or stored by name, and the version number last
 * read is the one written into later files.
 */
#include "print/report/fonts/FontPool.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "print/report/Conversions.h"
#include "print/report/ReportXML.h"
#include "print/report/TextChars.h"
#include "print/report/fonts/FontData.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"

using orvoreport::TextView;

namespace {

// EntryOf and WriteFontData share these element names, so changing one makes the files already in
// a pool folder lose that field when read.
constexpr const char16_t* kRoot = u"FontPoolData";
constexpr const char16_t* kVersionNr = u"VersionNr";
constexpr const char16_t* kFamilyName = u"FontFamilyName";
constexpr const char16_t* kFontName = u"FontName";
constexpr const char16_t* kBold = u"Bold";
constexpr const char16_t* kItalic = u"Italic";
constexpr const char16_t* kLocalizedNames = u"LocalizedFontNames";
constexpr const char16_t* kFontData = u"FontData";
constexpr std::u16string_view kExtension = u".fd";


// Every character escaped here lies below 0x80, so two hexadecimal digits hold it. "%" is among
// them because otherwise the names "A/B" and "A%2FB" would both give "A%2FB.fd"; the second gives
// "A%252FB.fd".
bool NeedsEscape(char16_t c, bool first) {
  return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u'%' || (first && c == u'.');
}

// The new entry a pool document describes, or null when it names no font.
std::unique_ptr<CFontPoolEntry> EntryOf(const orvoxmln::CXMLDocument& document, int& versionNr) {
  const orvoxmln::CXMLNode* root = document.GetRoot();
  if (!root) return nullptr;
  auto entry = std::make_unique<CFontPoolEntry>();
  orvoreport::RecordWalk walk(root);
  bool named = false;
  // The children are taken in the order WriteFontData creates them; keep the two in step. The
  // version reaches the caller even when the document turns out to have no font name.
  if (const char16_t* text = walk.TakeText(kVersionNr)) versionNr = StringToInt(text);
  if (const char16_t* text = walk.TakeText(kFamilyName)) entry->SetFontFamilyName(text);
  if (const char16_t* text = walk.TakeText(kFontName)) {
    entry->SetFontName(text);
    named = true;
  }
  if (const char16_t* text = walk.TakeText(kBold)) entry->SetBold(StringToInt(text));
  if (const char16_t* text = walk.TakeText(kItalic)) entry->SetItalic(StringToInt(text) != 0);
  while (const char16_t* text = walk.TakeText(kLocalizedNames)) entry->AddLocalizedFontName(text);
  if (const orvoxmln::CXMLNode* data = walk.Take(kFontData)) {
    const orvoxmln::CXMLNode* first = data->GetFirstChild();
    // Without a binary first child the entry is kept with its names and style but no program, and
    // GetFontData then answers null for it.
    if (first && first->GetNodeType() == orvoxmln::CXMLNode::BINARY_NODE) {
      const unsigned char* bytes = nullptr;
      int32_t length = 0;
      static_cast<const orvoxmln::CXMLBinNode*>(first)->GetData(bytes, length);
      // Sized to the program, so that the copy is the only allocation.
      auto buffer = std::make_unique<CFontData>(length, false);
      if (bytes && length > 0) buffer->AddFontMemData(bytes, length);
      entry->SetFontData(buffer.release());
    }
  }
  if (!named) return nullptr;
  return entry;
}

}  // namespace

// Constructor and destructor are defined here because the header only declares CFontData, and
// destroying the unique_ptr member needs the complete type.
CFontPoolEntry::CFontPoolEntry() = default;
CFontPoolEntry::~CFontPoolEntry() = default;

void CFontPoolEntry::SetFontData(CFontData* data) { m_fontData.reset(data); }

CFontPool& CFontPool::GetInstance() {
  static CFontPool pool;
  return pool;
}

CFontPool::~CFontPool() { DeleteFontPool(); }

void CFontPool::SetFontPoolPath(const char16_t* folder) {
  m_folder = TextView(folder);
  // Returns before back(), which is undefined on an empty string. Entries loaded from an earlier
  // folder stay in memory.
  if (m_folder.empty()) return;
  if (m_folder.back() == u'\\')
    m_folder.back() = u'/';
  else if (m_folder.back() != u'/')
    m_folder += u'/';
}

std::u16string CFontPool::PoolFilePath(const char16_t* fontName) const {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string path = m_folder;
  const std::u16string_view name = TextView(fontName);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    // Only a leading dot is escaped, so "a.b" gives "a.b.fd" while ".." gives "%2E..fd".
    if (NeedsEscape(c, i == 0)) {
      path += u'%';
      // High digit first: "/" is 0x2F and becomes "%2F".
      path += kHex[(c >> 4) & 0xF];
      path += kHex[c & 0xF];
    } else {
      path += c;
    }
  }
  path += kExtension;
  return path;
}

CFontData* CFontPool::GetFontData(const char16_t* fontName) {
  const std::u16string name(TextView(fontName));
  auto found = m_entries.find(name);
  if (found == m_entries.end()) {
    if (m_folder.empty()) return nullptr;
    ReadFontData(PoolFilePath(fontName).c_str());
    // The file's entry is stored under the name written inside it, so the requested name is looked
    // up again. If the two differ, the answer is null although an entry was added.
    found = m_entries.find(name);
    if (found == m_entries.end()) return nullptr;
  }
  return found->second->GetFontData();
}

void CFontPool::SetFontData(const char16_t* fontName, const char16_t* familyName, int weight, bool italic,
                            const uint8_t* bytes, int length, const std::vector<std::u16string>& localizedNames) {
  // GetFontData also loads an existing pool file, which is how a font pooled by an earlier process
  // is noticed before anything is written.
  if (m_folder.empty() || GetFontData(fontName)) return;
  auto entry = std::make_unique<CFontPoolEntry>();
  auto buffer = std::make_unique<CFontData>(length, false);
  if (bytes && length > 0) buffer->AddFontMemData(bytes, length);
  entry->SetFontData(buffer.release());
  entry->SetFontName(fontName);
  entry->SetFontFamilyName(familyName);
  entry->SetBold(weight);
  entry->SetItalic(italic);
  for (const std::u16string& name : localizedNames) entry->AddLocalizedFontName(name.c_str());
  // Remembered because AddFontDataEntry may destroy the entry. Until the comparison below shows
  // that the map holds it, the pointer is only compared, not dereferenced.
  CFontPoolEntry* stored = entry.get();
  AddFontDataEntry(fontName, entry.release());
  // A name already in memory (without a program) keeps its entry; only a stored one is written.
  const auto found = m_entries.find(std::u16string(TextView(fontName)));
  if (found != m_entries.end() && found->second.get() == stored) WriteFontData(PoolFilePath(fontName).c_str(), stored);
}

const char16_t* CFontPool::FindUniqueName(const char16_t* localizedName) const {
  std::u16string_view name = TextView(localizedName);
  if (name.starts_with(u'@')) name.remove_prefix(1);
  if (name.empty()) return nullptr;
  // Only entries in memory are searched, so ReadAvailableFonts has to run first for fonts not yet
  // requested. The returned pointer is the map key's text and is valid until the entries are
  // cleared.
  for (const auto& [fontName, entry] : m_entries) {
    for (int i = 0; i < entry->GetLocalizedFontNameCount(); ++i) {
      if (platform::EqualsNoCase(entry->GetLocalizedFontNameAt(i), name)) return fontName.c_str();
    }
  }
  return nullptr;
}

void CFontPool::DeleteFontPool() { m_entries.clear(); }

void CFontPool::Reset() {
  DeleteFontPool();
  m_folder.clear();
  m_versionNr = 1;
}

void CFontPool::ReadAvailableFonts() {
  if (m_folder.empty()) return;
  std::error_code error;
  std::filesystem::directory_iterator it(platform::PathFromUtf16(m_folder), error);
  // The error_code overloads make a missing folder end the loop instead of throwing. A failed file
  // type query skips just that file, since a successful increment clears the error. Subfolders are
  // not entered.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::filesystem::path& path = it->path();
    // The extension is compared case-sensitively: "A.FD" is skipped.
    if (path.extension() != ".fd" || !it->is_regular_file(error)) continue;
    ReadFontData(platform::FromUtf8(path.string()).c_str());
  }
}

void CFontPool::ReadFontData(const char16_t* path) {
  std::error_code error;
  if (TextView(path).empty() || !std::filesystem::is_regular_file(platform::PathFromUtf16(TextView(path)), error)) return;
  // The lambda may capture the bare pointer because ReadFontDocument calls it before returning.
  ReadFontDocument([path] {
    return orvoxmln::CXMLManager::GetInstance().LoadDocument(path, true, false, nullptr, false, false);
  });
}

void CFontPool::ReadFontData(const unsigned char* bytes, uint32_t count) {
  ReadFontDocument([bytes, count] {
    return orvoxmln::CXMLManager::GetInstance().LoadDocument(bytes, count, true, false, nullptr, false, false);
  });
}

void CFontPool::ReadFontDocument(const std::function<orvoxmln::CXMLDocument*()>& load) {
  // Loading is passed in as a function so that it runs inside this try block, and an XML exception
  // from parsing is caught together with one from reading the nodes.
  try {
    orvoreport::DocumentPtr document(load());
    if (!document) return;
    std::unique_ptr<CFontPoolEntry> entry = EntryOf(*document, m_versionNr);
    document.reset();  // the tree's copy of the program goes before the entry is kept
    if (entry) {
      // The name is copied first: the order in which arguments are evaluated is unspecified, so
      // release() could empty `entry` before GetFontName() was called on it.
      const std::u16string name = entry->GetFontName();
      AddFontDataEntry(name.c_str(), entry.release());
    }
  } catch (const orvoxmln::CXMLException&) {
    // A pool file that cannot be read is as good as missing.
  }
}

void CFontPool::WriteFontData(const char16_t* path, CFontPoolEntry* entry) {
  if (!entry) return;
  try {
    orvoreport::DocumentPtr document(orvoxmln::CXMLManager::GetInstance().CreateDocument(kRoot, nullptr));
    orvoxmln::CXMLNode* root = document->CreateRoot(kRoot);
    orvoreport::AddIntChild(root, kVersionNr, m_versionNr);
    orvoreport::AddTextChild(root, kFamilyName, entry->GetFontFamilyName());
    orvoreport::AddTextChild(root, kFontName, entry->GetFontName());
    orvoreport::AddIntChild(root, kBold, entry->GetBold());
    orvoreport::AddIntChild(root, kItalic, entry->GetItalic() ? 1 : 0);
    // One element per name, all with the same tag; EntryOf collects them in a loop, so their order
    // survives a round trip.
    for (int i = 0; i < entry->GetLocalizedFontNameCount(); ++i)
      orvoreport::AddTextChild(root, kLocalizedNames, entry->GetLocalizedFontNameAt(i));
    orvoxmln::CXMLNode* data = root->CreateChild(kFontData, nullptr);
    if (const CFontData* program = entry->GetFontData())
      data->CreateBinChild()->SetData(program->GetData(), program->GetLength());
    document->Save(path, true);
  } catch (const orvoxmln::CXMLException&) {
    // The file is simply missing; the entry stays in memory for the rest of the process.
  }
}

void CFontPool::AddFontDataEntry(const char16_t* fontName, CFontPoolEntry* entry) {
  // Ownership is taken before the key is built, so the entry is freed even if that throws.
  // try_emplace leaves its argument unmoved when the key exists, so `owned` still holds the
  // rejected entry and destroys it on return.
  std::unique_ptr<CFontPoolEntry> owned(entry);
  m_entries.try_emplace(std::u16string(TextView(fontName)), std::move(owned));
}
