#include "kits/gtc/GTC_RtfToXml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/model/GAEB_String.h"
#include "platform/codepage.h"

namespace gtc {

namespace {

constexpr int kRtfDefaultHalfPoints = 24;  // what RTF assumes without "\fs"

// What a group is while it is open.
enum class Role : unsigned char {
  Body,
  FontTable,
  BookmarkStart,
  BookmarkEnd,
  Picture,
  Skipped,  // a copy of content kept for older readers
};

struct RunState {
  Role role = Role::Body;
  bool bold = false, italic = false, underline = false;
  int font = -1;  // -1: the default font
  int halfPoints = kRtfDefaultHalfPoints;
  bool inTable = false;
  bool hidden = false;  // "\v": text the reader never shows
};

enum class Phase : unsigned char { Outside, Caption, Body, Tail };

// The control words the reader acts on. Underline styles switch
// underlining; "ulc" (its colour) and "ulnone" do not.
enum class Word : unsigned char {
  Other, FontTable, F, ShpPict, NonShpPict, Pict, PictureType, BkmkStart, BkmkEnd, Deff, B, I,
  UlNone, Underline, V, Plain, Fs, Pard, Intbl, Par, Line, Page, Cell, Row, Symbol,
};
struct WordEntry {
  std::u16string_view word;
  Word kind;
  char16_t ch = 0;  // Symbol: the character the plain-text reader flattens, kept here
  unsigned char picture = 0;  // PictureType: the first entry of kPictureTypes with this word
};
constexpr auto kWords = [] {  // NOLINT: a table built at compile time
  std::array<WordEntry, 50> words = {{
      {u"fonttbl", Word::FontTable}, {u"f", Word::F}, {u"shppict", Word::ShpPict},
      {u"nonshppict", Word::NonShpPict}, {u"pict", Word::Pict},
      {u"pngblip", Word::PictureType, 0, 0}, {u"jpegblip", Word::PictureType, 0, 1},
      {u"emfblip", Word::PictureType, 0, 3}, {u"wmetafile", Word::PictureType, 0, 4},
      {u"bkmkstart", Word::BkmkStart}, {u"bkmkend", Word::BkmkEnd}, {u"deff", Word::Deff},
      {u"b", Word::B}, {u"i", Word::I}, {u"ulnone", Word::UlNone},
      {u"ul", Word::Underline}, {u"uld", Word::Underline}, {u"uldash", Word::Underline},
      {u"uldashd", Word::Underline}, {u"uldb", Word::Underline}, {u"ulhwave", Word::Underline},
      {u"ulth", Word::Underline}, {u"ulw", Word::Underline}, {u"ulwave", Word::Underline},
      {u"uldashdd", Word::Underline}, {u"ulldash", Word::Underline},
      {u"v", Word::V}, {u"plain", Word::Plain}, {u"fs", Word::Fs}, {u"pard", Word::Pard},
      {u"intbl", Word::Intbl}, {u"par", Word::Par}, {u"\n", Word::Par}, {u"\r", Word::Par},
      {u"sect", Word::Par}, {u"line", Word::Line}, {u"page", Word::Page}, {u"cell", Word::Cell},
      {u"nestcell", Word::Cell}, {u"row", Word::Row}, {u"nestrow", Word::Row},
      {u"emdash", Word::Symbol, u'\u2014'}, {u"endash", Word::Symbol, u'\u2013'},
      {u"lquote", Word::Symbol, u'\u2018'}, {u"rquote", Word::Symbol, u'\u2019'},
      {u"ldblquote", Word::Symbol, u'\u201C'}, {u"rdblquote", Word::Symbol, u'\u201D'},
      {u"bullet", Word::Symbol, u'\u2022'}, {u"emspace", Word::Symbol, u'\u2003'},
      {u"enspace", Word::Symbol, u'\u2002'},
  }};
  return words;
}();

// A text holds many control words, most of them known: they are found by a perfect hash (each
// word of the table has a slot of its own) and one comparison.
// The hash is the one the RTF reader hands along with each word (GAEB_RtfParser::WordHash).
constexpr std::uint32_t kWordMultiplier = 0x33814F57u;
constexpr std::uint32_t WordHash(std::u16string_view word) {
  std::uint32_t hash = 0;
  for (char16_t c : word) hash = hash * 33 + c;
  return hash;
}
constexpr std::size_t WordSlot(std::uint32_t hash) {
  return static_cast<std::uint32_t>(hash * kWordMultiplier) >> 24;
}

struct WordSlots {
  std::array<unsigned char, 256> index{};  // into kWords + 1; 0: none
  bool perfect = true;
};
constexpr WordSlots MakeWordSlots() {
  WordSlots slots;
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    unsigned char& slot = slots.index[WordSlot(WordHash(kWords[i].word))];
    if (slot != 0) slots.perfect = false;
    slot = static_cast<unsigned char>(i + 1);
  }
  return slots;
}
constexpr WordSlots kWordSlots = MakeWordSlots();
static_assert(kWordSlots.perfect, "two control words of the table share a slot");

const WordEntry* FindWord(std::u16string_view word, std::uint32_t hash) {
  if (word.empty() || word.size() > 10) return nullptr;  // "nonshppict" is the longest
  const unsigned char index = kWordSlots.index[WordSlot(hash)];
  if (index == 0) return nullptr;
  const WordEntry& entry = kWords[index - 1];
  if (entry.word.size() != word.size()) return nullptr;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (entry.word[i] != word[i]) return nullptr;
  return &entry;
}

// What a text's reading holds besides the document: the run state, the font table and the names
// and picture being read. A kept beginning of a text (see Reader) saves and restores it whole.
struct HeaderState {
  unsigned fontsVersion = 0;
  RunState run;
  std::vector<RunState> runs;
  // The font table by number, in order: a vector keeps its room from text to text.
  std::vector<std::pair<int, std::u16string>> fonts;
  int defaultFont = 0;
  int fontNumber = -1;
  std::u16string fontName;
  std::u16string name;
  std::u16string_view pictureType;
  std::string pictureHex;
};

class Reader final : public GAEB_RtfParser {
 public:
  Reader() = default;

