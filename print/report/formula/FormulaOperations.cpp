/*
 * Evaluates formula text by recursive descent through a chain of operation objects whose order the
 * parser supplies. An infix or prefix level gets its operands from the next operation and applies
 * its own operator; an operand level either reads its text or passes the unchanged position on.
 * Brackets and function arguments start again at the head of the chain. `pos` is shared by
 * reference through all levels, and the steps rely on it naming the position that `EatWhite`
 * moves. With `GetBerechnen()` off the text is still parsed and its syntax checked, but most
 * arithmetic and its errors are skipped.
 */
#include "print/report/formula/FormulaOperations.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "print/report/Conversions.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/formula/FormulaFunctions.h"
#include "print/report/formula/VariableFormulaParser.h"

using orvoreport::formula::EqualsIgnoringCase;
using orvoreport::formula::FunctionEntry;
using orvoreport::formula::FunctionId;

// Callers rely on this not returning: some value-returning functions end with it, and others would
// go on with an unset result.
void RaiseFormulaError(const char16_t* key) { CPFExceptionHandler::GetInstance().ThrowException(key); }

// Rounding to 14 places hides binary noise between steps: 0.1 + 0.2 is 0.30000000000000004 as a
// double and becomes 0.3.
double RoundFormulaValue(double value) { return RundeDouble(value, 14, 1, true); }

namespace {

// Truncated toward zero into the signed 32-bit range, the domain of "trunc" and "div".
double TruncateToInt32(double value) {
  const double truncated = std::trunc(value);
  // The range is tested before the cast, because converting an out-of-range double to int is
  // undefined. The negated form also catches NaN, for which both comparisons are false.
  // 2147483647.9 passes, since it is truncated first.
  if (!(truncated >= INT_MIN && truncated <= INT_MAX)) RaiseFormulaError(PFKey::IllegalParameter);
  return static_cast<double>(static_cast<int>(truncated));
}

// The function of an enabled name, null when the name is none. "strcmp" is left to the string
// function operation.
const FunctionEntry* FindFunction(const CFormulaParser* parser, std::u16string_view name) {
  // Unsigned, because the bit of "if" is the top one, 0x80000000, which is the sign bit of the
  // int.
  const auto bits = static_cast<std::uint32_t>(parser->GetFunktionen());
  for (const FunctionEntry& entry : orvoreport::formula::kFunctions)
    if (entry.name && (bits & entry.bit) && EqualsIgnoringCase(name, entry.name)) return &entry;
  const auto bitsEx = static_cast<std::uint32_t>(parser->GetFunktionenEx());
  for (const FunctionEntry& entry : orvoreport::formula::kFunctionsEx)
    if (entry.id != FunctionId::Strcmp && (bitsEx & entry.bit) && EqualsIgnoringCase(name, entry.name)) return &entry;
  // A disabled function ends here too, so `FunktionOperation::Eval` passes its name on as a
  // possible variable.
  return nullptr;
}

void RequireCount(int count, int expected) {
  if (count != expected) RaiseFormulaError(PFKey::WrongFunctionParameterCount);
}

// Requires `c` at pos and steps over it; `key` when another character or the end stands there.
void Require(int& pos, CFormulaParser* parser, char16_t c, const char16_t* key) {
  if (pos >= parser->GetLength() || parser->GetAt(pos) != c) RaiseFormulaError(key);
  ++pos;
}

// Whether the parser is collecting variable names: the arguments then stand for values not yet
// known.
bool ScansVariables(CFormulaParser* parser) {
  // The cast gives null for a parser without variables, which therefore counts as not scanning.
  const auto* variables = dynamic_cast<const CVariableFormulaParser*>(parser);
  return variables && variables->GetScanVariable();
}

}  // namespace

// --- Operation ---

double Operation::EvalNextOperation(int& pos, CFormulaParser* parser) {
  return EvalNextOr(pos, parser, PFKey::InternalParserError);
}

