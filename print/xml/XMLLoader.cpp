// CXMLManager's loads: readers kept per thread, one pair of handlers per load, the features the flags ask
// for, entity expansion bounded, and every failure mapped onto CXMLException.
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "print/xml/MySAXHandler.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"

namespace orvoxmln {

namespace xc = XERCES_CPP_NAMESPACE;

struct CXMLManager::LoadRequest {
  const char16_t* path = nullptr;  // a file, or null for the buffer
  const unsigned char* bytes = nullptr;
  uint32_t byteCount = 0;
  CXMLSaxHandler* handler = nullptr;
  bool events = false;
  bool validate = false;
  bool schema = false;
  const char16_t* externalSchemaLocation = nullptr;
  bool namespacedLocation = false;
  bool qualifiedNames = false;
};

namespace {

constexpr char16_t kMemfile[] = u"Memfile";

// Blocks of a reader's character buffers (about 160 KB each, one per document and entity read)
// kept on this thread for the next load: a block that large misses the allocator's size classes,
// so each one would be mapped and unmapped again, which costs more than a small load itself.
// A kept block is poisoned for AddressSanitizer, so a use after its load still shows.
class LargeBlocks {
 public:
  static constexpr std::size_t kLargeBlock = 64 * 1024;

  LargeBlocks() = default;
  LargeBlocks(const LargeBlocks&) = delete;
  LargeBlocks& operator=(const LargeBlocks&) = delete;
  ~LargeBlocks() {
    for (std::size_t i = 0; i < m_count; ++i) {
      ASAN_UNPOISON_MEMORY_REGION(m_blocks[i].block, m_blocks[i].size);
      ::operator delete(m_blocks[i].block);
    }
  }

  // A kept block of exactly this size, or null.
  void* Take(std::size_t size) {
    for (std::size_t i = 0; i < m_count; ++i) {
      if (m_blocks[i].size != size) continue;
      void* block = m_blocks[i].block;
      m_blocks[i] = m_blocks[--m_count];
      ASAN_UNPOISON_MEMORY_REGION(block, size);
      return block;
    }
    return nullptr;
  }

  // False when the block is to be freed instead.
  bool Keep(void* block, std::size_t size) {
    if (size < kLargeBlock || m_count == m_blocks.size()) return false;
    ASAN_POISON_MEMORY_REGION(block, size);
    m_blocks[m_count++] = {block, size};
    return true;
  }

 private:
  struct Kept {
    void* block;
    std::size_t size;
  };
  std::array<Kept, 4> m_blocks{};
  std::size_t m_count = 0;
};

LargeBlocks& ThreadLargeBlocks();

// A reader's memory. The DTD scanner drops the nodes of a content model it was building when a
// fatal error unwinds it; what is still held when the reader goes is freed here. What a reader
// holds at once is bounded: an attribute value is expanded whole before any event tells of it,
// so entity references repeated in one value end here.
class ReaderMemory final : public xc::MemoryManager {
 public:
  static constexpr std::size_t kMaxLiveBytes = std::size_t{256} << 20;

  ReaderMemory() = default;
  ReaderMemory(const ReaderMemory&) = delete;
  ReaderMemory& operator=(const ReaderMemory&) = delete;
  ~ReaderMemory() override {
    for (const auto& [block, size] : m_live) Free(block, size);
  }

  xc::MemoryManager* getExceptionMemoryManager() override { return xc::XMLPlatformUtils::fgMemoryManager; }

  void* allocate(XMLSize_t size) override {
    if (size > kMaxLiveBytes - m_liveBytes) {
      m_overLimit = true;
      throw xc::OutOfMemoryException();
    }
    try {
      void* block = size >= LargeBlocks::kLargeBlock ? ThreadLargeBlocks().Take(size) : nullptr;
      if (!block) block = ::operator new(size);
      try {
        m_live.emplace(block, size);
      } catch (const std::bad_alloc&) {
        Free(block, size);
        throw;
      }
      m_liveBytes += size;
      return block;
    } catch (const std::bad_alloc&) {
      throw xc::OutOfMemoryException();
    }
  }

  void deallocate(void* block) override {
    if (!block) return;
    const auto found = m_live.find(block);
    if (found == m_live.end()) {
      ::operator delete(block);
      return;
    }
    const std::size_t size = found->second;
    m_live.erase(found);
    m_liveBytes -= size;
    Free(block, size);
  }

  std::size_t LiveBytes() const { return m_liveBytes; }
  // A load asked for more than kMaxLiveBytes; the next load starts over.
  bool TakeOverLimit() { return std::exchange(m_overLimit, false); }

