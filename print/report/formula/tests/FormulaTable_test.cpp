// The formula language case by case: (formula, settings) → value, or key and position.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "print/report/PFMessageKeys.h"
#include "print/report/formula/FormulaParser.h"
#include "print/report/formula/VariableFormulaParser.h"
#include "FormulaTestSupport.h"
#include "print/report/tests/ReportTestSupport.h"

namespace orvoreport {
namespace {

using test::Outcome;
using test::Utf8;

// All bits are set, so SetFunktionen leaves every function on; a case that wants one off masks its
// bit out of this value, and 0 turns them all off.
constexpr int kAllFunctions = -1;
// With this bit cleared the parser no longer reads "mod" as an operator, so "7 mod 2" stops at
// position 2, where an operator should stand.
constexpr int kModBit = 0x40000;

// ParserFor applies these to a fresh parser, so a case names only what differs from the defaults
// below. The cases use designated initializers, which must follow the order of the members; a new
// member should therefore go where the existing initializers still compile. The bindings in
// numbers and texts take effect only together with variables = true; without it ParserFor passes
// over them silently.
struct Settings {
  bool variables = false;  // a CVariableFormulaParser with quoted names on
  bool strings = false;
  bool braces = true;
  bool apostrophes = true;
  // A negative value means that SetWinkelmas is not called at all, so the parser's own unit stays
  // in force and sin(100) is 1.
  int unit = -1;  // CFormulaParser::Winkelmas, or the default
  int functions = kAllFunctions;
  std::vector<std::pair<std::u16string, double>> numbers = {};
  std::vector<std::pair<std::u16string, std::u16string>> texts = {};
};

// The flag ok decides which of the other members count: value on success, key and pos on failure.
// Positions count from 0 in UTF-16 units. The key is a bare pointer, so it must refer to a literal
// or constant that outlives the table.
struct Case {
  std::u16string formula;
  Settings settings;
  bool ok;
  double value;
  const char16_t* key;
  int pos;
};

// The empty key and position 0 are only fillers, as ExpectCase does not look at them when ok is
// true.
Case Value(std::u16string formula, double value, Settings settings = {}) {
  return {std::move(formula), std::move(settings), true, value, u"", 0};
}

// The position is where the parser stood when it gave up, which is often behind the operand at
// fault. In "1 / 0" the zero is at 4, but the error is expected at 5, after it was read. A missing
// operand is reported where it should start, as 4 in "2 ^ -1".
Case Fails(std::u16string formula, const char16_t* key, int pos, Settings settings = {}) {
  return {std::move(formula), std::move(settings), false, 0, key, pos};
}

// Members not named here keep the defaults of Settings, so comments in braces and in apostrophes
// stay on in all three of these sets.
const Settings kVariables{.variables = true};
const Settings kStrings{.strings = true};
const Settings kVariablesAndStrings{.variables = true, .strings = true};

// The arc sine of 1 is half of pi, so this gives pi without relying on the non-standard M_PI.
const double kPi = 2 * std::asin(1.0);

// The table is built on the first call and then shared by every test that walks it, so no test may
// depend on changing it. Some results need a second look. In "7 model" the operator needs no space
// behind it, so with el = 4 the formula is 7 mod 4 = 3. In "!2*0" the product comes first and !0
// is 1, while "!0+2" is 1 + 2 = 3. In "(-2) ~ 4" the degree is -2, so the value is 4 to the power
// -1/2 = 0.5.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Empty text, white space and comments.
      Value(u"", 0),
      Fails(u"   ", PFKey::FunctionExpected, 3),
      Fails(u"{Kommentar}", PFKey::FunctionExpected, 11),
      Fails(u"{Kommentar}", PFKey::FunctionVariableExpected, 11, kVariables),
      Fails(u"'Kommentar'", PFKey::FunctionVariableExpected, 11, kStrings),
      Value(u"{vor} 1 'nach'", 1),
      Value(u"{it's} 1", 1),
      Value(u"'{' 1", 1),
      Fails(u"{a {b} } 1", PFKey::NestedComment, 3),
      Fails(u"1 }", PFKey::CommentBeginMissing, 2),
      Fails(u"1 {offen", PFKey::CommentEndMissing, 8),
      Fails(u"1 'offen", PFKey::CommentEndMissing2, 8),
      Fails(u"1 {x}", PFKey::ArithmeticOperatorExpected, 2, {.braces = false}),
      Fails(u"1 'x'", PFKey::ArithmeticOperatorExpected, 2, {.apostrophes = false}),
      // Numbers: "." and "," alike, no sign, no exponent.
      Value(u"1,5 + 0.5", 2),
      Value(u".5", 0.5),
      Value(u"5.", 5),
      Fails(u".", PFKey::DoubleExpected, 0),
      Value(u",5", 0.5),
      Value(u"5,", 5),
      Fails(u",", PFKey::DoubleExpected, 0),
      Fails(u"1 + ,", PFKey::DoubleExpected, 4),
      Fails(u"5 * ,", PFKey::DoubleExpected, 4),
      Fails(u"1 2", PFKey::ArithmeticOperatorExpected, 2),
      Fails(u"2x", PFKey::ArithmeticOperatorExpected, 1),
      Fails(u"1e3", PFKey::ArithmeticOperatorExpected, 1),
      Fails(u"1.5.2", PFKey::ArithmeticOperatorExpected, 3),
      Value(u"1.000000000000001", 1),
      Fails(u"1" + std::u16string(400, u'0'), PFKey::NumberTooLong, 0),
      Fails(u"2 + 0." + std::u16string(400, u'0') + u"1", PFKey::NumberTooLong, 4),
      // Precedence: comparisons weakest, then && and ||, then + -, !, the sign, * /, powers.
      Value(u"1 < 2 && 0", 0),
      Value(u"-2^2", -4),
      Value(u"2^3^2", 64),
      Value(u"!2*0", 1),
      Value(u"!0+2", 3),
      Value(u"1 + 2 * 3", 7),
      Value(u"(1 + 2) * 3", 9),
      Value(u"2 - 3 - 4", -5),
      // Division and remainder.
      Value(u"7 / 2", 3.5),
      Value(u"7 : 2", 3.5),
      Value(u"7 mod 2", 1),
      Value(u"(-7) mod 2", -1),
      Value(u"7 div 2", 3),
      Value(u"(-7) div 2", -3),
      Value(u"7 MOD 2", 1),
      Value(u"7 mod2", 1),
      Fails(u"7 mod 2", PFKey::ArithmeticOperatorExpected, 2, {.functions = kAllFunctions & ~kModBit}),
      Fails(u"7 model", PFKey::FunctionExpected, 5),
      Value(u"7 model", 3, {.variables = true, .numbers = {{u"el", 4}}}),
      Fails(u"1 / 0", PFKey::DivisionByZero, 5),
      Fails(u"0 / 0", PFKey::ZeroDividedByZero, 5),
      Fails(u"0 : 0", PFKey::ZeroDividedByZero, 5),
      Fails(u"1 mod 0", PFKey::DivisionByZero, 7),
      Fails(u"1 div 0", PFKey::DivisionByZero, 7),
      Fails(u"3000000000 div 1", PFKey::IllegalParameter, 16),
      // Powers and roots: the degree of a root stands left.
      Value(u"2 ** 3", 8),
      Value(u"2 ^ 3", 8),
      Fails(u"0 ^ (-1)", PFKey::NullPowerNegative, 8),
      Fails(u"(-8) ^ 0.5", PFKey::NegativePowerFraction, 10),
      Value(u"(-8) ^ 3", -512),
      Fails(u"2 ^ -1", PFKey::FunctionExpected, 4),
      Value(u"2 ^ (-1)", 0.5),
      Value(u"2 // 9", 3),
      Value(u"2 ~ 16", 4),
      Value(u"3 ~ 27", 3),
      Fails(u"0 ~ 4", PFKey::ZeroRoot, 5),
      Fails(u"2 ~ (-4)", PFKey::NegativeRoot, 8),
      Fails(u"(-2) ~ 0", PFKey::NegativeRootNull, 8),
      Value(u"(-2) ~ 4", 0.5),
      // Comparisons on values rounded to 14 places.
      Value(u"0.1 + 0.2 == 0.3", 1),
      Value(u"1 <> 1.000000000000001", 0),
      Value(u"3 < 2", 0),
      Value(u"2 >= 2", 1),
      Value(u"2 <= 1", 0),
      Value(u"2 > 1", 1),
      Value(u"1 <> 2", 1),
      Value(u"1 || 0", 1),
      Value(u"1 && 0", 0),
      Fails(u"1 & 2", PFKey::ArithmeticOperatorExpected, 2),
      Fails(u"1 | 2", PFKey::ArithmeticOperatorExpected, 2),
      Fails(u"1 = 1", PFKey::ArithmeticOperatorExpected, 2),
      // One prefix per level; a sign only where no operand stands before it.
      Fails(u"!!1", PFKey::FunctionExpected, 1),
      Fails(u"--1", PFKey::FunctionExpected, 1),
      Value(u"!(!1)", 1),
      Value(u"!-1", 0),
      Value(u"!0", 1),
      Value(u"!5", 0),
      Fails(u"2 * -3", PFKey::FunctionExpected, 4),
      Value(u"2 * (-3)", -6),
      Value(u"1 < -3", 0),
      Fails(u"1 + -3", PFKey::FunctionExpected, 4),
      Value(u"-3", -3),
      Value(u"{x} -3", -3),
      Fails(u"(1", PFKey::ClosingBracketExpected, 2),
      Fails(u"(1 2)", PFKey::ClosingBracketExpected, 3),
      // Angles: gon unless set otherwise.
      Value(u"sin(100)", 1),
      Value(u"sin(90)", 1, {.unit = CFormulaParser::Altgrad}),
      Value(u"sin(pi / 2)", 1, {.unit = CFormulaParser::Bogenmass}),
      Value(u"cos(200)", -1),
      Value(u"arcsin(1)", 100),
      Value(u"arctan(1)", 45, {.unit = CFormulaParser::Altgrad}),
      Value(u"arccot(1)", 50),
      Value(u"arctan2(1; 1)", 50),
      Value(u"deg(pi)", 180),
      Value(u"rad(180)", kPi),
      Fails(u"tan(100)", PFKey::IllegalParameter, 8),
      Fails(u"cot(0)", PFKey::IllegalParameter, 6),
      Fails(u"arcsin(2)", PFKey::IllegalParameter, 9),
      // The other functions.
      Value(u"floor(-2.5)", -3),
      Value(u"ceil(2.1)", 3),
      Value(u"sqrt(16)", 4),
      Fails(u"sqrt(-1)", PFKey::NegativeRoot, 8),
      Value(u"sqr(3)", 9),
      Value(u"log(1000)", 3),
      Fails(u"log(0)", PFKey::IllegalParameter, 6),
      Fails(u"ln(-1)", PFKey::IllegalParameter, 6),
      Value(u"ln(e)", 1),
      Value(u"exp(0)", 1),
      Value(u"eex(2)", 100),
      Value(u"abs(-2)", 2),
      Value(u"SQRT(4)", 2),
      Value(u"roundk(2.345; 2)", 2.35),
      Value(u"roundk(1.005; 2)", 1.01),
      Value(u"roundk(1234; -2)", 1200),
      Fails(u"roundk(1; 2.5)", PFKey::IllegalParameter, 14),
      Fails(u"roundk(1; 14)", PFKey::IllegalParameter, 13),
      Value(u"round(-2.5)", -3),
      Value(u"round(2.4)", 2),
      Value(u"trunc(-2.7)", -2),
      Fails(u"trunc(10000000000)", PFKey::IllegalParameter, 18),
      Value(u"min(3; 1; 2)", 1),
      Value(u"max(3; 1; 2)", 3),
      Fails(u"min(3)", PFKey::WrongFunctionParameterCount, 6),
      Fails(u"sqrt(4; 9)", PFKey::WrongFunctionParameterCount, 10),
      Fails(u"arctan2(1)", PFKey::WrongFunctionParameterCount, 10),
      Fails(u"sqrt 4", PFKey::OpeningBracketExpected, 5),
      Fails(u"sqrt(4", PFKey::ClosingBracketExpected, 6),
      Fails(u"min(1;)", PFKey::FunctionExpected, 6),
      Fails(u"sqrt(4)", PFKey::FunctionExpected, 0, {.functions = 0}),
      // Conditions: the branch not taken is parsed, not computed.
      Value(u"wenn(1 > 0; 10; 20)", 10),
      Value(u"wenn(0; 10)", 0),
      Value(u"wenn(0; 1/0; 5)", 5),
      Value(u"wenn(1; 5; 1/0)", 5),
      Value(u"if(0; 1; 2)", 2),
      Fails(u"wenn(1)", PFKey::WrongFunctionParameterCount, 6),
      Fails(u"wenn(1; 2; 3; 4)", PFKey::WrongFunctionParameterCount, 12),
      Fails(u"wenn(0; arctan2(0; 1); 5)", PFKey::IllegalParameter, 21),
      Fails(u"wenn(0; (1; 5)", PFKey::ClosingBracketExpected, 10),
      // The constants.
      Value(u"PI", kPi),
      Value(u"Pi", kPi),
      Value(u"pi", kPi),
      Value(u"E", std::exp(1.0)),
      Fails(u"2pi", PFKey::ArithmeticOperatorExpected, 1),
      Fails(u"pie", PFKey::FunctionExpected, 0),
      // Strings: constants keep every character up to the closing quote.
      Value(u"strcmp(\"abc\"; \"abc\")", 0, kStrings),
      Value(u"strcmp(\"a\"; \"b\")", -1, kStrings),
      Value(u"strcmp(\"b\"; \"a\")", 1, kStrings),
      Value(u"strcmp(\"B\"; \"a\")", -1, kStrings),
      Value(u"strcmp(\"a b\"; \"ab\")", -1, kStrings),
      Value(u"strcmp(\"it's\"; \"it's\")", 0, kStrings),
      Value(u"strcmp(\"{x}\"; \"{x}\") + 2", 2, kStrings),
      Fails(u"strcmp(\"a\"; \"b\"; \"c\")", PFKey::WrongFunctionParameterCount, 21, kStrings),
      Fails(u"strcmp(\"a\";; \"b\")", PFKey::WrongFunctionParameterCount, 11, kStrings),
      Fails(u"strcmp(\"a\"; \"b)", PFKey::ConstStringEndMissing, 15, kStrings),
      Value(u"\"Text\"", 0, kStrings),
      Fails(u"\"Text", PFKey::ConstStringEndMissing, 5, kStrings),
      Fails(u"strcmp(\"a\"; \"a\")", PFKey::FunctionExpected, 0),
      Value(u"strcmp([Los]; \"Los 1\")", 0, {.variables = true, .strings = true, .texts = {{u"Los", u"Los 1"}}}),
      Value(u"strcmp(a; \"it's\")", 0, {.variables = true, .strings = true, .texts = {{u"a", u"it's"}}}),
      Fails(u"strcmp(x; \"1\")", PFKey::VariableNotFound, 7, {.variables = true, .strings = true, .numbers = {{u"x", 1}}}),
      // Variables.
      Value(u"[PL.Nks0] * x + [PL.Nks0]", 7, {.variables = true, .numbers = {{u"PL.Nks0", 1}, {u"x", 6}}}),
      Fails(u"Menge * 2", PFKey::VariableNotFound, 0, kVariables),
      Value(u"Los + 1", 1, {.variables = true, .texts = {{u"Los", u"Los 1"}}}),
      Fails(u"[a", PFKey::VariableEndMissing, 0, kVariables),
  };
  return cases;
}