// `key` is the error for a chain that ends here, so each operand level can say what it expected,
// such as a number or a function.
double Operation::EvalNextOr(int& pos, CFormulaParser* parser, const char16_t* key) {
  Operation* next = GetNextOperation(parser);
  if (!next) RaiseFormulaError(key);
  return next->Eval(pos, parser);
}

// Starting at the head lets a bracket or an argument hold a whole expression with every operator
// of the chain. A parser without operations yields 0.
double Operation::EvalFromHead(int& pos, CFormulaParser* parser) {
  Operation* head = GetFirstOperation(parser);
  return head ? head->Eval(pos, parser) : 0;
}

Operation::Nesting::Nesting(CFormulaParser* parser) : m_parser(parser) {
  // The limit is tested before counting: the destructor does not run for an object whose
  // constructor throws, so a count raised first would stay raised. The limit bounds the recursion
  // through brackets and function calls.
  if (m_parser->m_nesting >= CFormulaParser::kMaxNesting) RaiseFormulaError(PFKey::NestingTooDeep);
  ++m_parser->m_nesting;
}

// --- infix levels ---

double BiOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  double left = EvalNextOperation(pos, parser);
  parser->EatWhite();
  // Folds from the left: 10 - 4 - 3 goes through 6 to 3. Both operands are evaluated before
  // `BerechneOp` is called, so no operator short-circuits and an error in the right operand is
  // raised even where the left one settles the result.
  while (pos < parser->GetLength()) {
    const int n = FindOperation(pos, parser);
    // The unknown character stays unread, so an enclosing level or bracket can take it, for
    // example `)` or `;`.
    if (n == 0) break;
    // A copy: a rewriting parser may change the text behind the operator.
    const std::u16string op = parser->Mid(pos, n);
    pos += n;
    parser->EatWhite();
    const double right = EvalNextOperation(pos, parser);
    parser->EatWhite();
    left = BerechneOp(parser, op, left, right);
  }
  return left;
}

int VergleichOperation::FindOperation(int& pos, CFormulaParser* parser) {
  const char16_t c = parser->GetAt(pos);
  const char16_t next = parser->GetAt(pos + 1);
  // The two-character forms are tested first; otherwise `<=` would be read as `<` with a stray `=`
  // left over. A single `=` is no comparison and gives 0.
  if (c == u'<' || c == u'>') return next == u'=' || (c == u'<' && next == u'>') ? 2 : 1;
  if (c == u'=' && next == u'=') return 2;
  return 0;
}

double VergleichOperation::BerechneOp(CFormulaParser* parser, const std::u16string& op, double left, double right) {
  // Both sides and their difference are rounded, and all six comparisons look at this one
  // difference, so they agree with each other. 0.1 + 0.2 == 0.3 therefore holds.
  const double d = RoundFormulaValue(RundeDouble(left, 14, 1, false) - RundeDouble(right, 14, 1, false));
  bool result;
  if (op == u"<")
    result = d < 0;
  else if (op == u"<=")
    result = d <= 0;
  else if (op == u">")
    result = d > 0;
  else if (op == u">=")
    result = d >= 0;
  else if (op == u"==")
    result = d == 0;
  else if (op == u"<>")
    result = d != 0;
  else
    RaiseFormulaError(PFKey::InternalParserError);
  (void)parser;
  return result ? 1 : 0;
}

int UndOderOperation::FindOperation(int& pos, CFormulaParser* parser) {
  if (pos + 1 >= parser->GetLength()) return 0;
  const char16_t c = parser->GetAt(pos);
  // Both operators belong to this one level, so neither binds tighter: `1 || 0 && 0` is folded as
  // (1 || 0) && 0 and gives 0.
  return (c == u'|' || c == u'&') && parser->GetAt(pos + 1) == c ? 2 : 0;
}

double UndOderOperation::BerechneOp(CFormulaParser*, const std::u16string& op, double left, double right) {
  if (op == u"||") return left != 0 || right != 0 ? 1 : 0;
  if (op == u"&&") return left != 0 && right != 0 ? 1 : 0;
  RaiseFormulaError(PFKey::InternalParserError);
}

