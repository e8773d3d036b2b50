// Formulas, sums and print conditions: formula value holders worked out with the formula engine
// over the zone's values, the totals of formula results per hierarchy level, the sum keys of plain
// values, and the conditions that decide whether an element prints its value.
#include <algorithm>
#include <string>
#include <string_view>

#include "print/generator/ReportData.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/generator/ZoneWork.h"
#include "print/report/Condition.h"
#include "print/report/Conversions.h"
#include "print/report/PFException.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/ValueHolderValues.h"
#include "print/report/formula/VariableFormulaParser.h"

namespace {

// Variables in a formula are told apart by these prefixes: F. asks for another formula, SUM. and
// KUM. for a sum. Both sum prefixes must stay four characters long, because the name behind either
// is cut off with substr(4).
constexpr std::u16string_view kFormulaPrefix = u"F.";
constexpr std::u16string_view kSumPrefix = u"SUM.";
constexpr std::u16string_view kCumulativePrefix = u"KUM.";
constexpr std::u16string_view kDynamicPrefix = u"PLDyn(";
constexpr const char16_t* kHierarchyKey = u"PL.Hierarchie";
constexpr const char16_t* kDivisionByZero = u"DIV/0";
// The formula engine's numbers for a division by zero.
constexpr int kDivisionErrors[] = {9005, 9023, 9024};
// No template name holds a control character: the condition's formula cannot meet it.
constexpr const char16_t* kConditionName = u"\u0001Bedingung";
constexpr int kDefaultDecimals = 2;

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  // substr stops at the end of a text shorter than the prefix, so such a text simply compares
  // unequal.
  return text.substr(0, prefix.size()) == prefix;
}

std::u16string Formatted(double value, int decimals, char16_t decimalSeparator, char16_t thousandsSeparator) {
  // Room for the largest double with its separators and hundreds of decimals.
  char16_t buffer[1024];
  FormatDouble(value, decimals, buffer, decimalSeparator, thousandsSeparator);
  return buffer;
}

// Digits and separators only; an empty text too.
bool IsPlainNumber(const std::u16string& text, char16_t decimalSeparator, char16_t thousandsSeparator) {
  // With a comma for decimals and a point for thousands, 1.234,50 passes. A sign does not: -5
  // counts as text. A separator of 0 is never matched.
  return std::all_of(text.begin(), text.end(), [&](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c != 0 && (c == decimalSeparator || c == thousandsSeparator));
  });
}

// Gives the holder as the wanted kind if it carries this name, else null. A null holder passes
// through the cast as null, so the searches need no check of their own.
template <class Holder>
Holder* Named(CValueHolder* holder, std::u16string_view name) {
  auto* named = dynamic_cast<Holder*>(holder);
  return named && name == named->GetName() ? named : nullptr;
}

// Looks through the zone's own holders, then those in table cells, then the defined ones; the
// first match wins when a name occurs more than once.
CFormulaValueHolder* FindFormulaHolder(const CReportZone* zone, std::u16string_view name) {
  if (!zone) return nullptr;
  for (int i = 0; i < zone->GetValueHolderCount(); ++i)
    if (auto* found = Named<CFormulaValueHolder>(zone->GetValueHolderAt(i), name)) return found;
  for (int i = 0; i < zone->GetFormulaValueHoldersInTableCellsCount(); ++i)
    if (auto* found = Named<CFormulaValueHolder>(zone->GetFormulaValueHoldersInTableCellsAt(i), name)) return found;
  for (int i = 0; i < zone->GetDefinedFormulaValueHoldersCount(); ++i)
    if (auto* found = Named<CFormulaValueHolder>(zone->GetDefinedFormulaValueHolderAt(i), name)) return found;
  return nullptr;
}

CSumValueHolder* FindSumHolder(const CReportZone* zone, std::u16string_view name) {
  if (!zone) return nullptr;
  for (int i = 0; i < zone->GetValueHolderCount(); ++i)
    if (auto* found = Named<CSumValueHolder>(zone->GetValueHolderAt(i), name)) return found;
  for (int i = 0; i < zone->GetValueHoldersInTableCellsCount(); ++i)
    if (auto* found = Named<CSumValueHolder>(zone->GetValueHoldersInTableCellsAt(i), name)) return found;
  return nullptr;
}

// The same key addresses work.sumResults and m_mapFormulaSums. It must match what
// AddFormulaValueToSum writes: the bare name for the running total, KUM. plus the name for the
// cumulative one.
std::u16string SumCacheKey(const CSumValueHolder& sum) {
  std::u16string key = sum.GetCumulative() ? std::u16string(kCumulativePrefix) : std::u16string();
  return key + sum.GetName();
}

