#include "gaeb/model/GAEB_Stlb.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_TextComplements.h"

namespace {

constexpr int kBidderLine = 10000;  // added to the start line of a bidder's complement
constexpr int kLangtextId = 10124;

// A record value read as a number and truncated; saturated so that negating it stays an int.
int TruncatedValue(num& field) {
  const double value = field.GetDouble();
  if (std::isnan(value)) return 0;
  if (value >= INT_MAX) return INT_MAX;
  if (value <= -INT_MAX) return -INT_MAX;
  return static_cast<int>(value);
}

bool IsComplementRecord(GAEB_STLBBauIdent& record) { return record.SmeId().GetDouble() < 0; }

// Sets a mark to "J" unless it holds exactly that: a walk that read the value keeps it.
// The value is compared in the form it is held (no byte of either code page but "J" stands for
// that letter), not copied: every converted long text with a bidder complement comes here.
void SetYes(alphanum& mark) {
  if (const GAEB_String* value = mark.GetValue(); value && value->Equals(u"J", true)) return;
  mark.SetText(u"J");
}

bool HasRecords(const GAEB_Beschreibung& description) {
  return description.STLBBau && description.STLBBau->STLBBauIdent;
}

// Characters of the narrow (one byte per character) form: a surrogate pair is one character.
int NarrowLength(std::u16string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    i += pair ? 1 : 0;
    ++n;
  }
  return n;
}

int LineBreaks(std::u16string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
}

// From the last LF that has a character behind it (the LF counted) to the end; the whole text
// when there is none.
int LastLineLength(std::u16string_view text) {
  if (text.size() >= 2) {
    const std::size_t lf = text.rfind(u'\n', text.size() - 2);
    if (lf != std::u16string_view::npos) return NarrowLength(text.substr(lf));
  }
  return NarrowLength(text);
}

int Saturated(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The compound objects below `from` in child order, depth first, in a loop rather than by
// recursion. `visit` answers whether to go below the object it is given.
template <class Visit>
void WalkObjects(GAEB_ObjectBase* from, Visit visit) {
  struct Frame {
    std::unique_ptr<GAEB_ChildList> children;  // a snapshot: the visits change the model
    int next = 0;
  };
  std::vector<Frame> stack;
  stack.push_back({std::make_unique<GAEB_ChildList>(from, 2)});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= top.children->Count()) {
      stack.pop_back();
      continue;
    }
    GAEB_ObjectBase* object = top.children->GetAt(top.next++);
    if (visit(object)) stack.push_back({std::make_unique<GAEB_ChildList>(object, 2)});
  }
}

// A complement record as the decode reads it.
struct ComplementRecord {
  GAEB_STLBBauIdent* record;
  int mark;
  int line;  // from 1; negative lines never match
  bool bidder;
  int packed;  // AprId
};

}  // namespace

std::size_t GAEB_LineOffset(std::u16string_view text, bool after, int n) {
  const int wanted = n < 1 ? 1 : n;
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' || ++seen < wanted) continue;
    if (after) return i + 1;
    return i > 0 && text[i - 1] == u'\r' ? i - 1 : i;
  }
  return text.size();
}

void GAEB_MarkBidderDescription(GAEB_Object& object) {
  if (auto* description = dynamic_cast<GAEB_Beschreibung*>(&object))
    SetYes(description->LangtextTB());
}

