// The GAEB 90 writer's frame: entry, file, record buffer, value formats, text lines and
// contract texts. Header, groups and closing record are in G90_WriterStructure.cpp, items and
// descriptions in G90_WriterItems.cpp.
#include "gaeb/formats/G90_Writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/G90_WriterSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/model/GAEB_Support.h"
#include "platform/codepage.h"
#include "platform/files.h"

using g90_writer::Narrow;
using g90_writer::QuotedBody;

// ---------------------------------------------------------------- entry

bool WriteGaeb90(GAEB_GAEB& root, const char16_t* path, GAEB_Progress* progress) {
  // This overload drops the flag, so its caller gets false for a stopped export as well as for a
  // failed one.
  bool stopped = false;
  return WriteGaeb90(root, path, progress, nullptr, stopped);
}

// Sets up one writer and runs it once; the setters come first because WriteFile starts writing at
// once. False means that no new file was completed, and `stopped` separates an export ended early
// from an error.
bool WriteGaeb90(GAEB_GAEB& root, const char16_t* path, GAEB_Progress* progress, GAEB90_ItemSource* items,
                 bool& stopped) {
  stopped = false;
  GAEB90Export writer(root);
  writer.SetProgress(progress);
  const GAEB_String& shortText = root.GetOptions().shortGaeb90;
  if (shortText.GetLength() > 0) writer.SetShortExport(shortText);
  // Tested before a file is opened, so without a Vergabe the target stays as it is.
  if (!writer.SetDataPhase()) return false;
  root.EncodeStlbBau(nullptr);
  writer.SetCalculateGB(root.GetOptions().gaeb90Totals);
  writer.SetItemSource(items);
  const bool written = writer.WriteFile(path);
  stopped = writer.Stopped();
  if (!written) return false;
  if (progress) progress->SetPos(100);
  return true;
}

GAEB90Export::GAEB90Export(GAEB_GAEB& root) : m_root(root) {
  ClearRecord();
  const GAEB_Options& options = root.GetOptions();
  m_mustWriteZA12 = options.gaeb90Record12;
  m_useZA77 = options.gaeb90Record77;
  m_useZA75 = options.gaeb90Record75;
  m_wordBreak = options.gaeb90SoftBreaks;
  m_useT2 = options.gaeb90T2;
}

GAEB90Export::~GAEB90Export() = default;

void GAEB90Export::SetProgress(GAEB_Progress* progress) {
  m_progressCount = 1;
  // Counting walks the whole tree; it is only the divisor of the positions, and a progress that
  // shows none is given none.
  m_progress = progress && progress->ShowsPositions() ? progress : nullptr;
  if (!m_progress) return;
  // At least 1, because EmitRecord divides by it.
  m_total = std::max(m_root.CountObjects(), 1);
  m_progress->SetRange(0, 100);
}

void GAEB90Export::SetShortExport(const GAEB_String& text) {
  m_shortText = text;
  m_shortLevel = ComputeShortLevel();
}

// False comes back only when there is no Vergabe. An unsupported phase is reported as an error,
// but the export goes on with its number in m_dataPhase and no entry of m_phase set.
bool GAEB90Export::SetDataPhase() {
  GAEB_Vergabe* vergabe = m_root.Vergabe;
  if (!vergabe) {
    ReportError(GAEB_MSG_G90_AWARD_MISSING);
    ReportError(GAEB_MSG_G90_PROCESSING_ABORTED);
    return false;
  }
  m_dataPhase = vergabe->DP().GetInt();
  m_phase.fill(false);
  const int i = GAEB90_PhaseIndex(m_dataPhase);
  if (i >= 0) {
    m_phase[static_cast<std::size_t>(i)] = true;
  } else {
    const std::string text = std::to_string(m_dataPhase);
    ReportError(GAEB_MSG_G90_PHASE_NOT_SUPPORTED, std::u16string(text.begin(), text.end()));
  }
  return true;
}