// The engine reports its own errors by number; an error it cannot name (no message file) must not
// end the print either.
bool Evaluated(CVariableFormulaParser& parser) {
  try {
    return parser.WerteAus(true);
  } catch (const CPFException&) {
    return false;
  }
}

}  // namespace

// ---- formula totals ------------------------------------------------------------------------------------

void CFormulaSum::Grow(int level) {
  // Only ever grows. New levels start as kNoValue, not 0, so that a level nothing was added to
  // prints an empty text rather than a zero.
  if (level >= static_cast<int>(m_levels.size())) m_levels.resize(static_cast<std::size_t>(level) + 1, kNoValue);
}

// A value counts for its own level and every level above it, down to index 0. Add(5, 2) followed
// by Add(3, 0) leaves 8, 5, 5 at levels 0, 1 and 2. A negative level is taken as 0.
void CFormulaSum::Add(double value, int level) {
  level = std::max(level, 0);
  Grow(level);
  for (int i = 0; i <= level; ++i) {
    double& slot = m_levels[static_cast<std::size_t>(i)];
    slot = slot == kNoValue ? value : slot + value;
  }
}

double CFormulaSum::Read(int level, bool reset) {
  level = std::max(level, 0);
  Grow(level);
  const double value = m_levels[static_cast<std::size_t>(level)];
  // Resetting clears the level read and all deeper ones but keeps those above. With 8, 5, 5 a
  // Read(1, true) returns 5 and leaves 8 at level 0, so the outer total goes on collecting.
  if (reset) std::fill(m_levels.begin() + level, m_levels.end(), kNoValue);
  return value;
}

// ---- formulas ------------------------------------------------------------------------------------------

int CReportGenerator::GetStandardFormulaVHRounding(const char16_t* roundKey) {
  // Accepts exactly PL.Nks followed by one digit from 0 to 6: PL.Nks3 gives 3, PL.Nks7 gives -1.
  // The -1 tells FormulaDecimals to look for the decimals elsewhere.
  if (!roundKey) return -1;
  const std::u16string_view key(roundKey);
  if (key.size() != 7 || !StartsWith(key, u"PL.Nks") || key[6] < u'0' || key[6] > u'6') return -1;
  return key[6] - u'0';
}

