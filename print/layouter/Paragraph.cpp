/*
 * Breaks text into lines that fit the width of a paragraph description and puts each line as a
 * text element into a container. FormatText hyphenates the text, opens a run and reads line after
 * line until the text is used up or the run stops; each line is emitted in one place, which also
 * resets the line state. FormatFirstLine does the same for a single line and serves wrapping text
 * and appended paragraphs, whose widths change between lines. A run alters the description's width
 * and word spacing while it works, so BeginRun and FinishRun have to frame it. Widths come from a
 * font cache that all paragraphs share, and a font number is a position in that cache.
 */
#include "print/layouter/Paragraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <utility>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFFont.h"
#include "print/report/Conversions.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/rtf/RTFRecords.h"

namespace {

constexpr char16_t kSoftHyphen = u'\u00AD';
// The width a paragraph of variable width is broken at: its lines end only at hard breaks.
constexpr float kVariableWidth = 100000.0f;
// Names are compared as narrow texts of at most this many characters.
constexpr std::size_t kNameBuffer = 260;

// Fonts used for measuring, shared by every formatting. Kept while the handler and the entries
// of its font list are the same ones, so a run of paragraphs looks each font up once.
struct SharedFonts {
  // Entry i of the cache belongs to entry i of requestedEncodings, so both are filled and cleared
  // together.
  CFontCache cache;
  std::vector<std::string> requestedEncodings;  // per cache entry: the encoding it was asked for
  CGlobalFontHandler* handler = nullptr;
  CFonts* fonts = nullptr;
  std::vector<std::pair<const CFontInformation*, const CFontMetrics*>> entries;
};

SharedFonts& Shared() {
  static SharedFonts shared;
  return shared;
}

// Null gives an empty text. Names are cut to 259 characters, so two names that differ only after
// that compare as equal.
std::string Narrow(const char16_t* text) {
  std::u16string wide(text ? text : u"");
  if (wide.size() >= kNameBuffer) wide.resize(kNameBuffer - 1);
  char buffer[kNameBuffer];
  COrvoPDFLib::UnicodeToAnsi(wide.c_str(), buffer);
  return buffer;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative values, which a plain char
           // above 127 can be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Twips (tab positions of rich texts) to points.
float TwipsToPoints(int twips) { return MMToPDF(static_cast<float>(twips) / 1440.0f * 25.4f); }

bool IsHardBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
// A character stored in a line as it is.
bool IsPlain(char16_t c) { return c != u' ' && c != u'\t' && c != kSoftHyphen && !IsHardBreak(c); }

// Spaces between words: the spaces of the line without those at its end.
int InnerSpaces(const std::u16string& line, std::size_t& endWithoutBlanks) {
  endWithoutBlanks = line.size();
  while (endWithoutBlanks > 0 && line[endWithoutBlanks - 1] == u' ') --endWithoutBlanks;
  // For "a b  " the end moves from 5 back to 3 and one space is counted. A line of nothing but
  // blanks gives an end of 0 and no spaces.
  return static_cast<int>(std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(endWithoutBlanks), u' '));
}

// The description's width without its variable-width flag changing along.
void SetWidthOnly(CParagraphDescription* description, float width) {
  const bool variable = description->GetVariableWidth();
  description->SetWidth(width);
  description->SetVariableWidth(variable);
}

}  // namespace

// What one formatting keeps: the description's values to restore, the text read and the line
// being built with the running sums of its character widths.
struct CParagraph::Run {
  CParagraphDescription* description = nullptr;
  // Borrowed: the string behind it has to outlive the run. pos is the next unread character and
  // end lies one past the last.
  const char16_t* text = nullptr;
  std::size_t end = 0;
  std::size_t pos = 0;
  std::unique_ptr<IDOMContainer> container;

  float savedWidth = 0;
  bool savedVariable = false;
  float savedWordSpacing = 0;
  // Selects the width and indent of the first line; cleared as soon as a line has been added.
  bool firstLine = true;
  // stopped means that a line could not be made, ended that a line was made but the description
  // allows no further one.
  bool stopped = false;
  bool ended = false;
  int tabCounter = 0;  // of the line being built
  // The line's width never shrinks as characters are added (no negative spacing, size or scale):
  // a line without a break position can be cut as soon as it overflows.
  bool growing = false;

  // Font and text settings, fixed for the whole formatting.
  const CFontMetrics* metrics = nullptr;
  float size = 0;
  float charSpacing = 0;
  float scale = 1;  // text matrix A times horizontal scaling
  float riseShift = 0;

  // The three lists move together: sources is as long as line, and sums has one entry more. Soft
  // hyphens and tabs are never stored while a line is read, so neighbouring characters can have
  // source positions that are not neighbours.
  std::u16string line;
  std::vector<std::size_t> sources;  // text position of each stored character
  std::vector<float> sums{0.0f};     // widths of the first n characters, tabs included
  float waitingTabs = 0;             // distances of the tabs recorded before the next character
  // Index into line, or -1 for none. For a blank it is the blank itself, for a soft hyphen the
  // character that follows the hyphen, since the hyphen is not stored.
  int lastBreak = -1;
  bool lastBreakSoft = false;
};