// The callback writes the parts in file order, with the contract texts of the Vergabe before the
// header and those of the root after the closing record. Its return value tells
// GAEB_WriteWholeFile whether the output is complete.
bool GAEB90Export::WriteFile(const char16_t* path) {
  const GAEB_FileWrite outcome = GAEB_WriteWholeFile(path, [&](GAEB_ByteSink& sink) {
    m_sink = &sink;
    m_writeError = false;
    m_outputUsed = 0;

    // Conversion is the default. When Zeichensatz says "OEM", in upper or lower case, EmitRecord
    // leaves the bytes as they are and sets no '_' for the euro sign either.
    m_oemConversion = true;
    if (GAEB_GAEBInfo* info = m_root.GAEBInfo)
      if (GAEB_StrEqualNoCase(info->Zeichensatz().GetWideValue(), "OEM")) m_oemConversion = false;

    WriteContractTexts(m_root.Vergabe ? m_root.Vergabe->ZusText : nullptr);
    WriteHeader();
    m_stopped = false;
    m_root.Accept(this);
    if (m_items && !m_stopped && !m_items->AfterWalk()) m_stopped = true;
    // A stop, whether from the walk or from AfterWalk, skips the closing record; the false result
    // keeps the partial output from replacing the target.
    if (m_stopped) return false;
    WriteClosingRecord();
    WriteContractTexts(m_root.ZusText);
    // The last records are still in m_output. They have to reach the sink before m_writeError is
    // read, or a failure on them would go unnoticed.
    FlushRecords();
    m_sink = nullptr;
    return !m_writeError;
  });
  if (outcome == GAEB_FileWrite::NotOpened) {
    ReportError(GAEB_MSG_G90_CANNOT_OPEN_FILE, path);
    return false;
  }
  // The target is replaced only by a complete file; a failed write leaves the old one.
  if (outcome == GAEB_FileWrite::Failed && m_stopped) return false;
  if (outcome == GAEB_FileWrite::Failed) {
    ReportError(GAEB_MSG_FILE_NOT_WRITTEN_COMPLETELY, path);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- messages

int GAEB90Export::Report(int severity, int index, const std::u16string& a1, const std::u16string& a2,
                         const std::u16string& a3, const std::u16string& a4) {
  GAEB_ReportMessage(&m_root, nullptr, severity, G90_MESSAGE_CODE, -1, -1, GAEB_String(u"gaeb90"), index,
                     GAEB_String(a1.c_str()), GAEB_String(a2.c_str()), GAEB_String(a3.c_str()),
                     GAEB_String(a4.c_str()));
  return 1;
}

int GAEB90Export::ReportError(int index, const std::u16string& a1, const std::u16string& a2,
                              const std::u16string& a3, const std::u16string& a4) {
  return Report(GAEB_SEVERITY_ERROR, index, a1, a2, a3, a4);
}

int GAEB90Export::ReportWarning(int index, const std::u16string& a1, const std::u16string& a2,
                                const std::u16string& a3, const std::u16string& a4) {
  return Report(GAEB_SEVERITY_WARNING, index, a1, a2, a3, a4);
}

// ---------------------------------------------------------------- record buffer

void GAEB90Export::PutText(int a, int b, std::string_view text) {
  // An empty range is ignored without a message. A field that the current record lacks has the
  // range 0 to -1 from Layout and so ends here. EmitRecord copies the first 80 columns, so text
  // put behind them is not written.
  if (b < a || a < 1 || b > 100) return;
  // Longer text is cut on the right. Shorter text leaves the rest of the field as it was, so a
  // second, shorter Put still shows the end of the first.
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(b - a + 1));
  std::memcpy(m_record.data() + a - 1, text.data(), n);
}

// Turns the leading blanks of the text into zeros and stops at the first other character: "  7"
// becomes "007". It does not pad, so "7" in three columns stays at the left.
void GAEB90Export::PutZeroFilled(int a, int b, std::string_view text) {
  std::string filled(text);
  for (char& ch : filled) {
    if (ch != ' ') break;
    ch = '0';
  }
  PutText(a, b, filled);
}

// Writes the integer part, right-aligned and zero-filled. A number too wide loses its front
// digits: 12345 in three columns gives 345. Infinity and NaN are written as zeros.
void GAEB90Export::PutNumber(int a, int b, double value) {
  if (b < a || a < 1 || b > 100) return;
  if (!std::isfinite(value)) value = 0.0;
  const std::size_t width = static_cast<std::size_t>(b - a + 1);
  // A value whose six rounded decimals cannot carry into the units has the integer part of its
  // "%f" text: its last `width` digits, zero-filled, without a text made. Negative values,
  // minus zero and values beyond exact integers take the general way.
  if (!std::signbit(value) && value < 0x1p53) {
    const double whole = std::trunc(value);
    // From 0.999999 up, rounding to six decimals may carry. 0.29 * 100 is 28.999999999999996 as a
    // double; the general way below makes 29.000000 of it and writes 29, where plain truncation
    // would write 28.
    if (value - whole < 0.999999) {
      char digits[20];
      char* at = digits + sizeof digits;
      uint64_t n = static_cast<uint64_t>(whole);
      // The test stands at the end so that 0 still yields one digit.
      do {
        *--at = static_cast<char>('0' + n % 10);
        n /= 10;
      } while (n);
      const std::size_t count = static_cast<std::size_t>(digits + sizeof digits - at);
      const std::size_t kept = std::min(count, width);
      char* out = m_record.data() + a - 1;
      std::memset(out, '0', width - kept);
      std::memcpy(out + (width - kept), digits + sizeof digits - kept, kept);
      return;
    }
  }
  // "%f" without the C locale: six decimals, cut at the point.
  char text[400];
  // The largest double has 309 digits before the point, so it fits into the 400 characters
  // together with its decimals.
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  std::string digits(text, result.ec == std::errc() ? result.ptr : text);
  digits = digits.substr(0, digits.find('.'));
  if (digits.size() > width) digits = digits.substr(digits.size() - width);
  PutZeroFilled(a, b, std::string(width - digits.size(), ' ') + digits);
}

// Supplies the digit behind a price of two decimals. 12.345 gives "5"; 12.34 becomes 12.340, ends
// in 0 and leaves the column untouched.
void GAEB90Export::PutThirdDecimal(int a, int b, double value) {
  if (!std::isfinite(value)) return;
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, RoundValue(value, 3), std::chars_format::fixed, 3);
  if (result.ec != std::errc()) return;
  const std::string_view s(text, static_cast<std::size_t>(result.ptr - text));
  if (s.size() > 3 && (s[s.size() - 4] == '.' || s[s.size() - 4] == ',') && s.back() != '0')
    PutText(a, b, s.substr(s.size() - 1));
}