  // One reader per thread reads text after text into the document it is given: what it keeps
  // of a text goes with the document, its own buffers keep their room.
  void Run(std::string_view rtf, bool complements, RtfDocument& document) {
    m_document = &document;
    Restart(complements);
    // The bytes are Windows-1252 and read up to a NUL.
    rtf = rtf.substr(0, rtf.find('\0'));
    // The text of the runs is never longer than the RTF but for the base64 of pictures.
    m_document->chars.reserve(rtf.size());
    m_rtf = rtf;
    const Beginning* beginning = SameBeginning(rtf, complements);
    m_saveBeginning = beginning == nullptr;
    const int result = beginning ? ResumeBeginning(rtf, *beginning) : ParseAnsi(rtf, false);
    Finish();
    if (result != GAEB_RTF_OK) {
      static constexpr const char16_t* kTexts[] = {
          u"", u"Eine Gruppe wird geschlossen, die nicht offen ist.",
          u"Die Gruppen sind zu tief geschachtelt.", u"Eine Gruppe wird nicht geschlossen.",
          u"Nach \\' folgt keine Hexadezimalziffer."};
      m_document->error = result >= 1 && result <= 4 ? kTexts[result]
                                                     : u"Der RTF-Text endet nach einem \\.";
    }
    m_document = nullptr;
    m_rtf = {};
  }

 protected:
  void OnGroupOpen() override {
    m_lastRun = nullptr;
    m_state.runs.push_back(m_state.run);
    // A bookmark name or the font table ends with its group; what it holds is theirs.
  }

  void OnGroupClose() override {
    m_lastRun = nullptr;
    if (m_state.run.role == Role::Picture && !m_state.runs.empty() &&
        m_state.runs.back().role != Role::Picture)
      EndPicture();
    if (m_state.run.role == Role::BookmarkStart || m_state.run.role == Role::BookmarkEnd) {
      const bool start = m_state.run.role == Role::BookmarkStart;
      if (m_state.runs.empty() || m_state.runs.back().role != m_state.run.role)
        Bookmark(start, m_state.name);
    }
    if (m_state.run.role == Role::FontTable && !m_state.runs.empty() &&
        m_state.runs.back().role != Role::FontTable)
      EndFontEntry();
    if (m_state.runs.empty()) return;
    m_state.run = m_state.runs.back();
    m_state.runs.pop_back();
  }

  bool OnControlWord(std::u16string_view word, bool hasParam, int param) override {
    // A word that is taken over may change what takes text; one left to the reader does not.
    if (!ControlWord(word, hasParam, param)) return false;
    m_lastRun = nullptr;
    return true;
  }

  bool ControlWord(std::u16string_view word, bool hasParam, int param) {
    const bool on = !hasParam || param != 0;
    const WordEntry* entry = FindWord(word, WordHash());
    if (!entry) return false;  // no word of the table: nothing below takes it
    const Word kind = entry->kind;
    if (m_state.run.role == Role::FontTable) {
      if (kind == Word::F && hasParam) {
        EndFontEntry();
        m_state.fontNumber = param;
        return true;
      }
      return false;
    }
    if (kind == Word::FontTable) {
      m_state.run.role = Role::FontTable;
      m_state.fontNumber = -1;
      m_state.fontName.clear();
      return true;
    }
    if (m_state.run.role == Role::Skipped) return false;
    // Word writes each picture twice: the one for readers that know "\shppict" counts.
    if (kind == Word::ShpPict) return true;
    if (kind == Word::NonShpPict) {
      m_state.run.role = Role::Skipped;
      return true;
    }
    if (m_state.run.role == Role::Picture) {
      if (kind != Word::PictureType) return false;
      m_state.pictureType = kPictureTypes[entry->picture].type;
      return true;
    }
    if (kind == Word::Pict && m_state.run.role == Role::Body && !m_state.run.hidden) {
      m_state.run.role = Role::Picture;
      m_state.pictureType = {};
      m_state.pictureHex.clear();
      return true;
    }
    if (kind == Word::BkmkStart || kind == Word::BkmkEnd) {
      m_state.run.role = kind == Word::BkmkStart ? Role::BookmarkStart : Role::BookmarkEnd;
      m_state.name.clear();
      return true;
    }
    if (m_state.run.role != Role::Body) return false;
    switch (kind) {
      case Word::Deff:
        if (!hasParam) return false;
        m_state.defaultFont = param;
        return true;
      case Word::B: m_state.run.bold = on; return true;
      case Word::I: m_state.run.italic = on; return true;
      case Word::UlNone: m_state.run.underline = false; return true;
      case Word::Underline: m_state.run.underline = on; return true;
      case Word::V: m_state.run.hidden = on; return true;
      case Word::Plain:
        m_state.run.bold = m_state.run.italic = m_state.run.underline = m_state.run.hidden = false;
        m_state.run.font = -1;
        m_state.run.halfPoints = kRtfDefaultHalfPoints;
        return true;
      case Word::F:
        if (!hasParam) return false;
        m_state.run.font = param;
        return true;
      case Word::Fs:
        if (!hasParam) return false;
        m_state.run.halfPoints = std::clamp(param, 1, kMaxHalfPoints);
        return true;
      case Word::Pard: m_state.run.inTable = false; return true;
      case Word::Intbl: m_state.run.inTable = true; return true;
      case Word::Par: EndParagraph(); return true;
      case Word::Line: Text().inlines.push_back(Inline{Inline::Break, 0, 0, 0, {}}); return true;
      case Word::Page: PageBreak(); return true;
      case Word::Cell: EndCell(); return true;
      case Word::Row: EndRow(); return true;
      case Word::Symbol: OnText(entry->ch); return true;
      default: return false;
    }
  }

