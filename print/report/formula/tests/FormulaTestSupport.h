// Helpers of the formula engine's tests: the shipped message file for the parser errors, and the
// outcome of an evaluation as value or (key, position).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "print/report/formula/FormulaParser.h"

namespace orvoreport::test {

// Points the framework's exception handler at the message file of the build tree.
void UseShippedMessageFile();

// While it lives, the handler has no message file, so every key is unknown.
class WithoutMessageFile {
 public:
  WithoutMessageFile();
  ~WithoutMessageFile();
  WithoutMessageFile(const WithoutMessageFile&) = delete;
  WithoutMessageFile& operator=(const WithoutMessageFile&) = delete;
};

// The key of a message number in the key table; empty when none has it.
std::u16string KeyOfNumber(int number);

struct Outcome {
  bool ok = false;
  double value = 0;
  std::u16string key;  // empty on success
  int pos = 0;
};
// The outcome of the evaluation that returned `ok`.
Outcome OutcomeOf(const CFormulaParser& parser, bool ok);

std::string Utf8(std::u16string_view text);

}  // namespace orvoreport::test
