// The root of a GAEB DA XML tree and what a document needs once: the message table and the list
// of every message raised on it, the reader and writer options, the severity overrides, the hook
// of the GAEB 2000 reader and the progress object. Element names are not kept here: they live in
// the process-wide name pool.
#pragma once

#include <memory>
#include <string_view>

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Options.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/model/GAEB_UpperLayers.h"
#include "gaeb/xml/GXML_Object.h"

class GXML_GAEB;

class GXML_Root : public GXML_Object {
 public:
  GXML_Root();
  ~GXML_Root() override;

  // A GXML_GAEB is its own document root wherever it stands; a plain root has none.
  GXML_GAEB* GetXmlRoot() override;
  // Deletes children, the node's own messages, attributes and namespace data.
  int Reset() override;
  // Deletes every record of the root's message list. The nodes' own copies stay.
  void ReleaseMessages() override;
  GAEB_Error* GetFirstMessage() override;

  // Applies every option keyword found in the text; true when at least one was found.
  bool SetOptions(const char16_t* text);

  // --- reading (GXML_Reader.cpp) ---
  // Reads a GAEB DA XML file (or, with the GAEB 2000/90 options, a file of those formats) into
  // this root. `prefix` is the namespace prefix read as no prefix ("g" reads g:GAEB as GAEB).
  // False when the file could not be read; the messages are in the root's list.
  bool ReadFile(const char16_t* path, const char16_t* prefix = u"");
  // Reads a GAEB DA XML document held in memory as ReadFile reads a file with these bytes.
  bool ReadBytes(std::string_view bytes, const char16_t* prefix = u"");
  // Parses a whole document held in a text into this root.
  bool ParseXmlText(const GAEB_String& text, const char16_t* prefix = u"");
  // --- writing (GXML_Writer.cpp) ---
  // Writes the document as GAEB DA XML 3.1 (with "enableGaebXml30" as 3.0, with
  // "enableGaeb2000"/"enableGaeb90" in those formats). The target is replaced only by a
  // complete new file; a failure keeps the old one and is reported (messages 33 and 34).
  bool WriteFile(const char16_t* path);

  // Entry `index` of the message table in wide form; entry 0 (empty) outside 0 to 157.
  GAEB_String GetMessageText(int index) const;
  GAEB_Options& GetOptions() { return m_options; }
  const GAEB_Options& GetOptions() const { return m_options; }
  G2K_ReaderCaptureKestrak& GetReaderHook() { return m_readerHook; }

  const GAEB_MessageTable& GetMessageTable() const { return m_messageTable; }
  GAEB_SeverityTable& GetSeverityTable() { return m_severity; }
  // The message list of the whole document, in order of arrival.
  GAEB_Error* GetMessages() const { return m_messages; }
  void AppendMessage(GAEB_Error* record);
  int CountMessages() const;

  // Set when the last read stopped before the end of its input (not well-formed, ended before the
  // root element closed, a reader's limit); cleared when a read starts.
  GAEB_ReadStop readStop;
  // Receives progress of reading and writing; not owned, set by the application.
  GAEB_Progress* progress = nullptr;
  // Set by a caller whose conversion into the GAEB 90/2000 model is the document's last use (a
  // batch export): the conversion then deletes each item's description once it is converted,
  // and clears this again. A GAEB 90 bid written while it is converted holds one item at a time
  // and leaves the descriptions.
  bool releaseTextsWhenConverted = false;
  // Set by a caller whose process ends soon after writing (a batch export): a GAEB 90/2000
  // output model is handed here once written instead of being torn down.
  void (*keepOutputModel)(std::unique_ptr<GAEB_GAEB>) = nullptr;
  // Set by a caller that never reads the document's messages after writing (a batch export):
  // the check of a GAEB 90 output model, whose findings only go there, is then left out where
  // it could change nothing the writer reads.
  bool outputFindingsUnread = false;

 protected:
  bool IsXmlRoot() const override { return true; }
  // Back to the options and severity overrides of a new root (tests of the default root).
  void RestoreDefaults();
  friend void GXML_ResetDefaultRoot();

 private:
  GAEB_MessageTable m_messageTable;
  GAEB_Error* m_messages = nullptr;  // owns the chain
  G2K_ReaderCaptureKestrak m_readerHook;
  GAEB_Options m_options;
  GAEB_SeverityTable m_severity;
};

// The root of nodes without a document: made on first use, never freed, so records and nodes
// that point at it stay valid for the whole run.
GXML_GAEB* GXML_DefaultRoot();
// Empties the default root and gives it back the options and overrides of a new root (tests).
void GXML_ResetDefaultRoot();


// Applies the XML root's option keywords (exact-case substrings, in the table's order; an
// occurrence inside a longer keyword of the table does not count). True when one was found.
bool GXML_ApplyOptions(const char16_t* text, GAEB_Options& options, GAEB_ReaderSwitches& switches);
// The option record of a new XML root.
GAEB_Options GXML_DefaultOptions();