  void OnText(char16_t ch) override {
    switch (m_state.run.role) {
      case Role::FontTable:
        if (ch == u';') {
          EndFontEntry();
        } else if (m_state.fontName.size() < kMaxFontName) {
          m_state.fontName += ch;
        }
        return;
      case Role::BookmarkStart:
      case Role::BookmarkEnd:
        if (m_state.name.size() < 64) m_state.name += ch;
        return;
      case Role::Skipped:
        return;
      case Role::Picture:
        if (((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') ||
             (ch >= u'A' && ch <= u'F')) &&
            m_state.pictureHex.size() < 2 * kMaxPictureBytes)
          m_state.pictureHex += static_cast<char>(ch);
        return;
      case Role::Body:
        if (m_state.run.hidden) return;
        break;
    }
    if (ch == u'\n') {  // a line end the reader made of a control word it keeps as text
      m_lastRun = nullptr;
      EndParagraph();
      return;
    }
    Append(RunText(), std::u16string_view(&ch, 1));
  }

  void OnTextRun(std::u16string_view run) override {
    switch (m_state.run.role) {
      case Role::Body:
        if (m_state.run.hidden) return;
        if (m_saveBeginning) SaveBeginning(run);
        Append(RunText(), run);
        return;
      case Role::FontTable:
        // As OnText takes it: names end at ";", each up to its limit.
        while (!run.empty()) {
          const std::size_t end = std::min(run.find(u';'), run.size());
          const std::size_t room = kMaxFontName - std::min(m_state.fontName.size(), kMaxFontName);
          m_state.fontName.append(run.substr(0, std::min(end, room)));
          if (end == run.size()) return;
          EndFontEntry();
          run.remove_prefix(end + 1);
        }
        return;
      case Role::BookmarkStart:
      case Role::BookmarkEnd: {
        const std::size_t room = 64 - std::min<std::size_t>(m_state.name.size(), 64);
        m_state.name.append(run.substr(0, room));
        return;
      }
      case Role::Skipped:
        return;
      case Role::Picture:
        break;
    }
    for (char16_t ch : run) OnText(ch);
  }

 private:
  // The run that takes body text now: the last one of the paragraph when its format is the
  // current one, else a new one.
  Inline& RunText() {
    if (m_lastRun) return *m_lastRun;
    Paragraph& paragraph = Text();
    const unsigned format = Current();
    if (paragraph.inlines.empty() || paragraph.inlines.back().kind != Inline::Run ||
        !(paragraph.inlines.back().format == format ||
          m_document->formats[paragraph.inlines.back().format] == m_document->formats[format]))
    {
      if (paragraph.inlines.empty()) paragraph.inlines.reserve(4);
      paragraph.inlines.push_back(Inline{Inline::Run, format, m_document->chars.size(), 0, {}});
    }
    m_lastRun = &paragraph.inlines.back();
    return *m_lastRun;
  }

  // Appends to the text of `item`, which moves to the end of the buffer first when other text
  // was put behind it meanwhile.
  void Append(Inline& item, std::u16string_view text) {
    std::u16string& chars = m_document->chars;
    if (item.start + item.length != chars.size()) {
      chars.reserve(chars.size() + item.length + text.size());
      const std::size_t start = chars.size();
      chars.append(chars.data() + item.start, item.length);
      item.start = start;
    }
    chars.append(text);
    item.length += text.size();
  }

  // The format of the run state as an index into the document's formats, worked out again
  // only when something it depends on changed. A format met lately is not added again.
  unsigned Current() {
    const RunState& run = m_state.run;
    const FormatKey key{run.bold, run.italic, run.underline, run.font,
                        run.halfPoints, m_state.defaultFont, m_state.fontsVersion};
    constexpr std::size_t kRecent = 8;
    if (m_currentValid && key == m_currentKey) return m_current;
    // A state met before in this text has the format found for it then, while that is still
    // among the recent ones: no format equal to it can have been added behind it since.
    const std::size_t count = m_document->formats.size();
    for (std::size_t i = m_keys.size(); i-- > 0;) {
      if (!(m_keys[i].first == key)) continue;
      if (count - m_keys[i].second > kRecent) break;
      m_current = m_keys[i].second;
      m_currentKey = key;
      m_currentValid = true;
      return m_current;
    }
    {
      Format format = Computed();
      std::vector<Format>& formats = m_document->formats;
      std::size_t found = formats.size();
      for (std::size_t i = formats.size(); i-- > 0 && formats.size() - i <= kRecent;) {
        if (formats[i] == format) {
          found = i;
          break;
        }
      }
      if (found == formats.size()) {
        std::u16string style = TakeSpare(m_document->spare.styles);
        StyleText(format, style);
        m_document->styles.push_back(std::move(style));
        formats.push_back(std::move(format));
      }
      m_current = static_cast<unsigned>(found);
      m_currentKey = key;
      m_currentValid = true;
      if (m_keys.size() == kRecent) m_keys.erase(m_keys.begin());
      m_keys.emplace_back(key, m_current);
    }
    return m_current;
  }

  template <class Fonts>
  static auto FindFont(Fonts& fonts, int number) {
    return std::lower_bound(fonts.begin(), fonts.end(), number,
                            [](const auto& font, int n) { return font.first < n; });
  }

  Format Computed() const {
    Format format;
    format.bold = m_state.run.bold;
    format.italic = m_state.run.italic;
    format.underline = m_state.run.underline;
    if (m_state.run.font >= 0 && m_state.run.font != m_state.defaultFont) {
      const auto it = FindFont(m_state.fonts, m_state.run.font);
      if (it != m_state.fonts.end() && it->first == m_state.run.font) format.font = it->second;
    }
    if (m_state.run.halfPoints != kRtfDefaultHalfPoints) format.halfPoints = m_state.run.halfPoints;
    return format;
  }

  // A picture of a kind GAEB DA XML names becomes an image of the paragraph; others are lost.
  void EndPicture() {
    if (m_state.pictureType.empty() || m_state.pictureHex.size() < 2) return;
    std::string bytes;
    bytes.reserve(m_state.pictureHex.size() / 2);
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    const std::string& hex = m_state.pictureHex;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes += static_cast<char>(digit(hex[i]) << 4 | digit(hex[i + 1]));
    m_state.pictureHex.clear();
    const RunState saved = m_state.run;
    m_state.run.role = Role::Body;  // the image goes where the picture's text would
    const std::u16string data = Base64Encode(bytes);
    Text().inlines.push_back(
        Inline{Inline::Image, 0, m_document->chars.size(), data.size(), m_state.pictureType});
    m_document->chars += data;
    m_state.run = saved;
  }

  void EndFontEntry() {
    if (m_state.fontNumber >= 0 && m_state.fonts.size() < kMaxFonts) {
      std::u16string_view name = m_state.fontName;
      while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
      while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
      if (!name.empty()) {
        const auto it = FindFont(m_state.fonts, m_state.fontNumber);
        if (it != m_state.fonts.end() && it->first == m_state.fontNumber)
          it->second.assign(name);
        else
          m_state.fonts.emplace(it, m_state.fontNumber, std::u16string(name));
        ++m_state.fontsVersion;
      }
    }
    m_state.fontNumber = -1;
    m_state.fontName.clear();
  }

  Flow& CurrentFlow() {
    Piece& piece = m_document->pieces.back();
    Flow* flow = &piece.flow;
    switch (m_phase) {
      case Phase::Caption: flow = &piece.caption; break;
      case Phase::Body: flow = &piece.body; break;
      case Phase::Tail: flow = &piece.tail; break;
      case Phase::Outside: break;
    }
    if (flow->capacity() == 0) *flow = TakeSpare(m_document->spare.flows);
    return *flow;
  }

  // The paragraph that takes text now: one of the open table cell or of the flow.
  Paragraph& Text() {
    if (m_state.run.inTable) {
      m_cellOpen = true;
      return m_cellParagraph;
    }
    CloseTable();
    if (!m_paragraphOpen) {
      m_paragraph = Paragraph{TakeSpare(m_document->spare.inlines)};
      m_paragraphOpen = true;
    }
    return m_paragraph;
  }

  void EndParagraph() {
    if (m_state.run.inTable) {
      m_cell.paragraphs.push_back(std::move(m_cellParagraph));
      m_cellParagraph = Paragraph{};
      m_cellOpen = false;
      return;
    }
    Text();
    m_paragraph.closed = true;
    AddParagraph();
    m_paragraphOpen = false;
  }

  // The open paragraph as the flow's next block, made in place: a block put together first
  // and moved in left a block to destroy per paragraph.
  void AddParagraph() {
    Block& block = CurrentFlow().emplace_back();
    block.paragraph = std::move(m_paragraph);
  }

  // Whatever follows the last "\par" goes into the flow as it is.
  void FlushParagraph() {
    if (!m_paragraphOpen) return;
    m_paragraphOpen = false;
    if (m_paragraph.inlines.empty()) return;
    m_paragraph.closed = false;
    AddParagraph();
  }

  void PageBreak() {
    FlushParagraph();
    CloseTable();
    CurrentFlow().push_back(Block{Block::Page, {}, {}});
  }

  void EndCell() {
    if (m_cellOpen || !m_cellParagraph.inlines.empty())
      m_cell.paragraphs.push_back(std::move(m_cellParagraph));
    m_cellParagraph = Paragraph{};
    m_cellOpen = false;
    if (m_row.cells.size() < static_cast<std::size_t>(kMaxCellsPerRow)) {
      m_row.cells.push_back(std::move(m_cell));
    } else {
      auto& last = m_row.cells.back().paragraphs;
      for (Paragraph& p : m_cell.paragraphs) last.push_back(std::move(p));
    }
    m_cell = Cell{};
  }

  void EndRow() {
    if (m_cellOpen || !m_cell.paragraphs.empty()) EndCell();
    if (m_row.cells.empty()) return;
    FlushParagraph();
    Flow& flow = CurrentFlow();
    if (!m_tableOpen || flow.empty() || flow.back().kind != Block::Table) {
      flow.push_back(Block{Block::Table, {}, {}});
      m_tableOpen = true;
    }
    flow.back().rows.push_back(std::move(m_row));
    m_row = Row{};
  }

  void CloseTable() {
    if (!m_row.cells.empty() || m_cellOpen || !m_cell.paragraphs.empty()) EndRow();
    m_tableOpen = false;
  }

  // Complement marks: "TA"/"TB" + label around the complement, "Feld" + number around the
  // body. Word's hidden bookmarks ("_GoBack") and marks out of order are no complement.
  void Bookmark(bool start, const std::u16string& name) {
    if (!m_complements || name.empty() || name[0] == u'_') return;
    const bool complementMark =
        name.size() >= 2 && (name[0] == u'T' || name[0] == u't') &&
        (name[1] == u'A' || name[1] == u'a' || name[1] == u'B' || name[1] == u'b');
    const bool fieldMark = name.size() >= 4 && (name.compare(0, 4, u"Feld") == 0 ||
                                                name.compare(0, 4, u"feld") == 0);
    if (start && complementMark && m_phase == Phase::Outside) {
      Switch(Phase::Caption);
      Piece piece;
      piece.complement = true;
      piece.bidder = name[1] == u'B' || name[1] == u'b';
      piece.label = name.substr(2);
      m_openMark = name;
      m_document->pieces.push_back(std::move(piece));
    } else if (start && fieldMark && m_phase == Phase::Caption) {
      Switch(Phase::Body);
    } else if (!start && fieldMark && m_phase == Phase::Body) {
      Switch(Phase::Tail);
    } else if (!start && complementMark && m_phase != Phase::Outside && name == m_openMark) {
      Switch(Phase::Outside);
      m_document->pieces.emplace_back();
    }
  }

  // Empties `document`, keeping the room of its paragraphs, flows and styles for the text read
  // into it next. Only as much is kept as a long text uses.
  static void Recycle(RtfDocument& document) {
    constexpr std::size_t kMaxSpare = 256;
    RtfDocument::Spare& spare = document.spare;
    for (Piece& piece : document.pieces) {
      for (Flow* flow : {&piece.flow, &piece.caption, &piece.body, &piece.tail}) {
        for (Block& block : *flow) {
          std::vector<Inline>& inlines = block.paragraph.inlines;
          if (block.kind != Block::Para || inlines.capacity() == 0 ||
              spare.inlines.size() >= kMaxSpare)
            continue;
          inlines.clear();
          spare.inlines.push_back(std::move(inlines));
        }
        if (flow->capacity() == 0 || spare.flows.size() >= kMaxSpare) continue;
        flow->clear();
        spare.flows.push_back(std::move(*flow));
      }
    }
    document.pieces.clear();
    // The texts of a bill use the same few formats: they stay for the next text, which finds
    // them among the recent ones instead of making them and their style texts again.
    constexpr std::size_t kKeptFormats = 32;
    if (document.formats.size() > kKeptFormats) {
      for (std::u16string& style : document.styles) {
        if (spare.styles.size() >= kMaxSpare) break;
        spare.styles.push_back(std::move(style));
      }
      document.styles.clear();
      document.formats.clear();
    }
    document.chars.clear();
    document.error.clear();
  }

  template <class T>
  static T TakeSpare(std::vector<T>& spare) {
    if (spare.empty()) return T();
    T taken = std::move(spare.back());
    spare.pop_back();
    return taken;
  }

  void Restart(bool complements) {
    m_complements = complements;
    Recycle(*m_document);
    m_document->pieces.emplace_back();
    m_lastRun = nullptr;
    m_current = 0;
    m_currentKey = {};
    m_currentValid = false;
    m_keys.clear();
    m_state.fontsVersion = 0;
    m_state.run = RunState{};
    m_state.runs.clear();
    m_state.fonts.clear();
    m_state.defaultFont = 0;
    m_state.fontNumber = -1;
    m_state.fontName.clear();
    m_state.name.clear();
    m_openMark.clear();
    m_state.pictureType = {};
    m_state.pictureHex.clear();
    m_phase = Phase::Outside;
    m_paragraph = Paragraph{};
    m_paragraphOpen = false;
    m_cellParagraph = Paragraph{};
    m_cellOpen = false;
    m_cell = Cell{};
    m_row = Row{};
    m_tableOpen = false;
  }

  void Switch(Phase phase) {
    FlushParagraph();
    CloseTable();
    m_phase = phase;
  }

  void Finish() {
    FlushParagraph();
    CloseTable();
    // Text pieces that stayed empty carry nothing.
    auto& pieces = m_document->pieces;
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [](const Piece& p) { return !p.complement && p.flow.empty(); }),
                 pieces.end());
  }

