/*
 * Adds named variables to the formula parser, and in the replacing parser turns the same descent
 * into a rewrite of the names in the text. Variable operations in the chain measure the name at
 * the current position and, by the parser's mode, collect it, look it up or replace it. Names from
 * the text are folded by the case and quoting settings before they are compared with stored ones,
 * so these settings have to be made before names are added. A rewrite edits the text while it is
 * being read, so the position moves by the new length.
 */
#include "print/report/formula/VariableFormulaParser.h"

#include "print/report/PFMessageKeys.h"
#include "print/report/formula/FormulaOperations.h"

namespace {

// Case is ignored for a-z only.
void UpperCase(std::u16string& s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
}

bool IsNameStart(char16_t c) { return CFormulaParser::Isalpha(c) || c == u'#' || c == u'_'; }
bool IsNamePart(char16_t c) { return CFormulaParser::Isalnum(c) || c == u'#' || c == u'_'; }

CVariableFormulaParser* VariableParserOf(CFormulaParser* parser) {
  auto* variables = dynamic_cast<CVariableFormulaParser*>(parser);
  if (!variables) RaiseFormulaError(PFKey::InternalParserError);
  return variables;
}

CReplaceVariableFormulaParser* ReplaceParserOf(CFormulaParser* parser) {
  auto* replacing = dynamic_cast<CReplaceVariableFormulaParser*>(parser);
  if (!replacing) RaiseFormulaError(PFKey::InternalParserError);
  return replacing;
}

}  // namespace

// --- CVariableFormulaParser ---

CVariableFormulaParser::CVariableFormulaParser(bool ignoreCase) : m_ignoreCase(ignoreCase) {
  // Behind the function operation, so a name arrives here only if that operation passed it on.
  AppendOperation(GetVariableOperation());
}

CVariableFormulaParser::CVariableFormulaParser(const std::u16string& text, bool ignoreCase)
    : CVariableFormulaParser(ignoreCase) {
  m_text = text;
}

// Merges the variables rather than replacing them: a name already present keeps its own value, so
// A=1 assigned from A=2, B=3 gives A=1, B=3. The other settings are overwritten.
CVariableFormulaParser& CVariableFormulaParser::operator=(const CVariableFormulaParser& other) {
  if (this == &other) return *this;
  for (const auto& [name, value] : other.m_variables) m_variables.try_emplace(name, value);
  for (const auto& [name, value] : other.m_stringVariables) m_stringVariables.try_emplace(name, value);
  m_scanned = other.m_scanned;
  m_scan = other.m_scan;
  m_quoted = other.m_quoted;
  m_ignoreCase = other.m_ignoreCase;
  // The base assignment copies the chain but not this setting; copied here, it keeps matching the
  // chain, so a later switch-on does not insert the string operations again.
  m_withStringFunctions = other.m_withStringFunctions;
  CFormulaParser::operator=(other);
  return *this;
}

CVariableFormulaParser& CVariableFormulaParser::operator=(const std::u16string& text) {
  m_text = text;
  return *this;
}

CVariableFormulaParser& CVariableFormulaParser::operator=(const char16_t* text) {
  m_text = text ? text : u"";
  return *this;
}

CVariableFormulaParser::~CVariableFormulaParser() = default;

// The first value given for a name stays; adding it again has no effect. The case is folded now,
// so a later change of the case setting does not reach names already stored.
void CVariableFormulaParser::AddVariable(std::u16string name, double value) {
  if (m_ignoreCase) UpperCase(name);
  m_variables.try_emplace(std::move(name), value);
}

void CVariableFormulaParser::AddStringVariable(std::u16string name, std::u16string value) {
  if (m_ignoreCase) UpperCase(name);
  m_stringVariables.try_emplace(std::move(name), std::move(value));
}

// A scan is a pass without computing in which the variable operations record names before any
// lookup, so unknown names are no error. After a syntax error the names read up to there remain in
// the list.
bool CVariableFormulaParser::ScanVariable() {
  m_scan = true;
  m_scanned.clear();
  // Off again whatever leaves the scan, so a later evaluation computes.
  struct ScanOff {
    bool& scan;
    ~ScanOff() { scan = false; }
  } off{m_scan};
  return WerteAus(false);
}

void CVariableFormulaParser::Reset() {
  m_variables.clear();
  m_stringVariables.clear();
  m_scanned.clear();
  m_scan = false;
  m_quoted = false;
  m_ignoreCase = false;
  CFormulaParser::Reset();
}