// Builds the parser a case asks for and hands it over as the base type, so that ExpectCase treats
// both kinds alike. Each call gives a new parser, so no binding, setting or error of one case
// reaches the next.
std::unique_ptr<CFormulaParser> ParserFor(const Case& c) {
  const Settings& s = c.settings;
  std::unique_ptr<CFormulaParser> parser;
  if (s.variables) {
    // The derived type is kept until the names are bound, because the binding calls belong to
    // CVariableFormulaParser; only then does the pointer move into the base type. The false makes
    // upper and lower case differ in names.
    auto variables = std::make_unique<CVariableFormulaParser>(c.formula, false);
    variables->EnableQuotedVariable(true);
    for (const auto& [name, value] : s.numbers) variables->AddVariable(name, value);
    // Texts are bound separately from numbers, and the two are not interchangeable: a text read as
    // a number counts as 0, so "Los + 1" is 1, while a number passed to strcmp is reported as a
    // variable not found.
    for (const auto& [name, value] : s.texts) variables->AddStringVariable(name, value);
    parser = std::move(variables);
  } else {
    parser = std::make_unique<CFormulaParser>(c.formula);
  }
  // These settings apply to both kinds of parser and must all be made before ExpectCase calls
  // WerteAus, since they decide how the text is read.
  parser->SetWithStringFunctions(s.strings);
  parser->EnableKommentarGeschweifteKlammer(s.braces);
  parser->EnableKommentarHochkomma(s.apostrophes);
  if (s.unit >= 0) parser->SetWinkelmas(static_cast<CFormulaParser::Winkelmas>(s.unit));
  parser->SetFunktionen(s.functions);
  return parser;
}