CParagraph::~CParagraph() = default;

void CParagraph::AttachFontHandler(CGlobalFontHandler* handler) {
  m_fontHandler = handler;
  // The remembered result is a cache position, which means nothing once the cache has been
  // cleared.
  m_last.valid = false;
  SharedFonts& shared = Shared();
  CFonts* fonts = handler ? handler->GetFonts() : nullptr;
  std::vector<std::pair<const CFontInformation*, const CFontMetrics*>> entries;
  if (fonts) {
    entries.reserve(static_cast<std::size_t>(fonts->GetFontCount()));
    for (int i = 0; i < fonts->GetFontCount(); ++i) {
      const CFontInformation* entry = fonts->GetFontAt(i);
      entries.emplace_back(entry, entry ? entry->GetFontMetrics() : nullptr);
    }
  }
  // Handler, font list and each entry with its metrics are compared by address. If all are the
  // same, the cached fonts and their numbers stay valid.
  if (handler == shared.handler && fonts == shared.fonts && entries == shared.entries) return;
  shared.cache.Clear();
  shared.requestedEncodings.clear();
  shared.handler = handler;
  shared.fonts = fonts;
  shared.entries = std::move(entries);
}

// Returns the font's position in the shared cache, or -1 if nothing matches. It tries the last
// request first, then the cache, then the handler's font list, from which a match is added to the
// cache. The size plays no part because metrics are scaled when measuring.
int CParagraph::LookUpFont(const char16_t* name, const char16_t* encoding, float /*size*/, int bold, bool italic) {
  if (name && name[0] == u'@') ++name;
  const std::u16string wideName(name ? name : u"");
  const std::u16string wideEncoding(encoding ? encoding : u"");
  // Failed lookups are remembered as well: m_last then holds -1, and the font list is not searched
  // again for the same request.
  if (m_last.valid && m_last.bold == bold && m_last.italic == italic && m_last.name == wideName &&
      m_last.encoding == wideEncoding)
    return m_last.font;

  const std::string narrowName = Narrow(wideName.c_str());
  const std::string narrowEncoding = Narrow(wideEncoding.c_str());
  SharedFonts& shared = Shared();
  int found = -1;
  for (int i = 0; i < shared.cache.Size() && found < 0; ++i) {
    const CPDFFont* font = shared.cache.GetAt(i);
    // The comparison uses the encoding asked for, not the one the font carries. An encoding
    // unknown to the handler is never set on the font, so comparing with the font would miss and
    // add a new entry each time.
    if (shared.requestedEncodings[static_cast<std::size_t>(i)] != narrowEncoding) continue;
    // A base name that differs from the family name already names one style, so bold and italic
    // are not checked. If both names are equal, the name stands for the whole family and the style
    // has to match.
    const bool byBase = narrowName == font->GetBaseFont() && narrowName != font->GetFontFamilyName();
    const bool byFamily =
        narrowName == font->GetFontFamilyName() && font->GetBold() == bold && font->GetItalic() == italic;
    if (byBase || byFamily) found = font->GetFontNumber();
  }
  if (found < 0 && m_fontHandler && m_fontHandler->GetFonts() && !wideName.empty()) {
    CFonts* fonts = m_fontHandler->GetFonts();
    CFontInformation* match = nullptr;
    // A localized name is the whole family's: the entry of the asked style wins, any style of it
    // serves only when the family has no such entry, or a bold run is measured as regular.
    CFontInformation* localized = nullptr;
    for (int i = 0; i < fonts->GetFontCount() && !match; ++i) {
      CFontInformation* entry = fonts->GetFontAt(i);
      const CFontMetrics* metrics = entry ? entry->GetFontMetrics() : nullptr;
      if (!metrics) continue;
      const std::string base = Narrow(metrics->GetBaseFont());
      const std::string family = Narrow(metrics->GetFontFamilyName());
      const bool style = metrics->GetBold() == bold && metrics->GetItalic() == italic;
      const bool byLocalized = metrics->FindLocalizedFontName(wideName.c_str()) != -1;
      if ((EqualIgnoringCase(base, narrowName) && !EqualIgnoringCase(base, family)) ||
          (EqualIgnoringCase(family, narrowName) && style) || (byLocalized && style))
        match = entry;
      else if (byLocalized && !localized)
        localized = entry;
    }
    if (!match) match = localized;
    if (match) {
      const CFontMetrics* metrics = match->GetFontMetrics();
      auto* font = new CPDFFont(true);
      font->SetBaseFont(Narrow(metrics->GetBaseFont()).c_str());
      font->SetFontFamilyName(Narrow(metrics->GetFontFamilyName()).c_str());
      // Stores the style asked for, which can differ from that of the entry when only another
      // style of a localized family was found.
      font->SetBold(bold);
      font->SetItalic(italic);
      font->SetFontInformation(match);
      // The number has to be the position the font is about to get, because MetricsOf uses it as
      // an index.
      found = shared.cache.Size();
      font->SetFontNumber(found);
      CEncodings* encodings = m_fontHandler->GetEncodings();
      if (!wideEncoding.empty() && encodings && encodings->FindEncoding(wideEncoding.c_str()))
        font->SetEncoding(narrowEncoding.c_str());
      shared.cache.Add(font);
      shared.requestedEncodings.push_back(narrowEncoding);
    }
  }
  m_last = {wideName, wideEncoding, bold, italic, found, true};
  return found;
}

