/*
 * Turns the runs reported through NewContext into elements of one text container.
 * SetParagraphDescription has to come first, because runs that arrive without a run description
 * are dropped. Each run has its face resolved, is written into the one reused run description, and
 * then becomes a cell of the open table or a paragraph. The paragraph either joins the container's
 * last element or starts a new one, depending on how the run before it ended. GetTextContainer
 * closes the work: it ends an open table, gives up ownership and thereby makes later runs go
 * nowhere.
 */
#include "print/generator/TextCreator.h"

#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "platform/text.h"
#include "print/dom/DOMTypes.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/TableElement.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Conversions.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/fonts/TrueTypeFontMetrics.h"

namespace {

constexpr std::u16string_view kDefaultFace = u"Arial";
constexpr std::u16string_view kFallbackFace = u"Helvetica";
constexpr int kRegular = 400;
constexpr int kBold = 700;
// Inset of a cell's text from the cell's borders, in points.
constexpr float kCellInset = 3;

// Goes through millimetres because MMToPDF takes them: 720 twips are half an inch, so 12.7 mm are
// passed on.
float TwipsToPoints(int twips) { return MMToPDF(static_cast<float>(twips) / 1440.0f * 25.4f); }

// The character sets of Chinese texts and the CMaps their runs are written with.
const char16_t* EncodingOfCharSet(int charSet) {
  switch (charSet) {
    case 134: return u"GB-EUC-H";   // GB2312
    case 136: return u"ETen-B5-H";  // Big5
    default: return nullptr;
  }
}

// Asked of the font reader itself, through the same lookup by which it reads installed faces: a
// face it cannot find, or finds without the tables of a TrueType program, is not installed for us.
// A face it finds but cannot use counts as installed, so that loading it reports why.
bool IsTrueTypeFaceInstalled(const std::u16string& face) {
  CTrueTypeFontMetrics probe;
  const int result = probe.ReadTrueTypeFont(face.c_str(), nullptr, nullptr, true, false, kRegular, false);
  return result != CTrueTypeFontMetrics::CreationFailed && result != CTrueTypeFontMetrics::WrongParameter;
}

// Bytes from 128 up come out negative where char is signed, so compare the result as unsigned
// char.
char ToAnsi(char16_t ch) {
  unsigned char byte = 0;
  return platform::UnicodeToByte(platform::CodePage::Ansi, ch, byte) ? static_cast<char>(byte) : 0;
}

}  // namespace

// A table of a rich text owns the paragraphs of its cells: the page model's table only lists them,
// and the container the table goes into outlives the creator.
class CTextCreator::CRichTextTable : public IDOMTable {
 public:
  void AddCell(std::unique_ptr<IDOMGraphicalElement> cell, const IDOMBorder& border,
               const IDOMTextDistances& distances) {
    // The table gets the plain pointer before the move empties `cell`; the paragraph itself stays
    // at its address while m_cells grows.
    AddTableCell(cell.get(), &border, &distances);
    m_cells.push_back(std::move(cell));
  }

 private:
  std::vector<std::unique_ptr<IDOMGraphicalElement>> m_cells;
};

std::map<std::u16string, std::u16string> CTextCreator::m_mapFontMapper;
std::set<std::u16string> CTextCreator::m_setFacesNotInstalled;
long CTextCreator::m_nCreated = 0;
long CTextCreator::m_nInstalledFontLookups = 0;

// m_pTextContainer is filled from m_pOwnedContainer, which works because the header declares the
// owning member first. Keep that order.
CTextCreator::CTextCreator()
    : m_pOwnedContainer(std::make_unique<IDOMContainer>()), m_pTextContainer(m_pOwnedContainer.get()) {
  ++m_nCreated;
}

// Defined here because the unique_ptr members need the complete types, and the header only
// declares CRichTextTable and the page-model classes.
CTextCreator::~CTextCreator() = default;