// Checks one case without ending the test: the expectations are EXPECT and not ASSERT, so a wrong
// case does not hide those after it. The trace names the formula, which is the only way to tell
// the cases apart within a single test.
void ExpectCase(const Case& c) {
  SCOPED_TRACE(Utf8(c.formula));
  std::unique_ptr<CFormulaParser> parser = ParserFor(c);
  // The parser is passed by reference and WerteAus runs while the arguments are evaluated, so
  // OutcomeOf reads the value or the error only after the evaluation has finished.
  const Outcome outcome = test::OutcomeOf(*parser, parser->WerteAus(true));
  EXPECT_EQ(outcome.ok, c.ok);
  // The branch follows the expectation, not the outcome. If the two disagree, the members that
  // OutcomeOf left at their defaults are compared, and a second failure may follow the one above.
  if (c.ok) {
    // The tolerance is absolute. Rounding to 14 places moves a value by up to 5e-15, so the full
    // kPi of the table still matches a rounded pi, while an error in the first eleven places
    // shows.
    EXPECT_NEAR(outcome.value, c.value, 1e-12);
  } else {
    // Both keys are converted so that a failure prints readable text instead of UTF-16 code units.
    EXPECT_EQ(Utf8(outcome.key), Utf8(c.key));
    EXPECT_EQ(outcome.pos, c.pos);
  }
}