int PlusMinusOperation::FindOperation(int& pos, CFormulaParser* parser) {
  const char16_t c = parser->GetAt(pos);
  return c == u'+' || c == u'-' ? 1 : 0;
}

double PlusMinusOperation::BerechneOp(CFormulaParser* parser, const std::u16string& op, double left, double right) {
  double value;
  if (op == u"+")
    value = left + right;
  else if (op == u"-")
    value = left - right;
  else
    RaiseFormulaError(PFKey::InternalParserError);
  return parser->GetBerechnen() ? RoundFormulaValue(value) : value;
}

int MalDurchOperation::FindOperation(int& pos, CFormulaParser* parser) {
  const char16_t c = parser->GetAt(pos);
  // This also matches the first half of `**` and `//`. `PotenzOperation` must therefore stand
  // further down the chain, where it takes those before this level looks at the text.
  if (c == u'*' || c == u'/' || c == u':') return 1;
  // Three characters are compared without asking for blanks around them, so `7mod3` is read as 7
  // mod 3. A disabled operator is not recognised.
  const std::u16string_view three = parser->View(pos, 3);
  const int bits = parser->GetFunktionen();
  if ((bits & static_cast<int>(orvoreport::formula::kModBit)) && EqualsIgnoringCase(three, u"mod")) return 3;
  if ((bits & static_cast<int>(orvoreport::formula::kDivBit)) && EqualsIgnoringCase(three, u"div")) return 3;
  return 0;
}

double MalDurchOperation::BerechneOp(CFormulaParser* parser, const std::u16string& op, double left, double right) {
  const bool mod = EqualsIgnoringCase(op, u"mod");
  const bool div = EqualsIgnoringCase(op, u"div");
  if (op != u"*" && op != u"/" && op != u":" && !mod && !div) RaiseFormulaError(PFKey::InternalParserError);
  // Leaving before the zero checks is what lets `wenn(x <> 0; 1/x; 0)` pass for x = 0: the branch
  // not taken is parsed but raises no division error.
  if (!parser->GetBerechnen()) return 0;
  double value;
  if (op == u"*") {
    value = left * right;
  } else if (mod || div) {
    if (right == 0) RaiseFormulaError(PFKey::DivisionByZero);
    // `fmod` keeps the sign of the left operand, so -7 and 3 give -1. "div" cuts toward zero, so
    // -7 and 2 give -3, and a quotient outside the int range raises an error.
    value = mod ? std::fmod(left, right) : TruncateToInt32(left / right);
  } else {
    // Tested before the plain zero divisor, which would otherwise report 0 / 0 under the more
    // general key.
    if (left == 0 && right == 0) RaiseFormulaError(PFKey::ZeroDividedByZero);
    if (right == 0) RaiseFormulaError(PFKey::DivisionByZero);
    value = left / right;
  }
  return RoundFormulaValue(value);
}

int PotenzOperation::FindOperation(int& pos, CFormulaParser* parser) {
  const char16_t c = parser->GetAt(pos);
  // `^` and `**` are the power, `~` and `//` the root. Like the other infix levels they fold from
  // the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64.
  if (c == u'^' || c == u'~') return 1;
  if (pos + 1 < parser->GetLength() && (c == u'/' || c == u'*') && parser->GetAt(pos + 1) == c) return 2;
  return 0;
}

