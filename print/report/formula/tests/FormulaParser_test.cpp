// The parser's settings, state, chain, function list and limits.
#include "print/report/formula/FormulaParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "print/report/PFException.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/formula/FormulaFunctions.h"
#include "print/report/formula/FormulaOperations.h"
#include "FormulaTestSupport.h"

namespace orvoreport {
namespace {

using test::Utf8;

// asin(1) is a quarter turn in radians, so twice that is pi.
const double kParserPi = 2 * std::asin(1.0);

// The chain, which only the parser and its derived classes see.
class ChainParser : public CFormulaParser {
 public:
  using CFormulaParser::CFormulaParser;
  using CFormulaParser::operator=;
  // Compares addresses: it tells how often the one object that an operation getter returns stands
  // in the chain.
  long Count(const Operation* op) const { return std::count(GetChain().begin(), GetChain().end(), op); }
  std::size_t Length() const { return GetChain().size(); }
  using CFormulaParser::GetNextOperation;
};

class FormulaParser : public ::testing::Test {
 protected:
  // Needed before any failing evaluation, since error keys get their numbers from the message
  // file.
  static void SetUpTestSuite() { test::UseShippedMessageFile(); }
};

TEST_F(FormulaParser, FindFinalGleichFindsTheOneEqualsSignThatIsNoComparison) {
  const struct {
    const char16_t* text;
    int index;
  } cases[] = {{u"a = b", 2}, {u"a == b", -1}, {u"a <= b", -1}, {u"a >= b", -1}, {u"a == b = c", 7},
               {u"", -1},     {u"=", 0},       {u"a ==", -1}};
  // In "a == b = c" the pair at 2 and 3 is skipped as a comparison and the single sign at 7 is
  // found; -1 means there is none.
  for (const auto& c : cases) EXPECT_EQ(CFormulaParser::FindFinalGleich(c.text), c.index) << Utf8(c.text);
}

TEST_F(FormulaParser, AngleUnitsAndPi) {
  CFormulaParser parser;
  EXPECT_DOUBLE_EQ(parser.GetPI(), kParserPi);
  // GetWinkelmas is the factor from the chosen unit to radians. A half turn has 200 gon, so the
  // default is pi / 200.
  EXPECT_DOUBLE_EQ(parser.GetWinkelmas(), kParserPi / 200);
  // A new pi keeps the unit: gon, degrees and radians alike.
  parser.SetPI(3);
  EXPECT_DOUBLE_EQ(parser.GetWinkelmas(), 3.0 / 200);
  parser.SetWinkelmas(CFormulaParser::Altgrad);
  EXPECT_DOUBLE_EQ(parser.GetWinkelmas(), 3.0 / 180);
  parser.SetPI(kParserPi);
  EXPECT_DOUBLE_EQ(parser.GetWinkelmas(), kParserPi / 180);
  parser.SetWinkelmas(CFormulaParser::Bogenmass);
  parser.SetPI(3);
  // Radians need no conversion, so the factor stays 1 whatever pi is set to.
  EXPECT_DOUBLE_EQ(parser.GetWinkelmas(), 1);
  // An unknown unit changes nothing.
  parser.SetWinkelmas(static_cast<CFormulaParser::Winkelmas>(7));
  EXPECT_DOUBLE_EQ(parser.GetWinkelmas(), 1);
  // Reset goes back to gon with the parser's pi.
  parser.Reset();
  EXPECT_DOUBLE_EQ(parser.GetWinkelmas(), 3.0 / 200);
  EXPECT_DOUBLE_EQ(parser.GetPI(), 3);
  parser = u"sin(100)";
  ASSERT_TRUE(parser.WerteAus(true));
  // Pi is still 3 here, so 100 gon become 100 * 3 / 200 = 1.5 radians.
  EXPECT_NEAR(parser.GetWert(), std::sin(1.5), 1e-13);
}

TEST_F(FormulaParser, AfterAFailureASuccessClearsNumberAndPositionButKeepsTheMessage) {
  CFormulaParser parser(u"1 / 0");
  ASSERT_FALSE(parser.WerteAus(true));
  EXPECT_EQ(test::KeyOfNumber(parser.GetErrorCode()), PFKey::DivisionByZero);
  // Position 5 is the length of "1 / 0": the error is placed behind the divisor, not at the
  // operator.
  EXPECT_EQ(parser.GetErrPos(), 5);
  const std::u16string message = parser.GetErrorMessage();
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(parser.GetWert(), 0);
  parser = u"1 + 1";
  ASSERT_TRUE(parser.WerteAus(true));
  EXPECT_EQ(parser.GetErrorCode(), 0);
  EXPECT_EQ(parser.GetErrPos(), 0);
  // The old message survives a success, so the code or the result tells whether the last
  // evaluation failed, not the message.
  EXPECT_EQ(parser.GetErrorMessage(), message);
  EXPECT_EQ(parser.GetWert(), 2);
  // Left-over text keeps the value of the expression before it.
  parser = u"3 * 2 x";
  // The product is complete when the parse meets "x", so false comes together with the value 6. A
  // caller has to test the result before using GetWert.
  EXPECT_FALSE(parser.WerteAus(true));
  EXPECT_EQ(parser.GetWert(), 6);
  EXPECT_NE(parser.GetErrorMessage(), message);
}

TEST_F(FormulaParser, OnlyParserErrorsAreCaught) {
  CFormulaParser parser(u"1 / 0");
  {
    // Without the message file the key is unknown: a general framework exception, which passes.
    test::WithoutMessageFile unknownKeys;
    EXPECT_THROW(parser.WerteAus(true), CPFException);
  }
  // The guard object is gone with its block, so the same parser and formula now report the error
  // by returning false.
  EXPECT_FALSE(parser.WerteAus(true));
}

TEST_F(FormulaParser, FunctionNamesComeFromTheirBits) {
  EXPECT_EQ(CFormulaParser::GetFunktionNameFromDefine(0x400), u"sin");
  EXPECT_EQ(CFormulaParser::GetFunktionNameFromDefine(0x80000000), u"if");
  EXPECT_EQ(CFormulaParser::GetFunktionNameFromDefine(0x40000), u"undefiniert");  // "mod"
  // 3 has two bits set and therefore matches no single entry of the table.
  EXPECT_EQ(CFormulaParser::GetFunktionNameFromDefine(3), u"undefiniert");
  EXPECT_EQ(CFormulaParser::GetFunktionNameFromDefineEx(0x4), u"strcmp");
  EXPECT_EQ(CFormulaParser::GetFunktionNameFromDefineEx(0x8), u"undefiniert");
  CFormulaParser parser;
  EXPECT_TRUE(parser.IsThisFunktion(0x400, u"SIN"));
  EXPECT_FALSE(parser.IsThisFunktion(0x400, u"cos"));
  // Clears just the bit of "sin"; the lookup then fails even with the right name, because a
  // switched-off function is not recognised.
  parser.SetFunktionen(~0x400);
  EXPECT_FALSE(parser.IsThisFunktion(0x400, u"sin"));
  // The functions of the second mask are off by default and need SetFunktionenEx first.
  EXPECT_FALSE(parser.IsThisFunktionEx(0x1, u"w"));
  parser.SetFunktionenEx(0x3);
  EXPECT_TRUE(parser.IsThisFunktionEx(0x1, u"W"));
  parser = u"w(9) + lg(100)";
  ASSERT_TRUE(parser.WerteAus(true));
  // w(9) is the square root 3 and lg(100) the decimal logarithm 2, together 5.
  EXPECT_EQ(parser.GetWert(), 5);
}

// The function table: one bit each, covering the 32 bits, names unique and mapping back.
TEST_F(FormulaParser, EveryFunctionHasItsOwnBitAndItsNameMapsBack) {
  std::uint32_t seen = 0;
  std::set<std::u16string> names;
  CFormulaParser parser;
  for (const formula::FunctionEntry& entry : formula::kFunctions) {
    EXPECT_EQ(std::popcount(entry.bit), 1);
    // No bit may have been seen before. With one bit per entry and a full mask at the end, the
    // table must hold exactly 32 entries.
    EXPECT_EQ(seen & entry.bit, 0u);
    seen |= entry.bit;
    ASSERT_NE(entry.description, nullptr);
    // Entries without a name still need a bit and a description, but cannot be looked up by name.
    if (!entry.name) continue;
    EXPECT_TRUE(names.insert(entry.name).second) << Utf8(entry.name);
    EXPECT_EQ(CFormulaParser::GetFunktionNameFromDefine(static_cast<int>(entry.bit)), entry.name);
    std::u16string upper = entry.name;
    for (char16_t& c : upper) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    EXPECT_TRUE(parser.IsThisFunktion(static_cast<int>(entry.bit), upper)) << Utf8(upper);
  }
  EXPECT_EQ(seen, 0xFFFFFFFFu);
  for (const formula::FunctionEntry& entry : formula::kFunctionsEx) {
    // The set still holds the names of the first table, so a name used in both tables fails here
    // as well.
    EXPECT_TRUE(names.insert(entry.name).second) << Utf8(entry.name);
    EXPECT_EQ(CFormulaParser::GetFunktionNameFromDefineEx(static_cast<int>(entry.bit)), entry.name);
  }
}

TEST_F(FormulaParser, CharacterClasses) {
  EXPECT_TRUE(CFormulaParser::Isalpha(u'Ä'));
  EXPECT_TRUE(CFormulaParser::Isalpha(u'ß'));
  EXPECT_FALSE(CFormulaParser::IstUmlaut(u'ß'));
  EXPECT_TRUE(CFormulaParser::IstUmlaut(u'ü'));
  EXPECT_TRUE(CFormulaParser::Isalpha(-60));  // 0xC4 "Ä" as a signed byte
  EXPECT_FALSE(CFormulaParser::Isalpha(0x100));
  EXPECT_FALSE(CFormulaParser::Isalpha(u'é'));
  EXPECT_TRUE(CFormulaParser::Isspace(0x0B));
  // 0xA0 is the no-break space, which does not count as white space in a formula, while the
  // vertical tab above does.
  EXPECT_FALSE(CFormulaParser::Isspace(0xA0));
  EXPECT_TRUE(CFormulaParser::Isalnum(u'7'));
  EXPECT_FALSE(CFormulaParser::Isdigit(0x660));  // an Arabic-Indic digit
}

std::vector<std::u16string> Names(CFormulaParser& parser) {
  // The list has to be created before its count and names are read. The names are copied into
  // strings so that the vectors compare by content, not by pointer.
  parser.CreateFunctionList();
  std::vector<std::u16string> names;
  for (int i = 0; i < parser.GetFunctionCount(); ++i) names.emplace_back(parser.GetFunctionNameAt(i));
  return names;
}

TEST_F(FormulaParser, FunctionListFollowsTheSettingsOfItsFirstConstruction) {
  const std::vector<std::u16string> all = {
      u"pi",    u"e",      u"( )",    u"{ }",   u"' '",    u"+",      u"-",       u"*",      u"/",      u"**",
      u"^",     u"//",     u"~",      u"mod",   u"div",    u"!",      u"&&",      u"||",     u"<",      u"<=",
      u">",     u">=",     u"==",     u"<>",    u"floor",  u"sinh",   u"cosh",    u"tanh",   u"arcsin", u"arccos",
      u"arctan", u"arccot", u"ceil",  u"sqrt",  u"sin",    u"cos",    u"tan",     u"cot",    u"log",    u"exp",
      u"abs",   u"round",  u"sqr",    u"ln",    u"eex",    u"roundk", u"rad",     u"deg",    u"arctan2", u"trunc",
      u"min",   u"max",    u"wenn",   u"if"};
  CFormulaParser parser;
  EXPECT_EQ(Names(parser), all);
  // The index counts from 0 in the order of the list above: "mod" is entry 13 and "sin" entry 34.
  EXPECT_EQ(std::u16string(parser.GetFunctionDescriptionAt(13)), u"Modulo, ganzzahliger Rest einer Division: x mod y");
  EXPECT_EQ(std::u16string(parser.GetFunctionDescriptionAt(34)), u"sinus: sin(x)");
  // Built once: later settings do not change it.
  parser.SetFunktionen(0);
  // Names asks for the list again with every function switched off and still gets the full one.
  EXPECT_EQ(Names(parser), all);

  // A fresh parser is needed for each group of settings, which must be made before the list is
  // first created.
  CFormulaParser noBraces;
  noBraces.EnableKommentarGeschweifteKlammer(false);
  noBraces.SetFunktionen(~0x40000);
  std::vector<std::u16string> expected = all;
  expected.erase(std::find(expected.begin(), expected.end(), u"{ }"));
  expected.erase(std::find(expected.begin(), expected.end(), u"mod"));
  EXPECT_EQ(Names(noBraces), expected);

  CFormulaParser strings;
  strings.SetWithStringFunctions(true);
  expected = all;
  expected.push_back(u"strcmp");
  EXPECT_EQ(Names(strings), expected);
  EXPECT_EQ(std::u16string(strings.GetFunctionDescriptionAt(strings.GetFunctionCount() - 1)),
            u"Zeichenketten vergleichen: strcmp(a;b)");
}

TEST_F(FormulaParser, StringFunctionsEnterTheChainOncePerSwitchingOn) {
  ChainParser parser(u"strcmp(\"a\"; \"b\") + x");
  // The chain of a new parser has ten operations, none of them for strings.
  EXPECT_EQ(parser.Length(), 10u);
  EXPECT_EQ(parser.Count(GetStringFunktionOperation()), 0);
  parser.SetWithStringFunctions(true);
  parser.SetWithStringFunctions(true);
  // The second switching on finds the setting already on and adds nothing.
  EXPECT_EQ(parser.Count(GetStringFunktionOperation()), 1);
  EXPECT_EQ(parser.Count(GetConstStringOperation()), 1);
  // The string function operation stands directly before the general function operation, so
  // "strcmp" is tried first.
  EXPECT_EQ(parser.GetNextOperation(GetStringFunktionOperation()), GetFunktionOperation());
  EXPECT_EQ(parser.GetFunktionenEx(), 0x4);
  // Off only records the setting; on again adds a second copy of each.
  parser.SetWithStringFunctions(false);
  EXPECT_EQ(parser.Count(GetStringFunktionOperation()), 1);
  parser.SetWithStringFunctions(true);
  EXPECT_EQ(parser.Count(GetStringFunktionOperation()), 2);
  EXPECT_EQ(parser.Count(GetConstStringOperation()), 2);
  // An operation is never its own successor, so the copies evaluate as one.
  EXPECT_EQ(parser.GetNextOperation(GetStringFunktionOperation()), GetFunktionOperation());
  // A null successor marks the end of the chain; the constant string operation is the last one,
  // even with two copies.
  EXPECT_EQ(parser.GetNextOperation(GetConstStringOperation()), nullptr);
  ASSERT_FALSE(parser.WerteAus(true));
  EXPECT_EQ(test::KeyOfNumber(parser.GetErrorCode()), PFKey::FunctionVariableExpected);
  // Index 19 is the "x", which is bound to nothing. The strcmp call before it, ending at 15, has
  // been parsed without error.
  EXPECT_EQ(parser.GetErrPos(), 19);
  parser = u"strcmp(\"a\"; \"b\") * 2";
  ASSERT_TRUE(parser.WerteAus(true));
  // "a" sorts before "b", so strcmp yields -1, and doubled -2.
  EXPECT_EQ(parser.GetWert(), -2);
}

TEST_F(FormulaParser, CopiesTakeTextSettingsAndChainButNotTheMessage) {
  ChainParser original(u"1 / 0");
  original.SetWithStringFunctions(true);
  original.SetFunktionen(0x400);
  original.EnableKommentarHochkomma(false);
  ASSERT_FALSE(original.WerteAus(true));
  ChainParser copy(original);
  EXPECT_EQ(copy.GetErrorCode(), original.GetErrorCode());
  EXPECT_EQ(copy.GetErrPos(), 5);
  // Code and position travel with a copy but the text of the message does not, so a message has to
  // be read from the parser that evaluated.
  EXPECT_EQ(std::u16string(copy.GetErrorMessage()), u"");
  EXPECT_EQ(copy.GetFunktionen(), 0x400);
  EXPECT_EQ(copy.Count(GetStringFunktionOperation()), 1);
  // With quote comments switched off, the quote ends no comment; the copy has taken over that
  // setting.
  EXPECT_FALSE(copy.IstKommentarEnde(u'\''));
  ChainParser assigned;
  assigned = original;
  EXPECT_EQ(assigned.GetLength(), 5);
  EXPECT_EQ(assigned.Count(GetConstStringOperation()), 1);
  EXPECT_EQ(std::u16string(assigned.GetErrorMessage()), u"");
  // Reset leaves chain and message, and restores the rest.
  original.Reset();
  EXPECT_EQ(original.GetLength(), 0);
  EXPECT_EQ(original.GetErrorCode(), 0);
  // -1 has all 32 bits set, so every function of the first mask is on again.
  EXPECT_EQ(original.GetFunktionen(), -1);
  EXPECT_EQ(original.GetFunktionenEx(), 0);
  EXPECT_TRUE(original.IstKommentarEnde(u'\''));
  // Since the chain survives Reset, the string operations stay in it although the mask of their
  // functions is back to 0.
  EXPECT_EQ(original.Count(GetStringFunktionOperation()), 1);
  EXPECT_NE(std::u16string(original.GetErrorMessage()), u"");
}

TEST_F(FormulaParser, TextAccess) {
  CFormulaParser parser(u"abc");
  EXPECT_EQ(parser.GetAt(1), u'b');
  // Index 3 is the length of the text. Reading there or before the start gives a zero unit, so
  // callers can look ahead without a bounds check.
  EXPECT_EQ(parser.GetAt(3), u'\0');
  EXPECT_EQ(parser.GetAt(-1), u'\0');
  EXPECT_EQ(parser.Mid(1), u"bc");
  EXPECT_EQ(parser.Mid(1, 5), u"bc");
  // A start behind the end gives an empty text, where substr of a standard string would throw.
  EXPECT_EQ(parser.Mid(4, 1), u"");
  EXPECT_EQ(parser.Left(2), u"ab");
}

// Each kind of nesting: brackets, argument lists, conditions.
TEST_F(FormulaParser, NestingPastTheLimitFailsAtTheBracketThatOpensOneLevelTooMany) {
  const int limit = CFormulaParser::kMaxNesting;
  const struct {
    std::u16string open;
    std::u16string close;
  } kinds[] = {{u"(", u")"}, {u"sqrt(", u")"}, {u"wenn(1; ", u"; 0)"}, {u"-(", u")"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(Utf8(kind.open));
    // Repeats the opening part, puts one "1" in the middle and closes as often: depth 2 of "sqrt("
    // gives "sqrt(sqrt(1))".
    auto nested = [&](int depth) {
      std::u16string text;
      for (int i = 0; i < depth; ++i) text += kind.open;
      text += u"1";
      for (int i = 0; i < depth; ++i) text += kind.close;
      return text;
    };
    CFormulaParser parser(nested(limit));
    // The limit itself is still allowed; one level more is the first to fail.
    EXPECT_TRUE(parser.WerteAus(true));
    parser = nested(limit + 1);
    ASSERT_FALSE(parser.WerteAus(true));
    EXPECT_EQ(Utf8(test::KeyOfNumber(parser.GetErrorCode())), "NestingTooDeep");
    const int bracket = static_cast<int>(kind.open.find(u'('));
    // As many complete openings as the limit allows lie before the failing one, and the bracket's
    // offset within its opening is added. For "wenn(1; " with 8 units and the bracket at 4, that
    // is limit * 8 + 4.
    EXPECT_EQ(parser.GetErrPos(), limit * static_cast<int>(kind.open.size()) + bracket);
    // The counter starts afresh with every evaluation.
    parser = nested(limit);
    // Parsing without computing must also succeed at the limit, right after an evaluation that
    // broke off deep inside the nesting.
    EXPECT_TRUE(parser.WerteAus(false));
  }
  // Far past the limit: no exhausted stack.
  CFormulaParser deep(std::u16string(200000, u'('));
  EXPECT_FALSE(deep.WerteAus(true));
  // Positions count from 0, so the index equal to the limit is the first bracket beyond it; the
  // parse stops there and leaves the rest unread.
  EXPECT_EQ(deep.GetErrPos(), limit);
}

}  // namespace
}  // namespace orvoreport
