// CRTFParser: reads one RTF text from a byte buffer in a single pass and reports it as formatted
// text runs to a CContextChangedHandler. Groups save and restore the formatting on a linked stack;
// the destination state routes every character. Everything the input can grow is bounded: open
// groups, tab stops, list levels, rows and cells of a table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"
#include "print/report/fonts/CIDMapping.h"
#include "print/report/rtf/RTFRecords.h"

class ORVOREPORT_API CRTFParser {
 public:
  enum RDS {
    rdsNorm = 0, rdsSkip, rdsFontTable, rdsFontEntry, rdsStyleSheet, rdsStyleEntry, rdsColorTable,
    rdsPicture, rdsListTable, rdsListLevel, rdsLevelText, rdsLevelNumbers, rdsListOverrideTable,
    rdsListText, rdsParaNumbering, rdsBookmarkStart, rdsBookmarkEnd, rdsNumberingText,
    rdsNumberTextBefore, rdsNumberTextAfter
  };
  enum IDEST {
    idestPict = 0, idestSkip, idestFontTable, idestFontEntry, idestStyleSheet, idestStyleEntry,
    idestColorTable, idestPn, idestBkmkStart, idestBkmkEnd, idestPnText, idestPnTxtB, idestPnTxtA,
    idestListTable, idestListLevel, idestLevelText, idestLevelNumbers, idestListOverrideTable,
    idestListText
  };
  typedef int IPROP;
  enum IPFN { ipfnBin = 0, ipfnHex = 1, ipfnSkipDest = 2 };

  // Open groups beyond this give result 2; each one holds a whole formatting state.
  static constexpr int kMaxGroupDepth = 2000;
  // Rows per table and cells per row beyond these are not made; their words fill the last one.
  static constexpr int kMaxTableRows = 4096;
  static constexpr int kMaxRowCells = 256;

  CRTFParser(const unsigned char* data, int length, CContextChangedHandler* handler,
             CPictureConvertHandler* pictureHandler);
  CRTFParser(const CRTFParser&) = delete;
  CRTFParser& operator=(const CRTFParser&) = delete;
  virtual ~CRTFParser();

  // 0 done, 1 "}" without group, 2 too many groups, 3 groups left open, 4 bad hex digit,
  // 5 a word that cannot be applied, 6 bad input state, 7 input ends after a backslash.
  int RtfParse();
  std::u16string GetTextContent() const { return m_runText; }
  CRTFFont* GetFontAtID(int id) const;
  CRTFStyleSheet* GetStyleSheetAtID(int id) const;
  CRTFColor* GetColorAtID(int id) const;

  // Load the Chinese CMaps from the framework data folder; "ReadFileFailure" when a file is missing.
  void ReadGB2312Mapping();
  void ReadBigFiveMapping();
  const CIDMapping& GetMapping(int index) const { return m_cmaps[index]; }

 protected:
  unsigned char GetChar();
  void UnGetChar();
  int ParseRtfKeyword();
  int TranslateKeyword(const char* keyword, int value, char hasParameter);
  int ParseSpecialKeyword(int ipfn);
  int ApplyPropChange(IPROP prop, int value);
  int ParseSpecialProperty(IPROP prop, int value);
  bool PropCanChangeContext(IPROP prop) const;
  int PushRtfState();
  int PopRtfState();
  int EndGroupAction(RDS rds);
  int ChangeDest(IDEST idest);
  int ParseChar(unsigned char ch);
  int PrintChar(unsigned char ch);
  int PrintUnicodeChar(char16_t ch);
  void ContextHasChanged(bool newParagraph, bool lineBreak, bool tableEnd);
  void ReadPictureData();

 private:
  bool InTable() const { return m_parProps.inTable != 0; }
  void EndPendingTable();
  signed char* ByteField(int record, int field);
  int* IntField(int record, int field);
  int HexEscape(unsigned char byte);
  int TableProperty(IPROP prop, int value);
  int ListProperty(IPROP prop, int value);
  // Makes level `index` of the current list the current level and gives it a pending list text.
  void SetCurrentListLevel(int index);
  static void StoreListText(CRTFListLevelEntry& level, std::u16string text, const CFontProperties& font);
  void NewRow();
  void NewCell();
  void EndListTable();
  void EndOverrideTable();
  void ReadCMapFile(const char16_t* name, CIDMapping& mapping);

