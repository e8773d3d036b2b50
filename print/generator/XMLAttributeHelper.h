// Builds the null-terminated attribute list that the XML writer takes.
#pragma once

#include <memory>
#include <vector>

#include "print/generator/GeneratorExport.h"

namespace orvoxmln {
class CXMLAttribut;
}

class ORVOGENERATOR_API CXMLAttributeHelper {
 public:
  CXMLAttributeHelper();
  CXMLAttributeHelper(const CXMLAttributeHelper&) = delete;
  CXMLAttributeHelper& operator=(const CXMLAttributeHelper&) = delete;
  virtual ~CXMLAttributeHelper();

  // Drops what an earlier allocation held and makes room for `count` attributes.
  void AllocateAttributes(int count);
  // Calls beyond the room allocated are ignored.
  void AddAttribute(const char16_t* name, const char16_t* text);
  // The number written locale-free ("%f" without trailing zeros), then the suffix (a unit).
  void AddAttribute(const char16_t* name, float value, const char16_t* suffix);
  void AddAttribute(const char16_t* name, int value, const char16_t* suffix);
  // The list, ended by a null pointer after the last attribute added.
  orvoxmln::CXMLAttribut** GetAttributeArray();
  int GetAttrIndex() const { return m_count; }
  void ClearAttributes();

 private:
  std::vector<orvoxmln::CXMLAttribut*> m_array;
  std::vector<std::unique_ptr<orvoxmln::CXMLAttribut>> m_attributes;
  int m_count = 0;
  int m_capacity = 0;
};
