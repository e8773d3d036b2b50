// Formulas with named variables: numbers and texts that the caller binds before evaluating, and a
// scan that parses without computing and collects every name the formula reads. The report model
// scans formula and condition texts for their names; the print generator scans, binds each name to
// a value of the print data and evaluates.
//
// A plain name starts with a letter, "#" or "_" and goes on with letters, digits, "_" and "#"; with
// quoted names on, "[" ... "]" holds any name (PL.Nks0) and is used without its brackets. A name
// that is an enabled function, "pi" or "e" is the function or constant.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"
#include "print/report/formula/FormulaParser.h"

class ORVOREPORT_API CVariableFormulaParser : public CFormulaParser {
 public:
  explicit CVariableFormulaParser(bool ignoreCase = false);
  CVariableFormulaParser(const std::u16string& text, bool ignoreCase);
  CVariableFormulaParser(const CVariableFormulaParser& other) = default;
  // Adds the other parser's variables (names bound here keep their values), takes its scanned
  // names and settings, then assigns the base part.
  CVariableFormulaParser& operator=(const CVariableFormulaParser& other);
  CVariableFormulaParser& operator=(const std::u16string& text);
  CVariableFormulaParser& operator=(const char16_t* text);
  ~CVariableFormulaParser() override;

  virtual void SetIgnoreGrossKlein(bool on) { m_ignoreCase = on; }
  bool GetIgnoreGrossKlein() const { return m_ignoreCase; }
  void EnableQuotedVariable(bool on) { m_quoted = on; }
  bool IsQuotedVariableEnabled() const { return m_quoted; }

  // Binds a name (upper-cased when case is ignored; brackets stay). A bound name keeps its first
  // value.
  void AddVariable(std::u16string name, double value);
  void AddStringVariable(std::u16string name, std::u16string value);

  // Parses without computing and collects the names in the order met, brackets removed, duplicates
  // kept; unbound names are no error. The result of the parse.
  bool ScanVariable();
  const std::vector<std::u16string>& GetVariable() const { return m_scanned; }
  // True only while ScanVariable runs.
  bool GetScanVariable() const { return m_scan; }

  // Unbinds everything, forgets the scan, switches quoted names and ignore case off, then resets
  // the base part.
  void Reset();

  // Whether the text can stand in a formula as a plain variable name; errPos is where it cannot.
  static bool IsValidVariablenName(std::u16string name, int& errPos);

  // Whether s is longer than two units and in square brackets.
  static bool HasQuote(const std::u16string& s);

 protected:
  bool LookupVariable(std::u16string name, double& value) const;
  bool LookupStringVariable(std::u16string name, std::u16string& value) const;
  // Appends a met name, brackets removed.
  void AddGescannteVariable(std::u16string name);
  void AddGescannteStringVariable(std::u16string name) { AddGescannteVariable(std::move(name)); }
  // Removes the brackets when quoted names are on and s has them.
  void StripQuote(std::u16string& s) const;
  // The name as the maps hold it: brackets removed, upper-cased when case is ignored.
  std::u16string KeyOf(std::u16string name) const;
  // The length of the name at pos, 0 when none; "VariableEndMissing" for "[" without "]".
  int FindQuotedVariable(int pos) const;
  int FindVariable(int pos) const;

 private:
  friend class VariableOperation;
  friend class StringVariableOperation;
  friend class ReplaceVariableOperation;
  friend class ReplaceStringVariableOperation;

  std::map<std::u16string, double, std::less<>> m_variables;
  std::map<std::u16string, std::u16string, std::less<>> m_stringVariables;
  std::vector<std::u16string> m_scanned;
  bool m_scan = false;
  bool m_ignoreCase;
  bool m_quoted = false;
};

// Rewrites a formula text: the variable names it meets are replaced by the names of a table (or
// kept, when a wildcard prefix matches), with rules for square brackets; everything else stays as
// written. A failed rewrite leaves the text unchanged.
class ORVOREPORT_API CReplaceVariableFormulaParser : public CVariableFormulaParser {
 public:
  explicit CReplaceVariableFormulaParser(bool ignoreCase = false);
  CReplaceVariableFormulaParser(const std::u16string& text, bool ignoreCase);
  explicit CReplaceVariableFormulaParser(const CVariableFormulaParser& other);
  CReplaceVariableFormulaParser(const CReplaceVariableFormulaParser& other) = default;
  CReplaceVariableFormulaParser& operator=(const CReplaceVariableFormulaParser& other);
  CReplaceVariableFormulaParser& operator=(const CVariableFormulaParser& other);
  CReplaceVariableFormulaParser& operator=(const std::u16string& text);
  CReplaceVariableFormulaParser& operator=(const char16_t* text);
  ~CReplaceVariableFormulaParser() override;

  bool WerteAus(bool berechnen) override;
  void SetWithStringFunctions(bool on) override;
  void SetIgnoreGrossKlein(bool on) override;

  // Enters name → replacement; the name upper-cased when case is ignored and without brackets when
  // quoted names are on, the replacement as given. A name entered twice keeps its first entry.
  void AddReplace(std::u16string name, std::u16string replacement);
  // Empties the table; the wildcards stay.
  void ResetReplace();
  // Names beginning with prefix are kept as they are (an empty prefix keeps every name).
  void AddWildcard(const char16_t* prefix);
  bool FindInWildcards(const char16_t* name) const;

  // Rewrites the text. a: brackets of a replacement are dropped; b, c: the replacement is put in
  // brackets or not by whether it is a valid plain name. False, and the text unchanged, when the
  // formula does not parse or holds a name neither table nor wildcard knows; the error position
  // then counts in the unchanged text.
  bool Replace(bool a, bool b, bool c);
  const char16_t* GetAusdruck() const { return m_text.c_str(); }

 protected:
  bool LookupReplace(std::u16string name) const;
  // Puts the replacement of the token at start in its place; newLength is the replacement's length.
  void ReplaceAt(int start, int length, int& newLength);

 private:
  friend class ReplaceVariableOperation;
  friend class ReplaceStringVariableOperation;

  void ExchangeOperations();

  std::map<std::u16string, std::u16string, std::less<>> m_replace;
  bool m_optionA = false;
  bool m_optionB = false;
  bool m_optionC = false;
  std::vector<std::u16string> m_wildcards;
  int m_growth = 0;  // how much the rewrites of the running Replace lengthened the text
};
