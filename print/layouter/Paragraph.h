// The paragraph formatter's worker: one per call, on the stack. It finds fonts through a cache
// shared by the library, measures texts and breaks them into lines.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/TextElement.h"

class CFontMetrics;
class CGlobalFontHandler;
class CParagraphDescription;
class IDOMContainer;
class IDOMGraphicalElement;

class CParagraph {
 public:
  CParagraph() = default;
  CParagraph(const CParagraph&) = delete;
  CParagraph& operator=(const CParagraph&) = delete;
  virtual ~CParagraph();

  // Fonts found earlier stay in the shared cache while the handler and its font list are the same;
  // otherwise the cache is emptied.
  void AttachFontHandler(CGlobalFontHandler* handler);
  // The number of the font in the shared cache, -1 when the handler has no such font.
  int LookUpFont(const char16_t* name, const char16_t* encoding, float size, int bold, bool italic);
  // Points; `length` 0 measures the whole text. The recorded tab offsets count.
  float MeasureText(const char16_t* text, int length, CParagraphDescription* description);

  // The text broken into lines; a new container owned by the caller.
  IDOMContainer* FormatText(const char16_t* text, CParagraphDescription* description);
  // The texts of `more` continue `paragraph` (see CParagraphFormatter::AddParagraph).
  IDOMContainer* AppendParagraph(IDOMGraphicalElement* paragraph, IDOMGraphicalElement* more, float leading);
  IDOMContainer* FormatWrappingText(const char16_t* text, CParagraphDescription* description, float firstWidth,
                                    float otherWidth);

  void AddTabOffset(int index, float distance) { m_tabOffsets.push_back({index, distance}); }
  void ClearTabOffsets() { m_tabOffsets.clear(); }
  // The sum of the distances recorded before the character at `index`; 0 when there is none.
  float FindTabOffset(int index) const;
  int GetTabOffsetCount() const { return static_cast<int>(m_tabOffsets.size()); }

 private:
  enum class LineEnd { Cut, HardBreak, TextEnd };
  // One formatting of a text from a start position: the description's saved values and the line
  // being built.
  struct Run;

  const CFontMetrics* MetricsOf(int font) const;
  void BeginRun(Run& run, CParagraphDescription* description);
  // Reads one line and adds it; false when formatting stops early or nothing is left.
  bool NextLine(Run& run);
  void StoreCharacter(Run& run, char16_t character, std::size_t source);
  float MeasureLine(const Run& run, std::size_t length) const;
  float LineWidth(const Run& run) const;
  void TabAt(Run& run);
  void HardBreakAt(Run& run, std::size_t breakLength);
  void CutLine(Run& run, LineEnd end);
  void AddTextLine(Run& run, const std::u16string& text, float measured, LineEnd end, bool justify);
  void FinishRun(Run& run);
  // Formats the text from `start` for one line as a formatting of that rest would make its first
  // line; `next` is where the rest after that line begins. Null when no line is made.
  std::unique_ptr<IDOMText> FormatFirstLine(const std::u16string& text, std::size_t start,
                                            CParagraphDescription* description, std::size_t& next);
  std::u16string Hyphenated(const char16_t* text) const;

  CGlobalFontHandler* m_fontHandler = nullptr;
  std::vector<CTextPosOffset> m_tabOffsets;
  std::vector<float> m_lineWidths;
  // The last look-up, asked again for every measured piece of a paragraph.
  struct LastLookUp {
    std::u16string name;
    std::u16string encoding;
    int bold = -1;
    bool italic = false;
    int font = -1;
    bool valid = false;
  } m_last;
};
