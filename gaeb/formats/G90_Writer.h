// The GAEB 90 writer: the GAEB 90/2000 model as a file of 80-column records. Reached through
// GAEB_GAEB_Root::WriteFile when the root's option "enableGaeb90" is on. The record columns come
// from the reader's layout table (G90_Records.h); which record types a data phase allows or
// requires is the table GAEB90_RecordTypes below.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "gaeb/formats/G90_Records.h"
#include "gaeb/model/GAEB_String.h"
#include "gaeb/model/GAEB_Visitor.h"

class GAEB_ByteSink;
class GAEB_NumAlphanum;
class GAEB_LVInfo;
class GAEB_ObjectBase;
class GAEB_Progress;
class GAEB_TextComplements;

// ---------------------------------------------------------------- record-type table

// Use of a record type in one data phase.
inline constexpr unsigned char GAEB90_OPTIONAL = 1;
inline constexpr unsigned char GAEB90_REQUIRED = 2;
inline constexpr unsigned char GAEB90_NOT_ALLOWED = 3;

struct GAEB90_RecordType {
  std::string_view code;
  std::string_view description;
  std::array<unsigned char, 6> phases;  // data phases 81 to 86
};

// Rows of the table, in table order; the handlers name the rows they consult.
enum GAEB90_Row : int {
  GAEB90_ROW_T0, GAEB90_ROW_T1, GAEB90_ROW_T9, GAEB90_ROW_00, GAEB90_ROW_01, GAEB90_ROW_02,
  GAEB90_ROW_03, GAEB90_ROW_04, GAEB90_ROW_06, GAEB90_ROW_07, GAEB90_ROW_08, GAEB90_ROW_10,
  GAEB90_ROW_11, GAEB90_ROW_12, GAEB90_ROW_20, GAEB90_ROW_21, GAEB90_ROW_22, GAEB90_ROW_23,
  GAEB90_ROW_24, GAEB90_ROW_25, GAEB90_ROW_26, GAEB90_ROW_26_BIDDER, GAEB90_ROW_27, GAEB90_ROW_28,
  GAEB90_ROW_29, GAEB90_ROW_30, GAEB90_ROW_31, GAEB90_ROW_32, GAEB90_ROW_33, GAEB90_ROW_34,
  GAEB90_ROW_35, GAEB90_ROW_41, GAEB90_ROW_42, GAEB90_ROW_45, GAEB90_ROW_46, GAEB90_ROW_47,
  GAEB90_ROW_99, GAEB90_ROW_COUNT
};

namespace g90_types {
// The designation of a record type as the layout table has it.
constexpr std::string_view Designation(std::string_view code) {
  for (const G90_RecordLayout& record : G90_RECORDS)
    if (record.type == code) return record.designation;
  return {};
}
constexpr unsigned char O = GAEB90_OPTIONAL, R = GAEB90_REQUIRED, N = GAEB90_NOT_ALLOWED;
}  // namespace g90_types

