/*
 * Evaluates the formula text by handing its start position to the first entry of a chain of shared
 * operations, which call back for text, white space, function switches and the entry after them.
 * The state of a run lives in the parser. Evaluate resets position, result and nesting, and turns
 * a parser exception into number and message, with the position left where reading stopped. The
 * constructor builds the chain; the string-function switch or a derived parser changes it, which
 * has to happen before the evaluation that should see it.
 */
#include "print/report/formula/FormulaParser.h"

#include <langinfo.h>

#include <algorithm>
#include <cmath>

#include "print/report/Conversions.h"
#include "print/report/PFException.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/formula/FormulaFunctions.h"
#include "print/report/formula/FormulaOperations.h"

namespace {

using orvoreport::formula::EqualsIgnoringCase;
using orvoreport::formula::FunctionEntry;
using orvoreport::formula::kFunctions;
using orvoreport::formula::kFunctionsEx;

const double kInitialPi = 2 * std::asin(1.0);
constexpr const char16_t* kUndefiniert = u"undefiniert";

template <std::size_t N>
const FunctionEntry* EntryOfBit(const FunctionEntry (&table)[N], int bit) {
  for (const FunctionEntry& entry : table)
    if (entry.bit == static_cast<std::uint32_t>(bit)) return &entry;
  return nullptr;
}

template <std::size_t N>
const char16_t* NameOfBitText(const FunctionEntry (&table)[N], int bit) {
  const FunctionEntry* entry = EntryOfBit(table, bit);
  return entry && entry->name ? entry->name : kUndefiniert;
}

template <std::size_t N>
const std::u16string& NameOfBit(const FunctionEntry (&table)[N], int bit) {
  thread_local std::u16string name;
  name = NameOfBitText(table, bit);
  return name;
}

}  // namespace

// A new parser counts angles in gon: 200 of them make pi, so the factor is pi / 200 and 100 gon
// become pi / 2.
CFormulaParser::CFormulaParser() : m_winkelFaktor(kInitialPi / 200), m_pi(kInitialPi) { CreateOperationen(); }

CFormulaParser::CFormulaParser(const std::u16string& text) : CFormulaParser() { m_text = text; }

// The member initialisers run first, so what the assignment leaves out, such as the
// string-function setting, starts at its default.
CFormulaParser::CFormulaParser(const CFormulaParser& other) { *this = other; }

CFormulaParser& CFormulaParser::operator=(const CFormulaParser& other) {
  if (this == &other) return *this;
  m_wert = other.m_wert;
  m_errorCode = other.m_errorCode;
  m_winkelFaktor = other.m_winkelFaktor;
  m_pi = other.m_pi;
  m_berechnen = other.m_berechnen;
  m_pos = other.m_pos;
  m_funktionen = other.m_funktionen;
  m_funktionenEx = other.m_funktionenEx;
  m_text = other.m_text;
  m_kommentarKlammer = other.m_kommentarKlammer;
  m_kommentarHochkomma = other.m_kommentarHochkomma;
  m_chain = other.m_chain;
  return *this;
}

CFormulaParser& CFormulaParser::operator=(const std::u16string& text) {
  m_text = text;
  return *this;
}

CFormulaParser& CFormulaParser::operator=(const char16_t* text) {
  m_text = text ? text : u"";
  return *this;
}

CFormulaParser::~CFormulaParser() = default;

void CFormulaParser::Reset() {
  m_wert = 0;
  m_errorCode = 0;
  // Pi survives a reset, so the factor for gon is taken from the pi now set, not from the initial
  // one.
  m_winkelFaktor = m_pi / 200;
  m_berechnen = true;
  m_pos = 0;
  m_funktionen = -1;
  m_funktionenEx = 0;
  m_text.clear();
  m_kommentarKlammer = true;
  m_kommentarHochkomma = true;
}

bool CFormulaParser::WerteAus(bool berechnen) { return Evaluate(berechnen); }

bool CFormulaParser::Evaluate(bool berechnen) {
  m_berechnen = berechnen;
  m_pos = 0;
  m_wert = 0;
  m_nesting = 0;
  if (m_chain.empty()) return true;
  // An empty text is valid and gives 0; it also clears an earlier error.
  if (m_text.empty()) {
    m_errorCode = 0;
    return true;
  }
  try {
    // m_pos goes in by reference, so when an operation throws it already stands where reading
    // stopped, and GetErrPos can report it without help from the exception.
    m_wert = m_chain.front()->Eval(m_pos, this);
    m_errorCode = 0;
    // Text that no operator joins to the expression.
    if (m_pos < GetLength()) RaiseFormulaError(PFKey::ArithmeticOperatorExpected);
  } catch (const CPFParserException& e) {
    m_errorCode = e.GetErrorNr();
    m_errorMessage = e.GetErrorMessage();
    return false;
  }
  return true;
}

void CFormulaParser::SetWithStringFunctions(bool on) { SwitchStringFunctions(on, GetStringFunktionOperation()); }

