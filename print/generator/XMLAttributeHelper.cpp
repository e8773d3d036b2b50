/*
 * Keeps the attributes as owned objects next to an array of plain pointers to them.
 * AllocateAttributes has to run first, as the capacity starts at 0 and nothing is stored beyond
 * it. Numbers are turned into text and take the same path as text values.
 */
#include "print/generator/XMLAttributeHelper.h"

#include <string>

#include "print/report/Conversions.h"
#include "print/xml/XMLDocument.h"

namespace {

// The composed text is at most 254 characters.
std::u16string WithSuffix(const char16_t* number, const char16_t* suffix) {
  std::u16string text = number;
  if (suffix) text += suffix;
  if (text.size() > 254) text.resize(254);
  return text;
}

}  // namespace

CXMLAttributeHelper::CXMLAttributeHelper() = default;
CXMLAttributeHelper::~CXMLAttributeHelper() = default;

void CXMLAttributeHelper::AllocateAttributes(int count) {
  ClearAttributes();
  if (count < 0) count = 0;
  // One slot more than the capacity, reserved for the closing null.
  m_array.assign(static_cast<std::size_t>(count) + 1, nullptr);
  m_capacity = count;
}

void CXMLAttributeHelper::AddAttribute(const char16_t* name, const char16_t* text) {
  if (m_count >= m_capacity) return;
  m_attributes.push_back(std::make_unique<orvoxmln::CXMLAttribut>(name, text));
  m_array[m_count++] = m_attributes.back().get();
}

void CXMLAttributeHelper::AddAttribute(const char16_t* name, float value, const char16_t* suffix) {
  char16_t number[64];
  FloatToString(value, number);
  AddAttribute(name, WithSuffix(number, suffix).c_str());
}

void CXMLAttributeHelper::AddAttribute(const char16_t* name, int value, const char16_t* suffix) {
  char16_t number[32];
  IntToString(value, number);
  AddAttribute(name, WithSuffix(number, suffix).c_str());
}

// The array belongs to the helper and is valid until the next allocation or clearing. Without an
// allocation it holds just the null.
orvoxmln::CXMLAttribut** CXMLAttributeHelper::GetAttributeArray() {
  if (m_array.empty()) m_array.push_back(nullptr);
  m_array[m_count] = nullptr;
  return m_array.data();
}

void CXMLAttributeHelper::ClearAttributes() {
  m_array.clear();
  m_attributes.clear();
  m_count = m_capacity = 0;
}
