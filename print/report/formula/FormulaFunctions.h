// The functions of the formula language, one row each: the bit that enables it, its name and the
// text the function list shows. The bit names, the function list and the dispatch of the function
// operation all come from this table. "mod" and "div" are operators that share the function bits;
// they have no function name. The extended bits ("w", "lg", "strcmp") are a second bit set.
#pragma once

#include <cstdint>
#include <string_view>

#define ORVO_FORMULA_FUNCTIONS(X)                                                                  \
  X(Floor, 0x1u, u"floor", u"nächst kleinere Ganzzahl: floor(x)")                                  \
  X(Sinh, 0x2u, u"sinh", u"sinus hyperbolicus: sinh(x)")                                           \
  X(Cosh, 0x4u, u"cosh", u"cosinus hyperbolicus: cosh(x)")                                         \
  X(Tanh, 0x8u, u"tanh", u"tangens hyperbolicus: tanh(x)")                                         \
  X(Arcsin, 0x10u, u"arcsin", u"arcus sinus: arcsin(x)")                                           \
  X(Arccos, 0x20u, u"arccos", u"arcus cosinus: arccos(x)")                                         \
  X(Arctan, 0x40u, u"arctan", u"arcus tangens: arctan(x)")                                         \
  X(Arccot, 0x80u, u"arccot", u"arcus cotangens: arccot(x)")                                       \
  X(Ceil, 0x100u, u"ceil", u"nächst größere Ganzzahl: ceil(x)")                                    \
  X(Sqrt, 0x200u, u"sqrt", u"Quadratwurzel: sqrt(x)")                                              \
  X(Sin, 0x400u, u"sin", u"sinus: sin(x)")                                                         \
  X(Cos, 0x800u, u"cos", u"cosinus: cos(x)")                                                       \
  X(Tan, 0x1000u, u"tan", u"tangens: tan(x)")                                                      \
  X(Cot, 0x2000u, u"cot", u"cotangens: cot(x)")                                                    \
  X(Log, 0x4000u, u"log", u"10er Logarithmus log(x)")                                              \
  X(Exp, 0x8000u, u"exp", u"Exponentialfunktion mit Basis e: exp(x)")                              \
  X(Abs, 0x10000u, u"abs", u"Absolutbetrag: abs(x)")                                               \
  X(Round, 0x20000u, u"round", u"Runden auf 0 Nachkommastellen: round(x)")                         \
  X(Mod, 0x40000u, nullptr, u"Modulo, ganzzahliger Rest einer Division: x mod y")                 \
  X(Sqr, 0x80000u, u"sqr", u"Quadrat: sqr(x)")                                                     \
  X(Ln, 0x100000u, u"ln", u"natürlicher Logarithmus: ln(x)")                                       \
  X(Eex, 0x200000u, u"eex", u"Exponentialfunktion mit Basis 10: eex(x)")                           \
  X(Roundk, 0x400000u, u"roundk", u"Runden auf n Nachkommastellen: roundk(x; n)")                  \
  X(Rad, 0x800000u, u"rad", u"Rechnet von Altgrad in Bogenmaß um: rad(x)")                         \
  X(Deg, 0x1000000u, u"deg", u"Rechnet von Bogenmaß in Altgrad um: deg(x)")                        \
  X(Div, 0x2000000u, nullptr, u"ganzzahliges Ergebnis einer Division: x div y")                   \
  X(Arctan2, 0x4000000u, u"arctan2", u"arcus tangens von x/y: arctan2(x; y)")                      \
  X(Trunc, 0x8000000u, u"trunc", u"Nachkommastellen abschneiden: trunc(x)")                        \
  X(Min, 0x10000000u, u"min", u"Minimum: min(x;y;...)")                                            \
  X(Max, 0x20000000u, u"max", u"Maximum: max(x;y;...)")                                            \
  X(Wenn, 0x40000000u, u"wenn", u"Bedingung: wenn(Bedingung;Wenn ja; Wenn nein)")                  \
  X(If, 0x80000000u, u"if", u"Bedingung: if(Bedingung;Wenn ja; Wenn nein)")

// The extended bits. "w" and "lg" are spellings of "sqrt" and "log" that the function list leaves
// out (no description); "strcmp" belongs to the string functions.
#define ORVO_FORMULA_FUNCTIONS_EX(X)                                     \
  X(W, 0x1u, u"w", nullptr)                                             \
  X(Lg, 0x2u, u"lg", nullptr)                                           \
  X(Strcmp, 0x4u, u"strcmp", u"Zeichenketten vergleichen: strcmp(a;b)")

namespace orvoreport::formula {

enum class FunctionId {
#define ORVO_FORMULA_FUNCTION_ID(id, bit, name, description) id,
  ORVO_FORMULA_FUNCTIONS(ORVO_FORMULA_FUNCTION_ID) ORVO_FORMULA_FUNCTIONS_EX(ORVO_FORMULA_FUNCTION_ID)
#undef ORVO_FORMULA_FUNCTION_ID
};

struct FunctionEntry {
  FunctionId id;
  std::uint32_t bit;
  const char16_t* name;         // null for the operators "mod" and "div"
  const char16_t* description;  // null for entries the function list leaves out
};

inline constexpr FunctionEntry kFunctions[] = {
#define ORVO_FORMULA_FUNCTION_ENTRY(id, bit, name, description) {FunctionId::id, bit, name, description},
    ORVO_FORMULA_FUNCTIONS(ORVO_FORMULA_FUNCTION_ENTRY)};
inline constexpr FunctionEntry kFunctionsEx[] = {ORVO_FORMULA_FUNCTIONS_EX(ORVO_FORMULA_FUNCTION_ENTRY)};
#undef ORVO_FORMULA_FUNCTION_ENTRY

// The operator bits.
inline constexpr std::uint32_t kModBit = 0x40000u;
inline constexpr std::uint32_t kDivBit = 0x2000000u;
inline constexpr std::uint32_t kStrcmpBit = 0x4u;

// Function names, constants and the operators "mod" and "div" are compared ignoring the case of
// a-z.
inline bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? static_cast<char16_t>(a[i] - u'A' + u'a') : a[i];
    const char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? static_cast<char16_t>(b[i] - u'A' + u'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace orvoreport::formula
