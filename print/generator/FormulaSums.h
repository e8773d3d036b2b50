// The bookkeeping of formulas and sums while a report prints: the result caches of one zone
// printing, the totals of formula results per hierarchy level, and the formula values a trial pass
// of a zone stages for its real pass.
#pragma once

#include <map>
#include <string>
#include <vector>

// One entry of a result cache.
struct CFormulaHelper {
  // The result is there. Only while a formula is being worked out does an entry hold
  // kComputing, so that formulas using each other in a circle end.
  static constexpr int kComputed = 3;
  static constexpr int kComputing = 1;
  std::u16string name;
  int state = kComputed;
  std::u16string value;
};

// Results by the name of their formula or sum value holder ("KUM." before a running total's name).
using FormulaHelperMap = std::map<std::u16string, CFormulaHelper>;

// The totals of one formula by hierarchy level: a value counts at its own level and at every level
// above it (smaller numbers).
class CFormulaSum {
 public:
  // A level that has had no value yet.
  static constexpr double kNoValue = -1.625e238;

  void Add(double value, int level);
  // The level's total, or kNoValue; `reset` starts that level and every deeper one over.
  double Read(int level, bool reset);

 private:
  void Grow(int level);
  std::vector<double> m_levels;
};

// A formula result a trial pass found, entered into the totals when the zone is printed for real.
struct StagedFormulaValue {
  std::u16string name;
  double value = 0;
  int level = 0;
};

// What a zone pass does with the formula results it prints.
enum class FormulaSumMode {
  None,   // counting passes, zone fitting, a real pass whose trial staged its values
  Stage,  // a trial pass
  Add,    // a real pass that had no trial before it
};