double PotenzOperation::BerechneOp(CFormulaParser* parser, const std::u16string& op, double left, double right) {
  const bool power = op == u"^" || op == u"**";
  if (!power && op != u"~" && op != u"//") RaiseFormulaError(PFKey::InternalParserError);
  if (!parser->GetBerechnen()) return 0;
  double value;
  if (power) {
    // Zero to a negative power would be a division by zero, and a negative base with a fractional
    // exponent has no real result. A base of -2 with exponent 3 passes and gives -8.
    if (left == 0 && right < 0) RaiseFormulaError(PFKey::NullPowerNegative);
    if (left < 0 && right != std::trunc(right)) RaiseFormulaError(PFKey::NegativePowerFraction);
    value = std::pow(left, right);
  } else {
    // The degree stands left, the radicand right: 2 ~ 16 is 4.
    if (left == 0) RaiseFormulaError(PFKey::ZeroRoot);
    // Holds for odd degrees too: degree 3 with radicand -27 raises the error instead of giving -3.
    // The next check refuses a zero radicand under a negative degree, which would mean dividing by
    // zero.
    if (right < 0) RaiseFormulaError(PFKey::NegativeRoot);
    if (left < 0 && right == 0) RaiseFormulaError(PFKey::NegativeRootNull);
    // Square roots go through `sqrt`, which is correctly rounded under IEEE arithmetic; the others
    // use the power 1 / degree. Degree -2 with radicand 16 gives 1 / 4 = 0.25.
    if (left == 2)
      value = std::sqrt(right);
    else if (left == -2)
      value = 1 / std::sqrt(right);
    else
      value = std::pow(right, 1 / left);
  }
  return RoundFormulaValue(value);
}

// --- prefix levels ---

int NotOperation::FindOperation(int& pos, CFormulaParser* parser) {
  return parser->GetAt(pos) == u'!' && pos + 1 < parser->GetLength() ? 1 : 0;
}

double NotOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  pos += n;
  const double value = EvalNextOperation(pos, parser);
  // Without a `!` the value passes through unchanged; returning the negation test here would turn
  // every number into 0 or 1.
  if (n == 0) return value;
  return value == 0 ? 1 : 0;
}

int NegVorzeichenOperation::FindOperation(int& pos, CFormulaParser* parser) {
  if (parser->GetAt(pos) != u'-') return 0;
  // A sign only where no operand can stand before it.
  int i = pos - 1;
  while (i >= 0 && CFormulaParser::Isspace(parser->GetAt(i))) --i;
  // Nothing but blanks stands before the minus, so it opens the formula.
  if (i < 0) return 1;
  const char16_t c = parser->GetAt(i);
  // After any other character the minus is not taken as a sign. `3*(-2)` therefore needs its
  // brackets, as `*` is not in this list.
  return c == u'(' || c == u';' || c == u'=' || c == u'!' || c == u'<' || c == u'>' || parser->IstKommentarEnde(c) ? 1 : 0;
}

double NegVorzeichenOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  pos += n;
  const double value = EvalNextOperation(pos, parser);
  // The sign is applied after the next operation has returned, so it negates everything that
  // operation has read.
  return n == 1 ? -value : value;
}

// --- operands ---

int KlammerOperation::FindOperation(int& pos, CFormulaParser* parser) { return parser->GetAt(pos) == u'(' ? 1 : 0; }

double KlammerOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  if (n == 0) return EvalNextOperation(pos, parser);
  // Taken only once a bracket is found, so passing through this level does not use up nesting
  // depth.
  Nesting level(parser);
  pos += n;
  const double value = EvalFromHead(pos, parser);
  // The inner expression stops at the first character no level accepts; anything but `)` there is
  // an error.
  Require(pos, parser, u')', PFKey::ClosingBracketExpected);
  return value;
}

int ZahlOperation::FindOperation(int& pos, CFormulaParser* parser) {
  const int length = parser->GetLength();
  int end = pos;
  while (end < length && CFormulaParser::Isdigit(parser->GetAt(end))) ++end;
  // One separator at most: `1.2.3` yields length 3 and leaves `.3` unread. `5.` and `,5` count as
  // numbers, and a lone separator has length 1, which `TakeDouble` rejects. Exponents are not
  // read.
  if (end < length && (parser->GetAt(end) == u'.' || parser->GetAt(end) == u',')) {
    ++end;
    while (end < length && CFormulaParser::Isdigit(parser->GetAt(end))) ++end;
  }
  return end - pos;
}