// Finds a text or number for each variable of the formula, hands them to the parser and formats
// its result. Formulas used as variables are worked out by recursion with the same work, which
// holds the results found so far. commit matters only to the sums met on the way: GetSumResult
// resets a total it reads when commit is set.
std::u16string CReportGenerator::GetFormulaResult(CValueHolder* holder, CReportZone* zone, bool header, bool footer,
                                                  ZoneWork& work, bool commit) {
  auto* formula = dynamic_cast<CFormulaValueHolder*>(holder);
  if (!formula) return {};
  const std::u16string name = formula->GetName();
  if (const auto cached = work.formulaResults.find(name); cached != work.formulaResults.end()) {
    if (cached->second.state == CFormulaHelper::kComputed) return cached->second.value;
    // Still being worked out: formulas that use each other in a circle give the empty text.
    work.formulaCircle = true;
    return {};
  }
  // The entry must exist before the variables are resolved. Without it, a formula that reaches
  // itself through others would find no sign of being under way and recurse without end.
  work.formulaResults[name] = CFormulaHelper{name, CFormulaHelper::kComputing, {}};
  // The flag is cleared so that it speaks for this formula alone. If an earlier variable of the
  // caller ran into a circle, this formula still keeps its own good result; the caller's flag is
  // put back at the end.
  const bool circleBefore = work.formulaCircle;
  work.formulaCircle = false;

  std::u16string result;
  bool emptyValue = false;
  CVariableFormulaParser parser(formula->GetFormula(), false);
  parser.SetWithStringFunctions(true);
  parser.EnableQuotedVariable(true);
  if (parser.ScanVariable()) {
    const std::vector<std::u16string> variables = parser.GetVariable();
    for (const std::u16string& variable : variables) {
      std::u16string text;
      bool hasNumber = false;
      double number = 0;
      if (StartsWith(variable, kFormulaPrefix)) {
        // A name that is not found leaves the text empty, which also counts as an empty value for
        // GetResultIsEmptyIfVHEmpty.
        if (CFormulaValueHolder* other = FindFormulaHolder(zone, std::u16string_view(variable).substr(2)))
          text = GetFormulaResult(other, zone, header, footer, work, commit);
      } else if (StartsWith(variable, kSumPrefix) || StartsWith(variable, kCumulativePrefix)) {
        if (CSumValueHolder* sum = FindSumHolder(zone, std::u16string_view(variable).substr(4))) {
          const std::u16string key = SumCacheKey(*sum);
          if (const auto cached = work.sumResults.find(key); cached != work.sumResults.end()) {
            text = cached->second.value;
          } else {
            // A sum with a sum key reads the plain total kept under that key; one without reads
            // the formula totals at the hierarchy level of the zone's current record.
            if (*sum->GetSumKey())
              text = Formatted(GetSumKeyValue(sum->GetSumKey()), kDefaultDecimals, m_cDecimalSeparator,
                               m_cThousandsSeparator);
            else
              text = GetSumResult(sum, ZoneHierarchyLevel(zone, header, footer), kDefaultDecimals, commit, work);
            work.sumResults[key] = CFormulaHelper{key, CFormulaHelper::kComputed, text};
          }
        }
      } else if (const CDoubleElement* record =
                     GetValueHolderContentDouble(variable.c_str(), zone, header, footer)) {
        hasNumber = true;
        number = record->GetDouble();
        text = Formatted(number, record->GetPrecision(), m_cDecimalSeparator, m_cThousandsSeparator);
      } else if (const char16_t* content = GetValueHolderContent(variable.c_str(), zone, header, footer)) {
        text = content;
      }
      if (text.empty()) emptyValue = true;

      // The type stored for the key decides how the variable enters the parser, not what its text
      // looks like. A dynamic variable of type Text that holds a plain number is entered both as
      // number and as string.
      if (formula->GetTypeFromKey(variable.c_str()) == CValueHolder::Text) {
        if (StartsWith(variable, kDynamicPrefix) && IsPlainNumber(text, m_cDecimalSeparator, m_cThousandsSeparator))
          parser.AddVariable(variable, ReFormatDouble(text.c_str(), m_cDecimalSeparator, m_cThousandsSeparator));
        parser.AddStringVariable(variable, text);
      } else {
        // Uses the double itself where there is one. Reading it back from the text would bring the
        // rounding to the record's precision into the calculation.
        parser.AddVariable(variable, hasNumber ? number
                                               : ReFormatDouble(text.c_str(), m_cDecimalSeparator,
                                                                m_cThousandsSeparator));
      }
    }
    // An error other than a division by zero leaves the result empty, as does a formula whose
    // variables cannot be scanned.
    if (Evaluated(parser)) {
      result = Formatted(parser.GetWert(), FormulaDecimals(*formula, zone, header, footer), m_cDecimalSeparator,
                         m_cThousandsSeparator);
    } else if (std::find(std::begin(kDivisionErrors), std::end(kDivisionErrors), parser.GetErrorCode()) !=
               std::end(kDivisionErrors)) {
      result = kDivisionByZero;
    }
  }
  if (work.formulaCircle) result.clear();
  // Hands the circle on to the caller. If A uses B and B uses A, B finds A under way and sets the
  // flag; B is emptied, the flag stays set, and A is emptied as well.
  work.formulaCircle = work.formulaCircle || circleBefore;
  work.formulaResults[name] = CFormulaHelper{name, CFormulaHelper::kComputed, result};

  if (result.empty()) return result;
  // Taken from the formatted text, so the checks below see the rounded number: 0.001 with two
  // decimals counts as 0.
  const double value = ReFormatDouble(result.c_str(), m_cDecimalSeparator, m_cThousandsSeparator);
  if (formula->GetResultIsBool()) {
    formula->SetValueHolderType(CValueHolder::YesNo);
    result = value != 0 ? u"1" : u"0";
  }
  // Comes after the change to 1 or 0, so a false result also becomes empty when both options are
  // set.
  if (formula->GetResultIsEmptyIfNull() && value == 0) result.clear();
  if (formula->GetResultIsEmptyIfVHEmpty() && emptyValue) result.clear();
  return result;
}

// Tries the fixed PL.Nks keys first, then the number of the value the key names, cut to an
// integer, then its text, and falls back to two decimals.
int CReportGenerator::FormulaDecimals(const CFormulaValueHolder& formula, const CReportZone* zone, bool header,
                                      bool footer) {
  const char16_t* roundKey = formula.GetRoundVHKey();
  const int standard = GetStandardFormulaVHRounding(roundKey);
  if (standard >= 0) return standard;
  if (const CDoubleElement* record = GetValueHolderContentDouble(roundKey, zone, header, footer))
    return static_cast<int>(record->GetDouble());
  if (const char16_t* text = GetValueHolderContent(roundKey, zone, header, footer); text && *text)
    return StringToInt(text);
  return kDefaultDecimals;
}

