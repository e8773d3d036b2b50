// The GAEB 90/2000 model root: what a model needs once (options, message table and list,
// severity overrides, reader state and hook) and the root element "GAEB" with its top objects.
#pragma once

#include <cstdio>
#include <vector>

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Object.h"
#include "gaeb/model/GAEB_Options.h"
#include "gaeb/model/GAEB_Support.h"

// Progress callback of long operations; positions run from 0 to 100 after SetRange.
class GAEB_Progress {
 public:
  virtual ~GAEB_Progress() = default;
  virtual int SetRange(int low, int high) = 0;
  virtual int SetPos(int position) = 0;
  virtual int Step() { return 1; }
  // Whether the positions set are shown to anyone. A walk whose count only scales the positions
  // is left out for a sink that shows none; SetPos may then be called with any position.
  virtual bool ShowsPositions() const { return true; }
};

// Hook the GAEB 2000 reader calls for each element line and each child object.
class G2K_ReaderCapture {
 public:
  virtual ~G2K_ReaderCapture() = default;
  virtual GAEB_ObjectBase* CaptureElement(GAEB_ObjectBase* object, int argc, const GAEB_String* argv) = 0;
  virtual int CaptureObject(GAEB_ObjectBase* parent, const GAEB_String& name, GAEB_ObjectBase* child) = 0;
};

// The library's own hook: compatibility rules for older GAEB 2000 versions, then the
// application's hook.
class G2K_ReaderCaptureKestrak : public G2K_ReaderCapture {
 public:
  GAEB_ObjectBase* CaptureElement(GAEB_ObjectBase* object, int argc, const GAEB_String* argv) override;
  int CaptureObject(GAEB_ObjectBase* parent, const GAEB_String& name, GAEB_ObjectBase* child) override;

  GAEB_ReaderSwitches switches;
  bool fileYear1999 = false;
  bool fileVersion11 = false;
  bool fileVersion12 = false;
  G2K_ReaderCapture* application = nullptr;  // not owned; cleared by the reader when it ends
};

// Reader and writer position of the GAEB 2000 text.
struct GAEB_ReaderState {
  int line = 0;
  int column = 0;
  int valueStartColumn = -1;
  bool oem = false;
};

class GAEB_GAEB_Root : public GAEB_Object {
 public:
  GAEB_GAEB_Root();
  ~GAEB_GAEB_Root() override;

  GAEB_GAEB_Root* GetRoot() override;
  GAEB_ObjectBase* GetParent() const override { return nullptr; }

  bool SetOptions(const char16_t* text);
  GAEB_Options& GetOptions() { return m_options; }
  const GAEB_Options& GetOptions() const { return m_options; }

  void ResetCharsetConversion();
  void ConvertCharset();
  bool ChooseCharsetConversion(GAEB_String& value);

  // The message list of the whole model, in report order.
  GAEB_Error* GetMessages() const { return m_messages; }
  void AppendMessage(GAEB_Error* record);
  void ClearMessages();
  int CountMessages() const;

  const char16_t* MessageText(int index);
  const GAEB_MessageTable& GetMessageTable() const { return m_messageTable; }
  GAEB_SeverityTable& GetSeverityTable() { return m_severity; }

  GAEB_Progress* GetProgress() const { return m_progress; }
  void SetProgress(GAEB_Progress* progress) { m_progress = progress; }
  G2K_ReaderCaptureKestrak& GetReaderHook() { return m_readerHook; }
  GAEB_ReaderInput& GetReaderInput() { return m_input; }
  GAEB_ReaderState& GetReaderState() { return m_state; }
  // Set when the last read stopped before the end of its file (GAEB 2000: a block left open or
  // nested too deep; GAEB 90: no closing record 99); cleared when a read starts.
  GAEB_ReadStop readStop;

  // Files (gaeb/formats): GAEB 2000 here, GAEB 90 and GAEB DA XML by the options. True when
  // the file was read or written completely; findings go to the message list.
  bool ReadFile(const char16_t* path);
  bool WriteFile(const char16_t* path);
  // GAEB 90 (gaeb/formats/G90_Reader.cpp): true when the file was opened and an opening record
  // "00" was found. Every problem becomes a message (code 11, object path "gaeb90").
  bool ReadGaeb90(const char16_t* path, GAEB_Progress* progress);
  // The readers behind ReadFile on an open stream (a file, or memory in the fuzz targets), which
  // they read from its start and leave open; `name` stands for the file in messages. ReadFile
  // adds the STLB-Bau decode (G2K_DecodeStlbBau) behind the GAEB 90 reader.
  bool ReadGaeb2000(std::FILE* file, const char16_t* name);
  bool ReadGaeb90(std::FILE* file, const char16_t* name, GAEB_Progress* progress);
  // The model converted into GAEB DA XML and written by the XML writer; the writer's messages
  // are attached to this root.
  bool WriteXmlFile(const char16_t* path);
  // The root writes only its children.
  int WriteGaeb2000(int depth) override;

  // Walks running over this model (GAEB_WalkScope). Nodes removed meanwhile wait in this root
  // and are deleted when the last walk ends.
  void EnterWalk() { ++m_walkDepth; }
  void LeaveWalk();
  bool InWalk() const { return m_walkDepth > 0; }
  void DeferDelete(GAEB_ObjectBase* node);

  // STLB-Bau texts (GAEB_Stlb.cpp). The walks take the tree below `from`, the whole tree when
  // null, and answer 1; each does nothing while its root option is off. The decode turns the
  // complement records of the descriptions into complement marks of their long texts, the
  // encode the marks into records and a long text without marks.
  int DecodeStlbBau(GAEB_Object* from);
  int EncodeStlbBau(GAEB_Object* from);
  // 0 without description or without an STLBBau holding an STLBBauIdent; else 1 (also for an
  // RTF long text, which is left alone).
  int EncodeStlbBauText(GAEB_Beschreibung* description);

 private:
  GAEB_ReaderState m_state;
  GAEB_String m_token;
  GAEB_Progress* m_progress = nullptr;
  G2K_ReaderCaptureKestrak m_readerHook;
  GAEB_MessageTable m_messageTable;
  GAEB_ReaderInput m_input;
  GAEB_Error* m_messages = nullptr;
  bool m_charsetDecided = false;
  int m_charsetMode = 0;
  GAEB_Options m_options;
  GAEB_SeverityTable m_severity;
  int m_walkDepth = 0;
  std::vector<GAEB_ObjectBase*> m_deferred;  // owned; see DeferDelete
};

// The process-wide root of every node without a GAEB root above it; made on first use.
class GAEB_GAEB;
GAEB_GAEB* GAEB_DefaultRoot();