double ZahlOperation::TakeDouble(int& pos, int length, CFormulaParser* parser) {
  // "." and "," are both the decimal point whatever the locale; from_chars reads without one.
  std::string digits;
  digits.reserve(static_cast<std::size_t>(length) + 2);
  bool hasDigit = false;
  for (const char16_t c : parser->View(pos, length)) {
    hasDigit = hasDigit || (c != u'.' && c != u',');
    digits += c == u',' ? '.' : static_cast<char>(c);
  }
  if (!hasDigit) RaiseFormulaError(PFKey::DoubleExpected);
  if (digits.front() == '.') digits.insert(digits.begin(), '0');
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  // Range is tested before the general error, so a number too large for a double is reported as
  // too long and not as missing.
  if (error == std::errc::result_out_of_range || CheckDouble(value) != 0) RaiseFormulaError(PFKey::NumberTooLong);
  if (error != std::errc()) RaiseFormulaError(PFKey::DoubleExpected);
  (void)end;
  return RoundFormulaValue(value);
}

double ZahlOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  if (n == 0) return EvalNextOr(pos, parser, PFKey::DoubleExpected);
  // `TakeDouble` reads at `pos` without moving it, so the step over the number follows here.
  const double value = TakeDouble(pos, n, parser);
  pos += n;
  return value;
}

// --- functions ---

int FunktionOperation::FindOperation(int& pos, CFormulaParser* parser) {
  const int length = parser->GetLength();
  if (pos >= length) return 0;
  const char16_t first = parser->GetAt(pos);
  // Gives the length of the whole word: digits may follow the first character, so `arctan2` is 7
  // long and `sinh` is not mistaken for `sin`.
  if (!CFormulaParser::Isalpha(first) && first != u'_') return 0;
  int end = pos + 1;
  while (end < length && (CFormulaParser::Isalnum(parser->GetAt(end)) || parser->GetAt(end) == u'_')) ++end;
  return end - pos;
}

int FunktionOperation::Parameter(int& pos, CFormulaParser* parser, std::vector<double>& values) {
  values.clear();
  if (!GetFirstOperation(parser)) RaiseFormulaError(PFKey::InternalParserError);
  parser->EatWhite();
  if (parser->GetAt(pos) != u'(' || pos >= parser->GetLength()) RaiseFormulaError(PFKey::OpeningBracketExpected);
  Nesting level(parser);
  ++pos;
  parser->EatWhite();
  // The first argument is read unconditionally, so on return `values` holds at least one entry and
  // `Eval` may use `arguments[0]`. Semicolons separate arguments because the comma is a decimal
  // point: `max(1,5;2)` compares 1.5 and 2.
  values.push_back(EvalFromHead(pos, parser));
  while (pos < parser->GetLength()) {
    parser->EatWhite();
    if (parser->GetAt(pos) != u';') break;
    ++pos;
    values.push_back(EvalFromHead(pos, parser));
  }
  parser->EatWhite();
  Require(pos, parser, u')', PFKey::ClosingBracketExpected);
  return static_cast<int>(values.size());
}

double FunktionOperation::EvalWenn(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  if (pos >= parser->GetLength() || parser->GetAt(pos) != u'(') RaiseFormulaError(PFKey::OpeningBracketExpected);
  Nesting level(parser);
  ++pos;
  parser->EatWhite();
  const double condition = EvalFromHead(pos, parser);
  int count = 1;
  double yes = 0;
  double no = 0;
  parser->EatWhite();
  // Each branch is parsed; the one not taken without computing, so it raises no arithmetic error.
  auto branch = [&](bool taken) {
    ++pos;
    // The previous state is restored, not simply switched on: a "wenn" nested in a branch not
    // taken must leave computing off for the rest of that branch.
    const bool computing = parser->GetBerechnen();
    if (!taken) parser->SetBerechnen(false);
    const double value = EvalFromHead(pos, parser);
    if (!taken) parser->SetBerechnen(computing);
    ++count;
    return value;
  };
  if (pos < parser->GetLength() && parser->GetAt(pos) == u';') yes = branch(condition != 0);
  parser->EatWhite();
  if (pos < parser->GetLength() && parser->GetAt(pos) == u';') no = branch(condition == 0);
  parser->EatWhite();
  // `count` includes the condition, so at least one branch is required. A semicolon still standing
  // here would begin a fourth argument.
  if (count < 2 || (pos < parser->GetLength() && parser->GetAt(pos) == u';'))
    RaiseFormulaError(PFKey::WrongFunctionParameterCount);
  Require(pos, parser, u')', PFKey::ClosingBracketExpected);
  parser->EatWhite();
  if (!parser->GetBerechnen()) return 0;
  // Without a third argument a false condition gives 0: `wenn(0; 5)` is 0, while `wenn(0; 5; 7)`
  // is 7.
  return condition != 0 ? yes : (count == 3 ? no : 0);
}

double FunktionOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  const bool computing = parser->GetBerechnen();
  double value;
  // A view into the parser's text, used only until the function is found. Evaluating arguments may
  // rewrite that text, so the later code works with the table entry instead.
  const std::u16string_view name = parser->View(pos, n);
  const FunctionEntry* function = nullptr;
  // The constants are tested before functions and before the variables further down the chain, so
  // a variable named "pi" or "e" is not reached from here. The whole word is compared, which keeps
  // `exp` apart from `e`.
  if (n > 0 && EqualsIgnoringCase(name, u"pi")) {
    pos += 2;
    value = computing ? parser->GetPI() : 0;
  } else if (n > 0 && EqualsIgnoringCase(name, u"e")) {
    pos += 1;
    value = computing ? std::exp(1.0) : 0;
  } else if (n > 0 && (function = FindFunction(parser, name)) != nullptr) {
    pos += n;
    if (function->id == FunctionId::Wenn || function->id == FunctionId::If) {
      value = EvalWenn(pos, parser);
    } else {
      std::vector<double> arguments;
      const int count = Parameter(pos, parser, arguments);
      const double x = arguments[0];
      const double y = count > 1 ? arguments[1] : 0;
      // The factor from the angle unit to radians: sine and its relatives multiply their argument
      // by it, the arc functions divide their result by it.
      const double f = parser->GetWinkelmas();
      // Argument counts are checked even without computing, so a wrong call in a branch not taken
      // is still reported.
      switch (function->id) {
        case FunctionId::Min:
        case FunctionId::Max:
          if (count < 2) RaiseFormulaError(PFKey::WrongFunctionParameterCount);
          break;
        case FunctionId::Arctan2:
          RequireCount(count, 2);
          // Checked also without computing, except while names are collected: the arguments then
          // stand for values not yet bound.
          if ((x == 0 || y == 0) && (computing || !ScansVariables(parser))) RaiseFormulaError(PFKey::IllegalParameter);
          break;
        case FunctionId::Roundk:
          RequireCount(count, 2);
          // The number of places must be whole and lie between -13 and 13.
          if (y != std::trunc(y) || y <= -14 || y >= 14) RaiseFormulaError(PFKey::IllegalParameter);
          break;
        default:
          RequireCount(count, 1);
      }
      value = 0;
      if (computing) {
        switch (function->id) {
          case FunctionId::Floor: value = std::floor(x); break;
          case FunctionId::Ceil: value = std::ceil(x); break;
          case FunctionId::Sinh: value = std::sinh(x); break;
          case FunctionId::Cosh: value = std::cosh(x); break;
          case FunctionId::Tanh: value = std::tanh(x); break;
          case FunctionId::Sin: value = std::sin(x * f); break;
          case FunctionId::Cos: value = std::cos(x * f); break;
          case FunctionId::Tan:
            // The cosine at a right angle comes out near 6e-17, not 0, because pi is not exact in
            // a double. Rounding first makes the pole detectable; "cot" does the same with the
            // sine.
            if (RoundFormulaValue(std::cos(x * f)) == 0) RaiseFormulaError(PFKey::IllegalParameter);
            value = std::tan(x * f);
            break;
          case FunctionId::Cot:
            if (RoundFormulaValue(std::sin(x * f)) == 0) RaiseFormulaError(PFKey::IllegalParameter);
            value = 1 / std::tan(x * f);
            break;
          case FunctionId::Arcsin:
          case FunctionId::Arccos:
            if (x < -1 || x > 1) RaiseFormulaError(PFKey::IllegalParameter);
            value = (function->id == FunctionId::Arcsin ? std::asin(x) : std::acos(x)) / f;
            break;
          case FunctionId::Arctan: value = std::atan(x) / f; break;
          // `atan2` keeps the result between 0 and pi without a jump at 0: 0 gives pi/2 and -1
          // gives 3/4 pi. Computing atan(1 / x) would divide by zero at 0.
          case FunctionId::Arccot: value = std::atan2(1.0, x) / f; break;
          case FunctionId::Arctan2: value = std::atan2(x, y) / f; break;
          case FunctionId::Sqrt:
          case FunctionId::W:
            if (x < 0) RaiseFormulaError(PFKey::NegativeRoot);
            value = std::sqrt(x);
            break;
          case FunctionId::Sqr: value = x * x; break;
          case FunctionId::Log:
          case FunctionId::Lg:
          case FunctionId::Ln:
            if (x <= 0) RaiseFormulaError(PFKey::IllegalParameter);
            value = function->id == FunctionId::Ln ? std::log(x) : std::log10(x);
            break;
          case FunctionId::Exp: value = std::exp(x); break;
          case FunctionId::Eex: value = std::pow(10.0, x); break;
          case FunctionId::Abs: value = std::fabs(x); break;
          case FunctionId::Round: value = RundeDouble(x, 0, 1, true); break;
          case FunctionId::Roundk: value = RundeDouble(x, static_cast<int>(y), 1, true); break;
          case FunctionId::Trunc: value = TruncateToInt32(x); break;
          // "deg" and "rad" convert between degrees and radians whatever angle unit the parser
          // uses: deg(pi) is 180.
          case FunctionId::Deg: value = x / (2 * parser->GetPI()) * 360; break;
          case FunctionId::Rad: value = x / 360 * 2 * parser->GetPI(); break;
          case FunctionId::Min: value = *std::min_element(arguments.begin(), arguments.end()); break;
          case FunctionId::Max: value = *std::max_element(arguments.begin(), arguments.end()); break;
          default: RaiseFormulaError(PFKey::InternalParserError);
        }
      }
    }
  } else {
    // Not a function: a variable, when the chain has one.
    value = EvalNextOr(pos, parser, PFKey::FunctionExpected);
  }
  return computing ? RoundFormulaValue(value) : value;
}

