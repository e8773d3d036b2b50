#include "app/core/BatchValidation.h"

#include <cstdio>
#include <optional>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "app/core/TenderImport.h"
#include "app/core/Totals.h"
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_FileFormat.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Error.h"
#include "gaeb/xml/GXML_Reader.h"
#include "platform/codepage.h"
#include "platform/files.h"

using namespace core;

namespace {

constexpr int kUnsupportedVersionCode = 16;

bool AllowedInXml(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// A character XmlLogText writes as it is: allowed in XML, no markup character, no surrogate and
// no carriage return.
bool StandsInXmlLog(char16_t c) {
  if (c >= 0x20 && c < 0xD800) return c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'';
  return c == 0x9 || c == 0xA || (c >= 0xE000 && c <= 0xFFFD);
}

// A GAEB 90 tender leaves the addresses of client and contractor without name; the check would
// report them although the bidder can do nothing about it. Placeholders keep it quiet and are
// taken out again before the conversion.
template <class Party>
void FillAddressPlaceholder(Party* party) {
  if (!party || party->Adresse) return;
  if (GAEB_Adresse* address = party->AddAdresse()) address->Name1() = u".";
}

void FillAddressPlaceholders(GAEB_Vergabe* award) {
  FillAddressPlaceholder(award->AG);
  FillAddressPlaceholder(award->AN);
  if (award->LV && award->LV->LVInfo && award->LV->LVInfo->m_BezZeit.IsEmpty()) award->LV->LVInfo->BezZeit() = u"Stunden";
}

void RemoveAddressPlaceholders(GAEB_Vergabe* award) {
  GAEB_Adresse* addresses[] = {award->AG ? award->AG->Adresse : nullptr, award->AN ? award->AN->Adresse : nullptr};
  for (GAEB_Adresse* address : addresses) {
    if (address && GAEB_StrEqual(address->Name1().GetWideValue(), u".")) address->Name1().ClearValue();
  }
}

// Reads the file into `root` as the validation does; false when the reader could not read it.
bool ReadForValidation(GXML_GAEB& root, const std::u16string& file) {
  root.SetOptions(u"enableGaeb2000");
  root.SetOptions(u"enableGaebXml");
  if (GAEB_StrEqual(TenderFormatOf(file), GAEB_FORMAT_GAEB90)) {
    GAEB_GAEB source;
    source.ResetCharsetConversion();
    source.SetOptions(u"enableGaeb90");
    // As the import: a ".d8x" file whose first line is no record still gets GAEB 90's messages.
    const bool read = GAEB_IsGaeb90File(file.c_str()) ? source.ReadFile(file.c_str())
                                                      : source.ReadGaeb90(file.c_str(), nullptr);
    if (source.readStop.IsSet()) {
      // A file cut short is no bill: the log holds the reader's messages and no partial totals.
      GXML_CopyMessages(root, source);
      root.readStop = source.readStop;
      return false;
    }
    if (GAEB_Vergabe* award = source.Vergabe) FillAddressPlaceholders(award);
    CheckGaeb90Model(source);
    if (GAEB_Vergabe* award = source.Vergabe) RemoveAddressPlaceholders(award);
    GAEB2GXML_Convert(&source, &root, u"3.1", true);  // the source goes with this scope
    return read;
  }
  if (GAEB_StrEqual(TenderFormatOf(file), GAEB_FORMAT_GAEB2000)) {
    // As the import reads it: its check and every message it gives go into the log.
    MyProgress progress(TheApp().Ui(), ResourceText(21526));  // a batch run's shows nothing
    bool read = false;
    ReadGaebFile(&root, file, false, progress, read);
    if (root.readStop.IsSet()) return false;  // the log holds its messages and no part of it
    root.Check(1);
    return read;
  }
  const bool read = root.ReadFile(file.c_str(), u"");
  if (const std::u16string refused = UnsupportedXmlVersionMessage(&root); !refused.empty()) {
    // The log names the one reason; the foreign elements would only add noise.
    root.Reset();
    GXML_ReportMessage(&root, nullptr, GAEB_SEVERITY_ERROR, kUnsupportedVersionCode, 0, 0, GAEB_String(),
                       GAEB_MESSAGE_LITERAL, GAEB_String(refused.c_str()));
    return false;
  }
  if (root.readStop.IsSet()) return false;  // the log names the reason and checks nothing
  root.Check(1);
  return read;
}

std::u16string FromUtf8(const char* text) { return platform::FromUtf8(text); }

std::u16string RecordText(GAEB_Error& record) {
  GAEB_String text;
  record.FormatText(text);
  const char16_t* wide = text.GetWide();
  return wide ? std::u16string(wide) : std::u16string();
}

// The log as it is made goes to an output piece by piece: no whole copy of it is kept.
class ValidationLogOutput {
 public:
  virtual ~ValidationLogOutput() = default;
  // The next piece of the log's text: escaped, lines ending in '\n'.
  virtual void Write(std::u16string_view text) = 0;
};

class ValidationLogString final : public ValidationLogOutput {
 public:
  explicit ValidationLogString(std::u16string& text) : m_text(text) {}
  void Write(std::u16string_view text) override { m_text += text; }

 private:
  std::u16string& m_text;
};

// The log's bytes go to the file as they come, through a small buffer; without file they are
// dropped (the run still checks the model as with one).
class ValidationLogFile final : public ValidationLogOutput {
 public:
  explicit ValidationLogFile(std::FILE* file) : m_file(file) { m_buffer.reserve(kFlushSize + 1024); }
  void Write(std::u16string_view text) override {
    AppendLogFileBytes(text, m_buffer);
    if (m_buffer.size() >= kFlushSize) Flush();
  }
  // True when every byte so far reached the stream.
  bool Flush() {
    if (m_file && !m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
      m_failed = true;
    m_buffer.clear();
    return m_file && !m_failed;
  }

 private:
  static constexpr std::size_t kFlushSize = 64 * 1024;
  std::FILE* m_file;
  std::string m_buffer;
  bool m_failed = false;
};

// Writes markup as it stands and texts as XmlLogText makes them.
class ValidationLogWriter {
 public:
  explicit ValidationLogWriter(ValidationLogOutput& output) : m_output(output) {}
  void Markup(std::u16string_view markup) { m_output.Write(markup); }
  void Text(std::u16string_view text) {
    TextPiece(text);
    EndText();
  }
  // A text that comes in pieces is escaped as one.
  void TextPiece(std::u16string_view piece) {
    m_scratch.clear();
    m_escaper.Put(piece, m_scratch);
    if (!m_scratch.empty()) m_output.Write(m_scratch);
  }
  void EndText() {
    m_scratch.clear();
    m_escaper.Finish(m_scratch);
    if (!m_scratch.empty()) m_output.Write(m_scratch);
  }

 private:
  ValidationLogOutput& m_output;
  XmlLogEscaper m_escaper;
  std::u16string m_scratch;
};

void WriteMessageEntries(GXML_GAEB& root, ValidationLogWriter& log) {
  GAEB_Error* first = root.GetMessages();
  if (!first) {
    log.Markup(u"<NoErrors/>\n");
    return;
  }
  static constexpr const char16_t* kTags[] = {nullptr, u"Error", u"Warning", nullptr, u"Logic"};
  const std::u16string position = ResourceText(21561);
  for (GAEB_Error* record = first; record; record = record->next) {
    if (record->severity < 1 || record->severity > 4 || !kTags[record->severity]) continue;
    const std::u16string_view tag = kTags[record->severity];
    log.Markup(u"<");
    log.Markup(tag);
    log.Markup(u">");
    if (record->line > 0) log.Text(FormatMessage(position, {FormatIntText(record->line), FormatIntText(record->column)}));
    log.Text(RecordText(*record));
    log.Markup(u"</");
    log.Markup(tag);
    log.Markup(u">\n");
  }
}

void WriteTotalsBlock(GXML_GAEB& root, bool checkVat, bool fromItemTotals, ValidationLogWriter& log) {
  if (!root.Award() || !root.Award()->BoQ() || !root.Award()->BoQ()->BoQInfo()) return;
  log.Markup(u"<Summen>\n");
  log.Markup(fromItemTotals ? u"<Summenbildung>aus den Gesamtbeträgen der Positionen</Summenbildung>\n"
                            : u"<Summenbildung>aus Menge mal Einheitspreis</Summenbildung>\n");
  if (GXML_Totals* totals = root.Award()->BoQ()->BoQInfo()->Totals()) {
    struct Line {
      GXML_Object* member;
      const char16_t* tag;
    };
    const Line lines[] = {
        {totals->Total(), u"Summe"},
        {totals->DiscountPcnt(), u"NachlassProz"},
        {totals->DiscountAmt(), u"NachlassAbs"},
        {totals->TotAfterDisc(), u"SummeNachNL"},
        {totals->TotalLSUM(), u"SummePsch"},
        {checkVat ? totals->VAT() : nullptr, u"USt"},
        {totals->TotalGross(), u"SummeBrutto"},
    };
    for (const Line& line : lines) {
      if (!Present(line.member)) continue;
      const std::u16string tag = line.tag;
      // The totals are exact to the cent also beyond the precision of a double.
      GAEB_Decimal value;
      const std::u16string amount = GAEB_ReadDecimal(Text(line.member), value)
                                        ? GAEB_FormatDecimal(GAEB_RoundDecimal(value.mantissa, value.scale, 2), 2)
                                        : FormatFixed(Number(line.member), 2);
      log.Markup(u"<" + tag + u">" + amount + u"</" + tag + u">\n");
    }
  }
  log.Markup(u"</Summen>\n");
}

// The log for a model that was read: messages, bid findings, totals.
void WriteValidationLog(GXML_GAEB& root, const std::u16string& file, const std::tm& now, bool checkVat,
                        ValidationLogOutput& output) {
  ValidationLogWriter log(output);
  char date[64];
  if (std::strftime(date, sizeof date, "am %d.%m.%Y um %H:%M", &now) == 0) date[0] = '\0';
  log.Markup(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  log.Markup(u"<TendiroLog><Info>Prüfprotokoll der Datei \"");
  log.Text(file);
  log.Markup(u"\" " + FromUtf8(date) + u"</Info>\n");
  WriteMessageEntries(root, log);
  if (root.readStop.IsSet()) {
    // What was read before the stop is no bid: neither checked nor summed.
    log.Markup(u"<D84Errors>");
    log.Text(u"Die Datei ist unvollständig oder beschädigt und wurde nicht geprüft: " + root.readStop.reason);
    log.Markup(u"</D84Errors>\n</TendiroLog>");
    return;
  }

  // The findings go into the log as the check makes them; the element's name waits for the first.
  bool anyFinding = false;
  CheckBidData(84, &root, [&](std::u16string_view finding) {
    if (finding.empty()) return;
    if (!anyFinding) log.Markup(u"<D84Errors>");
    anyFinding = true;
    log.TextPiece(finding);
  });
  if (anyFinding) {
    log.EndText();
    log.Markup(u"</D84Errors>\n");
  } else {
    log.Markup(u"<NoD84Errors/>\n");
  }

  // A bid carries the totals of its items, not always their quantities: where a quantity is
  // missing the item's own total counts, as the window showed it when the bid was written.
  std::optional<CarriedItemTotalsScope> carried;
  if (root.Award() && (IntegerOf(root.Award()->DP()) == 84 || IntegerOf(root.Award()->DP()) == 85)) carried.emplace();
  RecalcAllTotals(&root);
  UpdateBoQTotals(&root);
  WriteTotalsBlock(root, checkVat, carried && carried->Kept() > 0, log);
  log.Markup(u"</TendiroLog>");
}

}  // namespace

void XmlLogEscaper::Put(std::u16string_view text, std::u16string& out) {
  if (text.empty()) return;
  std::size_t i = 0;
  if (m_carriageReturn) {
    out += u'\n';
    if (text.front() == u'\n') i = 1;
    m_carriageReturn = false;
  } else if (m_highSurrogate) {
    if (text.front() >= 0xDC00 && text.front() <= 0xDFFF) {
      out += m_highSurrogate;
      out += text.front();
      i = 1;
    } else {
      out += u'\uFFFD';
    }
    m_highSurrogate = 0;
  }
  while (i < text.size()) {
    // Most characters stand as they are: they go over in runs.
    std::size_t run = i;
    while (run < text.size() && StandsInXmlLog(text[run])) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    i = run;
    const char16_t c = text[i];
    const bool last = i + 1 == text.size();
    switch (c) {
      case u'&': out += u"&amp;"; ++i; continue;
      case u'<': out += u"&lt;"; ++i; continue;
      case u'>': out += u"&gt;"; ++i; continue;
      case u'"': out += u"&quot;"; ++i; continue;
      case u'\'': out += u"&apos;"; ++i; continue;
      case u'\r':
        // The LF of a CR LF may begin the next piece.
        if (last) {
          m_carriageReturn = true;
          return;
        }
        if (text[i + 1] == u'\n') ++i;
        out += u'\n';
        ++i;
        continue;
      default: break;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (last) {
        m_highSurrogate = c;
        return;
      }
      if (text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        out += c;
        out += text[i + 1];
        i += 2;
        continue;
      }
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    out += !surrogate && AllowedInXml(c) ? c : u'\uFFFD';
    ++i;
  }
}

void XmlLogEscaper::Finish(std::u16string& out) {
  if (m_carriageReturn) out += u'\n';
  if (m_highSurrogate) out += u'\uFFFD';
  m_carriageReturn = false;
  m_highSurrogate = 0;
}

std::u16string XmlLogText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  XmlLogEscaper escaper;
  escaper.Put(text, out);
  escaper.Finish(out);
  return out;
}

void AppendLogFileBytes(std::u16string_view logText, std::string& bytes) {
  const std::size_t n = logText.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Most of a log is ASCII without line feeds: such a run goes over in one step.
    std::size_t run = i;
    while (run < n && logText[run] < 0x80 && logText[run] != u'\n') ++run;
    if (run > i) {
      const std::size_t at = bytes.size();
      bytes.resize(at + (run - i));
      char* out = bytes.data() + at;
      for (std::size_t k = i; k < run; ++k) *out++ = static_cast<char>(logText[k]);
      if (run == n) break;
      i = run;
    }
    const char16_t c = logText[i];
    if (c < 0x80) {
      if (c == u'\n') bytes += '\r';
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      const char pair[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
      bytes.append(pair, 2);
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && logText[i + 1] >= 0xDC00 && logText[i + 1] <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (logText[i + 1] - 0xDC00);
      const char four[] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                           static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
      bytes.append(four, 4);
      ++i;
    } else {
      // A surrogate without its partner stands as U+FFFD.
      const char32_t cp = c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
      const char three[] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (cp & 0x3F))};
      bytes.append(three, 3);
    }
  }
}

std::string LogFileBytes(std::u16string_view logText) {
  std::string bytes;
  bytes.reserve(logText.size() + logText.size() / 16);
  AppendLogFileBytes(logText, bytes);
  return bytes;
}

std::u16string ValidationLogText(GXML_GAEB& root, const std::u16string& file, const std::tm& now, bool checkVat) {
  std::u16string text;
  ValidationLogString output(text);
  WriteValidationLog(root, file, now, checkVat, output);
  return text;
}

bool WriteValidationLogFile(GXML_GAEB& root, const std::u16string& file, const std::tm& now, bool checkVat,
                            std::FILE* out) {
  ValidationLogFile output(out);
  WriteValidationLog(root, file, now, checkVat, output);
  return output.Flush();
}

ValidationResult RunBatchValidation(CAngebotsAbgabeApp& app, const std::u16string& logPath, const std::u16string& file) {
  ValidationResult result;
  auto root = std::make_unique<GXML_GAEB>();
  result.inputRead = ReadForValidation(*root, file);

  const std::time_t clock = std::time(nullptr);
  std::tm now{};
  localtime_r(&clock, &now);
  {
    // The log is written as it is made; the file replaces an existing log only when complete.
    platform::ReplacingFile log;
    const bool opened = log.Open(platform::PathFromUtf16(logPath));
    const bool written = WriteValidationLogFile(*root, file, now, app.checkVat, opened ? log.Stream() : nullptr);
    result.logWritten = written && log.Commit();
  }
  // The log is the run's last output.
  KeepUntilProcessEnd(std::move(root));
  return result;
}