const CFontMetrics* CParagraph::MetricsOf(int font) const {
  const SharedFonts& shared = Shared();
  // Covers the -1 of a failed lookup. Callers treat null metrics as a width of 0.
  if (font < 0 || font >= shared.cache.Size()) return nullptr;
  const CFontInformation* information = shared.cache.GetAt(font)->GetFontInformation();
  return information ? information->GetFontMetrics() : nullptr;
}

// Several tabs in a row are recorded with the same character index, so their distances are added
// up.
float CParagraph::FindTabOffset(int index) const {
  float sum = 0;
  for (const CTextPosOffset& offset : m_tabOffsets)
    if (offset.m_index == index) sum += offset.m_offset;
  return sum;
}

// A length of 0 or less means up to the terminator, and a terminator ends a longer length too.
// Character widths are in thousandths of the font size. Spacing is added for each character and
// taken off once at the end: three characters of width 500 at size 10 with spacing 1 give 3 * (1 +
// 5) - 1 = 17, before scaling. Unlike MeasureLine, this includes the description's word spacing.
float CParagraph::MeasureText(const char16_t* text, int length, CParagraphDescription* d) {
  if (!text || !text[0]) return 0;
  const int count = length > 0 ? length : static_cast<int>(std::char_traits<char16_t>::length(text));
  const int font = LookUpFont(d->GetFontName(), d->GetTextEncoding(), d->GetFontSize(), d->GetBold(), d->GetItalic());
  const CFontMetrics* metrics = MetricsOf(font);
  if (!metrics) return 0;
  const float size = d->GetFontSize();
  float sum = 0;
  for (int i = 0; i < count && text[i]; ++i) {
    if (text[i] == u' ') sum += d->GetWordSpacing();
    sum += d->GetCharSpacing() + metrics->GetWidthAt(text[i]) * size / 1000.0f;
    if (!m_tabOffsets.empty()) sum += FindTabOffset(i);
  }
  return d->GetTextMatrixC() * d->GetRising() +
         d->GetHorizontalScaling() * d->GetTextMatrixA() * (sum - d->GetCharSpacing());
}

std::u16string CParagraph::Hyphenated(const char16_t* text) const {
  CHyphenator* hyphenator = CParagraphFormatter::GetHyphenator();
  if (!hyphenator || !text || !text[0]) return text ? text : u"";
  const std::size_t length = std::char_traits<char16_t>::length(text);
  // Room for one soft hyphen per character and the terminator: a text of 3 characters gets a
  // buffer of 7.
  std::u16string buffer(2 * length + 1, u'\0');
  hyphenator->Hyphenate(text, buffer.data(), static_cast<int>(buffer.size()));
  // A hyphenator that writes no terminator still gives a bounded text.
  buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()) < buffer.size()
                    ? std::char_traits<char16_t>::length(buffer.c_str())
                    : buffer.size() - 1);
  return buffer;
}

// Saves what the run will change, then narrows the description's width to the space left for text.
// It has to run before any line is measured, since the run's metrics and factors are set only
// here.
void CParagraph::BeginRun(Run& run, CParagraphDescription* d) {
  run.description = d;
  run.container = std::make_unique<IDOMContainer>();
  m_lineWidths.clear();
  ClearTabOffsets();
  run.savedWidth = d->GetWidth();
  run.savedVariable = d->GetVariableWidth();
  run.savedWordSpacing = d->GetWordSpacing();
  if (d->GetWidth() == 0 && d->GetVariableWidth()) SetWidthOnly(d, kVariableWidth);
  if (!d->GetVariableWidth()) {
    const float first =
        d->GetLeftIndentFirstLine() != d->GetLeftIndent() ? d->GetLeftIndentFirstLine() : d->GetLeftIndent();
    // With a width of 200, a first line indent of 20 and a right indent of 10, the text gets 170.
    // If the indents use up the whole width, they are dropped and the text gets the full width.
    const float inner = d->GetWidth() - first - d->GetRightIndent();
    if (inner > 0) {
      SetWidthOnly(d, inner);
    } else {
      d->SetLeftIndentFirstLine(0);
      d->SetLeftIndent(0);
      d->SetRightIndent(0);
    }
  }
  run.metrics = MetricsOf(LookUpFont(d->GetFontName(), d->GetTextEncoding(), d->GetFontSize(), d->GetBold(), d->GetItalic()));
  run.size = d->GetFontSize();
  run.charSpacing = d->GetCharSpacing();
  run.scale = d->GetTextMatrixA() * d->GetHorizontalScaling();
  run.riseShift = d->GetTextMatrixC() * d->GetRising();
  run.growing = run.charSpacing >= 0 && run.size >= 0 && run.scale >= 0;
}