 private:
  static void Free(void* block, std::size_t size) {
    if (!ThreadLargeBlocks().Keep(block, size)) ::operator delete(block);
  }

  std::unordered_map<void*, std::size_t> m_live;
  std::size_t m_liveBytes = 0;
  bool m_overLimit = false;
};

// What a reader is set up for; a kept reader serves only loads of its own kind.
struct ReaderKind {
  bool schema = false;
  bool validate = false;
  bool calculating = false;
  bool operator==(const ReaderKind&) const = default;
};

// A reader with its memory and its limits, set up once for its kind. Xerces resets scanner,
// grammars and entities at the start of every parse, so a reader serves one load after another.
class Reader {
 public:
  Reader(const ReaderKind& kind, const char16_t* externalSchemaLocation, bool namespacedLocation)
      : m_kind(kind) {
    m_security.setEntityExpansionLimit(kMaxEntityExpansions);
    m_reader.reset(xc::XMLReaderFactory::createXMLReader(&m_memory));
    // Without XML Schema the DTD scanner does the work: the general one leaks the declaration
    // of every external DTD subset it reads.
    if (!kind.schema)
      m_reader->setProperty(xc::XMLUni::fgXercesScannerName, const_cast<XMLCh*>(xc::XMLUni::fgDGXMLScanner));
    m_reader->setProperty(xc::XMLUni::fgXercesSecurityManager, &m_security);
    m_reader->setFeature(xc::XMLUni::fgXercesCalculateSrcOfs, kind.calculating);
    m_reader->setFeature(xc::XMLUni::fgSAX2CoreValidation, kind.validate);
    if (kind.validate) {
      m_reader->setFeature(xc::XMLUni::fgXercesDynamic, true);
      m_reader->setFeature(xc::XMLUni::fgXercesSchema, kind.schema);
      if (externalSchemaLocation) {
        m_reader->setProperty(namespacedLocation ? xc::XMLUni::fgXercesSchemaExternalSchemaLocation
                                                 : xc::XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation,
                              const_cast<char16_t*>(externalSchemaLocation));
      }
    }
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  const ReaderKind& Kind() const { return m_kind; }
  xc::SAX2XMLReader& Get() { return *m_reader; }
  std::size_t HeldBytes() const { return m_memory.LiveBytes(); }
  bool TakeOverLimit() { return m_memory.TakeOverLimit(); }

  // The load's handlers, or none between loads.
  void Connect(CMyErrorHandler* errors, CMySAXHandler* events) {
    // Setting the manager again starts Xerces's count of expansions anew: it would otherwise go
    // on from load to load of a kept reader.
    if (events) m_reader->setProperty(xc::XMLUni::fgXercesSecurityManager, &m_security);
    m_reader->setErrorHandler(errors);
    m_reader->setContentHandler(events);
    m_reader->setLexicalHandler(events);
    m_reader->setDTDHandler(events);
    m_reader->setDeclarationHandler(events);
    m_reader->setEntityResolver(events);
  }

  bool busy = false;

 private:
  ReaderKind m_kind;
  // Declared first, gone last: everything the reader made lives in it.
  ReaderMemory m_memory;
  xc::SecurityManager m_security;
  std::unique_ptr<xc::SAX2XMLReader> m_reader;
};

// Readers kept on this thread between loads: making one (scanner, validator, string pools and
// their tables) costs more than reading a small document.
class KeptReaders {
 public:
  // A free kept reader of the kind, or null.
  Reader* Find(const ReaderKind& kind) {
    for (auto& reader : m_readers)
      if (reader && !reader->busy && reader->Kind() == kind) return reader.get();
    return nullptr;
  }

  // Keeps the reader in an empty place, else in place of a free kept one; with every kept reader
  // in a load further up the stack it is not kept.
  void Keep(std::unique_ptr<Reader>& reader) {
    for (auto& place : m_readers)
      if (!place) {
        place = std::move(reader);
        return;
      }
    for (auto& place : m_readers)
      if (!place->busy) {
        place = std::move(reader);
        return;
      }
  }

  // Frees the reader first, then puts a new one of its kind in its place, or none (false).
  bool Renew(Reader* reader) {
    for (auto& place : m_readers) {
      if (place.get() != reader) continue;
      const ReaderKind kind = reader->Kind();
      place.reset();
      place = std::make_unique<Reader>(kind, nullptr, false);
      return true;
    }
    return false;
  }

  void Drop(Reader* reader) {
    for (auto& place : m_readers)
      if (place.get() == reader) place.reset();
  }