// "7" in columns 3 to 5 goes to column 5. Text wider than the field starts at the first column and
// loses its right end, unlike in PutNumber, which keeps the last digits.
void GAEB90Export::PutRight(int a, int b, std::string_view text) {
  const int start = std::max(a, b - static_cast<int>(text.size()) + 1);
  PutText(start, b, text);
}

// The last byte of the buffer stays zero as a terminator. The layout is dropped too, so after
// EmitRecord a Put by field has no effect until the next Begin.
void GAEB90Export::ClearRecord() {
  std::fill(m_record.begin(), m_record.end() - 1, ' ');
  m_record.back() = 0;
  m_layout = nullptr;
  m_euroInRecord = false;
}

// The order is fixed: running number, control characters, code page, line end, buffer, blank
// record for the next Begin. The result is 1 even after an error, which is kept in m_writeError.
int GAEB90Export::EmitRecord() {
  // "%06d" of the counter, straight into its columns.
  if (const int n = m_recordNumber % 1000000; n >= 0) {
    char* digits = m_record.data() + G90_NUMBER_FIRST - 1;
    int rest = n;
    // Filled from the right, so 124 gives 000124 in columns 75-80. After 999999 the numbers start
    // again at 000000.
    for (int i = G90_NUMBER_LAST - G90_NUMBER_FIRST; i >= 0; --i, rest /= 10) digits[i] = static_cast<char>('0' + rest % 10);
  } else {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", n);
    PutText(G90_NUMBER_FIRST, G90_NUMBER_LAST, number);
  }
  ++m_recordNumber;
  char line[G90_RECORD_LENGTH + 3];
  std::memcpy(line, m_record.data(), G90_RECORD_LENGTH);
  // GAEB_AnsiToOem is given no length, so it needs this terminator. A NUL inside the record would
  // end the text early, which is one reason to blank it below first.
  line[G90_RECORD_LENGTH] = 0;
  // CR, LF and NUL become blanks. Eight bytes at a time: a word without a byte below 0x20
  // (which those three are) and without one from 0x80 up (which alone the OEM code page
  // changes) is left as it is. A byte below 0x20 borrows in its subtraction and sets its top bit.
  static_assert(G90_RECORD_LENGTH % 8 == 0);
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  bool above = false;
  for (int at = 0; at < G90_RECORD_LENGTH; at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, line + at, sizeof word);
    // A LF, 0x0A, minus 0x20 gives 0xEA with its top bit set. A borrow reaches only later bytes of
    // a word that is flagged already. A tab is flagged too, but the loop leaves it unchanged.
    if (!((word | (word - kOnes * 0x20)) & kHighs)) continue;
    for (int i = at; i < at + 8; ++i) {
      const char ch = line[i];
      if (ch == '\r' || ch == '\n' || ch == 0) line[i] = ' ';
      above |= static_cast<unsigned char>(ch) >= 0x80;
    }
  }
  // Has to follow the loop, which sets `above`, and precede the CR and LF. The '_' goes in after
  // the conversion and overwrites the converted first character of the currency code.
  if (m_oemConversion) {
    if (above) GAEB_AnsiToOem(line);
    // The OEM code page has no euro sign; the reader takes a '_' in the currency code for it.
    if (m_euroInRecord) line[G90_FindField("08", G90_Field::Wae)->first - 1] = '_';
  }
  line[G90_RECORD_LENGTH] = '\r';
  line[G90_RECORD_LENGTH + 1] = '\n';
  if (!m_sink) {
    m_writeError = true;
  } else {
    // Flushing before the copy keeps a record from being split between two blocks; m_output must
    // hold at least 82 bytes.
    if (m_outputUsed + G90_RECORD_LENGTH + 2 > m_output.size()) FlushRecords();
    std::memcpy(m_output.data() + m_outputUsed, line, G90_RECORD_LENGTH + 2);
    m_outputUsed += G90_RECORD_LENGTH + 2;
  }
  ClearRecord();
  if (m_progress) m_progress->SetPos(std::min(m_progressCount * 100 / m_total, 100));
  return 1;
}