inline constexpr GAEB90_RecordType GAEB90_RecordTypes[GAEB90_ROW_COUNT] = {
#define G90_TYPE(code, a, b, c, d, e, f) {code, g90_types::Designation(code), {a, b, c, d, e, f}}
    G90_TYPE("T0", 1, 1, 1, 1, 1, 1), G90_TYPE("T1", 1, 1, 1, 1, 1, 1), G90_TYPE("T9", 1, 1, 1, 1, 1, 1),
    G90_TYPE("00", 2, 2, 2, 2, 2, 2), G90_TYPE("01", 2, 2, 2, 2, 2, 2), G90_TYPE("02", 2, 2, 2, 2, 2, 2),
    G90_TYPE("03", 1, 1, 2, 2, 2, 2), G90_TYPE("04", 3, 3, 3, 2, 2, 2), G90_TYPE("06", 3, 3, 1, 1, 1, 1),
    G90_TYPE("07", 1, 1, 1, 3, 1, 1), G90_TYPE("08", 1, 2, 2, 2, 2, 2), G90_TYPE("10", 1, 3, 1, 1, 1, 1),
    G90_TYPE("11", 1, 1, 1, 3, 1, 1), G90_TYPE("12", 1, 1, 1, 3, 1, 1), G90_TYPE("20", 1, 3, 1, 3, 1, 1),
    G90_TYPE("21", 2, 2, 2, 2, 2, 2), G90_TYPE("22", 3, 2, 3, 3, 3, 3), G90_TYPE("23", 3, 3, 1, 2, 2, 2),
    G90_TYPE("24", 1, 1, 1, 1, 1, 1), G90_TYPE("25", 2, 2, 2, 3, 2, 2), G90_TYPE("26", 2, 2, 2, 3, 2, 2),
    {"26", "Bietertextergänzung Langtext", {3, 3, 2, 2, 2, 3}},
    G90_TYPE("27", 1, 1, 1, 3, 1, 1), G90_TYPE("28", 1, 1, 1, 3, 1, 1), G90_TYPE("29", 1, 1, 1, 1, 1, 1),
    G90_TYPE("30", 3, 3, 3, 1, 1, 1), G90_TYPE("31", 1, 1, 1, 3, 1, 1), G90_TYPE("32", 3, 3, 1, 1, 1, 1),
    G90_TYPE("33", 1, 3, 1, 1, 1, 1), G90_TYPE("34", 1, 3, 1, 1, 1, 1), G90_TYPE("35", 1, 3, 1, 1, 1, 1),
    G90_TYPE("41", 1, 1, 1, 1, 1, 1), G90_TYPE("42", 1, 1, 1, 1, 1, 1), G90_TYPE("45", 3, 3, 1, 1, 1, 1),
    G90_TYPE("46", 3, 3, 1, 1, 1, 1), G90_TYPE("47", 3, 3, 1, 1, 1, 1), G90_TYPE("99", 2, 2, 2, 2, 2, 2),
#undef G90_TYPE
};

// The phase's column in the table, -1 for a phase outside 81 to 86.
inline int GAEB90_PhaseIndex(int phase) { return phase >= 81 && phase <= 86 ? phase - 81 : -1; }

// True when the row's value for the phase is 3 (2); false for a phase outside 81 to 86. Inline:
// the writer asks for every item.
inline bool GAEB90_RecordIs(int phase, int row, unsigned char value) {
  const int i = GAEB90_PhaseIndex(phase);
  if (i < 0 || row < 0 || row >= GAEB90_ROW_COUNT) return false;
  return GAEB90_RecordTypes[row].phases[static_cast<std::size_t>(i)] == value;
}
inline bool GAEB90_IsRecordNotAllowed(int phase, int row) { return GAEB90_RecordIs(phase, row, GAEB90_NOT_ALLOWED); }
inline bool GAEB90_IsRecordRequired(int phase, int row) { return GAEB90_RecordIs(phase, row, GAEB90_REQUIRED); }

// ---------------------------------------------------------------- the writer

// Writes the model as a GAEB 90 file. True when the file was written completely; the old file
// is replaced only then. Problems become messages (code 11, object path "gaeb90") on the root.
bool WriteGaeb90(GAEB_GAEB& root, const char16_t* path, GAEB_Progress* progress);

// Items a caller makes while the writer walks a model that does not hold them yet: a bid written
// as it is converted, so that its items need not be held all at once.
class GAEB90_ItemSource {
 public:
  virtual ~GAEB90_ItemSource() = default;
  // At the end of a range, before its closing records: the items that belong there are made
  // now, each walked by `writer` (and may be dropped after). False stops the write.
  virtual bool AtRangeEnd(GAEB_LVBereich& range, GAEB_Visitor& writer) = 0;
  // Once the walk is done, before the closing record: false stops the write.
  virtual bool AfterWalk() = 0;
};
// WriteGaeb90 with the items of `items`. A write it stops leaves the old file and reports
// nothing: `stopped` is set, and the caller writes the file another way.
bool WriteGaeb90(GAEB_GAEB& root, const char16_t* path, GAEB_Progress* progress, GAEB90_ItemSource* items,
                 bool& stopped);

// One write: a visitor whose enter and leave operations emit the records of their element, plus
// the records that belong to no element (contract texts, header, closing record).
class GAEB90Export : public GAEB_Visitor {
 public:
  static constexpr int kRecordBuffer = 200;
  static constexpr int kLongTextWidth = 55, kShortTextWidth = 70, kContractWidth = 72;