int CReportGenerator::ZoneHierarchyLevel(const CReportZone* zone, bool header, bool footer) {
  const CDoubleElement* hierarchy = GetValueHolderContentDouble(kHierarchyKey, zone, header, footer);
  return hierarchy ? static_cast<int>(hierarchy->GetDouble()) : 0;
}

// An element without a condition prints. Otherwise the condition is worked out as a formula under
// a temporary name, and the element prints only for a result that is neither empty nor 0; a
// condition that cannot be evaluated therefore suppresses it.
bool CReportGenerator::ConditionCheck(CPlaceable* element, CReportZone* zone, bool header, bool footer,
                                      ZoneWork& work, bool commit) {
  const CCondition* condition = element ? element->GetCondition() : nullptr;
  if (!condition) return true;
  CFormulaValueHolder temporary;
  temporary.SetName(kConditionName);
  temporary.SetFormula(condition->GetFormula());
  // GetFormulaResult asks the holder for the type of each variable, so the condition's own types
  // have to be carried over first.
  for (const auto& [key, type] : condition->GetKeyToTypeMap())
    temporary.InsertKeyAndType(key.c_str(), static_cast<CValueHolder::ValueHolderType>(type));
  const std::u16string result = GetFormulaResult(&temporary, zone, header, footer, work, commit);
  // All conditions share this one name. If the entry stayed, the next condition checked with the
  // same work would get this one's result. The circle flag is cleared too, so it does not outlast
  // the condition.
  work.formulaResults.erase(kConditionName);
  work.formulaCircle = false;
  // Read with the separators it was written with: 0,5 is no 0.
  return !result.empty() && ReFormatDouble(result.c_str(), m_cDecimalSeparator, m_cThousandsSeparator) != 0;
}

// ---- formula sums ----------------------------------------------------------------------------------------

void CReportGenerator::AddFormulaValueToSum(const char16_t* name, double value, int level) {
  const std::u16string key = name ? name : u"";
  m_mapFormulaSums[key].Add(value, level);
  m_mapFormulaSums[std::u16string(kCumulativePrefix) + key].Add(value, level);
}

std::u16string CReportGenerator::GetSumResult(CValueHolder* holder, int level, int decimals, bool commit,
                                              ZoneWork& work) {
  const auto* sum = dynamic_cast<const CSumValueHolder*>(holder);
  if (!sum) return {};
  const std::u16string key = SumCacheKey(*sum);
  if (const auto cached = work.sumResults.find(key); cached != work.sumResults.end()) return cached->second.value;
  // Trial reads must leave the totals as they are, and cumulative sums run on even in the
  // committed pass.
  const bool reset = commit && !sum->GetCumulative();

  double value = CFormulaSum::kNoValue;
  const auto total = m_mapFormulaSums.find(key);
  if (work.formulaSumMode == FormulaSumMode::Stage && work.stagedFormulaValues) {
    // A trial reads the totals as its real pass will: with the values it staged.
    CFormulaSum staged = total != m_mapFormulaSums.end() ? total->second : CFormulaSum();
    // Staged entries carry the bare formula name, so the KUM. prefix is taken off again before
    // comparing.
    const std::u16string_view formulaName = std::u16string_view(key).substr(sum->GetCumulative() ? 4 : 0);
    for (const StagedFormulaValue& entry : *work.stagedFormulaValues)
      if (entry.name == formulaName) staged.Add(entry.value, entry.level);
    value = staged.Read(level, false);
  } else if (total != m_mapFormulaSums.end()) {
    value = total->second.Read(level, reset);
  }
  std::u16string text;
  if (value != CFormulaSum::kNoValue) text = Formatted(value, decimals, m_cDecimalSeparator, m_cThousandsSeparator);
  // Kept because a committed read may just have reset the total: a second request with the same
  // work would otherwise find no value and print nothing.
  work.sumResults[key] = CFormulaHelper{key, CFormulaHelper::kComputed, text};
  return text;
}