// --- strings ---

int StringFunktionOperation::FindOperation(int& pos, CFormulaParser* parser) {
  return GetFunktionOperation()->FindOperation(pos, parser);
}

bool StringFunktionOperation::IsStrcmpAt(int pos, int n, CFormulaParser* parser) const {
  return n > 0 && parser->IsThisFunktionEx(static_cast<int>(orvoreport::formula::kStrcmpBit), parser->View(pos, n));
}

double StringFunktionOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  // Anything but an enabled "strcmp" goes to the next operation with `pos` still at the start of
  // the word.
  if (!IsStrcmpAt(pos, n, parser)) return EvalNextOr(pos, parser, PFKey::FunctionExpected);
  pos += n;
  std::vector<std::u16string> texts;
  if (Parameter(pos, parser, texts) != 2) RaiseFormulaError(PFKey::WrongFunctionParameterCount);
  if (!parser->GetBerechnen()) return 0;
  // Compares UTF-16 code units, so case counts and "Z" sorts before "a". `compare` promises just a
  // sign, hence the mapping to -1, 0 and 1.
  const int order = texts[0].compare(texts[1]);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int StringFunktionOperation::Parameter(int& pos, CFormulaParser* parser, std::vector<std::u16string>& values) {
  values.clear();
  parser->EatWhite();
  Require(pos, parser, u'(', PFKey::OpeningBracketExpected);
  while (pos < parser->GetLength()) {
    parser->EatWhite();
    const char16_t c = parser->GetAt(pos);
    if (c == u'"') {
      // `EvalString` stops on the closing quote, so the step over it belongs to the caller.
      values.push_back(GetConstStringOperation()->EvalString(pos, parser));
      ++pos;  // the closing quote
    } else if (c == u';') {
      ++pos;
      parser->EatWhite();
      // Refuses an empty argument, as in `strcmp("a";)` or `strcmp("a";;"b")`.
      if (parser->GetAt(pos) == u';' || parser->GetAt(pos) == u')') RaiseFormulaError(PFKey::WrongFunctionParameterCount);
    } else if (c == u')') {
      break;
    } else {
      const int before = pos;
      std::u16string text = ReadVariableArgument(pos, parser);
      // A reader that takes nothing would leave the loop at the same character forever.
      if (pos == before) RaiseFormulaError(PFKey::WrongFunctionParameterCount);
      values.push_back(std::move(text));
    }
  }
  parser->EatWhite();
  Require(pos, parser, u')', PFKey::ClosingBracketExpected);
  return static_cast<int>(values.size());
}