// The buffer counts as empty afterwards even if the write failed. m_writeError stays set, so later
// blocks that succeed cannot hide the gap.
void GAEB90Export::FlushRecords() {
  if (m_outputUsed && (!m_sink || !m_sink->Write(m_output.data(), m_outputUsed))) m_writeError = true;
  m_outputUsed = 0;
}

void GAEB90Export::Begin(const char* type) {
  ClearRecord();
  m_layout = G90_RecordOfType(type);
  PutText(G90_TYPE_FIRST, G90_TYPE_LAST, type);
}

// Lets code shared by several records ask first, for example for SumSign, which record 32 has and
// record 33 lacks. It is also false while no record is begun.
bool GAEB90Export::HasField(G90_Field field) const {
  if (!m_layout) return false;
  for (const G90_FieldLayout& layout : m_layout->fields)
    if (layout.field == field) return true;
  return false;
}

const G90_FieldLayout& GAEB90Export::Layout(G90_Field field) const {
  static constexpr G90_FieldLayout kNowhere{G90_Field::Line, 0, -1, G90_FieldKind::Text};
  if (m_layout)
    for (const G90_FieldLayout& layout : m_layout->fields)
      if (layout.field == field) return layout;
  return kNowhere;  // a programming error: PutText ignores the empty range
}

