// Rich-text values: a value that is RTF is read by the RTF reader into the text creator, cut to
// the value holder's character limit paragraph by paragraph, and sized like a plain paragraph.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/TextElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/TextCreator.h"
#include "print/layouter/HCFLayouter.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/report/Text.h"
#include "print/report/rtf/RTFParser.h"

namespace {

constexpr char16_t kDots[] = u"..";
constexpr int kDotsLength = 2;

// A paragraph of the rich text, as opposed to its tables and its pictures, which come wrapped in a
// container of their own.
IDOMContainer* AsParagraph(IDOMGraphicalElement* element) {
  auto* container = dynamic_cast<IDOMContainer*>(element);
  if (!container) return nullptr;
  for (int i = 0; i < container->GetCount(); ++i)
    if (dynamic_cast<IDOMImage*>(container->GetElementAt(i))) return nullptr;
  return container;
}

std::vector<IDOMText*> ParagraphTexts(const IDOMContainer& paragraph) {
  std::vector<IDOMText*> texts;
  for (int i = 0; i < paragraph.GetCount(); ++i)
    if (auto* text = dynamic_cast<IDOMText*>(paragraph.GetElementAt(i))) texts.push_back(text);
  return texts;
}

void Remove(IDOMContainer& container, const IDOMGraphicalElement* element) {
  const int index = container.FindElement(element);
  if (index >= 0) (void)container.DeleteElementAt(index);
}

// Shortens the paragraph's texts, in reading order from the cut side, to `limit` characters with
// the dots on the cut side. `crossing` is the text at which the count passes the limit, `before`
// the characters of the texts read before it.
void CutParagraph(IDOMContainer& paragraph, std::vector<IDOMText*> texts, std::size_t crossing, int before,
                  int limit, bool left) {
  // Keeps `length` characters of the text on the side read first and puts the dots on the cut side.
  const auto shorten = [left](IDOMText& text, int length) {
    const std::u16string content = text.GetText();
    const auto keep = static_cast<std::size_t>(std::max(0, length));
    text.SetText(left ? (kDots + content.substr(content.size() - std::min(keep, content.size()))).c_str()
                      : (content.substr(0, keep) + kDots).c_str());
  };
  for (std::size_t i = crossing + 1; i < texts.size(); ++i) Remove(paragraph, texts[i]);
  const int room = std::max(0, limit - kDotsLength);
  if (before <= room) {
    shorten(*texts[crossing], room - before);
    return;
  }
  // The texts read before the crossing one already fill the room: they give up characters from
  // the cut side, so the text ends at the limit with the dots.
  Remove(paragraph, texts[crossing]);
  int excess = before - room;
  std::size_t last = crossing;
  while (last > 0 && excess > 0 && excess >= texts[last - 1]->GetTextLength()) {
    excess -= texts[last - 1]->GetTextLength();
    --last;
    if (last > 0) Remove(paragraph, texts[last]);
  }
  if (last == 0) {
    // Nothing of the paragraph is left but the dots.
    texts[0]->SetText(kDots);
    return;
  }
  shorten(*texts[last - 1], texts[last - 1]->GetTextLength() - excess);
}

}  // namespace

void CReportGenerator::CutToCharacterLimit(IDOMContainer& container, int limit, bool cutLeft) {
  if (limit <= 0 || container.GetCharacterCount() <= limit) return;
  std::vector<IDOMContainer*> paragraphs;
  for (int i = 0; i < container.GetCount(); ++i)
    if (IDOMContainer* paragraph = AsParagraph(container.GetElementAt(i))) paragraphs.push_back(paragraph);
  if (cutLeft) std::reverse(paragraphs.begin(), paragraphs.end());
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    std::vector<IDOMText*> texts = ParagraphTexts(*paragraphs[p]);
    if (cutLeft) std::reverse(texts.begin(), texts.end());
    int count = 0;
    for (std::size_t t = 0; t < texts.size(); ++t) {
      const int length = texts[t]->GetTextLength();
      if (count + length <= limit) {
        count += length;
        continue;
      }
      CutParagraph(*paragraphs[p], texts, t, count, limit, cutLeft);
      for (std::size_t later = p + 1; later < paragraphs.size(); ++later) Remove(container, paragraphs[later]);
      return;
    }
  }
}

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::HandleRTFText(const std::u16string& text,
                                                                      CValueHolder* holder, CText* textElement) {
  if (text.size() <= 6 || text.compare(0, 5, u"{\\rtf") != 0) return nullptr;
  std::unique_ptr<IDOMContainer> container;
  {
    CTextCreator creator;
    creator.SetParagraphDescription(m_pParagraphDescription.get());
    std::vector<char> buffer(text.size() + 1);
    COrvoPDFLib::UnicodeToAnsi(text.c_str(), buffer.data());
    CRTFParser parser(reinterpret_cast<const unsigned char*>(buffer.data()), static_cast<int>(text.size()), &creator,
                      m_pPictureConvertHandler);
    parser.RtfParse();
    container.reset(creator.GetTextContainer());
  }
  if (!container) return nullptr;
  if (holder) CutToCharacterLimit(*container, holder->GetCharacterLimit(), holder->GetCutLeft());

  const CPlaceable* source = holder ? static_cast<const CPlaceable*>(holder) : textElement;
  CHCFLayouter* layouter = ActiveLayouter();
  const unsigned short page = layouter ? layouter->GetActivePageNr() : 0;
  float width = 0;
  float height = 0;
  for (int i = 0; i < container->GetCount(); ++i) {
    IDOMGraphicalElement* part = container->GetElementAt(i);
    height += part->GetDirection().GetHeight();
    width = std::max(width, part->GetDirection().GetWidth());
    part->SetPageNr(page);
    if (AsParagraph(part)) HandleContainerBorder(part, source, text);
  }
  container->SetPageNr(page);
  container->SetDirection({width, height});
  HandleContainerBorder(container.get(), source, text);
  return container;
}
