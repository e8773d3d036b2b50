/*
 * Runs one byte string through two parsers and aborts as soon as a result contradicts the parser's
 * interface. The first parser scans the text, has a number or a text bound to each name found, and
 * evaluates; the second gets replacements for the same names and rewrites the same text. The scan
 * has to come first, because both the binding and the replacing walk the names it collected.
 */
#include "print/report/formula/fuzz/FormulaFuzzInput.h"

#include <cstdlib>
#include <string>

#include "print/report/formula/VariableFormulaParser.h"

namespace orvoreport::formula {

namespace {

// A finding: a broken promise of the parser's interface.
void Check(bool promise) {
  if (!promise) std::abort();
}

// Success goes with code 0 and position 0, failure with a nonzero code. The position may equal the
// length, since an error can lie at the end of the text.
void CheckOutcome(const CFormulaParser& parser, bool ok) {
  const int pos = parser.GetErrPos();
  Check(ok ? parser.GetErrorCode() == 0 && pos == 0 : parser.GetErrorCode() != 0);
  Check(pos >= 0 && pos <= parser.GetLength());
}

}  // namespace

void RunFormulaFuzzInput(const uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1u << 16)) return;
  const uint8_t flags = data[0];
  const std::u16string text(data + 1, data + size);
  const bool ignoreCase = flags & 1;
  const bool quoted = flags & 2;
  const bool strings = flags & 4;

  CVariableFormulaParser parser(text, ignoreCase);
  parser.EnableQuotedVariable(quoted);
  parser.SetWithStringFunctions(strings);
  parser.EnableKommentarGeschweifteKlammer(!(flags & 8));
  parser.EnableKommentarHochkomma(!(flags & 16));
  // The top three bits give 0 to 7, the remainder 0 to 2; bit 7 also switches the wildcard below.
  parser.SetWinkelmas(static_cast<CFormulaParser::Winkelmas>((flags >> 5) % 3));
  const bool scanned = parser.ScanVariable();
  CheckOutcome(parser, scanned);
  // Every other name a number, the rest texts: both kinds reach arithmetic and "strcmp".
  int i = 0;
  for (const std::u16string& name : parser.GetVariable()) {
    // The counter is already advanced in the branch, so the first name gets 1.5 and the third 4.5.
    if (i++ % 2 == 0)
      parser.AddVariable(name, i * 1.5);
    else
      parser.AddStringVariable(name, name);
  }
  const bool evaluated = parser.WerteAus(true);
  CheckOutcome(parser, evaluated);
  int errPos = 0;
  CVariableFormulaParser::IsValidVariablenName(text, errPos);

  CReplaceVariableFormulaParser replacing(text, ignoreCase);
  replacing.EnableQuotedVariable(quoted);
  replacing.SetWithStringFunctions(strings);
  i = 0;
  for (const std::u16string& name : parser.GetVariable()) {
    // Every third name stays without a replacement, so Replace also meets names that only the
    // wildcard can cover.
    if (i++ % 3 != 2) replacing.AddReplace(name, i % 2 ? u"[x y]" : u"neu");
  }
  if (flags & 128) replacing.AddWildcard(u"");
  const bool replaced = replacing.Replace(flags & 8, flags & 16, flags & 32);
  CheckOutcome(replacing, replaced);
  // A failed rewrite leaves the text as it was.
  if (!replaced) Check(std::u16string_view(replacing.GetAusdruck()) == std::u16string_view(text.c_str()));
}

}  // namespace orvoreport::formula