// The run description is separate from the base one, so formatting a run leaves the caller's
// settings alone; from those, only the font handler and later the width are used.
void CTextCreator::SetParagraphDescription(CParagraphDescription* description) {
  m_pBaseDescription = description;
  m_pRunDescription = std::make_unique<CParagraphDescription>();
  m_pRunDescription->SetFontHandler(description ? description->GetFontHandler() : nullptr);
}

// Null until SetParagraphDescription was called with a description that has a handler, so callers
// test it, except LoadInstalledFace, which ProvideFont calls only after its own test.
CGlobalFontHandler* CTextCreator::FontHandler() const {
  return m_pRunDescription ? m_pRunDescription->GetFontHandler() : nullptr;
}

IDOMContainer* CTextCreator::GetTextContainer() {
  // The owning pointer doubles as the mark for "not handed out yet". Once it is released,
  // NewContext ignores runs, while m_pTextContainer still answers later calls.
  if (m_pOwnedContainer) {
    CloseTable();
    m_pOwnedContainer.release();
  }
  return m_pTextContainer;
}

void CTextCreator::CloseTable() {
  if (!m_pOpenTable) return;
  m_pOpenTable->EndTable();
  m_pTextContainer->Add(m_pOpenTable.release());
  // Back to -1, so that the first cell of a following table is not taken for the start of a
  // further row.
  m_nLastCellIndex = -1;
  m_nLastRowIndex = -1;
}

char CTextCreator::ConvertUnicodeToChar(char16_t ch) { return ToAnsi(ch); }

void CTextCreator::NewContext(const char16_t* text, const CContextChangedOptions* options) {
  // Runs before the description, or after the container was handed out, have nowhere to go.
  if (!options || !options->state || !m_pRunDescription || !m_pOwnedContainer) return;
  const CCharacterProperties& chars = options->state->charProps;

  std::u16string face(kDefaultFace);
  if (options->font) face = options->font->GetFontFaceName();
  // The font map and the set of missing faces compare case-sensitively, so every spelling of this
  // face is brought to one.
  if (platform::EqualsNoCase(face, u"simsun")) face = u"SimSun";
  // Done before ProvideFont, so that a face already loaded under its base-font name is looked up
  // by that name and not loaded again.
  if (const auto mapped = m_mapFontMapper.find(face); mapped != m_mapFontMapper.end()) face = mapped->second;
  const int weight = chars.bold ? kBold : kRegular;
  const bool italic = chars.italic != 0;

  if (options->tableEnd && m_pOpenTable) {
    CloseTable();
    // Both flags make the next text run open a paragraph of its own instead of trying to continue
    // the table, which is now the container's last element.
    m_bNewParagraph = true;
    m_bNewLine = true;
    return;
  }

  if (options->picture) {
    // The scale is a percentage, so 50 gives 0.5 with width and height left at 0. A scale of 0
    // switches to the goal size in twips: 2880 by 1440 becomes 144 by 72 points at scale 1.
    float scale = static_cast<float>(chars.pictureScaleX) / 100.0f;
    float width = 0;
    float height = 0;
    if (scale == 0) {
      scale = 1;
      width = static_cast<float>(chars.pictureGoalWidth) / 1440.0f * 72.0f;
      height = static_cast<float>(chars.pictureGoalHeight) / 1440.0f * 72.0f;
    }
    const CFontData& picture = *options->picture;
    // An image that cannot be made adds nothing. Either way the paragraph flags stay as the last
    // text run left them.
    if (std::unique_ptr<IDOMContainer> image =
            CImageFormatter::CreateImageFromMem(picture.GetData(), picture.GetLength(), scale, width, height))
      m_pTextContainer->Add(image.release());
    return;
  }

  // Has to precede SetRunFormat, whose StyleFontName call searches the fonts that this step may
  // just have loaded.
  face = ProvideFont(face, weight, italic);
  SetRunFormat(face, weight, italic, *options);
  if (options->textColor) {
    const CRTFColor& color = *options->textColor;
    // Black is expressed as no text colour at all; other colours are scaled from 0..255 to 0..1,
    // so 51 becomes 0.2.
    if (color.GetRed() == 0 && color.GetGreen() == 0 && color.GetBlue() == 0) {
      m_pRunDescription->ClearTextColor();
    } else {
      const DOMColor rgb(color.GetRed() / 255.0f, color.GetGreen() / 255.0f, color.GetBlue() / 255.0f);
      m_pRunDescription->SetTextColor(&rgb);
    }
  }

  std::u16string runText = text ? text : u"";
  if (options->list && options->listLevel && *options->listLevel->GetLeveltext() != 0) {
    runText = options->listLevel->GetListText() + runText;
    // The list text is emptied once used, so further runs of the same item do not repeat its
    // number or bullet.
    options->listLevel->SetListText(u"");
  }

  if (options->state->parProps.inTable) {
    AddTableCell(runText, weight, italic, *options);
  } else {
    AddParagraph(runText, weight, italic);
  }
  // These describe how this run ended and are meant for the next one. They are set only now
  // because AddParagraph still needs the values of the run before.
  m_bNewParagraph = options->newParagraph;
  m_bNewLine = options->lineBreak;
  // The description lets go of the list before the vectors are cleared; otherwise it would keep a
  // pointer to tab stops that are gone.
  m_pRunDescription->SetTabStops(nullptr);
  m_tabStopList.clear();
  m_tabStops.clear();
}

