#include "print/report/formula/tests/FormulaTestSupport.h"

#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"

namespace orvoreport::test {

void UseShippedMessageFile() {
  const std::string folder = ORVOREPORT_DATA_DIR;
  CPFExceptionHandler::GetInstance().SetExceptionPathName(std::u16string(folder.begin(), folder.end()).c_str());
}

std::u16string KeyOfNumber(int number) {
  for (const PFMessageKeyEntry& entry : kPFMessageKeys)
    if (entry.number == number) return entry.key;
  return {};
}

Outcome OutcomeOf(const CFormulaParser& parser, bool ok) {
  Outcome outcome;
  outcome.ok = ok;
  if (ok) {
    outcome.value = parser.GetWert();
  } else {
    outcome.key = KeyOfNumber(parser.GetErrorCode());
    outcome.pos = parser.GetErrPos();
  }
  return outcome;
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace orvoreport::test
