#include "app/core/ImportProtocol.h"

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/NumberTexts.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_Root.h"

namespace {

std::u16string SeverityWord(int severity) {
  switch (severity) {
    case GAEB_SEVERITY_ERROR: return LoadResString(21534, u"Fehler");
    case GAEB_SEVERITY_WARNING: return LoadResString(21531, u"Warnung");
    case GAEB_SEVERITY_HINT: return LoadResString(21813, u"Hinweis");
    case GAEB_SEVERITY_LOGIC: return LoadResString(21814, u"Logik");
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
    if (format[i] != u'%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    switch (format[++i]) {
      case u'd': out += two(time.tm_mday); break;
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
      m_caption = LoadResString(21557, u"GAEB 2000 Import");
      m_heading = LoadResString(21558, u"Die eingelesene Datei enthält folgende Abweichungen von GAEB 2000 V 1.2:");
      break;
    case Format::GaebXml:
      m_caption = LoadResString(21757, u"GAEB DA XML Import");
      m_heading = LoadResString(21758, u"Die eingelesene Datei enthält folgende Abweichungen von GAEB DA XML:");
      break;
    case Format::Gaeb90:
      m_caption = LoadResString(21562, u"GAEB 90 Import");
      m_heading = LoadResString(21563, u"Die eingelesene Datei enthält folgende Abweichungen von GAEB 90:");
      break;
  }
  if (!root || !root->GetMessages()) return false;

  int counts[4] = {0, 0, 0, 0};
  const std::u16string position = LoadResString(21561, u"Zeile %d, Spalte %d: ");
  m_body = u"\r\n\r\n\r\n";
  for (const GAEB_Error* record = root->GetMessages(); record; record = record->next) {
    if (record->severity >= 1 && record->severity <= 3) ++counts[record->severity];
    m_body += SeverityWord(record->severity) + u": ";
    if (format != Format::Gaeb90 && record->line > 0)
      m_body += FormatMessage(position, {Number(record->line), Number(record->column)});
    GAEB_String text;
    m_body += record->FormatText(text).GetWide();
    m_body += u"\r\n";
  }
  m_body += u"\r\n\r\n" + LoadResString(21810, u"Ende des Protokolls.");

  m_head = FormatMessage(LoadResString(21559, u"Importprotokoll der Datei %s "), {path}) +
           FormatTime(LoadResString(21560, u"am %d.%m.%Y um %H:%M"), GAEB_LocalNow()) + u"\r\n\r\n" +
           FormatMessage(LoadResString(21811, u"%d Fehler.%s%d Warnungen.%s%d Hinweise.%s"),
                         {Number(counts[1]), u"\r\n", Number(counts[2]), u"\r\n", Number(counts[3]), u"\r\n\r\n"});
  m_shown = m_head + LoadResString(21812, u"Eine genaue Beschreibung können Sie dem Ausdruck entnehmen.");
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