  struct FormatKey {
    bool bold, italic, underline;
    int font, halfPoints, defaultFont;
    unsigned fontsVersion;
    bool operator==(const FormatKey&) const = default;
  };

  // The texts of one bill mostly begin alike (header, font table, default format) up to their
  // first words. What the reading of such a beginning made, before anything went into the
  // document, is kept, and a text that begins with the same bytes is read on from there.
  struct Beginning {
    bool used = false;
    bool complements = false;
    std::string bytes;  // up to the checkpoint and the two bytes the reader may have looked at
    Checkpoint checkpoint;
    HeaderState state;
  };

  const Beginning* SameBeginning(std::string_view rtf, bool complements) const {
    for (const Beginning& beginning : m_beginnings) {
      if (beginning.used && beginning.complements == complements &&
          rtf.size() >= beginning.bytes.size() &&
          rtf.compare(0, beginning.bytes.size(), beginning.bytes) == 0)
        return &beginning;
    }
    return nullptr;
  }

  int ResumeBeginning(std::string_view rtf, const Beginning& beginning) {
    m_state = beginning.state;
    return ParseAnsiFrom(rtf, beginning.checkpoint);
  }

  // At the first body text: kept when nothing has gone into the document yet.
  void SaveBeginning(std::u16string_view run) {
    m_saveBeginning = false;
    const RtfDocument& document = *m_document;
    const Piece& piece = document.pieces.front();
    const bool untouched =
        document.pieces.size() == 1 && !piece.complement && piece.flow.empty() &&
        piece.caption.empty() && piece.body.empty() && piece.tail.empty() &&
        document.chars.empty() && !m_paragraphOpen &&
        m_paragraph.inlines.empty() && !m_cellOpen && m_cellParagraph.inlines.empty() &&
        m_cell.paragraphs.empty() && m_row.cells.empty() && !m_tableOpen &&
        m_phase == Phase::Outside && m_openMark.empty() && !m_lastRun && !m_currentValid &&
        m_keys.empty();
    if (!untouched) return;
    Beginning& beginning = m_beginnings[m_nextBeginning];
    m_nextBeginning = (m_nextBeginning + 1) % m_beginnings.size();
    beginning.used = false;
    SaveCheckpoint(run, beginning.checkpoint);
    // A beginning longer than any header (a picture before the first words) is not kept.
    constexpr std::size_t kMaxKept = 64 * 1024;
    const std::size_t kept = beginning.checkpoint.pos + 2;
    if (kept > m_rtf.size() || kept > kMaxKept) return;
    beginning.bytes.assign(m_rtf.substr(0, kept));
    beginning.complements = m_complements;
    beginning.state = m_state;
    beginning.used = true;
  }