// The string operation goes before the function operation so that it sees a name first; string
// constants go to the very end. Asking for the current setting returns early. Switching off and on
// again inserts second copies next to the first, which GetNextOperation steps over.
void CFormulaParser::SwitchStringFunctions(bool on, Operation* stringFunktion) {
  if (on == m_withStringFunctions) return;
  m_withStringFunctions = on;
  if (!on) return;
  InsertOperationBefore(stringFunktion, GetFunktionOperation());
  m_chain.push_back(GetConstStringOperation());
  m_funktionenEx |= static_cast<std::int32_t>(orvoreport::formula::kStrcmpBit);
}

// Finds the unit in use from the old pi before overwriting it: pi divided by the factor is 180 for
// degrees, pi itself for radians and 200 for gon, which is the remaining case. The quotient is
// compared after rounding because the division may miss these values by a last digit.
void CFormulaParser::SetPI(double pi) {
  Winkelmas unit = Neugrad;
  if (RundeDouble(m_pi / m_winkelFaktor - 180, 1, 1, true) == 0)
    unit = Altgrad;
  else if (RundeDouble(m_pi / m_winkelFaktor - m_pi, 1, 1, true) == 0)
    unit = Bogenmass;
  m_pi = pi;
  SetWinkelmas(unit);
}

void CFormulaParser::SetWinkelmas(Winkelmas unit) {
  switch (unit) {
    case Altgrad: m_winkelFaktor = m_pi / 180; break;
    case Bogenmass: m_winkelFaktor = 1; break;
    case Neugrad: m_winkelFaktor = m_pi / 200; break;
  }
}

std::u16string CFormulaParser::Mid(int from, int count) const {
  return std::u16string(View(from, count));
}

std::u16string CFormulaParser::Mid(int from) const { return Mid(from, GetLength()); }

std::u16string CFormulaParser::Left(int count) const { return Mid(0, count); }

// Runs through white space and both kinds of comment until a token starts. An apostrophe within
// braces is plain comment text, and so are braces between apostrophes: "{it's}5" stops at the 5.
// The position advances only after the checks, so an error for a nested "{" or a stray "}" points
// at that character, while an unclosed comment is reported at the end of the text.
void CFormulaParser::SkipWhiteAndComments() {
  bool inBrace = false;
  bool inApostrophe = false;
  const int length = GetLength();
  while (m_pos < length) {
    const char16_t c = m_text[m_pos];
    if (c == u'\'' && m_kommentarHochkomma) {
      if (!inBrace) inApostrophe = !inApostrophe;
    } else if (c == u'{' && m_kommentarKlammer) {
      if (inBrace) RaiseFormulaError(PFKey::NestedComment);
      if (!inApostrophe) inBrace = true;
    } else if (c == u'}' && m_kommentarKlammer) {
      if (inBrace)
        inBrace = false;
      else if (!inApostrophe)
        RaiseFormulaError(PFKey::CommentBeginMissing);
    } else if (!inBrace && !inApostrophe && !Isspace(c)) {
      return;
    }
    ++m_pos;
  }
  if (inBrace) RaiseFormulaError(PFKey::CommentEndMissing);
  if (inApostrophe) RaiseFormulaError(PFKey::CommentEndMissing2);
}

bool CFormulaParser::IsThisFunktion(int bit, std::u16string_view name) const {
  return (m_funktionen & bit) != 0 && EqualsIgnoringCase(name, NameOfBitText(kFunctions, bit));
}

bool CFormulaParser::IsThisFunktionEx(int bit, std::u16string_view name) const {
  return (m_funktionenEx & bit) != 0 && EqualsIgnoringCase(name, NameOfBitText(kFunctionsEx, bit));
}

const std::u16string& CFormulaParser::GetFunktionNameFromDefine(int bit) { return NameOfBit(kFunctions, bit); }

const std::u16string& CFormulaParser::GetFunktionNameFromDefineEx(int bit) { return NameOfBit(kFunctionsEx, bit); }

void CFormulaParser::CreateFunctionList() {
  if (!m_functionList.empty()) return;
  auto add = [this](const char16_t* name, const char16_t* description) { m_functionList.emplace_back(name, description); };
  add(u"pi", u"Pi (3,141...)");
  add(u"e", u"Eulerische Zahl (2,718...)");
  add(u"( )", u"Klammern");
  if (m_kommentarKlammer) add(u"{ }", u"Kommentar Anfang, Kommentar Ende");
  if (m_kommentarHochkomma) add(u"' '", u"Kommentar Anfang, Kommentar Ende");
  add(u"+", u"Addition: x + y");
  add(u"-", u"Subtraktion: x - y");
  add(u"*", u"Multiplikation: x * y");
  add(u"/", u"Division: x / y");
  add(u"**", u"Potenz: x ** y");
  add(u"^", u"Potenz: x ^ y");
  add(u"//", u"Wurzel: x // y");
  add(u"~", u"Wurzel: x ~ y");
  // The operators and functions still to enter; each entry clears its bit.
  int pending = m_funktionen;
  for (const std::uint32_t bit : {orvoreport::formula::kModBit, orvoreport::formula::kDivBit}) {
    if ((pending & static_cast<int>(bit)) == 0) continue;
    add(bit == orvoreport::formula::kModBit ? u"mod" : u"div", EntryOfBit(kFunctions, static_cast<int>(bit))->description);
    pending &= ~static_cast<int>(bit);
  }
  add(u"!", u"Logische Negation");
  add(u"&&", u"Logisches Und");
  add(u"||", u"Logisches Oder");
  add(u"<", u"Kleiner");
  add(u"<=", u"Kleiner gleich");
  add(u">", u"Größer");
  add(u">=", u"Größer gleich");
  add(u"==", u"Gleich");
  add(u"<>", u"Ungleich");
  // A further table entry with a bit already entered is skipped, since AddToArray clears the bit
  // in pending.
  for (const FunctionEntry& entry : kFunctions)
    if (entry.name) AddToArray(entry.description, static_cast<int>(entry.bit), pending);
  int pendingEx = m_funktionenEx;
  AddToArrayEx(EntryOfBit(kFunctionsEx, static_cast<int>(orvoreport::formula::kStrcmpBit))->description,
               static_cast<int>(orvoreport::formula::kStrcmpBit), pendingEx);
}