  explicit GAEB90Export(GAEB_GAEB& root);
  ~GAEB90Export() override;
  GAEB90Export(const GAEB90Export&) = delete;
  GAEB90Export& operator=(const GAEB90Export&) = delete;

  // The steps of WriteGaeb90 after construction.
  void SetProgress(GAEB_Progress* progress);
  void SetShortExport(const GAEB_String& text);
  bool SetDataPhase();  // false (and reported) without Vergabe
  void SetCalculateGB(bool on) { m_calculateGB = on; }
  void SetItemSource(GAEB90_ItemSource* items) { m_items = items; }
  // Whether the item source stopped the last write.
  bool Stopped() const { return m_stopped; }

  bool WriteFile(const char16_t* path);

  // Record building; columns 1-based and inclusive, nothing happens outside 1..100.
  void PutText(int a, int b, std::string_view text);
  void PutZeroFilled(int a, int b, std::string_view text);
  void PutNumber(int a, int b, double value);
  void PutThirdDecimal(int a, int b, double value);
  void PutRight(int a, int b, std::string_view text);
  void ClearRecord();
  int EmitRecord();
  // The current record as built (columns 1-80), for tests.
  std::string_view Record() const { return std::string_view(m_record.data(), G90_RECORD_LENGTH); }

  static std::string FormatDate(std::string_view text);
  const char* FormatTwoDigits(int n);
  std::string GetKeyText(GAEB_ObjectBase* object, const char16_t* name);
  std::string CutOz(const std::string& oz) const;
  int ComputeShortLevel();
  double ZeitInHours(GAEB_Position& position);

  int WriteHeader();
  std::string DeriveOzMask(GAEB_LVInfo* info, std::string& losMarker);
  int WriteClosingRecord();
  void WriteTextRecords(char kind, GAEB_TextComplements& complements);
  void WriteComplementRecords(const std::string& number, const std::string& text);
  void WriteTRecords(const char* code, bool withT0, const std::string& text);
  void WriteT1(const std::string& text) { WriteTRecords("T1", true, text); }
  void WriteT2(const std::string& text) { WriteTRecords("T2", false, text); }
  void WriteT9();
  void WriteStlbRecords(GAEB_STLBBau* first);
  bool IsLosLevel(GAEB_LVBereich& group);
  static bool IsAlternativeGroup(GAEB_LVBereich& group);

  int ReportError(int index, const std::u16string& a1 = {}, const std::u16string& a2 = {},
                  const std::u16string& a3 = {}, const std::u16string& a4 = {});
  int ReportWarning(int index, const std::u16string& a1 = {}, const std::u16string& a2 = {},
                    const std::u16string& a3 = {}, const std::u16string& a4 = {});

  int EnterAusfBeschr(GAEB_AusfBeschr* object) override;
  int EnterAusfOrt(GAEB_AusfOrt* object) override;
  int EnterHinweis(GAEB_Hinweis* object) override;
  int EnterLVBereich(GAEB_LVBereich* object) override;
  int EnterPosition(GAEB_Position* object) override;
  int EnterUnterBeschr(GAEB_UnterBeschr* object) override;
  int EnterZuschlPosition(GAEB_ZuschlPosition* object) override;
  int LeaveAusfBeschr(GAEB_AusfBeschr*) override { return CountLeave(); }
  int LeaveBeschreibung(GAEB_Beschreibung*) override { return CountLeave(); }
  int LeaveHinweis(GAEB_Hinweis*) override { return CountLeave(); }
  int LeaveLVBereich(GAEB_LVBereich* object) override;
  int LeaveLosGr(GAEB_LosGr* object) override;
  int LeavePosition(GAEB_Position*) override { return CountLeave(); }
  int LeaveSTLBBau(GAEB_STLBBau*) override { return CountLeave(); }
  int LeaveUnterBeschr(GAEB_UnterBeschr*) override { return CountLeave(); }
  int LeaveZuschlPosition(GAEB_ZuschlPosition*) override { return CountLeave(); }

  int ItemCount() const { return m_itemCount; }
  int ShortLevel() const { return m_shortLevel; }