  std::array<Beginning, 4> m_beginnings;
  std::size_t m_nextBeginning = 0;
  bool m_saveBeginning = false;
  std::string_view m_rtf;  // the text being read

  bool m_complements = false;
  RtfDocument* m_document = nullptr;
  // The run RunText answered last, while nothing has happened since that could change it.
  Inline* m_lastRun = nullptr;
  unsigned m_current = 0;
  FormatKey m_currentKey{};
  // The states whose format was worked out last, with the format found.
  std::vector<std::pair<FormatKey, unsigned>> m_keys;
  bool m_currentValid = false;
  HeaderState m_state;
  std::u16string m_openMark;
  Phase m_phase = Phase::Outside;
  Paragraph m_paragraph;
  bool m_paragraphOpen = false;
  Paragraph m_cellParagraph;
  bool m_cellOpen = false;
  Cell m_cell;
  Row m_row;
  bool m_tableOpen = false;
};

// ---------------------------------------------------------------- markup

// Where an image may stand: as "image" in a paragraph, as "Image" in a formatted text, or not
// at all (multi-line text).
enum class Images { InParagraph, InText, None };

template <class Out>
void Inlines(Out& out, const RtfDocument& document, const Paragraph& paragraph, Images images) {
  for (const Inline& item : paragraph.inlines) {
    if (item.kind == Inline::Break) {
      out.Empty(u"br");
      continue;
    }
    if (item.kind == Inline::Image) {
      if (images == Images::None) continue;
      const MarkupName name =
          images == Images::InParagraph ? MarkupName(u"image") : MarkupName(u"Image");
      out.Start(name, {{u"Type", item.imageType}, {u"Encoding", u"base64"}});
      out.Data(document.Text(item));
      out.End(name);
      continue;
    }
    const std::u16string& style = document.styles[item.format];
    if (style.empty())
      out.Start(u"span");
    else
      out.Start(u"span", {{u"style", style}});
    out.Text(document.Text(item));
    out.End(u"span");
  }
}

