// The bill-of-quantities queries of GXML_Object: the breakdown of the document's first bill
// (entries "BoQBkdn" of the first "BoQInfo" of the first "BoQ" of the first "Award") and the
// ordinal numbers built from it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Classes.h"

namespace {

// A field of an ordinal number holds at most this many characters.
constexpr int kMaxFieldWidth = 128;

// The breakdown entries of the node's document, in order; empty when a step is missing.
std::vector<GXML_Object*> BreakdownEntries(GXML_Object* node) {
  std::vector<GXML_Object*> entries;
  GXML_Object* info = node->GetXmlRoot();
  for (int number : {GXML_NO_Award, GXML_NO_BoQ, GXML_NO_BoQInfo}) {
    if (!info) return entries;
    info = info->FindMember(number);
  }
  if (!info) return entries;
  for (GXML_Object* entry = info->FindMember(GXML_NO_BoQBkdn); entry; entry = entry->NextSibling())
    entries.push_back(entry);
  return entries;
}

bool TypeIs(GXML_Object* entry, const char16_t* type) {
  return GAEB_StrEqualNoCase(GXML_TextOf(entry->FindMember(GXML_NO_Type)), type);
}

bool IsItem(int type) { return type == GXML_Item::kTypeId || type == GXML_MarkupItem::kTypeId; }

// The entry describing the candidate's level, null when none does.
GXML_Object* EntryForLevel(GXML_Object* candidate, int depth) {
  const int type = candidate->GetTypeId();
  int level = 0;
  for (GXML_Object* entry : BreakdownEntries(candidate)) {
    if (type == GXML_BoQCtgy::kTypeId) {
      if (TypeIs(entry, u"BoQLevel") || TypeIs(entry, u"Lot")) {
        if (level <= 4 && depth == 5 + 2 * level) return entry;
        ++level;
      }
    } else if (IsItem(type)) {
      if (TypeIs(entry, u"Item")) return entry;
    } else if (type == GXML_LotGrp::kTypeId) {
      if (TypeIs(entry, u"Lot")) return entry;
    } else if (TypeIs(entry, u"BoQLevel") && depth == 5) {
      return entry;
    }
  }
  return nullptr;
}

}  // namespace

GXML_Object* GXML_Object::FindBoQBkdn() {
  GAEB_ObjectBase* candidate = this;
  for (int depth = GetDepth(); candidate; candidate = candidate->GetParentPointer(), --depth) {
    if (!candidate->IsXmlNode()) return nullptr;
    if (GXML_Object* entry = EntryForLevel(static_cast<GXML_Object*>(candidate), depth))
      return entry;
  }
  return nullptr;
}

GXML_Object* GXML_Object::FindBoQBkdnIndex() {
  for (GXML_Object* entry : BreakdownEntries(this))
    if (TypeIs(entry, u"Index")) return entry;
  return nullptr;
}

GAEB_String GXML_GetRNoPartForLevel(GXML_Object* node, int level, bool& found) {
  found = false;
  if (!node || level < 0 || level > 4) return GAEB_String(u"");
  GAEB_ObjectBase* p = node;
  for (int depth = node->GetDepth(); p; p = p->GetParentPointer(), --depth) {
    if (p->GetTypeId() == GXML_BoQCtgy::kTypeId && depth == 5 + 2 * level) {
      found = true;
      return GAEB_String(p->GetAttribute(u"RNoPart"));
    }
  }
  return GAEB_String(u"");
}

GAEB_String GXML_Object::GetOZ() { return GXML_OZLayout(this).Compose(this); }

GXML_OZLayout::GXML_OZLayout(GXML_Object* anyNode) {
  for (GXML_Object* entry : BreakdownEntries(anyNode)) {
    Entry e{};
    e.width = std::clamp(GAEB_StringToInt(GAEB_String(GXML_TextOf(entry->FindMember(GXML_NO_Length)))), 0,
                         kMaxFieldWidth);
    const bool spaced = GAEB_StrEqualNoCase(GXML_TextOf(entry->FindMember(GXML_NO_Num)), u"no");
    e.zeros = !spaced;
    e.rightAligned = spaced && GAEB_StrEqualNoCase(GXML_TextOf(entry->FindMember(GXML_NO_Alignment)), u"right");
    if (TypeIs(entry, u"Item"))
      e.kind = Kind::Item;
    else if (TypeIs(entry, u"Index"))
      e.kind = Kind::Index;
    else if (TypeIs(entry, u"Lot") || TypeIs(entry, u"BoQLevel"))
      e.kind = Kind::Level;
    else
      e.kind = Kind::Other;
    m_entries.push_back(e);
  }
}