// Decides what NoteFormulaValue does during the coming pass. A trial stages its values, the real
// pass after it books them here in one go, and a real pass without a trial adds each value as it
// is noted.
void CReportGenerator::BeginFormulaSums(const CReportZone* zone, ZoneWork& work, bool trial, bool countLines) {
  work.formulaSumMode = FormulaSumMode::None;
  work.stagedFormulaValues = nullptr;
  // Zone fitting only measures.
  if (!zone || m_bCalculatingZone) return;
  // Header, footer and body passes of one zone stage separately, so that none of them books the
  // values of another.
  const auto key = std::make_pair(zone, work.header ? 1 : (work.footer ? 2 : 0));
  if (trial) {
    // Returns before the staged list is touched: a pass that counts lines notes nothing and leaves
    // the values of an earlier trial in place.
    if (countLines) return;
    std::vector<StagedFormulaValue>& staged = m_mapStagedFormulaValues[key];
    // A repeated trial replaces the values of the one before; otherwise they would be booked
    // twice.
    staged.clear();
    work.formulaSumMode = FormulaSumMode::Stage;
    work.stagedFormulaValues = &staged;
    return;
  }
  const auto staged = m_mapStagedFormulaValues.find(key);
  if (staged == m_mapStagedFormulaValues.end()) {
    work.formulaSumMode = FormulaSumMode::Add;
    return;
  }
  // The mode stays None here, so the same formulas noted again while the zone prints are not added
  // a second time.
  for (const StagedFormulaValue& entry : staged->second)
    AddFormulaValueToSum(entry.name.c_str(), entry.value, entry.level);
  // Erased once booked, so the next real pass of this zone does not add these values again.
  m_mapStagedFormulaValues.erase(staged);
}

// In mode None the value is dropped.
void CReportGenerator::NoteFormulaValue(const char16_t* name, double value, int level, ZoneWork& work) {
  if (work.formulaSumMode == FormulaSumMode::Add) {
    AddFormulaValueToSum(name, value, level);
  } else if (work.formulaSumMode == FormulaSumMode::Stage && work.stagedFormulaValues) {
    work.stagedFormulaValues->push_back(StagedFormulaValue{name ? name : u"", value, level});
  }
}

// ---- sum keys ----------------------------------------------------------------------------------------------

bool CReportGenerator::FindSumKey(const char16_t* key) const { return key && m_mapSumKeys.count(key) != 0; }

void CReportGenerator::AddSumKey(const char16_t* key, double value) {
  // A key not registered yet is created, starting from 0; FindSumKey tells whether a key is known.
  if (key) m_mapSumKeys[key] += value;
}

double CReportGenerator::GetSumKeyValue(const char16_t* key) const {
  if (!key) return 0;
  const auto found = m_mapSumKeys.find(key);
  return found == m_mapSumKeys.end() ? 0 : found->second;
}

void CReportGenerator::ResetSumKey(const char16_t* key) {
  if (!key) return;
  // Set to 0 instead of erased, so FindSumKey still knows the key. An unknown key is not created.
  if (const auto found = m_mapSumKeys.find(key); found != m_mapSumKeys.end()) found->second = 0;
}

// Starts afresh and enters every sum key of the document's zones with 0, so FindSumKey recognises
// them before a first value arrives.
void CReportGenerator::FillSumKeys() {
  m_mapSumKeys.clear();
  if (!m_pReportDocument) return;
  for (int i = 0; i < m_pReportDocument->GetReportZoneCount(); ++i) {
    CReportZone* zone = m_pReportDocument->GetReportZoneAt(i);
    if (!zone) continue;
    zone->IdentifyFormulaValueHolderKeys();
    for (int k = 0; k < zone->GetSumValueHolderKeyCount(); ++k)
      if (const char16_t* key = zone->GetSumValueHolderKeyAt(k)) m_mapSumKeys[key] = 0;
  }
}

// Goes through the zones that make up the footer and resets the sum keys of those sums set to
// restart after the page end. Sums without a sum key are left alone, since their totals are reset
// when read.
void CReportGenerator::ResetSumKeysInFooter(const CHeaderData* footer) {
  if (!footer || !m_pReportDocument) return;
  for (int i = 0; i < footer->GetReportZoneDataCount(); ++i) {
    const CReportZoneData* data = footer->GetReportZoneData(i);
    if (!data) continue;
    // In zone ID mode the internal key is the zone's index written as text; otherwise it is the
    // key FindReportZone searches by.
    const CReportZone* zone = m_bZoneIDMode ? m_pReportDocument->GetReportZoneAt(StringToInt(data->GetInternalKey()))
                                            : m_pReportDocument->FindReportZone(data->GetInternalKey());
    if (!zone) continue;
    const auto resetOf = [this](CValueHolder* holder) {
      const auto* sum = dynamic_cast<const CSumValueHolder*>(holder);
      if (sum && *sum->GetSumKey() && sum->GetResetSumAfterPageEnd()) ResetSumKey(sum->GetSumKey());
    };
    for (int k = 0; k < zone->GetValueHolderCount(); ++k) resetOf(zone->GetValueHolderAt(k));
    for (int k = 0; k < zone->GetValueHoldersInTableCellsCount(); ++k) resetOf(zone->GetValueHoldersInTableCellsAt(k));
  }
}
