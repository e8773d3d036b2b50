/*
 * Turns the message records at a model root into one readable protocol text and passes it to the
 * user interface. The import calls differ only in the format they pass on, which picks caption and
 * heading and decides whether positions are printed. The texts are built into the members first
 * and shown from there, so the getters answer for the protocol handled last. The check protocol
 * before an export uses the same members, with the caller's finished text as its body.
 */
#include "app/core/ImportProtocol.h"

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_Root.h"

namespace {

// A severity outside these four gives an empty word, so its record line starts with ": ".
std::u16string SeverityWord(int severity) {
  switch (severity) {
    case GAEB_SEVERITY_ERROR: return ResourceText(21534);
    case GAEB_SEVERITY_WARNING: return ResourceText(21531);
    case GAEB_SEVERITY_HINT: return ResourceText(21813);
    case GAEB_SEVERITY_LOGIC: return ResourceText(21814);
  }
  return {};
}

std::u16string Number(int value) { return FormatIntText(value); }

// String 21560 is a time format of its own ("am %d.%m.%Y um %H:%M"): only the fields it names
// are filled, everything else is copied.
std::u16string FormatTime(const std::u16string& format, const std::tm& time) {
  auto two = [](int v) {
    std::u16string s = FormatIntText(v);
    return s.size() < 2 ? u"0" + s : s;
  };
  std::u16string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' at the very end has no letter after it to read and is copied as it stands.
    if (format[i] != u'%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    switch (format[++i]) {
      case u'd': out += two(time.tm_mday); break;
      // std::tm counts months from 0 and years from 1900: tm_mon 4 and tm_year 124 come out as
      // "05" and "2024".
      case u'm': out += two(time.tm_mon + 1); break;
      case u'Y': out += FormatIntText(time.tm_year + 1900); break;
      case u'H': out += two(time.tm_hour); break;
      case u'M': out += two(time.tm_min); break;
      case u'%': out += u'%'; break;
      default: out += u'%'; out += format[i]; break;
    }
  }
  return out;
}

}  // namespace

int CFehlerMeldungen::ShowProtocol(const std::u16string& caption, const std::u16string& heading,
                                   const std::u16string& text, const std::u16string& fileName, bool offerExport) {
  m_caption = caption;
  m_heading = heading;
  // A check protocol has no head of its own; without this, Head() would still give that of an
  // earlier import.
  m_head.clear();
  m_body = text;
  m_shown = text;
  // Systems outside the Windows NT family cannot show more in one edit control.
  if (TheApp().nonNtWindows && m_shown.size() > 32000) m_shown = m_shown.substr(0, 32000) + u" ...";
  return m_ui.ShowProtocol(caption, heading, m_shown, fileName, offerExport);
}

bool CFehlerMeldungen::BuildImportProtocol(Format format, GXML_Root* root, const std::u16string& path) {
  switch (format) {
    case Format::Gaeb2000:
      m_caption = ResourceText(21557);
      m_heading = ResourceText(21558);
      break;
    case Format::GaebXml:
      m_caption = ResourceText(21757);
      m_heading = ResourceText(21758);
      break;
    case Format::Gaeb90:
      m_caption = ResourceText(21562);
      m_heading = ResourceText(21563);
      break;
  }
  // Caption and heading are already replaced here, while head, body and shown text keep what an
  // earlier protocol left.
  if (!root || !root->GetMessages()) return false;

  // Indexed by severity, so slot 0 stays unused. A record of a severity outside 1 to 3 still gets
  // its line but enters no count.
  int counts[4] = {0, 0, 0, 0};
  const std::u16string position = ResourceText(21561);
  m_body = u"\r\n\r\n\r\n";
  for (const GAEB_Error* record = root->GetMessages(); record; record = record->next) {
    if (record->severity >= 1 && record->severity <= 3) ++counts[record->severity];
    m_body += SeverityWord(record->severity) + u": ";
    // Gaeb90 records are listed without a position, as are records whose line is 0 or less.
    if (format != Format::Gaeb90 && record->line > 0)
      m_body += FormatMessage(position, {Number(record->line), Number(record->column)});
    GAEB_String text;
    m_body += record->FormatText(text).GetWide();
    m_body += u"\r\n";
  }
  m_body += u"\r\n\r\n" + ResourceText(21810);

  m_head = FormatMessage(ResourceText(21559), {path}) +
           FormatTime(ResourceText(21560), GAEB_LocalNow()) + u"\r\n\r\n" +
           FormatMessage(ResourceText(21811),
                         {Number(counts[1]), u"\r\n", Number(counts[2]), u"\r\n", Number(counts[3]), u"\r\n\r\n"});
  // The dialog shows every record, not only the counts: a refused or damaged file says why.
  m_shown = m_head + m_body;
  return true;
}

int CFehlerMeldungen::ShowImportProtocol(Format format, GXML_Root* root, const std::u16string& path) {
  if (!BuildImportProtocol(format, root, path)) return 1;
  return m_ui.ShowImportProtocol(m_caption, m_heading, m_shown, m_head + m_body);
}

int CFehlerMeldungen::ShowGaeb2000ImportProtocol(GXML_Root* root, const std::u16string& path) {
  return ShowImportProtocol(Format::Gaeb2000, root, path);
}
int CFehlerMeldungen::ShowGaebXmlImportProtocol(GXML_Root* root, const std::u16string& path) {
  return ShowImportProtocol(Format::GaebXml, root, path);
}
int CFehlerMeldungen::ShowGaeb90ImportProtocol(GXML_Root* root, const std::u16string& path) {
  return ShowImportProtocol(Format::Gaeb90, root, path);
}