 private:
  int CountLeave() {
    ++m_progressCount;
    return 1;
  }
  // Starts a record of the type on a blank buffer; the field helpers take their columns from
  // the layout of that type.
  void Begin(const char* type);
  const G90_FieldLayout& Layout(G90_Field field) const;
  bool HasField(G90_Field field) const;
  void Put(G90_Field field, std::string_view text);
  void PutZeroFilled(G90_Field field, std::string_view text);
  // The absolute value with the field's implied decimals; the sign goes into its own column.
  void PutValue(G90_Field field, double value);
  // A factor field: the discount factor of a percentage.
  void PutFactor(G90_Field field, double percentage);
  // A sign column: "-" when `negative`.
  void PutSign(G90_Field field, bool negative);
  // A field that has no sign column: the absolute value, and a warning when the value is
  // negative, since a "-" among the zero-filled digits would read back as 0.
  void PutUnsigned(G90_Field field, double value, const char* fieldName);
  void PutOzRecord77(const char* keyword, const std::string& oz);
  void PutDescriptionFlags(GAEB_Beschreibung& description);
  void WriteDescriptionTexts(GAEB_Beschreibung* description, bool bidderOnly);
  void WriteStructureTexts(GAEB_Beschreibung& description);
  // The lines of a text (line feeds, full lines, word break); `emit` takes each line.
  template <class Emit>
  void BreakLines(const std::string& text, int width, bool skipBreakAfterFull, Emit emit);
  void WriteCatalogueAssignment(GAEB_KatZuord& assignment);
  // Records 27 of the catalogue assignments from `first` on, and record 28 (with its record 77)
  // of an element that refers to another; `described` marks a reference by description ("W").
  void WriteAssignmentRecords(GAEB_ObjectBase* first);
  // (An item or a surcharge item; its reference fields are read without making them.)
  template <class Item>
  void WriteReferenceRecord(Item& item, bool described, int shortExportMessage);
  enum class ShortExport { Write, Skip, Chosen };
  ShortExport ShortExportFilter(GAEB_LVBereich& group);
  void WriteContractTexts(GAEB_ZusText* first);
  void WriteTotals(GAEB_ObjectBase& owner, bool sumAlways);
  bool Allowed(int row) const { return !GAEB90_IsRecordNotAllowed(m_dataPhase, row); }
  bool Required(int row) const { return GAEB90_IsRecordRequired(m_dataPhase, row); }
  double TotalPrice(GAEB_Position& position, bool& has);
  // The item's kind from its numbering fields (an item or a surcharge item), read without making them.
  template <class Item>
  void ItemKind(Item& item);
  int Report(int severity, int index, const std::u16string& a1, const std::u16string& a2,
             const std::u16string& a3, const std::u16string& a4);

  GAEB_Progress* m_progress = nullptr;
  GAEB90_ItemSource* m_items = nullptr;
  bool m_stopped = false;
  int m_total = 1;
  int m_progressCount = 1;
  bool m_skip = false;
  bool m_calculateGB = true;
  bool m_useZA77 = false;
  bool m_maskRecords = false;
  bool m_useZA75 = false;
  GAEB_GAEB& m_root;
  // Hands the gathered records to the sink.
  void FlushRecords();
  GAEB_ByteSink* m_sink = nullptr;
  bool m_writeError = false;
  // Records are gathered and given to the sink in large pieces: one piece per record cost a
  // stream call each and a system call per few kilobytes.
  static constexpr std::size_t kOutputBuffer = 32 * 1024;
  std::array<char, kOutputBuffer> m_output;
  std::size_t m_outputUsed = 0;
  bool m_oemConversion = true;
  bool m_euroInRecord = false;
  int m_recordNumber = 1;
  std::array<char, kRecordBuffer + 1> m_record{};
  const G90_RecordLayout* m_layout = nullptr;
  bool m_mustWriteZA12 = false;
  int m_itemCount = 0;
  bool m_los = false;
  int m_losLength = 0;
  int m_cutLength = 0;
  bool m_useT2 = false;
  int m_shortLevel = 1;
  GAEB_String m_shortText;
  bool m_wordBreak = false;
  char m_twoDigits[16] = {};
  int m_dataPhase = 0;
  std::array<bool, 6> m_phase{};
  bool m_longTexts = true;
};