// Tries the cheapest answer first: the handler's fonts, then the remembered missing faces, and
// only then the installed fonts. Without a handler or its fonts the face is answered unchanged.
std::u16string CTextCreator::ProvideFont(const std::u16string& face, int weight, bool italic) {
  CGlobalFontHandler* handler = FontHandler();
  if (!handler || !handler->GetFonts()) return face;
  if (handler->GetFonts()->FindFont(face.c_str(), weight, italic)) return face;
  // Asking the system reads the face's file: a face that is not there is asked for once, not for
  // every run that names it.
  if (m_setFacesNotInstalled.count(face)) return std::u16string(kFallbackFace);
  // Counts the probe alone; LoadInstalledFace adds one for each style, so a newly loaded face
  // counts 5 and a missing one 1.
  ++m_nInstalledFontLookups;
  if (!IsTrueTypeFaceInstalled(face)) {
    m_setFacesNotInstalled.insert(face);
    return std::u16string(kFallbackFace);
  }
  // The answer stays the name that was asked for, even if the fonts now hold the face under
  // another one; StyleFontName resolves that through m_mapFontMapper.
  LoadInstalledFace(face);
  return face;
}

// Needs a handler with fonts, which ProvideFont has checked.
void CTextCreator::LoadInstalledFace(const std::u16string& face) {
  CFonts* fonts = FontHandler()->GetFonts();
  struct Style {
    int weight;
    bool italic;
  };
  // The order matters: below, entry 0 is taken as the regular face and entries 1, 2 and 3 as its
  // bold, italic and bold italic variants.
  static constexpr Style kStyles[4] = {{kRegular, false}, {kBold, false}, {kRegular, true}, {kBold, true}};
  // All four are read before any is added, so a face that fails to load leaves the fonts as they
  // were. The variants are read under the face name the system knows: the base-font name of the
  // regular face is no installed face name.
  std::unique_ptr<CFontInformation> read[4];
  for (int i = 0; i < 4; ++i) {
    read[i] = std::make_unique<CFontInformation>(fonts);
    ++m_nInstalledFontLookups;
    read[i]->ReadTT(face.c_str(), nullptr, nullptr, true, false, kStyles[i].weight, kStyles[i].italic);
  }
  CFontMetrics& regular = *read[0]->GetFontMetrics();
  const std::u16string baseFont = regular.GetBaseFont();
  // Recorded only when the names differ, so a lookup in the map never leads from a name back to
  // itself.
  if (baseFont != face) m_mapFontMapper.emplace(face, baseFont);
  regular.SetFontBoldName(read[1]->GetFontMetrics()->GetBaseFont());
  regular.SetFontItalicName(read[2]->GetFontMetrics()->GetBaseFont());
  regular.SetFontBoldItalicName(read[3]->GetFontMetrics()->GetBaseFont());
  // Ownership passes to the fonts here, after the last use of the entries through `read`.
  for (std::unique_ptr<CFontInformation>& entry : read) fonts->AddFont(entry.release());
}