float CParagraph::LineWidth(const Run& run) const {
  const CParagraphDescription* d = run.description;
  // A first line width of 0.0001 or less counts as not set, and the normal width applies to the
  // first line too.
  const float width = run.firstLine && d->GetWidthFirstLine() > 0.0001f ? d->GetWidthFirstLine() : d->GetWidth();
  // A width already used up by earlier content leaves no room, not less than none.
  return std::max(width, 0.0f);
}

// Takes the width of any beginning of the line from the running sums, without adding up characters
// again. Each sum includes the spacing after its last character, which is taken off here: with
// sums 0, 6, 12 and spacing 1, two characters measure 11 at scale 1. Without metrics the result is
// 0, so everything fits.
float CParagraph::MeasureLine(const Run& run, std::size_t length) const {
  if (length == 0 || !run.metrics) return 0;
  return run.riseShift + run.scale * (run.sums[length] - run.charSpacing);
}

void CParagraph::StoreCharacter(Run& run, char16_t character, std::size_t source) {
  // Word spacing is left out on purpose: AddTextLine works it out from the finished line.
  float width = run.metrics ? run.charSpacing + run.metrics->GetWidthAt(character) * run.size / 1000.0f : 0.0f;
  // The tabs recorded since the last character stand before this one.
  if (!m_tabOffsets.empty()) width += run.waitingTabs;
  run.waitingTabs = 0;
  run.sums.push_back(run.sums.back() + width);
  run.line.push_back(character);
  run.sources.push_back(source);
}

// Turns a tab into a distance before the next character instead of storing it. The search goes on
// after the last stop used: when the stop with index 1 was taken, tabCounter is 2, the next tab
// raises it to 3 and the search starts at index 2.
void CParagraph::TabAt(Run& run) {
  CParagraphDescription* d = run.description;
  const std::size_t length = run.line.size();
  // Tabs already waiting before the next character count as part of the line.
  float width = MeasureLine(run, length) + (m_tabOffsets.empty() ? 0.0f : run.waitingTabs);
  if (run.tabCounter == 0) width += run.firstLine ? d->GetLeftIndentFirstLine() : d->GetLeftIndent();
  ++run.tabCounter;
  float distance = 0;
  bool found = false;
  CTabStop** stops = d->GetTabStops();
  for (int i = run.tabCounter - 1; stops && i < d->GetTabStopCount() && !found; ++i) {
    if (!stops[i]) continue;
    const float position = TwipsToPoints(stops[i]->position);
    if (position >= width) {
      distance = position - width;
      run.tabCounter = i + 1;
      found = true;
    }
  }
  if (!found) {
    const float interval = TwipsToPoints(d->GetDefaultTabStop());
    // Past the last stop, the tab goes to the next multiple of the default interval: at width 50
    // with interval 36 that is 72, a distance of 22. The first branch also keeps an interval of 0
    // out of the division; the distance is then not positive for a width of 0 or more, and no tab
    // is recorded.
    if (interval <= 0 || width <= interval) {
      distance = interval - width;
    } else {
      distance = std::ceil(width / interval) * interval - width;
    }
  }
  if (distance > 0) {
    // The index is that of the character that will be stored next, the one the tab stands before.
    AddTabOffset(static_cast<int>(length), distance);
    run.waitingTabs += distance;
  }
}