std::u16string StringFunktionOperation::ReadVariableArgument(int& pos, CFormulaParser* parser) {
  return GetStringVariableOperation()->EvalString(pos, parser);
}

int ConstStringOperation::FindOperation(int& pos, CFormulaParser* parser) { return parser->GetAt(pos) == u'"' ? 1 : 0; }

std::u16string ConstStringOperation::EvalString(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  if (FindOperation(pos, parser) == 0) return {};
  ++pos;
  // Every character up to the closing quote counts, blanks and comment characters included.
  const int start = pos;
  const int length = parser->GetLength();
  while (pos < length && parser->GetAt(pos) != u'"') ++pos;
  // The loop ran to the end of the formula without meeting a quote.
  if (pos >= length) RaiseFormulaError(PFKey::ConstStringEndMissing);
  return parser->Mid(start, pos - start);
}

double ConstStringOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  if (FindOperation(pos, parser) == 0) return EvalNextOr(pos, parser, PFKey::FunctionVariableExpected);
  EvalString(pos, parser);
  Require(pos, parser, u'"', PFKey::ConstStringEndMissing);
  // A string has no numeric value and counts as 0; the call above is needed to move `pos` to the
  // closing quote.
  return 0;
}

// --- the shared instances ---

#define ORVO_FORMULA_SHARED_OPERATION(Class) \
  Class* Get##Class() {                      \
    static Class operation;                  \
    return &operation;                       \
  }
// Each getter creates its object on the first call and returns the same one from then on. All
// parsers share these objects, so an operation must keep no state of a single formula; that
// belongs in the parser, `pos` and local variables.
ORVO_FORMULA_SHARED_OPERATION(VergleichOperation)
ORVO_FORMULA_SHARED_OPERATION(UndOderOperation)
ORVO_FORMULA_SHARED_OPERATION(PlusMinusOperation)
ORVO_FORMULA_SHARED_OPERATION(NotOperation)
ORVO_FORMULA_SHARED_OPERATION(NegVorzeichenOperation)
ORVO_FORMULA_SHARED_OPERATION(MalDurchOperation)
ORVO_FORMULA_SHARED_OPERATION(PotenzOperation)
ORVO_FORMULA_SHARED_OPERATION(KlammerOperation)
ORVO_FORMULA_SHARED_OPERATION(ZahlOperation)
ORVO_FORMULA_SHARED_OPERATION(FunktionOperation)
ORVO_FORMULA_SHARED_OPERATION(StringFunktionOperation)
ORVO_FORMULA_SHARED_OPERATION(ConstStringOperation)
ORVO_FORMULA_SHARED_OPERATION(VariableOperation)
ORVO_FORMULA_SHARED_OPERATION(StringVariableOperation)
ORVO_FORMULA_SHARED_OPERATION(ReplaceVariableOperation)
ORVO_FORMULA_SHARED_OPERATION(ReplaceStringVariableOperation)
ORVO_FORMULA_SHARED_OPERATION(ReplaceStringFunktionOperation)
#undef ORVO_FORMULA_SHARED_OPERATION