// The message file is set once before the first test of the suite. The parser needs it to turn a
// message key into an error number, which the tests then read back as a key.
class FormulaTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::UseShippedMessageFile(); }
};

TEST_F(FormulaTable, EveryCaseGivesItsValueOrItsKeyAndPosition) {
  for (const Case& c : Cases()) ExpectCase(c);
}

// The numbers read alike whatever the numeric locale says.
TEST_F(FormulaTable, NumbersReadAlikeUnderAGermanLocale) {
  // The whole table runs again because it mixes both decimal signs, as in "1,5 + 0.5", and a
  // conversion that followed the locale would stop at one of them.
  test::TestLocale german("de_DE.UTF-8");
  // GTEST_SKIP leaves the test body, so a machine without this locale reports a skip and not a
  // misleading pass.
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  for (const Case& c : Cases()) ExpectCase(c);
  // This query does follow the locale, unlike the reading of numbers in a formula.
  EXPECT_EQ(CFormulaParser::GetWinsysDez(), u",");
}

TEST_F(FormulaTable, TheDecimalPointOfTheCLocaleIsAPoint) {
  test::TestLocale plain("C.UTF-8");
  if (!plain.Installed()) GTEST_SKIP() << "C.UTF-8 is not installed";
  EXPECT_EQ(CFormulaParser::GetWinsysDez(), u".");
  // This is the counterpart of the German run: the comma must be read although the locale uses a
  // point. Both operands and the sum are exact in binary, so the result can be compared without a
  // tolerance.
  CFormulaParser parser(u"1,5 + 0.5");
  ASSERT_TRUE(parser.WerteAus(true));
  EXPECT_EQ(parser.GetWert(), 2);
}