 private:
  std::array<std::unique_ptr<Reader>, 4> m_readers;
};

// One per thread; the readers go before the large blocks their memory returns blocks to.
struct ThreadReaders {
  LargeBlocks largeBlocks;
  KeptReaders readers;
};

ThreadReaders& ThisThread() {
  thread_local ThreadReaders state;
  return state;
}

LargeBlocks& ThreadLargeBlocks() { return ThisThread().largeBlocks; }

// The reader of one load: a kept one of its kind when one is free (not in a load further up this
// thread's stack), else a new one that is kept afterwards when the load names no external schema.
// A kept reader holds nothing of its last grammar: Xerces empties grammar and pools only when the
// next parse starts, so a one-element document is read right after a load that had one. A load that a fatal
// error ended inside the document type declaration leaves behind the content model the DTD scanner
// was building; that reader is made anew, as is one after running out of memory.
class ReaderLease {
 public:
  // A reader that holds more than this after its load is made anew.
  static constexpr std::size_t kMaxHeldBytes = 4u << 20;

  ReaderLease(const ReaderKind& kind, const char16_t* externalSchemaLocation, bool namespacedLocation,
              const CMySAXHandler& events)
      : m_keepable(!externalSchemaLocation), m_events(events) {
    if (m_keepable) m_reader = ThisThread().readers.Find(kind);
    if (!m_reader) {
      m_own = std::make_unique<Reader>(kind, externalSchemaLocation, namespacedLocation);
      m_reader = m_own.get();
    }
    m_reader->busy = true;
  }
  ReaderLease(const ReaderLease&) = delete;
  ReaderLease& operator=(const ReaderLease&) = delete;
  ~ReaderLease() {
    m_reader->Connect(nullptr, nullptr);
    m_reader->busy = false;
    if (!m_keepable) return;
    try {
      // Without a grammar of its own a document leaves nothing that varies much.
      const bool flush = m_reader->Kind().schema || m_events.HadDTD();
      const bool renew = m_spoilt || m_events.InDTD() || (flush && !Flush());
      if (m_own) {
        if (!renew) ThisThread().readers.Keep(m_own);
      } else if (renew || m_reader->HeldBytes() > kMaxHeldBytes) {
        // Made anew here, so that what the old one held is freed where it was left behind.
        ThisThread().readers.Renew(m_reader);
      }
    } catch (...) {
      // No memory for a new reader: the next load makes one.
      if (!m_own) ThisThread().readers.Drop(m_reader);
    }
  }

  Reader* operator->() const { return m_reader; }
  // After running out of memory a reader's state is unknown: it is not used again.
  void Spoil() { m_spoilt = true; }

 private:
  // Reads the smallest document, which empties what the last one left; false when that failed.
  bool Flush() {
    static const XMLByte kEmpty[] = "<a/>";
    try {
      xc::MemBufInputSource source(kEmpty, sizeof kEmpty - 1, kMemfile, false);
      m_reader->Get().parse(source);
      return true;
    } catch (...) {
      return false;
    }
  }

  bool m_keepable;
  const CMySAXHandler& m_events;
  bool m_spoilt = false;
  std::unique_ptr<Reader> m_own;
  Reader* m_reader = nullptr;
};

}  // namespace

// The event handler knows its reader only while its load runs.
class ParserLink {
 public:
  ParserLink(CXMLSaxHandler* handler, xc::SAX2XMLReader* reader, bool calculating)
      : m_handler(handler) {
    if (m_handler && calculating) m_handler->m_pParser = reader;
  }
  ~ParserLink() {
    if (m_handler) m_handler->m_pParser = nullptr;
  }
  ParserLink(const ParserLink&) = delete;
  ParserLink& operator=(const ParserLink&) = delete;