void GAEB90Export::Put(G90_Field field, std::string_view text) {
  const G90_FieldLayout& l = Layout(field);
  PutText(l.first, l.last, text);
}

void GAEB90Export::PutZeroFilled(G90_Field field, std::string_view text) {
  const G90_FieldLayout& l = Layout(field);
  PutZeroFilled(l.first, l.last, text);
}

// The sign is dropped, so a field with a sign column needs PutSign as well: -3.2 with 2 decimals
// in ten columns gives 0000000320.
void GAEB90Export::PutValue(G90_Field field, double value) {
  // The powers of ten up to 1e22 are exact doubles, as pow answers them.
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const G90_FieldLayout& l = Layout(field);
  const double scale = l.decimals >= 0 && l.decimals < static_cast<int>(std::size(kScale))
                           ? kScale[l.decimals]
                           : std::pow(10.0, l.decimals);
  PutNumber(l.first, l.last, std::fabs(value) * scale);
}

// A negative percentage gives a factor above one million: -10 becomes 1100000, which still fits
// seven columns.
void GAEB90Export::PutFactor(G90_Field field, double percentage) {
  const G90_FieldLayout& l = Layout(field);
  PutNumber(l.first, l.last, (1.0 - percentage * 0.01) * 1000000.0);
}

void GAEB90Export::PutSign(G90_Field field, bool negative) { Put(field, negative ? "-" : " "); }

void GAEB90Export::PutUnsigned(G90_Field field, double value, const char* fieldName) {
  PutValue(field, value);
  if (value >= 0) return;
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 2).ptr;
  *end = 0;
  std::string message = "GAEB90: Das Feld ";
  message += fieldName;
  message += " in Satz ";
  message += m_layout ? std::string(m_layout->type) : std::string();
  message += " hat kein Vorzeichen. Der Wert ";
  message += text;
  message += " wird ohne Minuszeichen geschrieben.";
  // Widening byte by byte is right for ASCII alone, so fieldName has to be ASCII.
  ReportWarning(GAEB_MESSAGE_LITERAL, std::u16string(message.begin(), message.end()));
}

// ---------------------------------------------------------------- value texts

std::string GAEB90Export::FormatDate(std::string_view text) {
  int parts[3] = {0, 0, 0};
  if (GAEB_ScanDateNumbers(std::u16string(text.begin(), text.end()), parts).read < 3) return {};
  int year = parts[2];
  // 2024 becomes 24 and 1998 becomes 98; a year below 100 stays as it is.
  if (year >= 100) year -= year >= 2000 ? 2000 : 1900;
  char out[64];
  std::snprintf(out, sizeof out, "%02d.%02d.%02d", parts[0], parts[1], year);
  return std::string(out).substr(0, 8);
}

// The result points into the writer and the next call overwrites it, so it has to be used or
// copied before then.
const char* GAEB90Export::FormatTwoDigits(int n) {
  std::snprintf(m_twoDigits, sizeof m_twoDigits, "%02d", n);
  return m_twoDigits;
}

std::string GAEB90Export::GetKeyText(GAEB_ObjectBase* object, const char16_t* name) {
  GAEB_ObjectBase* element = object ? object->GetUnknownElement(name, 0) : nullptr;
  if (!element) return {};
  return Narrow(element->GetText());
}

// Takes characters off the front; m_los has priority over the short level. A cut of 2 makes "0203"
// of "010203", and an OZ no longer than the cut becomes empty.
std::string GAEB90Export::CutOz(const std::string& oz) const {
  std::size_t cut = 0;
  if (m_los) cut = static_cast<std::size_t>(std::max(m_losLength, 0));
  else if (m_shortLevel > 1) cut = static_cast<std::size_t>(std::max(m_cutLength, 0));
  return cut >= oz.size() ? std::string() : oz.substr(cut);
}

