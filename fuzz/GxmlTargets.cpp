// GAEB DA XML: the reader on the bytes as a file holds them, then (second target) the schema checks.
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "gaeb/xml/GXML_Classes.h"

namespace tendiro_fuzz {

namespace {

void ReadXml(GXML_GAEB& root, const uint8_t* data, std::size_t size) {
  const bool read = root.ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  Expect(read || root.GetMessages() != nullptr, "a failed read is explained by a message");
}

}  // namespace

void RunGxmlRead(const uint8_t* data, std::size_t size) {
  GXML_GAEB root;
  ReadXml(root, data, size);
}

void RunGxmlCheck(const uint8_t* data, std::size_t size) {
  GXML_GAEB root;
  ReadXml(root, data, size);
  root.Check(1);
}

}  // namespace tendiro_fuzz
