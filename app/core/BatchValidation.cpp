#include "app/core/BatchValidation.h"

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
  if (GAEB_Adresse* address = party->AddAdresse()) address->Name1 = u".";
}

void FillAddressPlaceholders(GAEB_Vergabe* award) {
  FillAddressPlaceholder(award->AG);
  FillAddressPlaceholder(award->AN);
  if (award->LV && award->LV->LVInfo && award->LV->LVInfo->BezZeit.IsEmpty()) award->LV->LVInfo->BezZeit = u"Stunden";
}

void RemoveAddressPlaceholders(GAEB_Vergabe* award) {
  GAEB_Adresse* addresses[] = {award->AG ? award->AG->Adresse : nullptr, award->AN ? award->AN->Adresse : nullptr};
  for (GAEB_Adresse* address : addresses) {
    if (address && GAEB_StrEqual(address->Name1.GetWideValue(), u".")) address->Name1.ClearValue();
  }
}

// Reads the file into `root` as the validation does; false when the reader could not read it.
bool ReadForValidation(GXML_GAEB& root, const std::u16string& file) {
  root.SetOptions(u"enableGaeb2000");
  root.SetOptions(u"enableGaebXml");
  if (GAEB_StrEqual(GAEB_GetFileFormat(file.c_str()), GAEB_FORMAT_GAEB90)) {
    GAEB_GAEB source;
    source.ResetCharsetConversion();
    source.SetOptions(u"enableGaeb90");
    const bool read = source.ReadFile(file.c_str());
    if (GAEB_Vergabe* award = source.Vergabe) FillAddressPlaceholders(award);
    CheckGaeb90Model(source);
    if (GAEB_Vergabe* award = source.Vergabe) RemoveAddressPlaceholders(award);
    GAEB2GXML_Convert(&source, &root, u"3.1", true);  // the source goes with this scope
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

std::u16string MessageEntries(GXML_GAEB& root) {
  GAEB_Error* first = root.GetMessages();
  if (!first) return u"<NoErrors/>\n";
  static constexpr const char16_t* kTags[] = {nullptr, u"Error", u"Warning", nullptr, u"Logic"};
  const std::u16string position = ResourceText(21561);
  std::u16string out;
  for (GAEB_Error* record = first; record; record = record->next) {
    if (record->severity < 1 || record->severity > 4 || !kTags[record->severity]) continue;
    const std::u16string tag = kTags[record->severity];
    out += u"<" + tag + u">";
    if (record->line > 0)
      out += XmlLogText(FormatMessage(position, {FormatIntText(record->line), FormatIntText(record->column)}));
    out += XmlLogText(RecordText(*record));
    out += u"</" + tag + u">\n";
  }
  return out;
}

std::u16string TotalsBlock(GXML_GAEB& root, bool checkVat) {
  if (!root.Award || !root.Award->BoQ || !root.Award->BoQ->BoQInfo) return {};
  std::u16string out = u"<Summen>\n";
  if (GXML_Totals* totals = root.Award->BoQ->BoQInfo->Totals) {
    struct Line {
      GXML_Object* member;
      const char16_t* tag;
    };
    const Line lines[] = {
        {totals->Total, u"Summe"},
        {totals->DiscountPcnt, u"NachlassProz"},
        {totals->DiscountAmt, u"NachlassAbs"},
        {totals->TotAfterDisc, u"SummeNachNL"},
        {totals->TotalLSUM, u"SummePsch"},
        {checkVat ? totals->VAT : nullptr, u"USt"},
        {totals->TotalGross, u"SummeBrutto"},
    };
    for (const Line& line : lines) {
      if (!Present(line.member)) continue;
      const std::u16string tag = line.tag;
      // The totals are exact to the cent also beyond the precision of a double.
      GAEB_Decimal value;
      const std::u16string amount = GAEB_ReadDecimal(Text(line.member), value)
                                        ? GAEB_FormatDecimal(GAEB_RoundDecimal(value.mantissa, value.scale, 2), 2)
                                        : FormatFixed(Number(line.member), 2);
      out += u"<" + tag + u">" + amount + u"</" + tag + u">\n";
    }
  }
  return out + u"</Summen>\n";
}

}  // namespace

std::u16string XmlLogText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Most characters stand as they are: they go over in runs.
    std::size_t run = i;
    while (run < text.size() && StandsInXmlLog(text[run])) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    i = run;
    const char16_t c = text[i];
    switch (c) {
      case u'&': out += u"&amp;"; ++i; continue;
      case u'<': out += u"&lt;"; ++i; continue;
      case u'>': out += u"&gt;"; ++i; continue;
      case u'"': out += u"&quot;"; ++i; continue;
      case u'\'': out += u"&apos;"; ++i; continue;
      case u'\r':
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        out += u'\n';
        ++i;
        continue;
      default: break;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += c;
      out += text[i + 1];
      i += 2;
      continue;
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    out += !surrogate && AllowedInXml(c) ? c : u'\uFFFD';
    ++i;
  }
  return out;
}

std::string LogFileBytes(std::u16string_view logText) {
  std::string bytes;
  bytes.reserve(logText.size() + logText.size() / 16);
  std::size_t i = 0;
  while (i < logText.size()) {
    const char16_t c = logText[i];
    if (c < 0x80) {
      if (c == u'\n') bytes += '\r';
      bytes += static_cast<char>(c);
      ++i;
      continue;
    }
    // A run without ASCII holds whole surrogate pairs: converted alone it gives the same bytes.
    std::size_t end = i + 1;
    while (end < logText.size() && logText[end] >= 0x80) ++end;
    bytes += platform::ToUtf8(logText.substr(i, end - i));
    i = end;
  }
  return bytes;
}

std::u16string ValidationLogText(GXML_GAEB& root, const std::u16string& file, const std::tm& now, bool checkVat) {
  char date[64];
  if (std::strftime(date, sizeof date, "am %d.%m.%Y um %H:%M", &now) == 0) date[0] = '\0';
  std::u16string out = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += u"<TendiroLog><Info>Prüfprotokoll der Datei \"" + XmlLogText(file) + u"\" " + FromUtf8(date) + u"</Info>\n";
  out += MessageEntries(root);

  const std::u16string findings = CheckBidData(84, &root);
  if (findings.empty()) {
    out += u"<NoD84Errors/>\n";
  } else {
    out += u"<D84Errors>";
    out += XmlLogText(findings);
    out += u"</D84Errors>\n";
  }

  RecalcAllTotals(&root);
  UpdateBoQTotals(&root);
  out += TotalsBlock(root, checkVat);
  return out + u"</TendiroLog>";
}

ValidationResult RunBatchValidation(CAngebotsAbgabeApp& app, const std::u16string& logPath, const std::u16string& file) {
  ValidationResult result;
  auto root = std::make_unique<GXML_GAEB>();
  result.inputRead = ReadForValidation(*root, file);

  const std::time_t clock = std::time(nullptr);
  std::tm now{};
  localtime_r(&clock, &now);
  const std::string bytes = LogFileBytes(ValidationLogText(*root, file, now, app.checkVat));

  {
    platform::ReplacingFile log;
    if (log.Open(platform::PathFromUtf16(logPath))) {
      const bool written = std::fwrite(bytes.data(), 1, bytes.size(), log.Stream()) == bytes.size();
      result.logWritten = written && log.Commit();
    }
  }
  // The log is the run's last output.
  KeepUntilProcessEnd(std::move(root));
  return result;
}