// ---------------------------------------------------------------- text lines

// Characters are read into a line of `width`; CR is ignored, LF ends the line, a full line and
// the end of the text write it. After a full line one CR and one LF right behind it are skipped
// (unless `skipBreakAfterFull` is off), so a break at the width gives no empty record. With word
// break a full line that ends inside a word goes back to its last blank or hyphen.
template <class Emit>
void GAEB90Export::BreakLines(const std::string& text, int width, bool skipBreakAfterFull, Emit emit) {
  const std::size_t n = text.size();
  const auto at = [&](std::size_t i) { return i < n ? text[i] : '\0'; };
  std::string line;
  for (std::size_t i = 0; i < n; ++i) {
    const char ch = text[i];
    if (ch == '\r') continue;
    // Two LF in a row emit an empty line, which becomes a blank record.
    if (ch == '\n') {
      emit(line);
      line.clear();
      continue;
    }
    line += ch;
    if (static_cast<int>(line.size()) < width && i + 1 < n) continue;
    if (m_wordBreak && i + 1 < n) {
      const char next = at(i + 1);
      if (next == ' ') {
        ++i;  // a blank at the break is dropped
      } else if (next != '-') {
        std::size_t pos = line.size();
        while (pos > 0 && line[pos - 1] != ' ' && line[pos - 1] != '-') --pos;
        // A blank or hyphen at position 1 or later stays the line's last character; the rest is
        // read again for the next line. Without one the line is cut hard.
        if (pos >= 2) {
          // With width 5, "ab cdef" fills up as "ab cd". The blank gives pos 3, so i moves back by
          // 2, "ab " is emitted and the next line starts at "c".
          i -= line.size() - pos;
          line.resize(pos);
        }
      }
    }
    emit(line);
    line.clear();
    if (skipBreakAfterFull) {
      if (at(i + 1) == '\r') ++i;
      if (at(i + 1) == '\n') ++i;
    }
  }
  // The last ordinary character emits its line itself, so a rest is found here only when the text
  // ends in CR, as in "ab" followed by CR.
  if (!line.empty()) emit(line);
}

void GAEB90Export::WriteTRecords(const char* code, bool withT0, const std::string& text) {
  if (withT0) {
    Begin("T0");
    EmitRecord();
  }
  BreakLines(text, kContractWidth, true, [&](const std::string& line) {
    Begin(code);
    Put(G90_Field::Line, line);
    EmitRecord();
  });
}

void GAEB90Export::WriteT9() {
  Begin("T9");
  EmitRecord();
}

// An empty list writes nothing, not even a T9; otherwise a single T9 follows the last text.
void GAEB90Export::WriteContractTexts(GAEB_ZusText* first) {
  if (!first) return;
  for (GAEB_ObjectBase* o = first; o; o = o->GetNextSameType()) {
    auto* text = dynamic_cast<GAEB_ZusText*>(o);
    if (!text) continue;
    // Without RTF, m_Text is the text for T1. With RTF, its plain text goes to T1, and m_Text goes
    // to T2 if that option is on.
    if (text->m_TextRTF.IsEmpty()) {
      WriteT1(Narrow(text->m_Text));
    } else {
      WriteT1(Narrow(text->TextRTF().GetPlainText()));
      if (m_useT2 && !text->m_Text.IsEmpty()) WriteT2(Narrow(text->m_Text));
    }
  }
  WriteT9();
}

