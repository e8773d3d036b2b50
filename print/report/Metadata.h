// The descriptive data of one output document: title, author, subject, creator, keywords and free
// key/value pairs. The print generator fills it, the PDF writer reads it; it writes nothing itself.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"

class ORVOREPORT_API CMetadata {
 public:
  CMetadata() = default;
  CMetadata(const CMetadata&) = default;
  CMetadata& operator=(const CMetadata&) = default;
  virtual ~CMetadata() = default;

  // Never null; a null text sets the empty one.
  const char16_t* GetTitle() const { return m_title.c_str(); }
  void SetTitle(const char16_t* title) { m_title = title ? title : u""; }
  const char16_t* GetAuthor() const { return m_author.c_str(); }
  void SetAuthor(const char16_t* author) { m_author = author ? author : u""; }
  const char16_t* GetSubject() const { return m_subject.c_str(); }
  void SetSubject(const char16_t* subject) { m_subject = subject ? subject : u""; }
  const char16_t* GetCreator() const { return m_creator.c_str(); }
  void SetCreator(const char16_t* creator) { m_creator = creator ? creator : u""; }

  // Keywords in the order added; duplicates stay.
  void AddKeyword(const char16_t* keyword) { m_keywords.emplace_back(keyword ? keyword : u""); }
  int GetKeywordCount() const { return static_cast<int>(m_keywords.size()); }
  // Null outside the count.
  const char16_t* GetKeywordAt(int index) const;
  void ClearKeywords() { m_keywords.clear(); }

  // A key keeps the value it was given first.
  void AddKeyValuePair(const char16_t* key, const char16_t* value);
  // The key's value (exact, case-sensitive), or null.
  const char16_t* GetValueAtKey(const char16_t* key) const;
  int GetKeyValuePairCount() const { return static_cast<int>(m_pairs.size()); }
  // The pair at the index in ascending key order; past the end (or before the start) the last
  // pair; both texts empty when there are none.
  void GetKeyAndValueAt(int index, std::u16string& key, std::u16string& value) const;
  void ClearKeyValuePairs() { m_pairs.clear(); }
  void ClearAllMetadata();

 private:
  std::u16string m_title;
  std::u16string m_author;
  std::u16string m_subject;
  std::u16string m_creator;
  std::vector<std::u16string> m_keywords;
  std::map<std::u16string, std::u16string> m_pairs;
};