// Looks the face up by its own name, then by its mapped base-font name. If the entry found has
// another weight or slant, it tries the family name and uses it only when that leads to exactly
// the wanted style. For a bold run whose base-font name yields the regular entry, the answer is
// thus the family name if a 700 upright face is held under it, else the name already found.
std::u16string CTextCreator::StyleFontName(const std::u16string& face, int weight, bool italic) const {
  CGlobalFontHandler* handler = FontHandler();
  if (!handler || !handler->GetFonts()) return face;
  const CFonts& fonts = *handler->GetFonts();
  std::u16string name = face;
  const CFontInformation* entry = fonts.FindFont(name.c_str(), weight, italic);
  // A face found on the system under another name ("Arial") is held under its base-font name.
  if (!entry) {
    const auto mapped = m_mapFontMapper.find(name);
    if (mapped == m_mapFontMapper.end()) return name;
    name = mapped->second;
    entry = fonts.FindFont(name.c_str(), weight, italic);
  }
  // A base-font name finds its face whatever style is asked for; a run of another style names the
  // family, under which the handler holds each style.
  const CFontMetrics* metrics = entry ? entry->GetFontMetrics() : nullptr;
  // Nothing better can be found when there are no metrics, when the style already fits, or when
  // the font has no family name.
  if (!metrics || (metrics->GetBold() == weight && metrics->GetItalic() == italic) || !*metrics->GetFontFamilyName())
    return name;
  const CFontInformation* styled = fonts.FindFont(metrics->GetFontFamilyName(), weight, italic);
  if (styled && styled->GetFontMetrics()->GetBold() == weight && styled->GetFontMetrics()->GetItalic() == italic)
    return metrics->GetFontFamilyName();
  return name;
}

// Writes the run's settings over those of the run before, since one description serves all runs.
// The tab stops it sets are borrowed from m_tabStops and m_tabStopList, which NewContext clears
// after the run.
void CTextCreator::SetRunFormat(const std::u16string& face, int weight, bool italic,
                                const CContextChangedOptions& options) {
  CParagraphDescription& run = *m_pRunDescription;
  const CCharacterProperties& chars = options.state->charProps;
  const CParagraphProperties& paragraph = options.state->parProps;
  const CDocumentProperties& row = options.state->docProps;

  const char16_t* encoding = options.font ? EncodingOfCharSet(options.font->GetFontCharSet()) : nullptr;
  // Reset first, so that the encoding of a Chinese run does not carry over to a following run in
  // another character set.
  run.SetTextEncoding(u"");
  if (encoding && FontHandler() && FontHandler()->GetEncodings()) {
    if (const CEncodingInformation* found = FontHandler()->GetEncodings()->FindEncoding(encoding))
      run.SetTextEncoding(found->GetInternalName());
  }

  run.SetFontName(StyleFontName(face, weight, italic).c_str());
  // The font size is in half points: 24 prints as 12 points.
  run.SetFontSize(static_cast<float>(chars.fontSize) / 2.0f);
  run.SetBold(static_cast<unsigned short>(weight));
  run.SetItalic(italic);
  run.SetWidth(m_pBaseDescription ? m_pBaseDescription->GetWidth() : 0);
  run.SetUnderline(chars.underline != 0);

  const int alignment = paragraph.justification;
  // The value is cast to the enumeration only inside its range; anything else is set left-aligned.
  run.SetOrientation(alignment >= DOM_LEFT && alignment <= DOM_JUSTIFIED ? static_cast<DOMOrientation>(alignment)
                                                                         : DOM_LEFT);

  const int left = paragraph.leftIndent;
  int first = 0;
  if (paragraph.firstIndent != 0) {
    first = left - paragraph.firstIndent;
  } else if (left > 0) {
    // Without a first-line indent the first line starts where the others do: a left indent of 720
    // twips gives 720 for both.
    first = left;
  }
  run.SetLeftIndent(TwipsToPoints(left));
  run.SetLeftIndentFirstLine(TwipsToPoints(first));
  run.SetRightIndent(TwipsToPoints(paragraph.rightIndent));
  run.SetDefaultTabStop(row.defaultTabWidth);
  // Bounds the loop to the fixed array of the paragraph properties, whatever count the run
  // carries.
  const int count = std::clamp(paragraph.tabStopCount, 0, CParagraphProperties::kMaxTabStops);
  run.SetTabStopCount(count);
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      m_tabStops.push_back(std::make_unique<CTabStop>(paragraph.tabStops[i]));
      m_tabStopList.push_back(m_tabStops.back().get());
    }
    m_tabStopList.push_back(nullptr);
    // The address is taken only after the terminating null is in, because each push_back may move
    // the list.
    run.SetTabStops(m_tabStopList.data());
  }
}