namespace {

// The part laid into a field of `width` characters, appended to `out`: an empty part is all
// blanks; a shorter one is padded with zeros or blanks in front (zeros, right-aligned) or with
// blanks behind; a longer one is cut.
void AppendField(std::u16string& out, std::u16string_view part, int width, bool zeros, bool rightAligned) {
  const auto size = static_cast<std::size_t>(width);
  if (part.empty()) {
    out.append(size, u' ');
  } else if (part.size() >= size) {
    out.append(part.substr(0, size));
  } else if (zeros || rightAligned) {
    out.append(size - part.size(), zeros ? u'0' : u' ');
    out.append(part);
  } else {
    out.append(part);
    out.append(size - part.size(), u' ');
  }
}

}  // namespace

GAEB_String GXML_OZLayout::Compose(GXML_Object* node) const {
  std::u16string out;
  ComposeWide(node, out);
  GAEB_String oz(out.c_str());
  oz.GetNarrow();
  return oz;
}

void GXML_OZLayout::ComposeWide(GXML_Object* node, std::u16string& out) const {
  const int type = node->GetTypeId();
  const bool category = type == GXML_BoQCtgy::kTypeId;
  // The categories of the node's levels, as GXML_GetRNoPartForLevel finds them: on the way up
  // from the node each depth comes once, level k at depth 5 + 2k.
  // They are the parent's: an item of the list composed last takes them from the prefix.
  GAEB_ObjectBase* levelNode[kLevels] = {};
  GAEB_ObjectBase* const parent = node->GetParentPointer();
  if (IsItem(type) && m_prefix.valid && parent && parent == m_prefix.parent) {
    std::copy(m_prefix.levels, m_prefix.levels + kLevels, levelNode);
  } else {
    GAEB_ObjectBase* p = node;
    for (int depth = node->GetDepth(); p; p = p->GetParentPointer(), --depth)
      if (depth >= 5 && depth < 5 + 2 * kLevels && (depth - 5) % 2 == 0 && p->GetTypeId() == GXML_BoQCtgy::kTypeId)
        levelNode[(depth - 5) / 2] = p;
  }
  const auto attribute = [](GAEB_ObjectBase* from, const char16_t* name) {
    const char16_t* value = from->GetAttribute(name);
    return std::u16string_view(value ? value : u"");
  };
  std::size_t first = 0;
  int level = 0;
  // An item's fields before its own come from the categories above it alone, the same for all
  // items of a list: they are composed once for them.
  if (IsItem(type)) {
    if (!m_prefix.valid || !std::equal(levelNode, levelNode + kLevels, m_prefix.levels)) {
      m_prefix.valid = false;
      m_prefix.text.clear();
      std::size_t i = 0;
      int prefixLevel = 0;
      for (; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.kind == Kind::Item || entry.kind == Kind::Index) break;
        std::u16string_view part;
        if (entry.kind == Kind::Level && prefixLevel < kLevels && levelNode[prefixLevel])
          part = attribute(levelNode[prefixLevel], u"RNoPart");
        AppendField(m_prefix.text, part, entry.width, entry.zeros, entry.rightAligned);
        ++prefixLevel;
      }
      std::copy(levelNode, levelNode + kLevels, m_prefix.levels);
      m_prefix.entries = i;
      m_prefix.level = prefixLevel;
      m_prefix.valid = true;
    }
    m_prefix.parent = parent;
    out += m_prefix.text;
    first = m_prefix.entries;
    level = m_prefix.level;
  }
  for (std::size_t i = first; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    std::u16string_view part;
    if (entry.kind == Kind::Item) {
      if (category) break;
      if (IsItem(type)) part = attribute(node, u"RNoPart");
    } else if (entry.kind == Kind::Index) {
      if (category) break;
      if (IsItem(type)) {
        part = attribute(node, u"RNoIndex");
        if (part.empty()) continue;  // no index: no field, and the level stays
      }
    } else if (entry.kind == Kind::Level) {
      GAEB_ObjectBase* found = level >= 0 && level < kLevels ? levelNode[level] : nullptr;
      if (category && !found) break;
      if (found) part = attribute(found, u"RNoPart");
    }
    AppendField(out, part, entry.width, entry.zeros, entry.rightAligned);
    ++level;
  }
}
