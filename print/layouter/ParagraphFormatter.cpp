/*
 * Gives every formatting call its own CParagraph on the stack, attaches the font handler to it and
 * returns the container the worker hands back. Variable elements bypass the worker: they only take
 * a key and a description. Between calls, this code keeps just the hyphenator pointer and the
 * paragraph count.
 */
#include "print/layouter/ParagraphFormatter.h"

#include <atomic>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/VariableElement.h"
#include "print/layouter/Paragraph.h"

namespace {

CHyphenator* g_hyphenator = nullptr;
std::atomic<long> g_createdParagraphs{0};

}  // namespace

IDOMGraphicalElement* CParagraphFormatter::CreateParagraph(const char16_t* text, CParagraphDescription* description) {
  // Relaxed order is enough because the count guards no other data. It rises before formatting
  // starts, and only here: added and wrapping texts are not counted.
  g_createdParagraphs.fetch_add(1, std::memory_order_relaxed);
  CParagraph paragraph;
  // Without a description the worker is attached to a null handler, and FormatText still gets the
  // null description.
  paragraph.AttachFontHandler(description ? description->GetFontHandler() : nullptr);
  return paragraph.FormatText(text, description);
}

IDOMGraphicalElement* CParagraphFormatter::AddParagraph(IDOMGraphicalElement* paragraph, IDOMGraphicalElement* more,
                                                        CGlobalFontHandler* handler, float leading) {
  CParagraph worker;
  // There is no description to ask here, so the caller passes the handler itself.
  worker.AttachFontHandler(handler);
  return worker.AppendParagraph(paragraph, more, leading);
}

IDOMGraphicalElement* CParagraphFormatter::CreateWrappingText(const char16_t* text, CParagraphDescription* description,
                                                              float firstWidth, float otherWidth) {
  CParagraph paragraph;
  paragraph.AttachFontHandler(description ? description->GetFontHandler() : nullptr);
  return paragraph.FormatWrappingText(text, description, firstWidth, otherWidth);
}

IDOMGraphicalElement* CParagraphFormatter::CreateVariableElement(const char16_t* key,
                                                                 CParagraphDescription* description) {
  auto* element = new IDOMVariableElement();
  element->SetKey(key);
  element->SetParagraphDescription(description);
  return element;
}

void CParagraphFormatter::SetHyphenator(CHyphenator* hyphenator) { g_hyphenator = hyphenator; }

CHyphenator* CParagraphFormatter::GetHyphenator() { return g_hyphenator; }

long CParagraphFormatter::GetCreatedParagraphCount() { return g_createdParagraphs.load(std::memory_order_relaxed); }