// Emits one finished line and makes the run ready for the next. text can differ from the run's
// line: it may be only its beginning, or carry an appended hyphen. measured is its width without
// justification.
void CParagraph::AddTextLine(Run& run, const std::u16string& text, float measured, LineEnd end, bool justify) {
  CParagraphDescription* d = run.description;
  const float lineSpace = LineWidth(run);
  float wordSpacing = 0;
  if (d->GetOrientation() == DOM_JUSTIFIED && justify) {
    // Spread over the gaps between words; blanks at the line's end stay outside the measure, so
    // the last word ends at the right edge.
    std::size_t visible = 0;
    const int gaps = InnerSpaces(text, visible);
    // Word spacing is scaled along with the text, so the free space is divided by the scale as
    // well as by the gaps. With 200 available, a visible width of 170, two gaps and scale 1, each
    // gap gets 15.
    const float divisor = d->GetTextMatrixA() * d->GetHorizontalScaling() * static_cast<float>(gaps);
    if (gaps > 0 && divisor != 0) {
      // A line with an appended hyphen never ends in a blank, so it takes the passed measure,
      // which includes the hyphen. The running sums do not know about it.
      const float visibleWidth = visible == text.size() ? measured : MeasureLine(run, visible);
      wordSpacing = (lineSpace - visibleWidth) / divisor;
    }
  }
  d->SetWordSpacing(wordSpacing);

  const float indent = run.firstLine ? d->GetLeftIndentFirstLine() : d->GetLeftIndent();
  float lineWidth = measured;
  // While the width is still the variable one, the line counts with its own measure less the
  // indents. A line that had to be cut turns this value into the paragraph's width and ends the
  // variable mode.
  if (d->GetVariableWidth() && d->GetWidth() == kVariableWidth) {
    lineWidth = std::max(0.0f, measured - d->GetRightIndent() - indent);
    if (end == LineEnd::Cut) {
      d->SetWidth(lineWidth);
      d->SetVariableWidth(false);
    }
  }
  IDOMContainer& container = *run.container;
  IDOMText* element = container.CreateText(text.c_str());
  element->SetDirection(DOMDimension(lineWidth, d->GetLeading()));
  float x = 0;
  // For a variable width this offset is provisional: FinishRun sets it again once the widest line
  // is known.
  if (d->GetOrientation() == DOM_RIGHT) {
    x = d->GetWidth() - lineWidth;
  } else if (d->GetOrientation() == DOM_CENTERED && !d->GetVariableWidth()) {
    x = d->GetWidth() / 2 - lineWidth / 2;
  }
  if (run.firstLine ? d->GetLeftIndentFirstLine() > 0 : d->GetLeftIndent() > 0) x += indent;
  // One entry per line, in the order of the container's elements; FinishRun pairs them by index.
  m_lineWidths.push_back(lineWidth);
  // A tab at the end of the line has no character after it that could take up its distance, so the
  // element is widened by it instead.
  if (!m_tabOffsets.empty() && m_tabOffsets.back().m_index >= static_cast<int>(text.size()))
    element->GetDirection().SetWidth(lineWidth + m_tabOffsets.back().m_offset);

  element->SetXOffset(x);
  element->SetWordSpacing(wordSpacing);
  element->SetFontName(d->GetFontName());
  element->SetFontSize(d->GetFontSize());
  element->SetOrientation(d->GetOrientation());
  element->SetUnderline(d->GetUnderline());
  element->SetOverline(d->GetOverline());
  element->SetStrikeout(d->GetStrikeout());
  element->SetColor(d->GetTextColor());
  element->SetBackgroundColor(d->GetBackgroundColor());
  element->SetTextEncoding(d->GetTextEncoding());
  element->SetBold(d->GetBold());
  element->SetItalic(d->GetItalic());
  for (const CTextPosOffset& offset : m_tabOffsets) element->AddPosOffset(offset);
  container.SetColor(d->GetTextColor());
  container.SetBackgroundColor(d->GetBackgroundColor());

  DOMDimension& extent = container.GetDirection();
  // With a variable width the container is as wide as its widest line. Otherwise the indents taken
  // off for the text are added back. The height grows by one leading per line.
  extent.SetWidth(d->GetVariableWidth() ? std::max(extent.GetWidth(), lineWidth)
                                        : d->GetWidth() + indent + d->GetRightIndent());
  extent.SetHeight(extent.GetHeight() + d->GetLeading());

  // From here the sources and sums of the line are gone. Whoever needs them to find where to read
  // on has to take them before the call.
  run.line.clear();
  run.sources.clear();
  run.sums.assign(1, 0.0f);
  run.lastBreak = -1;
  run.lastBreakSoft = false;
  ClearTabOffsets();
  run.waitingTabs = 0;
  // Every line starts again at the first tab stop.
  run.tabCounter = 0;
  run.firstLine = false;
  const bool variableRun = d->GetVariableWidth() && d->GetWidth() == kVariableWidth;
  // The width in use was reduced by the first line's indent. With a width of 200, a first line
  // indent of 20 and the others 10, the first line had 170 and the following ones get 180.
  if (d->GetLeftIndentFirstLine() != d->GetLeftIndent() && !variableRun)
    SetWidthOnly(d, run.savedWidth - d->GetLeftIndent() - d->GetRightIndent());
  if (!d->GetCanBreak()) run.ended = true;
}