// Checks the characters first because the parser alone would accept "a-b" as a subtraction; here
// it fails with errPos 1. An empty name fails without setting errPos, and a bracketed one goes
// straight to the parser.
bool CVariableFormulaParser::IsValidVariablenName(std::u16string name, int& errPos) {
  if (!HasQuote(name)) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (i == 0 ? IsNameStart(name[i]) : IsNamePart(name[i])) continue;
      errPos = static_cast<int>(i);
      return false;
    }
  }
  // What else the formula language makes of the text: a function name or constant.
  CVariableFormulaParser parser(name, false);
  parser.EnableQuotedVariable(false);
  parser.SetIgnoreGrossKlein(true);
  const bool valid = parser.ScanVariable();
  errPos = parser.GetErrPos();
  return valid;
}

bool CVariableFormulaParser::HasQuote(const std::u16string& s) {
  return s.size() > 2 && s.front() == u'[' && s.back() == u']';
}

bool CVariableFormulaParser::LookupVariable(std::u16string name, double& value) const {
  const auto found = m_variables.find(KeyOf(std::move(name)));
  if (found == m_variables.end()) return false;
  value = found->second;
  return true;
}

bool CVariableFormulaParser::LookupStringVariable(std::u16string name, std::u16string& value) const {
  const auto found = m_stringVariables.find(KeyOf(std::move(name)));
  if (found == m_stringVariables.end()) return false;
  value = found->second;
  return true;
}

void CVariableFormulaParser::AddGescannteVariable(std::u16string name) {
  StripQuote(name);
  m_scanned.push_back(std::move(name));
}

void CVariableFormulaParser::StripQuote(std::u16string& s) const {
  if (m_quoted && HasQuote(s)) s = s.substr(1, s.size() - 2);
}

// The form in which names are looked up: with quoting on and case ignored, "[Preis]" becomes
// "PREIS".
std::u16string CVariableFormulaParser::KeyOf(std::u16string name) const {
  StripQuote(name);
  if (m_ignoreCase) UpperCase(name);
  return name;
}

// Takes everything up to the next "]", brackets included, so "[a b]+1" gives 5 at position 0. An
// unclosed bracket raises an error at once instead of giving 0, which would hand the text to the
// next operation.
int CVariableFormulaParser::FindQuotedVariable(int pos) const {
  if (pos >= GetLength()) return 0;
  if (GetAt(pos) != u'[') return FindVariable(pos);
  const std::size_t close = m_text.find(u']', static_cast<std::size_t>(pos) + 1);
  if (close == std::u16string::npos) RaiseFormulaError(PFKey::VariableEndMissing);
  return static_cast<int>(close) - pos + 1;
}

int CVariableFormulaParser::FindVariable(int pos) const {
  const int length = GetLength();
  if (pos >= length || !IsNameStart(GetAt(pos))) return 0;
  int end = pos + 1;
  while (end < length && IsNamePart(GetAt(end))) ++end;
  return end - pos;
}

// --- CReplaceVariableFormulaParser ---

CReplaceVariableFormulaParser::CReplaceVariableFormulaParser(bool ignoreCase) : CVariableFormulaParser(ignoreCase) {
  ExchangeOperations();
}

CReplaceVariableFormulaParser::CReplaceVariableFormulaParser(const std::u16string& text, bool ignoreCase)
    : CVariableFormulaParser(text, ignoreCase) {
  ExchangeOperations();
}

CReplaceVariableFormulaParser::CReplaceVariableFormulaParser(const CVariableFormulaParser& other)
    : CVariableFormulaParser(other) {
  ExchangeOperations();
}

// No exchange of operations here: the source's chain, copied by the base assignment, already holds
// the replacing ones. The replacement table is overwritten, unlike the variables, which are
// merged.
CReplaceVariableFormulaParser& CReplaceVariableFormulaParser::operator=(const CReplaceVariableFormulaParser& other) {
  if (this == &other) return *this;
  CVariableFormulaParser::operator=(other);
  m_replace = other.m_replace;
  m_optionA = other.m_optionA;
  m_optionB = other.m_optionB;
  m_optionC = other.m_optionC;
  m_wildcards = other.m_wildcards;
  return *this;
}