// Nothing is computed without computing: no arithmetic error, value 0.
TEST_F(FormulaTable, ParsingWithoutComputingRaisesOnlySyntaxErrors) {
  // The first four fail in the table above when they are computed, so passing here shows that the
  // arithmetic was skipped. "2 * pi" would succeed with a value other than 0, which shows that the
  // 0 below comes from not computing.
  for (const char16_t* formula : {u"1 / 0", u"sqrt(-1)", u"0 ~ 4", u"tan(100)", u"2 * pi", u"trunc(1e10)"}) {
    SCOPED_TRACE(Utf8(formula));
    CFormulaParser parser(formula);
    const bool ok = parser.WerteAus(false);
    // The view compares the characters; comparing the two pointers would only compare addresses,
    // which need not be equal for equal literals.
    if (std::u16string_view(formula) == u"trunc(1e10)") {
      EXPECT_FALSE(ok);  // the "e10" no operator joins
      continue;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(parser.GetWert(), 0);
  }
  // The checks of "arctan2" and "roundk" apply also without computing.
  for (const char16_t* formula : {u"arctan2(0; 1)", u"roundk(1; 0.5)"}) {
    SCOPED_TRACE(Utf8(formula));
    CFormulaParser parser(formula);
    EXPECT_FALSE(parser.WerteAus(false));
    // The key is checked too, so that a syntax error cannot pass for the argument check meant
    // here.
    EXPECT_EQ(test::KeyOfNumber(parser.GetErrorCode()), PFKey::IllegalParameter);
  }
  // Sums and comparisons still combine, unrounded.
  CFormulaParser sum(u"0.1 + 0.2 > 0.25");
  ASSERT_TRUE(sum.WerteAus(false));
  EXPECT_EQ(sum.GetWert(), 1);
}

}  // namespace
}  // namespace orvoreport