// Ends the line at its last break position, or inside a word if there is none, and sets the
// reading position back to what did not fit. It relies on the whole line being wider than the
// space, or, before a hard break or the text's end, on its not being found to fit.
void CParagraph::CutLine(Run& run, LineEnd end) {
  CParagraphDescription* d = run.description;
  std::u16string text;
  std::size_t keep = 0;
  std::size_t next = 0;
  bool soft = false;
  if (run.lastBreak >= 0 && !run.lastBreakSoft) {
    const auto breakAt = static_cast<std::size_t>(run.lastBreak);
    // Inside the text the blank stays with the line; before a hard break or the text's end the
    // line ends in front of it. Either way the next line starts after it.
    keep = end == LineEnd::Cut ? breakAt + 1 : breakAt;
    // For "ab cd" with the blank at index 2, a cut keeps "ab " and reading goes on at 3, so the
    // blank never opens the next line.
    next = run.sources[breakAt] + 1;
    text = run.line.substr(0, keep);
  } else if (run.lastBreak >= 0) {
    // The index is that of the character after the hyphen. For "ab", a soft hyphen and "cd", the
    // break is 2 and its source is 3: the line becomes "ab" with a hyphen added, and reading goes
    // on at "c".
    keep = static_cast<std::size_t>(run.lastBreak);
    next = run.sources[keep];
    text = run.line.substr(0, keep);
    text.push_back(kSoftHyphen);
    soft = true;
  } else {
    // With this flag set, a word without a break position is not cut; formatting stops without
    // adding this line.
    if (d->GetSplitWords()) {
      run.stopped = true;
      return;
    }
    const float space = LineWidth(run);
    keep = run.line.size();
    // Written so that a width or size that is not a number fits nowhere, rather than the whole
    // line "fitting" and the cut making no progress.
    while (keep > 0 && !(MeasureLine(run, keep) <= space)) --keep;
    if (keep == 0) {
      if (!d->GetEnlargeWidth()) {
        run.stopped = true;
        return;
      }
      // Not even one character fits: the unread rest becomes the last line, as wide as it is.
      const std::size_t from = run.sources.empty() ? run.pos : run.sources.front();
      run.line.clear();
      run.sources.clear();
      run.sums.assign(1, 0.0f);
      ClearTabOffsets();
      run.waitingTabs = 0;
      for (std::size_t i = from; i < run.end; ++i)
        if (run.text[i] != kSoftHyphen && run.text[i] != u'\t') StoreCharacter(run, run.text[i], i);
      const float measured = MeasureLine(run, run.line.size());
      SetWidthOnly(d, measured);
      const std::u16string whole = run.line;
      AddTextLine(run, whole, measured, LineEnd::Cut, true);
      run.pos = run.end;
      return;
    }
    // Within bounds because the loop above has taken off at least one character: the complete line
    // did not fit.
    next = run.sources[keep];
    text = run.line.substr(0, keep);
  }
  // Tabs of the part read again are recorded again.
  std::erase_if(m_tabOffsets, [&](const CTextPosOffset& offset) { return offset.m_index >= static_cast<int>(keep); });
  float measured = MeasureLine(run, keep);
  // The kept sum already contains the spacing between the last character and the hyphen, so none
  // is taken off here.
  if (soft && run.metrics)
    measured = run.riseShift +
               run.scale * (run.sums[keep] + run.metrics->GetWidthAt(kSoftHyphen) * run.size / 1000.0f);
  AddTextLine(run, text, measured, LineEnd::Cut, true);
  run.pos = next;
}

// An empty line measures 0 and always fits, so two hard breaks in a row produce a blank line with
// its own leading.
void CParagraph::HardBreakAt(Run& run, std::size_t breakLength) {
  const float measured = MeasureLine(run, run.line.size());
  if (measured <= LineWidth(run)) {
    std::size_t visible = 0;
    const int gaps = InnerSpaces(run.line, visible);
    const std::u16string text = run.line;
    // A line before a hard break is justified only from two gaps on, that is with three words or
    // more. The break itself is skipped only when the line fits; after a cut the remainder is read
    // again and meets the break again.
    AddTextLine(run, text, measured, LineEnd::HardBreak, gaps > 1);
    run.pos += breakLength;
  } else {
    CutLine(run, LineEnd::HardBreak);
  }
}

// Reads characters until one line is complete and emits it. Returns false if formatting had to
// stop or if the rest held nothing to show.
bool CParagraph::NextLine(Run& run) {
  while (run.pos < run.end) {
    const char16_t c = run.text[run.pos];
    if (IsHardBreak(c)) {
      // A carriage return followed by a line feed is one break, not two.
      const std::size_t length = c == u'\r' && run.pos + 1 < run.end && run.text[run.pos + 1] == u'\n' ? 2 : 1;
      HardBreakAt(run, length);
      return !run.stopped;
    }
    if (c == u'\t') {
      TabAt(run);
      ++run.pos;
      continue;
    }
    if (c == u' ' || c == kSoftHyphen) {
      // Tested before the new break position is recorded, so that lastBreak still points to the
      // previous one, where the line can be cut. The new blank is not part of the measure, so a
      // line may end with a blank that goes beyond the width.
      if (MeasureLine(run, run.line.size()) > LineWidth(run)) {
        CutLine(run, LineEnd::Cut);
        return !run.stopped;
      }
      if (c == u' ') {
        run.lastBreak = static_cast<int>(run.line.size());
        run.lastBreakSoft = false;
        StoreCharacter(run, c, run.pos);
        ++run.pos;
      } else if (run.pos + 1 < run.end && IsPlain(run.text[run.pos + 1])) {
        // The character after the hyphen is stored at once, so that the break index refers to an
        // existing character. A soft hyphen before a blank, tab, hard break, another soft hyphen
        // or the text's end is just dropped.
        run.lastBreak = static_cast<int>(run.line.size());
        run.lastBreakSoft = true;
        StoreCharacter(run, run.text[run.pos + 1], run.pos + 1);
        run.pos += 2;
      } else {
        ++run.pos;
      }
      continue;
    }
    StoreCharacter(run, c, run.pos);
    ++run.pos;
    // Without a break position the line would be cut at this character whatever follows it:
    // cut now, rather than read the rest of a long run only to read it again for the next line.
    if (run.growing && run.lastBreak < 0 && MeasureLine(run, run.line.size()) > LineWidth(run)) {
      CutLine(run, LineEnd::Cut);
      return !run.stopped;
    }
  }
  // Only tabs or soft hyphens were left, which make no line.
  if (run.line.empty()) return false;
  const float measured = MeasureLine(run, run.line.size());
  if (measured <= LineWidth(run)) {
    // The paragraph's last line keeps its natural spacing, justified or not.
    const std::u16string text = run.line;
    AddTextLine(run, text, measured, LineEnd::TextEnd, false);
  } else {
    CutLine(run, LineEnd::TextEnd);
  }
  return !run.stopped;
}

