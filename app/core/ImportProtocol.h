// The protocol dialog's texts: the import protocol built from the message records a reader left
// at the model root (one builder per input format), and the check protocol before an export.
#pragma once

#include <string>

class CoreUserInterface;
class GXML_Root;

class CFehlerMeldungen {
 public:
  explicit CFehlerMeldungen(CoreUserInterface& ui) : m_ui(ui) {}

  // Shows the caller's whole text; UI_PROTOCOL_EXPORT when the user chose "Export".
  int ShowProtocol(const std::u16string& caption, const std::u16string& heading, const std::u16string& text,
                   const std::u16string& fileName, bool offerExport);
  // Build the import protocol of the root's records and show it; 1 without showing anything
  // when the root is null or holds no record.
  int ShowGaeb2000ImportProtocol(GXML_Root* root, const std::u16string& path);
  int ShowGaebXmlImportProtocol(GXML_Root* root, const std::u16string& path);
  int ShowGaeb90ImportProtocol(GXML_Root* root, const std::u16string& path);

  // Header line, date and counts; the record lines; what the dialog shows (head and a pointer
  // to the printout). The printout is head + body.
  const std::u16string& Head() const { return m_head; }
  const std::u16string& Body() const { return m_body; }
  const std::u16string& ShownText() const { return m_shown; }
  const std::u16string& Caption() const { return m_caption; }
  const std::u16string& Heading() const { return m_heading; }

 private:
  enum class Format { Gaeb2000, GaebXml, Gaeb90 };
  int ShowImportProtocol(Format format, GXML_Root* root, const std::u16string& path);
  bool BuildImportProtocol(Format format, GXML_Root* root, const std::u16string& path);

  CoreUserInterface& m_ui;
  std::u16string m_head;
  std::u16string m_body;
  std::u16string m_shown;
  std::u16string m_caption;
  std::u16string m_heading;
};
