// Variables: scanning names, binding, evaluating, checking names and rewriting them.
#include "print/report/formula/VariableFormulaParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/report/PFException.h"
#include "print/report/PFMessageKeys.h"
#include "FormulaTestSupport.h"

namespace orvoreport {
namespace {

using test::Utf8;
using VariableNames = std::vector<std::u16string>;

// Without the message file a syntax error would leave the parser as a CPFException instead of a
// false result with an error number, so every test here relies on this setup.
class VariableFormula : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::UseShippedMessageFile(); }
};

// As the report model and the print generator build it.
CVariableFormulaParser PrintParser(const std::u16string& text) {
  // The false makes the case of names count. The two switches below let the formulas use strcmp
  // with quoted text and names in brackets such as [PL.Nks0], which is not a valid name without
  // them.
  CVariableFormulaParser parser(text, false);
  parser.SetWithStringFunctions(true);
  parser.EnableQuotedVariable(true);
  return parser;
}

// The list keeps repeats, so PL.Nks0 appears twice, and it leaves out functions and the constant
// pi. Brackets are stripped from a name, except that an empty pair yields the name "[]". "1 / 0"
// passes because a scan does not compute. In "a + b c + d" the parser stops at c, where an
// operator should stand, so neither c nor d is collected.
TEST_F(VariableFormula, ScanCollectsTheNamesInTheOrderMet) {
  const struct {
    const char16_t* formula;
    bool parses;
    VariableNames names;
  } cases[] = {
      {u"[PL.Nks0] * x + [PL.Nks0]", true, {u"PL.Nks0", u"x", u"PL.Nks0"}},
      {u"sin(x) + pi", true, {u"x"}},
      {u"wenn(a > 0; b; c)", true, {u"a", u"b", u"c"}},
      {u"1 / 0", true, {}},
      {u"strcmp([Los]; \"Los 1\") && #nr_2 > Länge", true, {u"Los", u"#nr_2", u"Länge"}},
      {u"arctan2([a]; [b])", true, {u"a", u"b"}},
      {u"[a b] + [] * x", true, {u"a b", u"[]", u"x"}},
      // A syntax error fails the scan; the names met before it stay.
      {u"a + b c + d", false, {u"a", u"b"}},
      {u"a + [b", false, {u"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.formula));
    CVariableFormulaParser parser = PrintParser(c.formula);
    EXPECT_EQ(parser.ScanVariable(), c.parses);
    EXPECT_EQ(parser.GetVariable(), c.names);
    // The scan mode must be off after a failed scan as well, because the same parser is used for
    // evaluating next.
    EXPECT_FALSE(parser.GetScanVariable());
  }
}

TEST_F(VariableFormula, ThePrintGeneratorsRoundTrip) {
  const struct {
    const char16_t* formula;
    bool ok;
    double value;
    const char16_t* key;
  } cases[] = {
      {u"wenn([PL.Nks0] > 0; [Menge] * [EP]; 0)", true, 30.75, u""},
      {u"[Menge] * [EP]", true, 30.75, u""},
      {u"strcmp([Los]; \"Los 1\") == 0", true, 1, u""},
      {u"[Menge] / [Null]", false, 0, PFKey::DivisionByZero},
      {u"[Los] * 2", true, 0, u""},  // a text used as a number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.formula));
    CVariableFormulaParser parser = PrintParser(c.formula);
    // The scan comes first because it supplies the names to bind; a failed scan would leave that
    // list incomplete, so the case ends here.
    ASSERT_TRUE(parser.ScanVariable());
    for (const std::u16string& name : parser.GetVariable()) {
      if (name == u"Los") {
        parser.AddStringVariable(name, u"Los 1");
      } else {
        // Names not listed get 1. PL.Nks0 is one of them, so the condition in the first formula
        // holds and the result is 12.3 * 2.5 = 30.75. Null gets 0 to force the division by zero.
        parser.AddVariable(name, name == u"Menge" ? 12.3 : name == u"EP" ? 2.5 : name == u"Null" ? 0 : 1);
      }
    }
    const bool ok = parser.WerteAus(true);
    EXPECT_EQ(ok, c.ok);
    if (ok) {
      EXPECT_DOUBLE_EQ(parser.GetWert(), c.value);
    }
    // The number of the key in the message file.
    int number = 0;
    // This goes from key to number, the reverse of KeyOfNumber. The empty key of a successful case
    // matches no entry, so number stays 0 and the check below also demands error code 0 after a
    // success.
    for (const PFMessageKeyEntry& entry : kPFMessageKeys)
      if (std::u16string_view(entry.key) == c.key) number = entry.number;
    EXPECT_EQ(parser.GetErrorCode(), number);
  }
}

TEST_F(VariableFormula, UnboundNamesFailOnlyWhenComputing) {
  CVariableFormulaParser parser(u"2 * Menge", false);
  EXPECT_FALSE(parser.WerteAus(true));
  EXPECT_EQ(test::KeyOfNumber(parser.GetErrorCode()), PFKey::VariableNotFound);
  // The position is the start of the name, not its end: in "2 * Menge" the M stands at 4.
  EXPECT_EQ(parser.GetErrPos(), 4);
  // A scan needs no bindings, so it succeeds on the very parser whose evaluation has just failed.
  EXPECT_TRUE(parser.ScanVariable());
  EXPECT_EQ(parser.GetVariable(), VariableNames{u"Menge"});
  // Bound later, the same parser evaluates, and again.
  parser.AddVariable(u"Menge", 4);
  ASSERT_TRUE(parser.WerteAus(true));
  EXPECT_EQ(parser.GetWert(), 8);
  // The second evaluation shows that the parser starts again at the beginning of the text and
  // keeps its bindings.
  ASSERT_TRUE(parser.WerteAus(true));
  EXPECT_EQ(parser.GetWert(), 8);
}

TEST_F(VariableFormula, ABoundNameKeepsItsFirstValue) {
  CVariableFormulaParser parser(u"x", false);
  parser.AddVariable(u"x", 1);
  // The second binding is ignored rather than reported. This matters to callers that bind in a
  // loop over the scanned names, since that list can hold a name twice.
  parser.AddVariable(u"x", 2);
  ASSERT_TRUE(parser.WerteAus(true));
  EXPECT_EQ(parser.GetWert(), 1);
  // Values are rounded to 14 places when they pass the function level.
  CVariableFormulaParser rounded(u"x", false);
  // The fifteenth decimal is a 5, so 0.12345678901234|5678 is rounded up to 0.12345678901235.
  rounded.AddVariable(u"x", 0.123456789012345678);
  ASSERT_TRUE(rounded.WerteAus(true));
  EXPECT_DOUBLE_EQ(rounded.GetWert(), 0.12345678901235);
}

TEST_F(VariableFormula, IgnoringCaseFoldsAToZOnly) {
  for (const char16_t* name : {u"Menge", u"MENGE", u"menge"}) {
    // With true as the second argument all three spellings find the variable bound as Menge; the
    // parser built with false below accepts only the exact one.
    CVariableFormulaParser ignoring(name, true);
    ignoring.AddVariable(u"Menge", 5);
    ASSERT_TRUE(ignoring.WerteAus(true)) << Utf8(name);
    EXPECT_EQ(ignoring.GetWert(), 5);
    CVariableFormulaParser exact(name, false);
    exact.AddVariable(u"Menge", 5);
    EXPECT_EQ(exact.WerteAus(true), std::u16string_view(name) == u"Menge") << Utf8(name);
  }
  // The letters N, G and E are folded, but Ä lies outside A to Z and does not match ä, so the name
  // stays unbound.
  CVariableFormulaParser umlaut(u"LÄNGE", true);
  umlaut.AddVariable(u"Länge", 1);
  EXPECT_FALSE(umlaut.WerteAus(true));
}

TEST_F(VariableFormula, QuotedNames) {
  CVariableFormulaParser off(u"[a]", false);
  off.AddVariable(u"a", 1);
  EXPECT_FALSE(off.WerteAus(true));
  EXPECT_EQ(test::KeyOfNumber(off.GetErrorCode()), PFKey::FunctionVariableExpected);
  // With quoted names off, the bracket itself cannot begin an operand, so the error is at the very
  // first character.
  EXPECT_EQ(off.GetErrPos(), 0);
  CVariableFormulaParser on(u"[a] + [a", false);
  on.EnableQuotedVariable(true);
  on.AddVariable(u"a", 1);
  EXPECT_FALSE(on.WerteAus(true));
  EXPECT_EQ(test::KeyOfNumber(on.GetErrorCode()), PFKey::VariableEndMissing);
  // The error points at the opening bracket that was never closed, at 6, and not at the end of the
  // text, at 8. The first name is complete and bound, so it raises nothing.
  EXPECT_EQ(on.GetErrPos(), 6);
  // A name bound with its brackets is not the name in the formula.
  CVariableFormulaParser bracketed(u"[a]", false);
  bracketed.EnableQuotedVariable(true);
  // AddReplace is more lenient here: a rewrite accepts the name with its brackets, as the strcmp
  // test further down shows.
  bracketed.AddVariable(u"[a]", 1);
  EXPECT_FALSE(bracketed.WerteAus(true));
}

// For a bad character the position is that character, 1 in "a.b" and 0 in "1x". For the name of a
// function it is the end of the name, 3 for "sin". The constants pi and e count as valid names,
// although a scan does not collect pi as a variable.
TEST_F(VariableFormula, ValidVariableNames) {
  const struct {
    const char16_t* name;
    bool valid;
    int errPos;  // -1: left alone
  } cases[] = {{u"_x1", true, 0},  {u"Länge", true, 0},  {u"#nr", true, 0},   {u"1x", false, 0},
               {u"a.b", false, 1}, {u"sin", false, 3},   {u"wenn", false, 4}, {u"", false, -1},
               {u"pi", true, 0},   {u"e", true, 0},      {u"[a]", false, 0},  {u"a b", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    // Starting at -1 makes it visible whether the call wrote a position: a valid name sets it to
    // 0, and the empty name leaves it untouched.
    int errPos = -1;
    EXPECT_EQ(CVariableFormulaParser::IsValidVariablenName(c.name, errPos), c.valid);
    EXPECT_EQ(errPos, c.errPos);
  }
}

TEST_F(VariableFormula, AssignmentAddsVariablesAndKeepsBoundOnes) {
  CVariableFormulaParser source(u"a + b", false);
  source.AddVariable(u"a", 10);
  source.AddVariable(u"b", 20);
  source.EnableQuotedVariable(true);
  CVariableFormulaParser target(u"x", false);
  target.AddVariable(u"a", 1);
  // The text and the bracket setting come from source, but a keeps the value 1 that target had
  // already bound. Only b is added, so the result is 1 + 20 = 21 and not 30.
  target = source;
  EXPECT_TRUE(target.IsQuotedVariableEnabled());
  ASSERT_TRUE(target.WerteAus(true));
  EXPECT_EQ(target.GetWert(), 21);
  // A copy has no earlier bindings to keep, so it takes both values and gives 10 + 20 = 30.
  CVariableFormulaParser copy(source);
  ASSERT_TRUE(copy.WerteAus(true));
  EXPECT_EQ(copy.GetWert(), 30);
  // Reset clears the bracket setting and the bindings. The evaluation of "a" below therefore
  // fails, although the copy had a bound to 10.
  copy.Reset();
  EXPECT_FALSE(copy.IsQuotedVariableEnabled());
  copy = u"a";
  EXPECT_FALSE(copy.WerteAus(true));
}

// A scan that something other than a parser error ends leaves the parser computing.
TEST_F(VariableFormula, TheScanEndsWhateverEndsIt) {
  CVariableFormulaParser parser(u"a +", false);
  {
    // The inner block limits the time without a message file. The missing operand in "a +" then
    // cannot be reported as a parser error, so a CPFException leaves ScanVariable; the shipped
    // file is back before the parser is used again.
    test::WithoutMessageFile unknownKeys;
    EXPECT_THROW(parser.ScanVariable(), CPFException);
    // The scan mode must end on this path too, or the evaluation below would not compute 2 + 1 =
    // 3.
    EXPECT_FALSE(parser.GetScanVariable());
  }
  parser = u"a + 1";
  parser.AddVariable(u"a", 2);
  ASSERT_TRUE(parser.WerteAus(true));
  EXPECT_EQ(parser.GetWert(), 3);
}

// --- rewriting ---

struct ReplaceCase {
  const char16_t* formula;
  std::vector<std::pair<std::u16string, std::u16string>> table;
  bool emptyWildcard;
  bool a, b, c;
  bool replaced;
  const char16_t* result;
};

TEST_F(VariableFormula, ReplaceRewritesNamesByTheBracketOptions) {
  const ReplaceCase cases[] = {
      {u"a + c", {{u"a", u"b"}}, false, false, false, false, false, u"a + c"},
      {u"a + c", {{u"a", u"b"}}, true, false, false, false, true, u"b + c"},
      {u"[a] + 1", {{u"a", u"[x y]"}}, false, false, false, false, true, u"[x y] + 1"},
      {u"[a] + 1", {{u"a", u"[x y]"}}, false, true, false, false, true, u"x y + 1"},
      {u"a + 1", {{u"a", u"x y"}}, false, false, true, false, true, u"[x y] + 1"},
      // Neither a, b nor c: a bracketed name keeps its brackets.
      {u"[a] + 1", {{u"a", u"xy"}}, false, false, false, false, true, u"[xy] + 1"},
      {u"a + 1", {{u"a", u"xy"}}, false, false, false, false, true, u"xy + 1"},
      // b alone: a valid name keeps the brackets it had.
      {u"[a] + 1", {{u"a", u"xy"}}, false, false, true, false, true, u"[xy] + 1"},
      {u"a + 1", {{u"a", u"[xy]"}}, false, false, true, false, true, u"[xy] + 1"},
      {u"a + 1", {{u"a", u"xy"}}, false, false, true, false, true, u"xy + 1"},
      // b and c: a valid name is written plain.
      {u"[a] + 1", {{u"a", u"xy"}}, false, false, true, true, true, u"xy + 1"},
      {u"a + 1", {{u"a", u"x y"}}, false, false, true, true, true, u"[x y] + 1"},
      // c alone: an invalid name keeps the brackets it had.
      {u"a + 1", {{u"a", u"x y"}}, false, false, false, true, true, u"x y + 1"},
      {u"[a] + 1", {{u"a", u"x y"}}, false, false, false, true, true, u"[x y] + 1"},
      {u"[a] + 1", {{u"a", u"[xy]"}}, false, false, false, true, true, u"xy + 1"},
      // Everything else stays as written, comments included.
      {u"wenn(a>0 ; {k} b;c)", {{u"a", u"A1"}, {u"b", u"B1"}, {u"c", u"C1"}}, false, false, false, false, true,
       u"wenn(A1>0 ; {k} B1;C1)"},
      {u"sin(a) + pi", {{u"a", u"x"}}, false, false, false, false, true, u"sin(x) + pi"},
      // A syntax error leaves the text unchanged.
      {u"a + b +", {{u"a", u"x"}, {u"b", u"y"}}, false, false, false, false, false, u"a + b +"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(Utf8(c.formula) + " a=" + std::to_string(c.a) + " b=" + std::to_string(c.b) + " c=" + std::to_string(c.c));
    CReplaceVariableFormulaParser parser(c.formula, false);
    parser.EnableQuotedVariable(true);
    for (const auto& [name, replacement] : c.table) parser.AddReplace(name, replacement);
    // A wildcard is a prefix of names that may stay as they are. The empty one matches every name,
    // so in "a + c" the c, which has no replacement, no longer makes the rewrite fail.
    if (c.emptyWildcard) parser.AddWildcard(u"");
    EXPECT_EQ(parser.Replace(c.a, c.b, c.c), c.replaced);
    // The text is checked after failures as well: in "a + b +" both names have replacements, yet
    // none may show once the rewrite has failed at the end.
    EXPECT_EQ(Utf8(parser.GetAusdruck()), Utf8(c.result));
  }
}

TEST_F(VariableFormula, ReplaceFailsWhereANameHasNoReplacement) {
  CReplaceVariableFormulaParser parser(u"a + c", false);
  parser.AddReplace(u"a", u"b");
  ASSERT_FALSE(parser.Replace(false, false, false));
  // A name with neither a replacement nor a wildcard is reported this way, not as
  // VariableNotFound, which is the key for evaluating an unbound name.
  EXPECT_EQ(test::KeyOfNumber(parser.GetErrorCode()), PFKey::ArithmeticOperatorExpected);
  EXPECT_EQ(parser.GetErrPos(), 4);
}

TEST_F(VariableFormula, AFailedRewriteCountsTheErrorPositionInTheUnchangedText) {
  CReplaceVariableFormulaParser parser(u"a + [b] + c +", false);
  parser.EnableQuotedVariable(true);
  // The replacement is ten characters longer than the name, so an error position counted in the
  // partly rewritten text would be 20 and not 10.
  parser.AddReplace(u"a", u"[long name]");
  parser.AddReplace(u"b", u"x");
  ASSERT_FALSE(parser.Replace(false, false, false));
  EXPECT_EQ(Utf8(parser.GetAusdruck()), "a + [b] + c +");
  EXPECT_EQ(test::KeyOfNumber(parser.GetErrorCode()), PFKey::ArithmeticOperatorExpected);
  EXPECT_EQ(parser.GetErrPos(), 10);  // at c, which has no replacement
}

TEST_F(VariableFormula, ReplaceInsideStrcmpAndWithWildcards) {
  // The second argument holds [Los] inside a string constant, where it is plain text and must
  // survive every rewrite below.
  CReplaceVariableFormulaParser parser(u"strcmp([Los]; \"it's [Los]\") + [PL.x]", false);
  parser.EnableQuotedVariable(true);
  parser.SetWithStringFunctions(true);
  parser.AddReplace(u"[Los]", u"[Los neu]");
  // No replacement is given for PL.x, so only this prefix lets the rewrite get past it; the name
  // keeps its brackets.
  parser.AddWildcard(u"PL.");
  ASSERT_TRUE(parser.Replace(false, false, false));
  EXPECT_EQ(Utf8(parser.GetAusdruck()), "strcmp([Los neu]; \"it's [Los]\") + [PL.x]");
  // The rewritten text is the one a second rewrite works on.
  parser.ResetReplace();
  parser.AddReplace(u"Los neu", u"L");
  // The first argument writes names without brackets, including PL.x, which only a wildcard
  // covers. PL. is not added again after ResetReplace, yet the rewrite still succeeds.
  ASSERT_TRUE(parser.Replace(true, false, false));
  EXPECT_EQ(Utf8(parser.GetAusdruck()), "strcmp(L; \"it's [Los]\") + PL.x");
  // A string argument without replacement consumes nothing.
  parser.ResetReplace();
  parser.AddWildcard(u"x");
  EXPECT_FALSE(parser.Replace(false, false, false));
  // L has lost its replacement and does not begin with x, so strcmp gets no first argument and the
  // error is about the parameter count.
  EXPECT_EQ(test::KeyOfNumber(parser.GetErrorCode()), PFKey::WrongFunctionParameterCount);
  EXPECT_EQ(Utf8(parser.GetAusdruck()), "strcmp(L; \"it's [Los]\") + PL.x");
}

TEST_F(VariableFormula, ReplaceWithIgnoredCase) {
  CReplaceVariableFormulaParser parser(u"menge * Menge + ep", true);
  // Both spellings of the name are matched by this one entry, since the parser was built to ignore
  // case.
  parser.AddReplace(u"Menge", u"M");
  parser.AddWildcard(u"E");
  ASSERT_TRUE(parser.Replace(false, false, false));
  // A wildcard keeps the name, upper-cased as it was compared.
  EXPECT_EQ(Utf8(parser.GetAusdruck()), "M * M + EP");
  // The text is taken over from an ordinary variable parser; the replacements are still added
  // afterwards.
  CReplaceVariableFormulaParser fromVariables{CVariableFormulaParser(u"a", false)};
  fromVariables.AddReplace(u"a", u"b");
  ASSERT_TRUE(fromVariables.Replace(false, false, false));
  EXPECT_EQ(Utf8(fromVariables.GetAusdruck()), "b");
  // No wildcard was added to this parser, so no name can match one.
  EXPECT_TRUE(fromVariables.FindInWildcards(u"x") == false);
}

}  // namespace
}  // namespace orvoreport
