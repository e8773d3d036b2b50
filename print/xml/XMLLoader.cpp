// CXMLManager's loads: one reader and one pair of handlers per load, the features the flags ask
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
#include <unordered_map>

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

thread_local LargeBlocks largeBlocks;

// The reader's memory for one load. The DTD scanner drops the nodes of a content model it was
// building when a fatal error unwinds it; what is still held when the load ends is freed here.
class LoadMemory final : public xc::MemoryManager {
 public:
  LoadMemory() = default;
  LoadMemory(const LoadMemory&) = delete;
  LoadMemory& operator=(const LoadMemory&) = delete;
  ~LoadMemory() override {
    for (const auto& [block, size] : m_live) Free(block, size);
  }

  xc::MemoryManager* getExceptionMemoryManager() override { return xc::XMLPlatformUtils::fgMemoryManager; }

  void* allocate(XMLSize_t size) override {
    try {
      void* block = size >= LargeBlocks::kLargeBlock ? largeBlocks.Take(size) : nullptr;
      if (!block) block = ::operator new(size);
      try {
        m_live.emplace(block, size);
      } catch (const std::bad_alloc&) {
        Free(block, size);
        throw;
      }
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
    Free(block, size);
  }

 private:
  static void Free(void* block, std::size_t size) {
    if (!largeBlocks.Keep(block, size)) ::operator delete(block);
  }

  std::unordered_map<void*, std::size_t> m_live;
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
  xc::SecurityManager security;
  security.setEntityExpansionLimit(kMaxEntityExpansions);
  // Outlives the reader: an exception the reader threw may hold a message in it.
  LoadMemory memory;
  try {
    std::unique_ptr<xc::InputSource> source;
    if (request.path) {
      // Always a local file: a path that looks like a URL is not fetched.
      source = std::make_unique<xc::LocalFileInputSource>(request.path);
    } else {
      source = std::make_unique<xc::MemBufInputSource>(request.bytes, request.byteCount, kMemfile, false);
    }
    std::unique_ptr<xc::SAX2XMLReader> reader(xc::XMLReaderFactory::createXMLReader(&memory));
    const bool calculating = request.events && m_bCalculateSourceOffsets;
    ParserLink link(request.events ? request.handler : nullptr, reader.get(), calculating);
    reader->setErrorHandler(&errors);
    reader->setContentHandler(&events);
    reader->setLexicalHandler(&events);
    reader->setDTDHandler(&events);
    reader->setEntityResolver(&events);
    // Without XML Schema the DTD scanner does the work: the general one leaks the declaration
    // of every external DTD subset it reads.
    if (!request.schema)
      reader->setProperty(xc::XMLUni::fgXercesScannerName, const_cast<XMLCh*>(xc::XMLUni::fgDGXMLScanner));
    reader->setProperty(xc::XMLUni::fgXercesSecurityManager, &security);
    reader->setFeature(xc::XMLUni::fgXercesCalculateSrcOfs, calculating);
    reader->setFeature(xc::XMLUni::fgSAX2CoreValidation, request.validate);
    if (request.validate) {
      reader->setFeature(xc::XMLUni::fgXercesDynamic, true);
      reader->setFeature(xc::XMLUni::fgXercesSchema, request.schema);
      if (request.externalSchemaLocation) {
        reader->setProperty(request.namespacedLocation ? xc::XMLUni::fgXercesSchemaExternalSchemaLocation
                                                       : xc::XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation,
                            const_cast<char16_t*>(request.externalSchemaLocation));
      }
    }
    reader->parse(*source);
    return events.TakeDocument();
  } catch (const CXMLException&) {
    throw;
  } catch (const xc::XMLException& e) {
    if (request.path) throw CXMLException(1, XMLTEXT_LOAD_FAILED, request.path, e.getMessage());
    throw CXMLException(1, XMLTEXT_PARSE_FAILED, e.getMessage());
  } catch (const xc::OutOfMemoryException&) {
    constexpr char16_t kOutOfMemory[] = u"Kein Speicher mehr frei.";
    if (request.path) throw CXMLException(1, XMLTEXT_LOAD_FAILED, request.path, kOutOfMemory);
    throw CXMLException(1, XMLTEXT_PARSE_FAILED, kOutOfMemory);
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