void CTextCreator::AddTableCell(const std::u16string& text, int weight, bool italic,
                                const CContextChangedOptions& options) {
  const CDocumentProperties& row = options.state->docProps;
  if (!m_pOpenTable) {
    m_pOpenTable = std::make_unique<CRichTextTable>();
    m_pOpenTable->BeginTable();
  }
  const int index = row.currentCellIndex;
  // A row begins when the cell index falls back or the row index changes: after cells 0, 1, 2 a
  // cell 0 starts one. The second test catches rows of a single cell, where the index stays 0. The
  // first cell of a table starts no further row, as the last index is still -1.
  const bool newRow = m_nLastCellIndex >= 0 && (index < m_nLastCellIndex || row.currentRowIndex != m_nLastRowIndex);
  m_nLastCellIndex = index;
  m_nLastRowIndex = row.currentRowIndex;
  if (!row.currentCell || !row.currentRow || index < 0 || index >= static_cast<int>(row.currentRow->cells.size()))
    return;

  const CRTFTableCell& cell = *row.currentCell;
  // Cells store only their right edges, so a width is the distance to the edge before. With a row
  // edge of 0 and right edges 1440 and 4320, the cells are 1440 and 2880 twips wide.
  const int left = index == 0 ? row.rowLeftEdge : row.currentRow->cells[static_cast<std::size_t>(index) - 1]->rightEdge;
  CParagraphDescription& run = *m_pRunDescription;
  run.SetWidth(TwipsToPoints(cell.rightEdge - left));
  if (newRow) m_pOpenTable->AddNewLine();

  IDOMBorder border;
  border.SetWidths(TwipsToPoints(cell.borderLeft), TwipsToPoints(cell.borderTop), TwipsToPoints(cell.borderRight),
                   TwipsToPoints(cell.borderBottom));
  IDOMTextDistances distances;
  // Uses the font name and size that SetRunFormat has put into the description, so it cannot move
  // ahead of that call.
  run.SetLeading(IDOMTable::CalculateOptimalTextDistances(FontHandler(), &distances, run.GetFontName(),
                                                          run.GetFontSize(), weight, italic));
  // Replaces the paragraph's own indents, which SetRunFormat has just set; the next run gets its
  // indents written anew.
  run.SetLeftIndentFirstLine(kCellInset);
  run.SetLeftIndent(kCellInset);
  run.SetRightIndent(kCellInset);
  // The width, leading and indents above must be in place by now, because the paragraph is created
  // from this description.
  std::unique_ptr<IDOMGraphicalElement> paragraph(CParagraphFormatter::CreateParagraph(text.c_str(), &run));
  m_pOpenTable->AddCell(std::move(paragraph), border, distances);
}