// 'K' selects record 25, another kind record 26. In phase 84 just the bidder's complements are
// written. The complements are cleared at the end, so the caller cannot use them again.
void GAEB90Export::WriteTextRecords(char kind, GAEB_TextComplements& complements) {
  const bool shortText = kind == 'K';
  const int width = shortText ? kShortTextWidth : kLongTextWidth;
  const bool phase84 = m_dataPhase == 84;
  bool complementLast = false;
  const int count = complements.GetCount();
  for (int i = 0; i < count; ++i) {
    if (complements.IsComplement(i)) {
      const bool bidder = complements.IsBidder(i);
      if (phase84 && !bidder) continue;
      const std::string number = Narrow(complements.GetMarkLabel(i));
      const std::string text = Narrow(complements.GetCaption(i)) + QuotedBody(complements.GetText(i)) +
                               Narrow(complements.GetTail(i));
      BreakLines(text, width, true, [&](const std::string& line) {
        if (shortText) {
          Begin("25");
          Put(G90_Field::Line, line);
          Put(G90_Field::ComplementNr, number);
        } else {
          Begin("26");
          Put(G90_Field::ComplementNr, number);
          Put(G90_Field::ComplementKind, bidder ? "B" : "A");
          Put(G90_Field::Line, line);
        }
        EmitRecord();
      });
      complementLast = true;
      continue;
    }
    if (phase84) {
      complementLast = false;
      continue;
    }
    std::string text = Narrow(complements.GetText(i));
    // A complement ends its own record, so a break right behind it would add a blank one. A rest
    // of at most two CR, LF or blank characters is dropped, and other texts lose one leading
    // break: CR LF "abc" becomes "abc".
    if (complementLast) {
      complementLast = false;
      if (text.size() <= 2 && text.find_first_not_of("\r\n ") == std::string::npos) continue;
      if (!text.empty() && (text[0] == '\r' || text[0] == '\n')) {
        std::size_t skip = 1;
        if (text.size() > 1 && (text[1] == '\r' || text[1] == '\n')) skip = 2;
        text.erase(0, skip);
      }
    }
    BreakLines(text, width, true, [&](const std::string& line) {
      Begin(shortText ? "25" : "26");
      Put(G90_Field::Line, line);
      EmitRecord();
    });
  }
  complements.Clear();
}

// The break skipping is off here: a line that exactly fills the width and is followed by LF gives
// a blank record behind it, unlike in WriteTextRecords.
void GAEB90Export::WriteComplementRecords(const std::string& number, const std::string& text) {
  BreakLines(text, kLongTextWidth, false, [&](const std::string& line) {
    Begin("26");
    Put(G90_Field::ComplementNr, number);
    Put(G90_Field::ComplementKind, "B");
    Put(G90_Field::Line, line);
    EmitRecord();
  });
}

// Each entry gives a record 79 for its catalogue, then one for each identifier. Without a
// catalogue the first is left out and KatName stays blank in the others.
void GAEB90Export::WriteStlbRecords(GAEB_STLBBau* first) {
  for (GAEB_ObjectBase* o = first; o; o = o->GetNextSameType()) {
    auto* stlb = dynamic_cast<GAEB_STLBBau*>(o);
    if (!stlb) continue;
    GAEB_STLBBauKat* catalogue = stlb->STLBBauKat;
    const std::string name = catalogue ? Narrow(catalogue->m_KatName) : std::string();
    if (catalogue) {
      Begin("79");
      Put(G90_Field::KatName, name);
      Put(G90_Field::ValueWords, "VJ " + Narrow(catalogue->m_VersJahr) + " VM " + Narrow(catalogue->m_VersMonat) +
                                     " LB " + Narrow(catalogue->m_LB) + " TLG " + Narrow(catalogue->m_Gruppe));
      EmitRecord();
    }
    for (GAEB_ObjectBase* i = stlb->STLBBauIdent; i; i = i->GetNextSameType()) {
      auto* ident = dynamic_cast<GAEB_STLBBauIdent*>(i);
      if (!ident) continue;
      Begin("79");
      Put(G90_Field::KatName, name);
      Put(G90_Field::ValueWords, "BM " + Narrow(ident->m_SmeId) + " BMI " + Narrow(ident->m_SmtSmi) + " AP " +
                                     Narrow(ident->m_AprId));
      EmitRecord();
    }
  }
}
