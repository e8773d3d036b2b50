/*
 * Feeds one block of fuzzer bytes to a font reader and ends the process when the state left behind
 * breaks a rule checked here. The AFM, PFM and Type 1 runs share RunReader, which puts the bytes
 * in a file because those readers take a path. The XML font entry and pool runs read from memory
 * and reset the shared font pool first, so that earlier inputs do not influence them.
 */
#include "print/report/fonts/fuzz/FontFileFuzzInput.h"

#include <cstdlib>
#include <string>

#include "platform/fonts.h"
#include "print/report/IDManager.h"
#include "print/report/PFException.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontPool.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/fonts/PostscriptFontMetrics.h"
#include "print/report/fuzz/FuzzInputFile.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"

namespace orvoreport::fonts {
namespace {

// 4,194,304 bytes; an input of exactly this size still runs, a longer one is dropped unread.
constexpr std::size_t kMaxInput = 1u << 22;

class FuzzMetrics : public CPostscriptFontMetrics {
 public:
  bool FileOpen() const { return m_fileHandle != -1; }
  const CFontData* Program() const { return GetFontDataOfFont(); }
};

template <class Read>
void RunReader(const uint8_t* data, std::size_t size, Read read) {
  if (size > kMaxInput) return;
  const std::u16string& path = WriteFuzzInputFile(data, size);
  FuzzMetrics metrics;
  try {
    read(metrics, path.c_str());
  } catch (const CPFException&) {
  }
  // Reached after a normal return and after a CPFException alike, so a reader must close its file
  // on its error paths too.
  if (metrics.FileOpen()) std::abort();
}

void NoInstalledFonts() {
  // The static's initializer installs the finder on the first call only. Its empty answer keeps
  // results independent of the fonts on the machine.
  static const bool once = [] {
    platform::SetInstalledFontFinder([](const platform::InstalledFontRequest&) { return platform::InstalledFont{}; });
    return true;
  }();
  static_cast<void>(once);
}

}  // namespace

void RunAfmFuzzInput(const uint8_t* data, std::size_t size) {
  RunReader(data, size, [](FuzzMetrics& metrics, const char16_t* path) { metrics.ReadAFM(path); });
}

void RunPfmFuzzInput(const uint8_t* data, std::size_t size) {
  RunReader(data, size, [](FuzzMetrics& metrics, const char16_t* path) { metrics.ReadPFM(path); });
}

void RunType1FuzzInput(const uint8_t* data, std::size_t size) {
  RunReader(data, size, [](FuzzMetrics& metrics, const char16_t* path) {
    metrics.ReadPFBPFA(path);
    const CFontData& program = *metrics.Program();
    // Checked only if the read did not throw: no part is negative, and the three add up to the
    // whole program. The sum is taken in long long so that large parts cannot overflow it.
    if (program.GetLength1() < 0 || program.GetLength2() < 0 || program.GetLength3() < 0 ||
        static_cast<long long>(program.GetLength1()) + program.GetLength2() + program.GetLength3() !=
            program.GetLength())
      std::abort();
  });
}

void RunFontInformationFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return;
  NoInstalledFonts();
  CFontPool::GetInstance().Reset();
  orvoxmln::CXMLDocument* document = nullptr;
  try {
    document = orvoxmln::CXMLManager::GetInstance().LoadDocument(data, static_cast<uint32_t>(size), false, false,
                                                                  nullptr, false, false);
  } catch (const orvoxmln::CXMLException&) {
    return;
  }
  // The font list with its built-in fonts and encodings is made once: an entry only looks its
  // encodings up there, and leaves the list again after each input.
  static CGlobalFontHandler handler;
  CFonts& fonts = *handler.GetFonts();
  const int builtIn = fonts.GetFontCount();
  CIDManager ids;
  if (orvoxmln::CXMLNode* root = document->GetRoot()) {
    auto* entry = new CFontInformation(&fonts);
    // Listed before Load, so the loop below also removes and deletes an entry whose Load threw.
    fonts.AddFont(entry);
    try {
      entry->Load(root, ids);
      orvoxmln::CXMLNode* saved = root->CreateChild(u"Saved", nullptr);
      entry->Save(saved, ids);
    } catch (const CPFException&) {
    }
    while (fonts.GetFontCount() > builtIn) delete fonts.RemoveFontAt(fonts.GetFontCount() - 1);
  }
  document->Delete();
}

void RunPoolFileFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return;
  CFontPool& pool = CFontPool::GetInstance();
  pool.Reset();
  pool.ReadFontData(data, static_cast<uint32_t>(size));
  // One file may add one entry or none.
  if (pool.GetEntryCount() > 1) std::abort();
  static_cast<void>(pool.FindUniqueName(u"@x"));
  pool.Reset();
}

}  // namespace orvoreport::fonts