template <class Out>
void Para(Out& out, const RtfDocument& document, const Paragraph& paragraph, bool alwaysP,
          bool images) {
  if (!paragraph.closed && !alwaysP) {
    Inlines(out, document, paragraph, images ? Images::InText : Images::None);
    return;
  }
  out.Start(u"p");
  if (!paragraph.inlines.empty())
    Inlines(out, document, paragraph, images ? Images::InParagraph : Images::None);
  out.End(u"p");
}

template <class Out>
void FTextFlow(Out& out, const RtfDocument& document, const Flow& flow) {
  for (const Block& block : flow) {
    switch (block.kind) {
      case Block::Para:
        Para(out, document, block.paragraph, false, true);
        break;
      case Block::Page:
        out.Empty(u"page");
        break;
      case Block::Table:
        out.Start(u"table");
        for (const Row& row : block.rows) {
          out.Start(u"tr");
          for (const Cell& cell : row.cells) {
            out.Start(u"td");
            for (const Paragraph& p : cell.paragraphs) Para(out, document, p, true, true);
            out.End(u"td");
          }
          out.End(u"tr");
        }
        out.End(u"table");
        break;
    }
  }
}

// Multi-line text has no tables and no page breaks: cells become paragraphs, a page break a
// line break.
template <class Out>
void MLTextFlow(Out& out, const RtfDocument& document, const Flow& flow, bool alwaysP) {
  for (const Block& block : flow) {
    switch (block.kind) {
      case Block::Para:
        Para(out, document, block.paragraph, alwaysP, false);
        break;
      case Block::Page:
        out.Empty(u"br");
        break;
      case Block::Table:
        for (const Row& row : block.rows)
          for (const Cell& cell : row.cells)
            for (const Paragraph& p : cell.paragraphs) Para(out, document, p, true, false);
        break;
    }
  }
}