bool GAEB_DecodeStlbBau(GAEB_TextComplements& list) {
  GAEB_LVText* field = list.GetOwner();
  if (!field || field->GetElementId() != kLangtextId) return false;
  auto* description = dynamic_cast<GAEB_Beschreibung*>(field->GetParent());
  // Most descriptions hold no records: asked first, before the root is looked for.
  if (!description || !HasRecords(*description)) return false;
  GAEB_GAEB_Root* root = field->GetRoot();
  if (!root || !root->GetOptions().decodeStlbBau) return false;
  GAEB_STLBBau* stlb = description->STLBBau;

  const std::u16string text(field->GetPlainText());
  const std::u16string_view all(text);
  std::vector<ComplementRecord> records;
  for (GAEB_ObjectBase* p = stlb->STLBBauIdent; p; p = p->GetNextSameType()) {
    auto* record = dynamic_cast<GAEB_STLBBauIdent*>(p);
    if (!record || !IsComplementRecord(*record)) continue;
    int line = TruncatedValue(record->SmtSmi());
    const bool bidder = line >= kBidderLine;
    if (bidder) line %= kBidderLine;
    records.push_back(
        {record, -TruncatedValue(record->SmeId()), line, bidder, TruncatedValue(record->AprId())});
  }
  // One pass per line, records of a line in their order: a stable sort by line. A pass
  // beyond the last start line would find nothing, so the passes end there.
  std::stable_sort(
      records.begin(), records.end(),
      [](const ComplementRecord& a, const ComplementRecord& b) { return a.line < b.line; });

  list.ClearParts();
  auto addText = [&](std::size_t from, std::size_t to) {
    const int i = list.AddTextPart();
    list.SetText(i, text.substr(from, to - from).c_str());
  };
  std::size_t consumed = 0;
  for (const ComplementRecord& r : records) {
    if (r.line < 0) continue;
    // Line 1 starts at 0 (the line offset of n below 1 would be that of line 2).
    const std::size_t start = r.line <= 1 ? 0 : GAEB_LineOffset(all, true, r.line - 1);
    // A second complement on a line already taken cannot be placed: its record stays.
    if (start < consumed) continue;
    int packed = r.packed;
    const int bodyLines = packed >= 1000 ? packed / 1000 : 0;
    packed -= 1000 * bodyLines;
    const int captionLines = packed >= 100 ? packed / 100 : 0;
    long long column = packed - 100 * captionLines;
    const std::size_t lineStart =
        start + (captionLines > 0 ? GAEB_LineOffset(all.substr(start), true, captionLines - 1) : 0);
    // On the first line the encode counts the column from 0, elsewhere from the LF before it.
    if (lineStart == 0) ++column;
    column = std::min<long long>(
        column, static_cast<long long>(GAEB_LineOffset(all.substr(lineStart), true, 1)) + 1);
    const long long at = static_cast<long long>(lineStart) + column;
    if (at >= 0 && at < static_cast<long long>(text.size()) &&
        text[static_cast<std::size_t>(at)] == u'\r')
      --column;
    const std::size_t bodyStart = static_cast<std::size_t>(std::clamp<long long>(
        at - 1, static_cast<long long>(start), static_cast<long long>(text.size())));
    const std::size_t bodyLength = GAEB_LineOffset(all.substr(bodyStart), false, bodyLines + 1);

    addText(consumed, start);
    const int i = list.AddComplement();
    list.SetKind(i, r.bidder ? 'B' : 'A');
    SetYes(r.bidder ? description->LangtextTB() : description->LangtextTA());
    list.SetMarkLabel(i, r.mark);
    list.SetCaption(i, text.substr(start, bodyStart - start).c_str());
    list.SetText(i, text.substr(bodyStart, bodyLength).c_str());
    consumed = bodyStart + bodyLength;
    stlb->RemoveChild(r.record);
  }
  if (consumed < text.size()) addText(consumed, text.size());
  return true;
}

int GAEB_GAEB_Root::DecodeStlbBau(GAEB_Object* from) {
  if (!GetOptions().decodeStlbBau) return 1;
  WalkObjects(from ? from : this, [](GAEB_ObjectBase* object) {
    if (object->GetTypeId() != GAEB_Beschreibung::kTypeId) return true;
    auto* description = dynamic_cast<GAEB_Beschreibung*>(object);
    // The rebuild parses the text, which runs the decode when the text holds no marks.
    if (description && HasRecords(*description) && !description->Langtext().IsRtf())
      (void)description->Langtext().GetTextComplements().BuildText();
    return false;
  });
  return 1;
}