// The assigned chain may hold the reading operations, so they are exchanged afterwards;
// replacements and options of this parser stay.
CReplaceVariableFormulaParser& CReplaceVariableFormulaParser::operator=(const CVariableFormulaParser& other) {
  CVariableFormulaParser::operator=(other);
  ExchangeOperations();
  return *this;
}

CReplaceVariableFormulaParser& CReplaceVariableFormulaParser::operator=(const std::u16string& text) {
  m_text = text;
  return *this;
}

CReplaceVariableFormulaParser& CReplaceVariableFormulaParser::operator=(const char16_t* text) {
  m_text = text ? text : u"";
  return *this;
}

CReplaceVariableFormulaParser::~CReplaceVariableFormulaParser() = default;

void CReplaceVariableFormulaParser::ExchangeOperations() {
  ReplaceOperation(GetVariableOperation(), GetReplaceVariableOperation());
  ReplaceOperation(GetStringFunktionOperation(), GetReplaceStringFunktionOperation());
}

bool CReplaceVariableFormulaParser::WerteAus(bool berechnen) { return Evaluate(berechnen); }

void CReplaceVariableFormulaParser::SetWithStringFunctions(bool on) {
  SwitchStringFunctions(on, GetReplaceStringFunktionOperation());
}

void CReplaceVariableFormulaParser::SetIgnoreGrossKlein(bool on) { CVariableFormulaParser::SetIgnoreGrossKlein(on); }

// Folds the name as KeyOf does for lookups, under the settings in force now. The first replacement
// for a name stays, and its brackets are kept because ReplaceAt decides by them.
void CReplaceVariableFormulaParser::AddReplace(std::u16string name, std::u16string replacement) {
  if (GetIgnoreGrossKlein()) UpperCase(name);
  StripQuote(name);
  m_replace.try_emplace(std::move(name), std::move(replacement));
}

void CReplaceVariableFormulaParser::ResetReplace() { m_replace.clear(); }

void CReplaceVariableFormulaParser::AddWildcard(const char16_t* prefix) { m_wildcards.emplace_back(prefix ? prefix : u""); }

// Compares exactly, and LookupReplace passes a folded key, so with case ignored a prefix has to be
// in capitals to match.
bool CReplaceVariableFormulaParser::FindInWildcards(const char16_t* name) const {
  const std::u16string_view text(name ? name : u"");
  for (const std::u16string& wildcard : m_wildcards)
    if (text.substr(0, wildcard.size()) == wildcard) return true;
  return false;
}

// Renames during a pass without computing, in which ReplaceAt edits the text and adds up the
// change in length. If the pass fails, the old text returns. With "a" replaced by "long" and no
// entry for "b", "a+b" fails at 5 in "long+b"; the growth of 3 moves that to 2, the "b" of the old
// text.
bool CReplaceVariableFormulaParser::Replace(bool a, bool b, bool c) {
  m_optionA = a;
  m_optionB = b;
  m_optionC = c;
  const std::u16string before = m_text;
  m_growth = 0;
  const bool done = WerteAus(false);
  if (!done) {
    m_text = before;
    // Every rewrite lies before the error, which therefore moves back by their growth.
    MoveErrPos(-m_growth);
  }
  return done;
}

bool CReplaceVariableFormulaParser::LookupReplace(std::u16string name) const {
  const std::u16string key = KeyOf(std::move(name));
  return m_replace.count(key) != 0 || FindInWildcards(key.c_str());
}

// LookupReplace has to have accepted the name, or this raises an error. A name matched only by a
// prefix is written back in its key form.
void CReplaceVariableFormulaParser::ReplaceAt(int start, int length, int& newLength) {
  if (start < 0 || length < 0 || start + length > GetLength()) RaiseFormulaError(PFKey::InternalParserError);
  std::u16string token = Mid(start, length);
  const bool wasQuoted = HasQuote(token);
  token = KeyOf(std::move(token));
  std::u16string replacement;
  if (const auto found = m_replace.find(token); found != m_replace.end())
    replacement = found->second;
  else if (FindInWildcards(token.c_str()))
    replacement = token;
  else
    RaiseFormulaError(PFKey::InternalParserError);
  const bool quotedReplacement = HasQuote(replacement);
  const auto unquoted = [&] { return replacement.substr(1, replacement.size() - 2); };
  bool brackets = false;
  // Option A writes the replacement bare. With no option set, brackets return if the name had them
  // and the replacement has none.
  if (m_optionA) {
    if (quotedReplacement) replacement = unquoted();
  } else if (!m_optionB && !m_optionC) {
    brackets = wasQuoted && !quotedReplacement;
  } else {
    // With B or C the bare replacement is tested as a name. "my x" is none, so it gets brackets
    // under B or when either side had them. A valid name gets brackets only under B without C, and
    // only if either side had them: "[a]" to "b" gives "[b]" with B alone, but "b" with C.
    if (quotedReplacement) replacement = unquoted();
    int errPos = 0;
    const bool valid = IsValidVariablenName(replacement, errPos);
    if (!valid)
      brackets = m_optionB || wasQuoted || quotedReplacement;
    else
      brackets = m_optionB && !m_optionC && (wasQuoted || quotedReplacement);
  }
  if (brackets) replacement = u"[" + replacement + u"]";
  m_text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), replacement);
  newLength = static_cast<int>(replacement.size());
  m_growth += newLength - length;
}