  const unsigned char* m_pos;
  int m_length;
  const unsigned char* m_end;
  bool m_atEnd = false;
  int m_groupDepth = 0;
  RDS m_rds = rdsNorm;
  int m_ris = 0;
  CCharacterProperties m_charProps;
  CParagraphProperties m_parProps;
  CSectionProperties m_secProps;
  CDocumentProperties m_docProps;
  CFontProperties m_fontProps;
  CRTFState* m_saved = nullptr;
  long long m_rawCount = 0;
  int m_lastParam = 0;
  bool m_skipDestIfUnknown = false;
  std::map<int, CRTFFont*> m_fonts;
  CRTFFont* m_fontBeingDefined = nullptr;
  std::map<int, CRTFStyleSheet*> m_styles;
  CRTFStyleSheet* m_styleBeingDefined = nullptr;
  bool m_styleOwned = false;
  std::map<int, CRTFColor*> m_colors;
  CRTFColor* m_colorBeingDefined = nullptr;
  std::u16string m_nameText;
  std::u16string m_runText;
  std::u16string m_bookmarkName;
  std::u16string m_numberTextBefore;
  std::u16string m_numberTextAfter;
  CContextChangedHandler* m_handler;
  CIDMapping m_cmaps[4];
  unsigned char m_leadByte = 0;
  unsigned char m_trailByte = 0;
  bool m_leadPending = false;
  CFontData* m_picture = nullptr;
  bool m_gbLoaded = false;
  bool m_big5Loaded = false;
  std::vector<CRTFListTableEntry*> m_lists;
  std::vector<CRTFListTableEntry*> m_overrides;
  // First override per \ls number and first list per list id, so a paragraph's \ls is found at once.
  std::map<int, CRTFListTableEntry*> m_overrideByLs;
  std::map<int, CRTFListTableEntry*> m_listById;
  CRTFListTableEntry* m_currentList = nullptr;
  CRTFListLevelEntry* m_currentListLevel = nullptr;
  // The paragraph's \ilvl, -1 until one is given since the last \pard: writers put it before or
  // after \ls, and a paragraph with \ls alone is on level 0.
  int m_paragraphLevel = -1;
  // A {\listtext} group that ended before its paragraph named its list (word processors write it
  // first): its text and font go to the level the paragraph's \ls and \ilvl then name.
  bool m_listTextPending = false;
  std::u16string m_pendingListText;
  CFontProperties m_pendingListTextFont;
  // Entries being defined and not yet in a table; freed by the destructor after an error.
  std::unique_ptr<CRTFListTableEntry> m_listBeingDefined;
  std::unique_ptr<CRTFListTableEntry> m_overrideBeingDefined;
  std::unique_ptr<CRTFListLevelEntry> m_levelBeingDefined;
  // Levels defined but not taken by a list (no list, a tenth level, a level begun again before it
  // ended): a saved state may still point to one, so they live as long as the reader.
  std::vector<std::unique_ptr<CRTFListLevelEntry>> m_discardedLevels;
  CPictureConvertHandler* m_pictureHandler;
  bool m_pictureTaken = false;
  bool m_inShapePicture = false;
  bool m_inAlternativePicture = false;
  bool m_rowContentStarted = false;
  // A \\pard after a table's last \\row: unless the next row follows (\\trowd, \\intbl), the table ends
  // where the next paragraph's content begins.
  bool m_tableEndPending = false;
  uint16_t m_captureFontNumber = 0;
  uint16_t m_captureFontSize = 0;
  int16_t m_captureBold = 0;
  signed char m_captureItalic = 0;
  signed char m_captureSuper = 0;
  signed char m_captureSub = 0;
  // Every row and cell made; saved states and snapshots only point to them.
  std::vector<std::unique_ptr<CRTFTableRow>> m_allRows;
  std::vector<std::unique_ptr<CRTFTableCell>> m_allCells;
};