int GAEB_GAEB_Root::EncodeStlbBau(GAEB_Object* from) {
  if (!GetOptions().encodeStlbBau) return 1;
  WalkObjects(from ? from : this, [this](GAEB_ObjectBase* object) {
    if (object->GetTypeId() != GAEB_Beschreibung::kTypeId) return true;
    EncodeStlbBauText(dynamic_cast<GAEB_Beschreibung*>(object));
    return false;
  });
  return 1;
}

int GAEB_GAEB_Root::EncodeStlbBauText(GAEB_Beschreibung* description) {
  if (!description) return 0;
  if (description->Langtext().IsRtf()) return 1;
  if (!HasRecords(*description)) return 0;
  GAEB_STLBBau* stlb = description->STLBBau;
  for (GAEB_ObjectBase* p = stlb->STLBBauIdent; p;) {
    GAEB_ObjectBase* next = p->GetNextSameType();  // before the record goes
    auto* record = dynamic_cast<GAEB_STLBBauIdent*>(p);
    if (record && IsComplementRecord(*record)) stlb->RemoveChild(record);
    p = next;
  }

  // Positions are counted as the narrow text of the records' readers counts them.
  GAEB_TextComplements& list = description->Langtext().GetTextComplements();
  std::u16string plain;
  for (int i = 0; i < list.GetCount(); ++i) {
    if (!list.IsComplement(i)) {
      plain += list.GetText(i);
      continue;
    }
    int line = LineBreaks(plain) + 1;
    plain += list.GetCaption(i);
    const int captionLines = std::max(0, LineBreaks(plain) - line);
    const int column = LastLineLength(plain);
    plain += list.GetText(i);
    const int lines = LineBreaks(plain);
    const int captionEnd = captionLines + line;
    const int bodyLines = lines <= captionEnd ? 0 : lines - captionEnd + 1;
    plain += list.GetTail(i);
    if (list.IsBidder(i)) line += kBidderLine;
    if (GAEB_STLBBauIdent* record = stlb->AddSTLBBauIdent()) {
      record->SmeId().SetInt(
          Saturated(-static_cast<long long>(GAEB_StringToInt(GAEB_String(list.GetMarkLabel(i))))));
      record->SmtSmi().SetInt(line);
      record->AprId().SetInt(Saturated(bodyLines * 1000LL + captionLines * 100LL + column));
    }
  }
  description->Langtext().ClearValue();
  description->Langtext().SetText(plain.c_str());
  return 1;
}

const char* GAEB_PlainTextLine(const char* text) {
  // The argument may be an earlier answer: it is copied before the buffer changes.
  GAEB_LVText field;
  field.SetText(GAEB_String(text ? text : ""));
  GAEB_String line(field.GetPlainText());
  line.RemoveLineBreaks();
  thread_local std::string buffer;
  buffer = line.GetNarrow();
  return buffer.c_str();
}

GAEB_KatZuord* GAEB_AddKatZuord(GAEB_Object* object, const char16_t* katNam, const char16_t* katBez,
                                const char16_t* katSchl) {
  static constexpr int kHolders[] = {GAEB_Adresse::kTypeId,        GAEB_LVInfo::kTypeId,
                                     GAEB_LVBereich::kTypeId,      GAEB_Position::kTypeId,
                                     GAEB_Mengensplit::kTypeId,    GAEB_Aufmass::kTypeId,
                                     GAEB_ZuschlPosition::kTypeId, GAEB_KEElement::kTypeId,
                                     GAEB_TeilLstRef::kTypeId,     GAEB_Lokalitaet::kTypeId};
  if (!object || std::find(std::begin(kHolders), std::end(kHolders), object->GetTypeId()) ==
                     std::end(kHolders))
    return nullptr;
  GAEB_KatZuord* assignment = object->AddKatZuord();
  if (!assignment) return nullptr;
  auto set = [](alphanum& field, const char16_t* value) {
    if (value && *value) field.SetText(value);
  };
  set(assignment->KatNam(), katNam);
  set(assignment->KatBez(), katBez);
  set(assignment->KatSchl(), katSchl);
  return assignment;
}
