// The formula parser of report templates: evaluates the formula of a formula value holder or a
// print condition to a double (truth values 1 and 0). There is no syntax tree: the parser holds a
// chain of shared operation objects, weakest binding first, and evaluation is a recursive descent
// in which each operation takes its token at the current position or hands the position on to the
// next one. The same pass can run without computing, to check the syntax or collect names.
//
// Text is UTF-16 and every position counts its code units from 0. Errors are parser exceptions
// raised by message key; WerteAus catches them and keeps number, message and position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "print/report/ReportExport.h"

class Operation;

class ORVOREPORT_API CFormulaParser {
 public:
  // Angle units of the trigonometric functions; a new parser uses gon.
  enum Winkelmas { Altgrad = 0, Bogenmass = 1, Neugrad = 2 };

  // Brackets, argument lists and conditions nest at most this deep, so a hostile formula cannot
  // exhaust the stack; one more level fails with "NestingTooDeep" at its opening bracket.
  static constexpr int kMaxNesting = 256;

  CFormulaParser();
  explicit CFormulaParser(const std::u16string& text);
  // Copies result, error number, angle factor, pi, compute flag, position, both function bit sets,
  // text, comment switches and the chain; not the error message, the string-function setting or
  // the function list.
  CFormulaParser(const CFormulaParser& other);
  CFormulaParser& operator=(const CFormulaParser& other);
  // Replace the text only.
  CFormulaParser& operator=(const std::u16string& text);
  CFormulaParser& operator=(const char16_t* text);
  virtual ~CFormulaParser();

  // Evaluates the text; false computes nothing (syntax check, name scan). False on a parser error,
  // which GetErrorCode, GetErrorMessage and GetErrPos then describe. Other exceptions pass.
  virtual bool WerteAus(bool berechnen);
  // The message of the last failure; a later success keeps it.
  virtual const char16_t* GetErrorMessage() const { return m_errorMessage.c_str(); }
  // On inserts the string function and string constant operations and enables "strcmp"; off only
  // records the setting.
  virtual void SetWithStringFunctions(bool on);

  // Initial values again, except chain, string-function setting, error message, function list and
  // pi.
  void Reset();

  double GetWert() const { return m_wert; }
  int GetErrorCode() const { return m_errorCode; }
  int GetErrPos() const { return m_errorCode != 0 ? m_pos : 0; }

  void SetBerechnen(bool berechnen) { m_berechnen = berechnen; }
  bool GetBerechnen() const { return m_berechnen; }
  // Keeps the angle unit: the factor follows the new pi.
  void SetPI(double pi);
  double GetPI() const { return m_pi; }
  void SetWinkelmas(Winkelmas unit);
  // The size of one angle unit in radians.
  double GetWinkelmas() const { return m_winkelFaktor; }
  void SetFunktionen(int bits) { m_funktionen = bits; }
  int GetFunktionen() const { return m_funktionen; }
  void SetFunktionenEx(int bits) { m_funktionenEx = bits; }
  int GetFunktionenEx() const { return m_funktionenEx; }
  void EnableKommentarHochkomma(bool on) { m_kommentarHochkomma = on; }
  void EnableKommentarGeschweifteKlammer(bool on) { m_kommentarKlammer = on; }

