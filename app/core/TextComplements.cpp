/*
 * Finds the text complements a bidder fills in, reads their parts as plain text and writes edited
 * text back into the model. Typed text is turned into markup and parsed into a fresh ComplBody,
 * while a long text goes through SetDescriptionDetailText. Both write paths change the model in
 * place and finish by restoring the schema order.
 */
#include "app/core/TextComplements.h"

#include <cstdio>
#include <cstring>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "gaeb/xml/GXML_Writer.h"

using namespace core;

namespace {

// Depth first, so matches come in document order. The first test catches complements of every
// Kind, so one that is not the bidder's is neither collected nor searched.
void Collect(GXML_Object* node, std::vector<GXML_Object*>& found) {
  for (int i = 0; i < ChildCount(node); ++i) {
    GXML_Object* child = ChildAt(node, i);
    if (IsType(child, GXML_TextComplement::kTypeId)) {
      if (GAEB_StrEqualNoCase(child->GetAttribute(u"Kind"), u"Bidder")) found.push_back(child);
    } else if (!IsType(child, GXML_FText::kTypeId)) {
      Collect(child, found);
    }
  }
}

}  // namespace

std::vector<GXML_Object*> CollectBidderComplements(GXML_Object* description) {
  std::vector<GXML_Object*> found;
  // Collect tests only children, so a complement passed as the root would have its inside
  // searched.
  if (IsType(description, GXML_TextComplement::kTypeId)) return found;
  if (description) Collect(description, found);
  return found;
}

std::u16string ComplementPartText(GXML_Object* complement, const char16_t* part) {
  GXML_Object* member = complement ? complement->FindChild(part, 0) : nullptr;
  if (!member) return {};
  GAEB_String plain = member->GetPlainText(3);
  return plain.GetWide() ? std::u16string(plain.GetWide()) : std::u16string();
}

void StoreComplementBody(GXML_Object* element, const std::u16string& text) {
  auto* complement = As<GXML_TextComplement>(element);
  if (!complement) return;
  std::u16string markup;
  for (const char16_t c : text) {
    if (c == u'\r') continue;
    // The result is parsed as XML below, where a raw "<" would open a tag: "a<b" becomes
    // "a&#x3c;b".
    if (c == u'&' || c == u'<' || c == u'>') {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "&#x%x;", static_cast<unsigned>(c));
      markup.append(buffer, buffer + std::strlen(buffer));
    } else if (c == u'\n') {
      markup += u"</span><br/><span>";
    } else {
      markup += c;
    }
  }
  Remove(complement->ComplBody());
  GXML_Object* body = complement->AddComplBody();
  if (!markup.empty()) {
    // The blanks land inside the outer spans: "a\nb" ends as "<span> a</span><br/><span>b
    // </span>".
    if (markup.front() != u' ') markup.insert(markup.begin(), u' ');
    if (markup.back() != u' ') markup.push_back(u' ');
  }
  body->ParseInnerXml(u"<span>" + markup + u"</span>");
  GXML_SchemaSorter::SortTextComplement(complement);
}

bool ReplaceDetailText(GXML_Object* element, const std::u16string& longText) {
  auto* description = As<GXML_Description>(element);
  // Also false when SetDescriptionDetailText fails; nothing is reordered then.
  if (!description || !SetDescriptionDetailText(description, longText)) return false;
  // The new DetailTxt went behind the other members: put it back in its schema place.
  GXML_CompleteText* complete = description->CompleteText();
  std::vector<GXML_Object*> order;
  // Following each NextSibling chain keeps repeated members in their relative order.
  for (GXML_Object* first : {static_cast<GXML_Object*>(complete->ComplTSA()), static_cast<GXML_Object*>(complete->ComplTSB()),
                             static_cast<GXML_Object*>(complete->DetailTxt())})
    for (GXML_Object* node = first; node; node = node->NextSibling()) order.push_back(node);
  GXML_SchemaSorter::ApplyOrder(complete, order);
  return true;
}