template <class Out>
void ComplementMarkup(Out& out, const RtfDocument& document, const Piece& piece) {
  out.Start(u"TextComplement",
            {{u"MarkLbl", piece.label}, {u"Kind", piece.bidder ? u"Bidder" : u"Owner"}});
  // Caption and tail only when they hold something; the body always.
  if (!piece.caption.empty()) {
    out.Start(u"ComplCaption");
    MLTextFlow(out, document, piece.caption, true);
    out.End(u"ComplCaption");
  }
  out.Start(u"ComplBody");
  MLTextFlow(out, document, piece.body, true);
  out.End(u"ComplBody");
  if (!piece.tail.empty()) {
    out.Start(u"ComplTail");
    MLTextFlow(out, document, piece.tail, true);
    out.End(u"ComplTail");
  }
  out.End(u"TextComplement");
}

// A text without complement structure keeps the complement's words in place.
Flow Flattened(const RtfDocument& document) {
  Flow flow;
  for (const Piece& piece : document.pieces) {
    for (const Flow* part : {&piece.flow, &piece.caption, &piece.body, &piece.tail})
      flow.insert(flow.end(), part->begin(), part->end());
  }
  return flow;
}

// The flattened text without a copy when there is only one piece of running text.
template <class Out>
void FlatFlow(Out& out, const RtfDocument& document, bool multiLine) {
  const auto write = [&out, &document, multiLine](const Flow& flow) {
    if (multiLine)
      MLTextFlow(out, document, flow, false);
    else
      FTextFlow(out, document, flow);
  };
  if (document.pieces.size() == 1 && !document.pieces.front().complement &&
      document.pieces.front().caption.empty() && document.pieces.front().body.empty() &&
      document.pieces.front().tail.empty()) {
    write(document.pieces.front().flow);
    return;
  }
  write(Flattened(document));
}

template <class Out>
void StructuredMarkup(Out& out, const RtfDocument& document, MarkupName textName,
                      bool multiLine) {
  for (const Piece& piece : document.pieces) {
    if (piece.complement) {
      ComplementMarkup(out, document, piece);
      continue;
    }
    out.Start(textName);
    if (multiLine)
      MLTextFlow(out, document, piece.flow, false);
    else
      FTextFlow(out, document, piece.flow);
    out.End(textName);
  }
}

}  // namespace

void ReadRtf(std::string_view rtf, bool complements, RtfDocument& document) {
  // On the heap: a reader in thread-local storage itself is found again through the thread's
  // storage (__tls_get_addr in a shared library) at each use of a member after a call.
  thread_local std::unique_ptr<Reader> reader;
  if (!reader) reader = std::make_unique<Reader>();
  reader->Run(rtf, complements, document);
}

RtfDocument ReadRtf(std::string_view rtf, bool complements) {
  RtfDocument document;
  ReadRtf(rtf, complements, document);
  return document;
}

// ---------------------------------------------------------------- markup text and events