  // The text, as the operations read it.
  int GetLength() const { return static_cast<int>(m_text.size()); }
  // The code unit at i; 0 at and beyond the end.
  char16_t GetAt(int i) const { return i >= 0 && i < GetLength() ? m_text[i] : u'\0'; }
  std::u16string Mid(int from, int count) const;
  std::u16string Mid(int from) const;
  std::u16string Left(int count) const;
  // The text from i for count units, without a copy; valid until the text changes.
  std::u16string_view View(int from, int count) const {
    const int length = GetLength();
    from = from < 0 ? 0 : (from > length ? length : from);
    count = count < 0 ? 0 : (count > length - from ? length - from : count);
    return std::u16string_view(m_text).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
  }
  // Skips white space and comments from the current position.
  void EatWhite() {
    // Mostly the position already stands on a token.
    if (m_pos < GetLength()) {
      const char16_t c = m_text[m_pos];
      if (c > u' ' && c != u'{' && c != u'}' && c != u'\'') return;
    }
    SkipWhiteAndComments();
  }
  bool IstKommentarEnde(char16_t c) const {
    return (c == u'}' && m_kommentarKlammer) || (c == u'\'' && m_kommentarHochkomma);
  }
  // Letters are A-Z, a-z and ÄÖÜäöüß; a negative argument counts as a signed byte.
  static bool Isalpha(int c) {
    c = ByteOf(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IstUmlaut(c) || c == 0xDF;
  }
  static bool Isalnum(int c) { return Isalpha(c) || Isdigit(c); }
  static bool Isdigit(int c) {
    c = ByteOf(c);
    return c >= '0' && c <= '9';
  }
  static bool Isspace(int c) {
    c = ByteOf(c);
    return c == ' ' || (c >= '\t' && c <= '\r');
  }
  static bool IstUmlaut(int c) {
    c = ByteOf(c);
    return c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xE4 || c == 0xF6 || c == 0xFC;
  }

  // Whether the bit is enabled and `name` is its function's name, ignoring case.
  bool IsThisFunktion(int bit, std::u16string_view name) const;
  bool IsThisFunktionEx(int bit, std::u16string_view name) const;
  // The function name of a bit, "undefiniert" for any other value (and for "mod" and "div"). The
  // text is the calling thread's and is overwritten by its next call.
  static const std::u16string& GetFunktionNameFromDefine(int bit);
  static const std::u16string& GetFunktionNameFromDefineEx(int bit);

  // The catalogue of operators and functions with German descriptions, built once per parser from
  // the settings at that time.
  void CreateFunctionList();
  int GetFunctionCount() const { return static_cast<int>(m_functionList.size()); }
  const char16_t* GetFunctionNameAt(int i) const { return m_functionList[i].first.c_str(); }
  const char16_t* GetFunctionDescriptionAt(int i) const { return m_functionList[i].second.c_str(); }
  void AddToArray(const char16_t* description, int bit, int& pending);
  void AddToArrayEx(const char16_t* description, int bit, int& pending);

  // The first character of the decimal point of the calling thread's numeric locale, read at
  // every call; the text is the calling thread's.
  static const std::u16string& GetWinsysDez();
  // The index of the first "=" that is no part of "==", "<=" or ">=", or -1.
  static int FindFinalGleich(const std::u16string& text);

 protected:
  void CreateOperationen();
  Operation* GetFirstOperation() const { return m_chain.empty() ? nullptr : m_chain.front(); }
  // The entry after op, skipping further copies of op itself (so an operation inserted twice is
  // never its own successor); null when op is last or absent.
  Operation* GetNextOperation(const Operation* op) const {
    const auto end = m_chain.end();
    auto it = m_chain.begin();
    while (it != end && *it != op) ++it;
    while (it != end && *it == op) ++it;
    return it == end ? nullptr : *it;
  }
  void InsertOperationBefore(Operation* newOp, const Operation* before);
  void ReplaceOperation(const Operation* oldOp, Operation* newOp);
  void DeleteOperation(const Operation* op);
  const std::vector<Operation*>& GetChain() const { return m_chain; }
  void AppendOperation(Operation* op) { m_chain.push_back(op); }
  // SetWithStringFunctions with the string function operation of the parser's kind.
  void SwitchStringFunctions(bool on, Operation* stringFunktion);

  // WerteAus itself, for the derived parsers' overrides.
  bool Evaluate(bool berechnen);
  // Moves the position of the last error, for a text that changed during the evaluation.
  void MoveErrPos(int delta) { m_pos += delta; }

  std::u16string m_text;
  bool m_withStringFunctions = false;

 private:
  friend class Operation;

  static int ByteOf(int c) { return c < 0 ? (c % 256 + 256) % 256 : c; }
  void SkipWhiteAndComments();

  std::vector<Operation*> m_chain;  // shared operations, not owned
  double m_wert = 0;
  double m_winkelFaktor = 0;
  double m_pi = 0;
  std::int32_t m_funktionen = -1;
  std::int32_t m_funktionenEx = 0;
  int m_errorCode = 0;
  int m_pos = 0;
  bool m_berechnen = true;
  bool m_kommentarKlammer = true;
  bool m_kommentarHochkomma = true;
  std::u16string m_errorMessage;
  std::vector<std::pair<std::u16string, std::u16string>> m_functionList;
  int m_nesting = 0;  // levels of brackets, argument lists and conditions now open
};