 private:
  CXMLSaxHandler* m_handler;
};

uint32_t CXMLSaxHandler::GetSourceOffset() {
  if (!m_pParser) return 0;
  try {
    const XMLFilePos offset = m_pParser->getSrcOffset();
    return offset > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(offset);
  } catch (...) {
    return 0;  // the reader had no position to give
  }
}

void CXMLManager::SetWarningCallback(XMLWarningCallback callback) { m_warningCallback = std::move(callback); }

CXMLDocument* CXMLManager::Load(const LoadRequest& request) {
  CheckInitialized();
  if (request.events && !request.handler) throw CXMLException(1, XMLTEXT_BAD_PARAMETERS);
  if (!request.path && (!request.bytes || request.byteCount == 0)) throw CXMLException(1, XMLTEXT_BAD_PARAMETERS);

  CMyErrorHandler errors(&m_warningCallback);
  CMySAXHandler events(request.handler, request.qualifiedNames, errors);
  const ReaderKind kind{request.schema, request.validate, request.events && m_bCalculateSourceOffsets};
  std::optional<ReaderLease> reader;
  try {
    std::unique_ptr<xc::InputSource> source;
    if (request.path) {
      // Always a local file: a path that looks like a URL is not fetched.
      source = std::make_unique<xc::LocalFileInputSource>(request.path);
    } else {
      source = std::make_unique<xc::MemBufInputSource>(request.bytes, request.byteCount, kMemfile, false);
    }
    reader.emplace(kind, request.validate ? request.externalSchemaLocation : nullptr, request.namespacedLocation,
                   events);
    ParserLink link(request.events ? request.handler : nullptr, &(*reader)->Get(), kind.calculating);
    (*reader)->Connect(&errors, &events);
    (*reader)->Get().parse(*source);
    return events.TakeDocument();
  } catch (const CXMLException&) {
    throw;
  } catch (const xc::XMLException& e) {
    if (request.path) throw CXMLException(1, XMLTEXT_LOAD_FAILED, request.path, e.getMessage());
    throw CXMLException(1, XMLTEXT_PARSE_FAILED, e.getMessage());
  } catch (const xc::OutOfMemoryException&) {
    const bool overLimit = reader && (*reader)->TakeOverLimit();
    if (reader) reader->Spoil();
    const std::string megabytes = std::to_string(ReaderMemory::kMaxLiveBytes >> 20);
    const std::u16string text = overLimit ? u"Das Dokument braucht beim Einlesen mehr als " +
                                                std::u16string(megabytes.begin(), megabytes.end()) + u" MB Speicher."
                                          : u"Kein Speicher mehr frei.";
    if (request.path) throw CXMLException(1, XMLTEXT_LOAD_FAILED, request.path, text.c_str());
    throw CXMLException(1, XMLTEXT_PARSE_FAILED, text.c_str());
  } catch (const xc::SAXException& e) {
    if (request.path) throw CXMLException(1, XMLTEXT_LOAD_FAILED, request.path, e.getMessage());
    throw CXMLException(1, XMLTEXT_PARSE_FAILED, e.getMessage());
  }
  // Anything else (a caller's exception from its callbacks) passes unchanged.
}

CXMLDocument* CXMLManager::LoadDocument(const char16_t* path, bool validate, bool schema,
                                        const char16_t* externalSchemaLocation, bool namespacedLocation,
                                        bool qualifiedNames) {
  LoadRequest r;
  r.path = path ? path : u"";
  r.validate = validate, r.schema = schema, r.externalSchemaLocation = externalSchemaLocation;
  r.namespacedLocation = namespacedLocation, r.qualifiedNames = qualifiedNames;
  return Load(r);
}

CXMLDocument* CXMLManager::LoadDocument(const unsigned char* bytes, uint32_t byteCount, bool validate, bool schema,
                                        const char16_t* externalSchemaLocation, bool namespacedLocation,
                                        bool qualifiedNames) {
  LoadRequest r;
  r.bytes = bytes, r.byteCount = byteCount;
  r.validate = validate, r.schema = schema, r.externalSchemaLocation = externalSchemaLocation;
  r.namespacedLocation = namespacedLocation, r.qualifiedNames = qualifiedNames;
  return Load(r);
}

void CXMLManager::LoadDocument(const char16_t* path, CXMLSaxHandler* handler, bool validate, bool schema,
                               const char16_t* externalSchemaLocation, bool namespacedLocation, bool qualifiedNames) {
  LoadRequest r;
  r.path = path ? path : u"";
  r.handler = handler, r.events = true;
  r.validate = validate, r.schema = schema, r.externalSchemaLocation = externalSchemaLocation;
  r.namespacedLocation = namespacedLocation, r.qualifiedNames = qualifiedNames;
  Load(r);
}

void CXMLManager::LoadDocument(const unsigned char* bytes, uint32_t byteCount, CXMLSaxHandler* handler,
                               bool validate, bool schema, const char16_t* externalSchemaLocation,
                               bool namespacedLocation, bool qualifiedNames) {
  LoadRequest r;
  r.bytes = bytes, r.byteCount = byteCount;
  r.handler = handler, r.events = true;
  r.validate = validate, r.schema = schema, r.externalSchemaLocation = externalSchemaLocation;
  r.namespacedLocation = namespacedLocation, r.qualifiedNames = qualifiedNames;
  Load(r);
}

}  // namespace orvoxmln