void CFormulaParser::AddToArray(const char16_t* description, int bit, int& pending) {
  if ((pending & bit) == 0) return;
  m_functionList.emplace_back(GetFunktionNameFromDefine(bit), description ? description : u"");
  pending &= ~bit;
}

void CFormulaParser::AddToArrayEx(const char16_t* description, int bit, int& pending) {
  if ((pending & bit) == 0) return;
  m_functionList.emplace_back(GetFunktionNameFromDefineEx(bit), description ? description : u"");
  pending &= ~bit;
}

// Decodes the first character of the radix string as UTF-8 of one to three bytes: D9 AB becomes
// (0x19 << 6) | 0x2B = U+066B. An empty, malformed or four-byte value leaves the point. A
// following byte is read only after the one before it passed its test, so the string's end is not
// overrun.
const std::u16string& CFormulaParser::GetWinsysDez() {
  thread_local std::u16string point(1, u'.');
  // nl_langinfo answers for the thread's locale when it has one, else the process's.
  const unsigned char* radix = reinterpret_cast<const unsigned char*>(nl_langinfo(RADIXCHAR));
  char16_t first = u'.';
  if (radix && radix[0] < 0x80) {
    if (radix[0]) first = radix[0];
  } else if (radix && (radix[0] & 0xE0) == 0xC0 && (radix[1] & 0xC0) == 0x80) {
    first = static_cast<char16_t>(((radix[0] & 0x1F) << 6) | (radix[1] & 0x3F));
  } else if (radix && (radix[0] & 0xF0) == 0xE0 && (radix[1] & 0xC0) == 0x80 && (radix[2] & 0xC0) == 0x80) {
    first = static_cast<char16_t>(((radix[0] & 0x0F) << 12) | ((radix[1] & 0x3F) << 6) | (radix[2] & 0x3F));
  }
  point.assign(1, first);
  return point;
}

// In "a==b=c" the pair at 1 is stepped over as a whole, so its second "=" is not taken for a
// single one, and the result is 4.
int CFormulaParser::FindFinalGleich(const std::u16string& text) {
  const int length = static_cast<int>(text.size());
  for (int i = 0; i < length; ++i) {
    if (text[i] != u'=') continue;
    if (i + 1 < length && text[i + 1] == u'=') {
      ++i;  // "==" as a whole
      continue;
    }
    if (i > 0 && (text[i - 1] == u'<' || text[i - 1] == u'>')) continue;
    return i;
  }
  return -1;
}

// The order is the precedence: an operation gets its operands from the entries after it, so in
// 1+2*3 the plus level receives 2*3 as its right operand. Moving an entry changes how formulas
// group.
void CFormulaParser::CreateOperationen() {
  m_chain.clear();
  m_chain.reserve(16);
  m_chain.insert(m_chain.end(),
                 {GetVergleichOperation(), GetUndOderOperation(), GetPlusMinusOperation(), GetNotOperation(),
                  GetNegVorzeichenOperation(), GetMalDurchOperation(), GetPotenzOperation(), GetKlammerOperation(),
                  GetZahlOperation(), GetFunktionOperation()});
}

void CFormulaParser::InsertOperationBefore(Operation* newOp, const Operation* before) {
  const auto it = std::find(m_chain.begin(), m_chain.end(), before);
  if (it != m_chain.end()) m_chain.insert(it, newOp);
}

// Puts the new operation at the place of the first old one, then removes the old copies behind it.
// The insertion may move the vector's storage, so only the iterator it returns is used afterwards.
// Without an old entry the chain stays as it is.
void CFormulaParser::ReplaceOperation(const Operation* oldOp, Operation* newOp) {
  const auto it = std::find(m_chain.begin(), m_chain.end(), oldOp);
  if (it == m_chain.end()) return;
  const auto inserted = m_chain.insert(it, newOp);
  m_chain.erase(std::remove(inserted + 1, m_chain.end(), oldOp), m_chain.end());
}

void CFormulaParser::DeleteOperation(const Operation* op) {
  const auto it = std::find(m_chain.begin(), m_chain.end(), op);
  if (it != m_chain.end()) m_chain.erase(it);
}