void MarkupText::Start(std::u16string_view name, std::initializer_list<MarkupAttribute> attributes) {
  m_out += u'<';
  m_out += name;
  for (const MarkupAttribute& a : attributes) {
    m_out += u' ';
    m_out += std::u16string_view(a.name);
    m_out += u"=\"";
    AppendXmlAttribute(m_out, a.value);
    m_out += u'"';
  }
  m_out += u'>';
}
void MarkupText::Empty(std::u16string_view name) {
  m_out += u'<';
  m_out += name;
  m_out += u"/>";
}
void MarkupText::End(std::u16string_view name) {
  m_out += u"</";
  m_out += name;
  m_out += u'>';
}
void MarkupText::Text(std::u16string_view text) { AppendXmlText(m_out, text); }
void MarkupText::Data(std::u16string_view text) { m_out += text; }

void MarkupEvents::Start(MarkupName name, std::initializer_list<MarkupAttribute> attributes) {
  gtcMarkupAttribute list[kMaxAttributes];  // the first `count` are handed over, set below
  int count = 0;
  std::size_t length = 1 + name.size();  // "<name"
  for (const MarkupAttribute& a : attributes) {
    if (count == kMaxAttributes) break;
    const XmlTextFacts facts = ScanXmlAttribute(a.value);
    const std::u16string_view value =
        facts.dropped ? XmlCarried(a.value, m_values[count]) : a.value;
    list[count] = {a.name.c_str(), value.data(), static_cast<int>(value.size())};
    length += a.name.size() + 4 + facts.length;  // ' name="value"'
    ++count;
  }
  const int column = m_column;
  m_column += static_cast<int>(length + 1);
  m_events.start(m_events.context, name.c_str(), count ? list : nullptr, count, column,
                 m_column - 1, 0);
}
void MarkupEvents::Empty(MarkupName name) {
  const int column = m_column;
  m_column += static_cast<int>(name.size() + 3);  // "<name/>"
  m_events.start(m_events.context, name.c_str(), nullptr, 0, column, m_column - 1, 1);
}
void MarkupEvents::End(MarkupName name) {
  m_column += static_cast<int>(name.size() + 3);  // "</name>"
  m_events.end(m_events.context);
}
void MarkupEvents::Text(std::u16string_view text) {
  if (text.empty()) return;
  const int column = m_column;
  const XmlTextFacts facts = ScanXmlText(text);
  m_column += static_cast<int>(facts.length);
  const bool references = facts.references;
  const std::u16string_view carried =
      references || !facts.dropped ? text : XmlCarried(text, m_text);
  if (carried.empty()) return;
  m_events.text(m_events.context, carried.data(), static_cast<int>(carried.size()), column,
                references ? 1 : 0);
}
void MarkupEvents::Data(std::u16string_view text) {
  if (text.empty()) return;
  const int column = m_column;
  m_column += static_cast<int>(text.size());
  m_events.text(m_events.context, text.data(), static_cast<int>(text.size()), column, 0);
}

// ---------------------------------------------------------------- element kinds

template <class Out>
void WriteFText(Out& out, const RtfDocument& document) {
  FlatFlow(out, document, false);
}
template <class Out>
void WriteMLText(Out& out, const RtfDocument& document) {
  FlatFlow(out, document, true);
}
template <class Out>
void WriteDetailTxt(Out& out, const RtfDocument& document) {
  StructuredMarkup(out, document, u"Text", false);
}
template <class Out>
void WriteOutlTxt(Out& out, const RtfDocument& document) {
  StructuredMarkup(out, document, u"TextOutlTxt", true);
}
template void WriteFText(MarkupText&, const RtfDocument&);
template void WriteFText(MarkupEvents&, const RtfDocument&);
template void WriteMLText(MarkupText&, const RtfDocument&);
template void WriteMLText(MarkupEvents&, const RtfDocument&);
template void WriteDetailTxt(MarkupText&, const RtfDocument&);
template void WriteDetailTxt(MarkupEvents&, const RtfDocument&);
template void WriteOutlTxt(MarkupText&, const RtfDocument&);
template void WriteOutlTxt(MarkupEvents&, const RtfDocument&);

void AppendFText(std::u16string& out, const RtfDocument& document) {
  MarkupText text(out);
  WriteFText(text, document);
}
void AppendMLText(std::u16string& out, const RtfDocument& document) {
  MarkupText text(out);
  WriteMLText(text, document);
}
void AppendDetailTxt(std::u16string& out, const RtfDocument& document) {
  MarkupText text(out);
  WriteDetailTxt(text, document);
}
void AppendOutlTxt(std::u16string& out, const RtfDocument& document) {
  MarkupText text(out);
  WriteOutlTxt(text, document);
}

namespace {

std::u16string Markup(void (*append)(std::u16string&, const RtfDocument&),
                      const RtfDocument& document) {
  std::u16string out;
  append(out, document);
  return out;
}

}  // namespace

std::u16string FTextMarkup(const RtfDocument& document) { return Markup(AppendFText, document); }
std::u16string MLTextMarkup(const RtfDocument& document) {
  return Markup(AppendMLText, document);
}
std::u16string DetailTxtMarkup(const RtfDocument& document) {
  return Markup(AppendDetailTxt, document);
}
std::u16string OutlTxtMarkup(const RtfDocument& document) {
  return Markup(AppendOutlTxt, document);
}

}  // namespace gtc