// Whether the text starts a new element depends on the flags left by the previous run, not on how
// this run ends.
void CTextCreator::AddParagraph(const std::u16string& text, int weight, bool italic) {
  CParagraphDescription& run = *m_pRunDescription;
  IDOMTextDistances distances;
  const float leading =
      CalculateOptimalTextDistances(&distances, FontHandler(), run.GetFontName(), run.GetFontSize(), weight, italic);
  run.SetLeading(leading);
  const bool afterBreak = m_bNewParagraph || m_bNewLine;
  // An empty line keeps its height.
  const char16_t* shown = text.empty() && afterBreak ? u" " : text.c_str();
  std::unique_ptr<IDOMGraphicalElement> paragraph(CParagraphFormatter::CreateParagraph(shown, &run));
  IDOMContainer& container = *m_pTextContainer;
  if (container.GetCount() == 0 || afterBreak) {
    container.Add(paragraph.release());
    m_bNewParagraph = false;
    m_bNewLine = false;
    return;
  }
  // The run continues the last element, which the formatter extends in place; the run's own
  // paragraph then goes.
  IDOMGraphicalElement* last = container.GetElementAt(container.GetCount() - 1);
  // If the formatter does not join the two, the run's paragraph becomes an element of its own, so
  // its text is kept.
  if (!CParagraphFormatter::AddParagraph(last, paragraph.get(), FontHandler(), leading))
    container.Add(paragraph.release());
}

float CTextCreator::CalculateOptimalTextDistances(IDOMTextDistances* distances, CGlobalFontHandler* handler,
                                                  const char16_t* fontName, float fontSize, int weight,
                                                  bool italic) {
  if (!handler || !handler->GetFonts()) return 0;
  const CFontInformation* entry = handler->GetFonts()->FindFont(fontName, weight, italic);
  const CFontMetrics* metrics = entry ? entry->GetFontMetrics() : nullptr;
  if (!metrics) return 0;
  float up = 0;
  float down = 0;
  const auto* trueType = dynamic_cast<const CTrueTypeFontMetrics*>(metrics);
  const CTrueTypeFile* tables = trueType ? trueType->GetTTFile() : nullptr;
  // Both tables are needed for the formula below; a TrueType font lacking either is measured by
  // its bounding box like other fonts.
  if (tables && tables->os2 && tables->hhea) {
    const float ascent = static_cast<float>(trueType->ConvertTTToPDF(trueType->GetWinAscent()));
    const float descent = static_cast<float>(trueType->ConvertTTToPDF(trueType->GetWinDescent()));
    const float ascender = static_cast<float>(trueType->ConvertTTToPDF(trueType->GetHheaAscender()));
    const float descender = static_cast<float>(trueType->ConvertTTToPDF(trueType->GetHheaDescender()));
    const float lineGap = static_cast<float>(trueType->ConvertTTToPDF(trueType->GetHheaLineGap()));
    // The line gap counts only as far as the Windows height does not already exceed the "hhea"
    // height. With ascent 905, descent 212, ascender 905, descender -212 and gap 33, extra is 33;
    // at size 10 that gives up 9.38, down 2.12 and a leading of 11.5. Were the ascent 1000, the
    // excess of 95 would use up the gap and extra would be 0.
    const float extra = std::max(0.0f, lineGap - ((ascent + descent) - (ascender - descender)));
    up = (ascent + extra) / 1000 * fontSize;
    down = descent / 1000 * fontSize;
  } else {
    up = metrics->GetBBoxURY() / 1000 * fontSize;
    // The lower edge of the box normally lies below the base line and is negative, while the
    // distance is wanted positive: -225 at size 10 gives 2.25.
    down = std::fabs(metrics->GetBBoxLLY()) / 1000 * fontSize;
  }
  // A caller that wants only the leading may pass null.
  if (distances) {
    distances->SetBaseLineToLowerDistance(down);
    distances->SetBaseLineToUpperDistance(up);
  }
  return up + down;
}

// Formatting, tables and pictures are ignored. A null text can still end a line, and a run with
// both flags adds just one "\r\n".
void CSimpleTextCollector::NewContext(const char16_t* text, const CContextChangedOptions* options) {
  if (text) m_strText += text;
  if (options && (options->lineBreak || options->newParagraph)) m_strText += u"\r\n";
}

char CSimpleTextCollector::ConvertUnicodeToChar(char16_t ch) { return ToAnsi(ch); }