// Puts the description's width, variable flag and word spacing back. The flag is set after the
// width because setting the width can change it.
void CParagraph::FinishRun(Run& run) {
  CParagraphDescription* d = run.description;
  d->SetWordSpacing(run.savedWordSpacing);
  d->SetWidth(run.savedWidth);
  d->SetVariableWidth(run.savedVariable);
  if (run.savedVariable && d->GetOrientation() == DOM_RIGHT) {
    // The right edge is known only now: lines of 40 and 100 in a container of width 100 get the
    // offsets 60 and 0.
    const float width = run.container->GetDirection().GetWidth();
    for (int i = 0; i < run.container->GetCount() && i < static_cast<int>(m_lineWidths.size()); ++i)
      if (auto* text = dynamic_cast<IDOMText*>(run.container->GetElementAt(i)))
        text->SetXOffset(width - m_lineWidths[static_cast<std::size_t>(i)]);
  }
}

// Null or empty input gives an empty container, not null. The caller owns the result.
IDOMContainer* CParagraph::FormatText(const char16_t* text, CParagraphDescription* description) {
  if (!text || !text[0] || !description) return new IDOMContainer();
  const std::u16string source = Hyphenated(text);
  Run run;
  BeginRun(run, description);
  // Points into source, which therefore has to stay unchanged until the run is finished.
  run.text = source.c_str();
  run.end = source.size();
  while (!run.stopped && !run.ended && run.pos < run.end) {
    const std::size_t before = run.pos;
    if (!NextLine(run)) break;
    // Each line reads on; one that did not would be made again without end.
    if (run.pos <= before) break;
  }
  FinishRun(run);
  return run.container.release();
}

// Formats a single line from start on and hands it over, leaving in next the position where the
// following line begins. The result is null if no line could be made. The description is restored
// in either case, so the caller can set another width for the next line.
std::unique_ptr<IDOMText> CParagraph::FormatFirstLine(const std::u16string& text, std::size_t start,
                                                      CParagraphDescription* description, std::size_t& next) {
  Run run;
  BeginRun(run, description);
  run.text = text.c_str();
  run.end = text.size();
  run.pos = start;
  NextLine(run);
  FinishRun(run);
  next = run.pos;
  if (run.container->GetCount() == 0) return nullptr;
  std::unique_ptr<IDOMGraphicalElement> line = run.container->DeleteElementAt(0);
  return std::unique_ptr<IDOMText>(dynamic_cast<IDOMText*>(line.release()));
}

// The first line is broken at firstWidth and the others at otherWidth. The result is complete or
// empty: if one line cannot be made, those before it are removed too.
IDOMContainer* CParagraph::FormatWrappingText(const char16_t* text, CParagraphDescription* d, float firstWidth,
                                              float otherWidth) {
  auto wrapped = std::make_unique<IDOMContainer>();
  if (!text || !text[0] || !d) return wrapped.release();
  const float width = d->GetWidth();
  const bool variable = d->GetVariableWidth();
  // Hyphenated once: the lines are taken one after the other from the same text.
  const std::u16string source = Hyphenated(text);
  std::size_t pos = 0;
  d->SetWidth(firstWidth);
  bool first = true;
  while (pos < source.size()) {
    // Blanks and hard breaks between two lines are skipped, so empty lines in the text disappear
    // here.
    if (!first) {
      while (pos < source.size() && (source[pos] == u' ' || IsHardBreak(source[pos]))) ++pos;
      if (pos >= source.size()) break;
      d->SetWidth(otherWidth);
    }
    first = false;
    std::size_t next = pos;
    std::unique_ptr<IDOMText> line = FormatFirstLine(source, pos, d, next);
    if (!line) {
      wrapped->Clear();
      break;
    }
    wrapped->Add(line.release());
    // Moves on by at least one character, so the loop ends even if a line consumed nothing.
    pos = std::max(next, pos + 1);
  }
  d->SetWidth(width);
  d->SetVariableWidth(variable);
  return wrapped.release();
}

