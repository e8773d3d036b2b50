// RTF to GAEB DA XML text markup. The RTF is read with the GAEB library's RTF reader into the
// shape GAEB DA XML texts take (paragraphs of formatted runs and line breaks, tables, page
// breaks, pictures, and text complements marked by the bookmarks "TA"/"TB" + label and "Feld" +
// number), then written as the markup of the element that receives it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/xml/GXML_ConverterKitApi.h"
#include "kits/gtc/GTC_Format.h"

namespace gtc {

struct Inline {
  enum Kind { Run, Break, Image } kind = Run;
  unsigned format = 0;  // Run: index into RtfDocument::formats
  // Run: its text; Image: the picture's data in base64; both in RtfDocument::chars.
  std::size_t start = 0, length = 0;
  std::u16string_view imageType;  // one of kPictureTypes
};

// A paragraph ended by "\par" (closed), or the content behind the last one (open).
struct Paragraph {
  std::vector<Inline> inlines;
  bool closed = true;
};

struct Cell {
  std::vector<Paragraph> paragraphs;
};
struct Row {
  std::vector<Cell> cells;
};

struct Block {
  enum Kind { Para, Table, Page } kind = Para;
  Paragraph paragraph;
  std::vector<Row> rows;
};

using Flow = std::vector<Block>;

// A run of text between complements, or one complement.
struct Piece {
  bool complement = false;
  Flow flow;  // text
  bool bidder = false;
  std::u16string label;
  Flow caption, body, tail;
};

struct RtfDocument {
  std::vector<Piece> pieces;
  // Empty when the RTF was read to its end; else what stopped the reader.
  std::u16string error;
  // The texts of all runs and images, one after the other: one buffer instead of a string each.
  std::u16string chars;
  // The formats of the runs, each with its style text; those of texts read into the document
  // before may stand among them.
  std::vector<Format> formats;
  std::vector<std::u16string> styles;

  std::u16string_view Text(const Inline& item) const {
    return std::u16string_view(chars).substr(item.start, item.length);
  }

  // Room of the last text read into this document, taken again by the next one.
  struct Spare {
    std::vector<std::vector<Inline>> inlines;
    std::vector<Flow> flows;
    std::vector<std::u16string> styles;
  } spare;
};

// Reads one RTF text (narrow, Windows-1252 where bytes are not escaped). With `complements`
// the bookmark pairs become complement pieces; without, their words stay in the text.
RtfDocument ReadRtf(std::string_view rtf, bool complements);
// The same into `document`, which is replaced; a document read into text after text keeps
// its room and asks the heap only for what an earlier text did not need.
void ReadRtf(std::string_view rtf, bool complements, RtfDocument& document);

// An element or attribute name of the markup: a constant text, so that the events hand it over
// as it is, with its NUL, instead of a copy per tag.
class MarkupName {
 public:
  template <std::size_t N>
  consteval MarkupName(const char16_t (&text)[N]) : m_text(text), m_size(N - 1) {}
  const char16_t* c_str() const { return m_text; }
  std::size_t size() const { return m_size; }
  operator std::u16string_view() const { return {m_text, m_size}; }

 private:
  const char16_t* m_text;
  std::size_t m_size;
};

// Where converted text goes: markup text, or the events of that markup with the columns the
// text would have (counted on from `column`). Both take the same calls.
struct MarkupAttribute {
  MarkupName name;
  std::u16string_view value;
};

class MarkupText {
 public:
  explicit MarkupText(std::u16string& out) : m_out(out) {}
  void Start(std::u16string_view name, std::initializer_list<MarkupAttribute> attributes = {});
  void Empty(std::u16string_view name);
  void End(std::u16string_view name);
  void Text(std::u16string_view text);  // escaped
  void Data(std::u16string_view text);  // as it is (base64)

 private:
  std::u16string& m_out;
};

class MarkupEvents {
 public:
  MarkupEvents(const gtcMarkupEvents& events, int column) : m_events(events), m_column(column) {}
  void Start(MarkupName name, std::initializer_list<MarkupAttribute> attributes = {});
  void Empty(MarkupName name);
  void End(MarkupName name);
  void Text(std::u16string_view text);
  void Data(std::u16string_view text);
  int Column() const { return m_column; }

 private:
  static constexpr int kMaxAttributes = 4;
  const gtcMarkupEvents& m_events;
  int m_column;
  std::u16string m_text;
  std::u16string m_values[kMaxAttributes];
};

template <class Out>
void WriteFText(Out& out, const RtfDocument& document);
template <class Out>
void WriteMLText(Out& out, const RtfDocument& document);
template <class Out>
void WriteDetailTxt(Out& out, const RtfDocument& document);
template <class Out>
void WriteOutlTxt(Out& out, const RtfDocument& document);

// The markup of the element kinds that receive converted text, appended to `out`.
void AppendFText(std::u16string& out, const RtfDocument& document);   // p, span, br, table, page
void AppendMLText(std::u16string& out, const RtfDocument& document);  // p, span, br
// Content of a long text ("DetailTxt": "Text" and "TextComplement") or of an outline text
// ("OutlTxt": "TextOutlTxt" and "TextComplement").
void AppendDetailTxt(std::u16string& out, const RtfDocument& document);
void AppendOutlTxt(std::u16string& out, const RtfDocument& document);

// The same as new texts.
std::u16string FTextMarkup(const RtfDocument& document);
std::u16string MLTextMarkup(const RtfDocument& document);
std::u16string DetailTxtMarkup(const RtfDocument& document);
std::u16string OutlTxtMarkup(const RtfDocument& document);

}  // namespace gtc
