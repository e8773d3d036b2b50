/*
 * Fills, looks up and clears the document's texts, where a null key counts as the empty key when
 * it is stored and when it is looked up, so both name the same pair.
 */
#include "print/report/Metadata.h"

#include <iterator>

const char16_t* CMetadata::GetKeywordAt(int index) const {
  if (index < 0 || index >= GetKeywordCount()) return nullptr;
  return m_keywords[static_cast<std::size_t>(index)].c_str();
}

void CMetadata::AddKeyValuePair(const char16_t* key, const char16_t* value) {
  m_pairs.try_emplace(key ? key : u"", value ? value : u"");
}

const char16_t* CMetadata::GetValueAtKey(const char16_t* key) const {
  const auto found = m_pairs.find(key ? key : u"");
  return found != m_pairs.end() ? found->second.c_str() : nullptr;
}

void CMetadata::GetKeyAndValueAt(int index, std::u16string& key, std::u16string& value) const {
  key.clear();
  value.clear();
  if (m_pairs.empty()) return;
  // A map has no access by index, so std::next steps from the first pair and a loop over all
  // indexes costs quadratic time. With 3 pairs, index 3 or -1 gives the last one.
  const auto at = index >= 0 && index < GetKeyValuePairCount() ? std::next(m_pairs.begin(), index)
                                                               : std::prev(m_pairs.end());
  key = at->first;
  value = at->second;
}

void CMetadata::ClearAllMetadata() {
  m_title.clear();
  m_author.clear();
  m_subject.clear();
  m_creator.clear();
  m_keywords.clear();
  m_pairs.clear();
}
