/*
 * Carries out the ownership rules of list entries and forwards the wrapper's calls to the parser.
 * An entry deletes the levels in its slots, and adding a level goes through the indexed setter, so
 * both ways of storing one share the same freeing rule. The wrapper creates its parser when
 * constructed and deletes it in its destructor.
 */
#include "print/report/rtf/RTFRecords.h"

#include <utility>

#include "print/report/rtf/RTFParser.h"

CRTFListTableEntry::~CRTFListTableEntry() {
  for (CRTFListLevelEntry*& level : m_levels) {
    delete level;
    level = nullptr;
  }
}

CRTFListLevelEntry* CRTFListTableEntry::GetListLevelEntryAt(int index) const {
  return index >= 0 && index < kMaxLevels ? m_levels[index] : nullptr;
}

void CRTFListTableEntry::SetListLevelEntryAt(int index, CRTFListLevelEntry* level) {
  if (index < 0 || index >= kMaxLevels) {
    delete level;
    return;
  }
  // Storing the pointer that the slot already holds must not delete it, or the slot would dangle.
  if (m_levels[index] != level) delete m_levels[index];
  m_levels[index] = level;
}

bool CRTFListTableEntry::AddListLevelEntry(CRTFListLevelEntry* level) {
  if (m_levelsAdded >= kMaxLevels) {
    delete level;
    return false;
  }
  SetListLevelEntryAt(m_levelsAdded++, level);
  return true;
}

void CContextChangedHandler::OnBookmark(std::u16string name, bool start) {
  static_cast<void>(name);
  static_cast<void>(start);
}

CRTFParserWrapper::CRTFParserWrapper(const unsigned char* data, int length, CContextChangedHandler* handler,
                                     CPictureConvertHandler* pictureHandler)
    : m_parser(new CRTFParser(data, length, handler, pictureHandler)) {}

CRTFParserWrapper::~CRTFParserWrapper() { delete m_parser; }

int CRTFParserWrapper::RtfParse() { return m_parser->RtfParse(); }
