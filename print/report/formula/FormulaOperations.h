// The operations of the formula language: one class per kind of token, each recognising its token
// at the parser's position and evaluating it, or handing the position to the next operation of the
// parser's chain. They hold no state, so each class has one shared instance, made on first use and
// compared by identity in the chains. `pos` is always the parser's own position.
#pragma once

#include <string>
#include <vector>

#include "print/report/formula/FormulaParser.h"

class Operation {
 public:
  // The next entry of the chain evaluated; "InternalParserError" when this is the last.
  virtual double EvalNextOperation(int& pos, CFormulaParser* parser);
  virtual double Eval(int& pos, CFormulaParser* parser) = 0;
  // The length of this operation's token at pos, 0 when there is none; pos stays.
  virtual int FindOperation(int& pos, CFormulaParser* parser) = 0;

 protected:
  Operation() = default;
  Operation(const Operation&) = default;
  Operation& operator=(const Operation&) = default;
  ~Operation() = default;

  Operation* GetNextOperation(CFormulaParser* parser) const { return parser->GetNextOperation(this); }
  static Operation* GetFirstOperation(CFormulaParser* parser) { return parser->GetFirstOperation(); }
  // The next entry evaluated; the key's error when this is the last.
  double EvalNextOr(int& pos, CFormulaParser* parser, const char16_t* key);
  // A whole expression from the head of the chain (0 for an empty chain).
  static double EvalFromHead(int& pos, CFormulaParser* parser);
  // A level of brackets, argument list or condition held open, made with pos on its opening
  // bracket; raises "NestingTooDeep" there past the limit.
  class Nesting {
   public:
    explicit Nesting(CFormulaParser* parser);
    ~Nesting() { --m_parser->m_nesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    CFormulaParser* m_parser;
  };
};

// Raises the parser exception of the key through the framework's exception handler.
[[noreturn]] void RaiseFormulaError(const char16_t* key);
// The rounding of every computed value: 14 decimal places, halves away from zero.
double RoundFormulaValue(double value);

// An infix level: left operand, then any number of (operator, right operand), left to right.
class BiOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  // Combines two values by the operator text as written.
  virtual double BerechneOp(CFormulaParser* parser, const std::u16string& op, double left, double right) = 0;
};

#define ORVO_FORMULA_BI_OPERATION(Class)                                                          \
  class Class : public BiOperation {                                                              \
   public:                                                                                        \
    int FindOperation(int& pos, CFormulaParser* parser) override;                                 \
    double BerechneOp(CFormulaParser* parser, const std::u16string& op, double left, double right) override; \
  };
ORVO_FORMULA_BI_OPERATION(VergleichOperation)
ORVO_FORMULA_BI_OPERATION(UndOderOperation)
ORVO_FORMULA_BI_OPERATION(PlusMinusOperation)
ORVO_FORMULA_BI_OPERATION(MalDurchOperation)
ORVO_FORMULA_BI_OPERATION(PotenzOperation)
#undef ORVO_FORMULA_BI_OPERATION

class NotOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  int FindOperation(int& pos, CFormulaParser* parser) override;
};

class NegVorzeichenOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  int FindOperation(int& pos, CFormulaParser* parser) override;
};

class KlammerOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  int FindOperation(int& pos, CFormulaParser* parser) override;
};

class ZahlOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  int FindOperation(int& pos, CFormulaParser* parser) override;

 protected:
  // The number token of `length` units at pos, rounded to 14 decimal places.
  double TakeDouble(int& pos, int length, CFormulaParser* parser);
};

// Functions and the constants "pi" and "e".
class FunktionOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  // The length of the name at pos: a letter or "_", then letters, digits and "_".
  int FindOperation(int& pos, CFormulaParser* parser) override;

 protected:
  // A bracketed, ";"-separated list of numeric arguments; returns their count.
  int Parameter(int& pos, CFormulaParser* parser, std::vector<double>& values);
  // "wenn" and "if": the branch not taken is parsed without computing.
  double EvalWenn(int& pos, CFormulaParser* parser);
};

// "strcmp" (only in the chain with string functions on).
class StringFunktionOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  int FindOperation(int& pos, CFormulaParser* parser) override;

 protected:
  // A bracketed list of string constants and string variable names; returns their count.
  int Parameter(int& pos, CFormulaParser* parser, std::vector<std::u16string>& values);
  // Whether the name at pos is "strcmp" with its extended bit set; n is the name's length.
  bool IsStrcmpAt(int pos, int n, CFormulaParser* parser) const;
  // An argument that is no constant: a string variable's text.
  virtual std::u16string ReadVariableArgument(int& pos, CFormulaParser* parser);
};

// A string constant in double quotes (only with string functions on, last in the chain).
class ConstStringOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  int FindOperation(int& pos, CFormulaParser* parser) override;
  // The text up to the closing quote, which stays unread; empty when no quote stands at pos.
  std::u16string EvalString(int& pos, CFormulaParser* parser);
};

// A variable name, read from a CVariableFormulaParser.
class VariableOperation : public Operation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
  // The length of the name at pos: a plain name, or with quoted names on "[" ... "]".
  int FindOperation(int& pos, CFormulaParser* parser) override;
};

// A string variable as an argument of "strcmp".
class StringVariableOperation : public VariableOperation {
 public:
  std::u16string EvalString(int& pos, CFormulaParser* parser);
};

// The variable operations of a CReplaceVariableFormulaParser: they rewrite names instead of
// reading values.
class ReplaceVariableOperation : public VariableOperation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;
};

class ReplaceStringVariableOperation : public StringVariableOperation {
 public:
  std::u16string EvalString(int& pos, CFormulaParser* parser);
};

class ReplaceStringFunktionOperation : public StringFunktionOperation {
 public:
  double Eval(int& pos, CFormulaParser* parser) override;

 protected:
  // The variable's name rewritten.
  std::u16string ReadVariableArgument(int& pos, CFormulaParser* parser) override;
};

VergleichOperation* GetVergleichOperation();
UndOderOperation* GetUndOderOperation();
PlusMinusOperation* GetPlusMinusOperation();
NotOperation* GetNotOperation();
NegVorzeichenOperation* GetNegVorzeichenOperation();
MalDurchOperation* GetMalDurchOperation();
PotenzOperation* GetPotenzOperation();
KlammerOperation* GetKlammerOperation();
ZahlOperation* GetZahlOperation();
FunktionOperation* GetFunktionOperation();
StringFunktionOperation* GetStringFunktionOperation();
ConstStringOperation* GetConstStringOperation();
VariableOperation* GetVariableOperation();
StringVariableOperation* GetStringVariableOperation();
ReplaceVariableOperation* GetReplaceVariableOperation();
ReplaceStringVariableOperation* GetReplaceStringVariableOperation();
ReplaceStringFunktionOperation* GetReplaceStringFunktionOperation();