// Continues the last line of paragraph with the texts of more, which are formatted anew and not
// taken over. Returns paragraph itself, or null if it is no container, is empty, has no room left
// in its last line or a line could not be made.
IDOMContainer* CParagraph::AppendParagraph(IDOMGraphicalElement* paragraph, IDOMGraphicalElement* more,
                                           float leading) {
  auto* target = dynamic_cast<IDOMContainer*>(paragraph);
  auto* texts = dynamic_cast<IDOMContainer*>(more);
  if (!target || !texts) return target;
  if (target->GetCount() == 0) return nullptr;

  const float paragraphWidth = target->GetDirection().GetWidth();
  float used = 0;
  // Goes back over the elements pasted to the last line up to the one that begins it. With a width
  // of 200, a starting element of 120 and a pasted one of 50, 170 is used and 30 remains.
  for (int i = target->GetCount() - 1; i >= 0; --i) {
    const auto* text = dynamic_cast<const IDOMText*>(target->GetElementAt(i));
    if (!text) break;
    used += text->GetXOffset() + text->GetDirection().GetWidth();
    if (!text->GetPasteElement()) break;
  }
  float remaining = paragraphWidth - used;
  if (remaining < 0.1f) return nullptr;

  CParagraphDescription description;
  description.SetWidth(paragraphWidth);
  description.SetFontHandler(m_fontHandler);
  // Makes CutLine stop when not even one character fits, instead of widening the line.
  description.SetEnlargeWidth(false);
  bool firstText = true;
  for (int t = 0; t < texts->GetCount(); ++t) {
    const auto* run = dynamic_cast<const IDOMText*>(texts->GetElementAt(t));
    if (!run) continue;
    description.SetWordSpacing(run->GetWordSpacing());
    description.SetFontName(run->GetFontName());
    description.SetFontSize(run->GetFontSize());
    description.SetOrientation(run->GetOrientation());
    description.SetUnderline(run->GetUnderline());
    description.SetOverline(run->GetOverline());
    description.SetStrikeout(run->GetStrikeout());
    description.ClearTextColor();
    description.ClearBackgroundColor();
    description.SetTextColor(run->GetColor());
    description.SetBackgroundColor(run->GetBackgroundColor());
    description.SetTextEncoding(run->GetTextEncoding());
    description.SetBold(run->GetBold());
    description.SetItalic(run->GetItalic());
    description.SetLeading(leading > 0 ? leading : run->GetFontSize());

    std::u16string rest = Hyphenated(run->GetText());
    std::size_t pos = 0;
    float extra = 0;
    bool triedWordMove = false;
    while (pos < rest.size()) {
      remaining = std::max(remaining, 0.0f);
      description.SetWidthFirstLine(remaining);
      std::size_t wordEnd = pos + 1;
      // A blank is tested on its own as a one-character word; otherwise the word reaches to the
      // next blank.
      if (rest[pos] != u' ') {
        wordEnd = rest.find(u' ', pos);
        if (wordEnd == std::u16string::npos) wordEnd = rest.size();
      }
      std::u16string word = rest.substr(pos, wordEnd - pos);
      // Soft hyphens show only where a line is broken, so they do not count for the word's width.
      std::erase(word, kSoftHyphen);
      const float wordWidth = MeasureText(word.c_str(), 0, &description);
      // On a line of its own a word too wide for the paragraph is broken rather than waited with.
      const bool freshLine = remaining >= paragraphWidth;
      // A word exactly as wide as the remaining space counts as not fitting. It then gets a new
      // line with the full width, where this test no longer applies, so the same word is not sent
      // on twice.
      if (!(remaining > wordWidth) && !freshLine) {
        if (firstText && !triedWordMove) {
          triedWordMove = true;
          auto* last = dynamic_cast<IDOMText*>(target->GetElementAt(target->GetCount() - 1));
          const std::u16string lastText = last ? last->GetText() : u"";
          // A letter on both sides of the seam means that one word is spread over two texts. "the
          // bro" followed by "wn fox" becomes "the " and "brown fox", so the word moves to the
          // next line as a whole, in the format of the appended text. This is tried only for the
          // first text.
          if (!lastText.empty() && std::iswalpha(static_cast<wint_t>(lastText.back())) &&
              std::iswalpha(static_cast<wint_t>(rest[pos]))) {
            const std::size_t space = lastText.rfind(u' ');
            const std::size_t cut = space == std::u16string::npos ? 0 : space + 1;
            rest = lastText.substr(cut) + rest.substr(pos);
            pos = 0;
            last->SetText(lastText.substr(0, cut).c_str());
          }
        }
        remaining = paragraphWidth;
        continue;
      }
      std::size_t next = pos;
      std::unique_ptr<IDOMText> line = FormatFirstLine(rest, pos, &description, next);
      if (!line) return nullptr;
      // A line that uses the remaining space belongs to the line before it and adds no height; one
      // with the full width is a new line and adds its leading.
      if (remaining < paragraphWidth) {
        line->SetPasteElement(true);
      } else {
        extra += description.GetLeading();
      }
      auto* last = dynamic_cast<IDOMText*>(target->GetElementAt(target->GetCount() - 1));
      if (last && last->GetDirection().GetHeight() < line->GetDirection().GetHeight())
        last->GetDirection().SetHeight(line->GetDirection().GetHeight());
      const float lineEnd = line->GetXOffset() + line->GetDirection().GetWidth();
      target->Add(line.release());
      if (next < rest.size()) {
        pos = std::max(next, pos + 1);
        remaining = paragraphWidth;
      } else {
        pos = rest.size();
        // The next text continues behind this one. If nothing is left, it starts on a new line.
        remaining = paragraphWidth - lineEnd;
        if (remaining <= 0) remaining = paragraphWidth;
      }
    }
    // With a height of 24, a leading of 12 and two new lines the paragraph becomes 48 high. A
    // given leading is also the least height.
    const float height = target->GetDirection().GetHeight() + extra;
    target->GetDirection().SetHeight(leading > 0 ? std::max(height, leading) : height);
    firstText = false;
  }
  return target;
}