// --- the variable operations ---

int VariableOperation::FindOperation(int& pos, CFormulaParser* parser) {
  const CVariableFormulaParser* variables = VariableParserOf(parser);
  return variables->IsQuotedVariableEnabled() ? variables->FindQuotedVariable(pos) : variables->FindVariable(pos);
}

double VariableOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  if (n == 0) return EvalNextOr(pos, parser, PFKey::FunctionVariableExpected);
  // FindOperation has made sure of the parser's class.
  auto* variables = static_cast<CVariableFormulaParser*>(parser);
  std::u16string name = parser->Mid(pos, n);
  // Comes before the lookup because a scan needs no values. A mere syntax check does reach the
  // lookup, so there a missing variable is an error.
  if (variables->GetScanVariable()) {
    variables->AddGescannteVariable(std::move(name));
    pos += n;
    return 0;
  }
  double value = 0;
  if (variables->LookupVariable(name, value)) {
    pos += n;
    return value;
  }
  // A string variable used as a number is 0.
  if (variables->m_stringVariables.count(variables->KeyOf(std::move(name))) != 0) {
    pos += n;
    return 0;
  }
  RaiseFormulaError(PFKey::VariableNotFound);
}

std::u16string StringVariableOperation::EvalString(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  if (n == 0) return {};
  auto* variables = static_cast<CVariableFormulaParser*>(parser);  // checked by FindOperation
  std::u16string name = parser->Mid(pos, n);
  if (variables->GetScanVariable()) {
    variables->AddGescannteVariable(std::move(name));
    pos += n;
    return {};
  }
  std::u16string text;
  if (!variables->LookupStringVariable(std::move(name), text)) RaiseFormulaError(PFKey::VariableNotFound);
  pos += n;
  return text;
}

double ReplaceVariableOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  if (n == 0) return EvalNextOr(pos, parser, PFKey::FunctionVariableExpected);
  GetReplaceStringVariableOperation()->EvalString(pos, parser);
  return 0;
}

std::u16string ReplaceStringVariableOperation::EvalString(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  if (n == 0) return {};
  CReplaceVariableFormulaParser* replacing = ReplaceParserOf(parser);
  std::u16string name = parser->Mid(pos, n);
  if (replacing->GetScanVariable()) {
    replacing->AddGescannteVariable(std::move(name));
    pos += n;
  } else if (replacing->LookupReplace(std::move(name))) {
    int newLength = 0;
    replacing->ReplaceAt(pos, n, newLength);
    // Steps over the whole replacement, so it is not read as a name and replaced again.
    pos += newLength;
  }
  // A name without replacement stays unread, so the rewrite fails there.
  return {};
}

double ReplaceStringFunktionOperation::Eval(int& pos, CFormulaParser* parser) {
  parser->EatWhite();
  const int n = FindOperation(pos, parser);
  if (!IsStrcmpAt(pos, n, parser)) return EvalNextOr(pos, parser, PFKey::FunctionExpected);
  pos += n;
  // The arguments are rewritten, not counted.
  std::vector<std::u16string> ignored;
  // The inherited reading calls ReadVariableArgument for arguments that are no constants, and the
  // override below renames them.
  Parameter(pos, parser, ignored);
  return 0;
}

std::u16string ReplaceStringFunktionOperation::ReadVariableArgument(int& pos, CFormulaParser* parser) {
  return GetReplaceStringVariableOperation()->EvalString(pos, parser);
}
