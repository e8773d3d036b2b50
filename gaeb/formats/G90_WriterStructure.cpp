// The GAEB 90 writer's view of the bill's structure: short export, header with the OZ mask,
// Lose, groups, Los groups, the place of execution and the closing record.
#include "gaeb/formats/G90_Writer.h"

#include <algorithm>
#include <string>

#include "gaeb/formats/G90_WriterSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_RtfParser.h"

using namespace g90_writer;

namespace {

// Gives null as soon as the award, the bill or its info is absent, so each caller tests the result
// before using it.
GAEB_LVInfo* LvInfoOf(GAEB_GAEB& root) {
  GAEB_Vergabe* vergabe = root.Vergabe;
  GAEB_LV* lv = vergabe ? vergabe->LV : nullptr;
  return lv ? lv->LVInfo : nullptr;
}

}  // namespace

// Turns the length of the short text into the number of the first level below the chosen group by
// adding up level lengths until they match. With lengths 2, 2, 4 and a short text of four
// characters, the sums run 2, 4 and the result is 3. The result 1 stands for no restriction;
// ShortExportFilter and IsLosLevel test for it.
int GAEB90Export::ComputeShortLevel() {
  GAEB_LVInfo* info = LvInfoOf(m_root);
  const int length = static_cast<int>(m_shortText.GetLength());
  if (!info || length == 0) return 1;
  int sum = 0, level = 1;
  for (GAEB_ObjectBase* o = info->LVGlied; o; o = o->GetNextSameType()) {
    auto* glied = dynamic_cast<GAEB_LVGlied*>(o);
    if (!glied) continue;
    sum += glied->Laenge().GetInt();
    ++level;
    if (sum == length) return level;
  }
  // The short text ends inside a level or is longer than all levels together, so no level boundary
  // fits it. The result is then the same as for a full export.
  ReportError(GAEB_MSG_EXPORT_RESTRICTION_FAILED);
  return 1;
}

// The OZ mask of record 00 from the bill's levels: one character per OZ position, the group levels
// as digits, then the item and index, filled with zeros. Sets the Los and short-export cuts and
// the mask-record flag on the way; `losMarker` becomes "X" for a Los level.
std::string GAEB90Export::DeriveOzMask(GAEB_LVInfo* info, std::string& losMarker) {
  std::string mask;
  // The first level that still appears in the mask; levels before it only add to the cut length.
  // In a full export k is 1 and no LVStufe is cut.
  const int k = m_shortLevel;
  int level = 1, positions = 0, indexes = 0;
  for (GAEB_ObjectBase* o = info ? info->LVGlied : nullptr; o; o = o->GetNextSameType()) {
    auto* glied = dynamic_cast<GAEB_LVGlied*>(o);
    if (!glied) continue;
    // A negative length counts as 0, since the cast to size_t below would otherwise turn it into a
    // huge repeat count.
    const int length = std::max(glied->Laenge().GetInt(), 0);
    const auto repeat = [&](char ch, int most) { mask.append(static_cast<std::size_t>(std::min(length, most)), ch); };
    bool levelStep = true;
    if (Is(glied->m_Typ, "Los")) {
      if (level != 1) {
        ReportError(GAEB_MSG_G90_LOT_NOT_FIRST_BKDN);
      } else if (k > 1) {
        // In a short export the Los belongs to the part of the OZ that is cut off, so it starts
        // the cut length and the LVStufe levels above the chosen group add to it.
        m_cutLength = length;
      } else if (m_dataPhase == 82) {
        ReportError(GAEB_MSG_G90_PHASE82_WITHOUT_LOTS);
        // Here levelStep stays true, so the next LVStufe gets the digit 2 and not a second run of
        // 1.
        repeat('1', 25);  // handled as the first LV level
      } else {
        m_los = true;
        m_losLength = length;
        losMarker = "X";
        // A real Los takes no characters in the mask and does not count as a level: the first
        // LVStufe after it still finds level 1 and gets the digit 1.
        level = 1;
        levelStep = false;
      }
    } else if (Is(glied->m_Typ, "LVStufe")) {
      if (level < k) {
        m_cutLength += length;
      } else if (level <= k + 3) {
        // Digits count from the first level kept. With k = 3, level 3 gives 1 and level 6 gives 4.
        // For a full export, levels of 2 and 2, an item of 4 and an index of 1 give 1122PPPPI,
        // which fills the nine places exactly.
        repeat(static_cast<char>('1' + (level - k)), 25);
      } else if (level == k + 4) {
        // A fifth level still gets its digit, with a warning; a level beyond that adds nothing to
        // the mask and is an error.
        repeat('5', 25);
        ReportWarning(GAEB_MSG_G90_TOO_MANY_LEVELS, G90_Number(level));
      } else {
        ReportError(GAEB_MSG_G90_TOO_MANY_LEVELS, G90_Number(level));
      }
    } else if (Is(glied->m_Typ, "Position")) {
      repeat('P', 10);
      if (++positions > 1) ReportError(GAEB_MSG_G90_ITEM_BKDN_REPEATED, G90_Number(positions));
    } else if (Is(glied->m_Typ, "Index")) {
      repeat('I', 10);
      if (++indexes > 1) ReportError(GAEB_MSG_G90_INDEX_BKDN_REPEATED, G90_Number(indexes));
    } else {
      ReportError(GAEB_MSG_G90_UNKNOWN_BKDN_TYPE, Wide(glied->m_Typ));
    }
    // Every kind of level counts here except an accepted Los, even one of unknown type that left
    // no characters in the mask.
    if (levelStep) ++level;
  }
  // The size is tested before the zeros are added, so it is the true OZ length. Above nine, either
  // the flag turns on the 77 records that carry longer values, or the length is reported as an
  // error.
  if (mask.size() > 9) {
    if (m_useZA77) m_maskRecords = true;
    else ReportError(GAEB_MSG_G90_OZ_TOO_LONG, G90_Number(static_cast<long>(mask.size())));
  }
  // Makes the mask long enough for both cuts in WriteHeader, nine places for record 00 and fifteen
  // for record 77, even when the bill has no levels: substr then yields full-width values.
  mask += std::string(24, '0');
  return mask;
}

int GAEB90Export::WriteHeader() {
  m_longTexts = true;
  // The first phase switched on decides, and its index is added to 81: index 3 gives 84. An index
  // of 6 or more leaves the phase text empty.
  const int phaseIndex = static_cast<int>(std::find(m_phase.begin(), m_phase.end(), true) - m_phase.begin());
  const std::string phaseText = phaseIndex < 6 ? std::to_string(81 + phaseIndex) : std::string();

  GAEB_Vergabe* vergabe = m_root.Vergabe;
  GAEB_LVInfo* info = LvInfoOf(m_root);
  std::string letter;
  // Phase 84 carries no text kind, and m_longTexts then keeps the true set above. Only a KurzLang
  // of 2 turns long texts off.
  if (m_dataPhase != 84 && info) {
    if (info->KurzLang().GetInt() == 2) {
      letter = "K";
      m_longTexts = false;
    } else {
      letter = "L";
    }
  }

  std::string losMarker;
  // Must run before record 00 is begun: it supplies the mask and the Los marker for that record,
  // and sets m_maskRecords, which decides on the 77 record after it.
  const std::string mask = DeriveOzMask(info, losMarker);

  Begin("00");
  Put(G90_Field::Phase, phaseText);
  Put(G90_Field::TextKind, letter);
  if (GAEB_AG* ag = vergabe ? vergabe->AG : nullptr) {
    Put(G90_Field::AgVergNr, Narrow(ag->m_VergNr));
    Put(G90_Field::AgDvNr, Narrow(ag->m_DVNr));
  }
  if (GAEB_AN* an = vergabe ? vergabe->AN : nullptr) {
    Put(G90_Field::AnVergNr, Narrow(an->m_VergNr));
    Put(G90_Field::AnDvNr, Narrow(an->m_DVNr));
  }
  // Record 00 takes nine places only; a longer mask is cut here, and the MASKE record below
  // carries up to fifteen.
  Put(G90_Field::OzMask, mask.substr(0, 9));
  Put(G90_Field::VersionYear, "90");
  Put(G90_Field::LosFlag, losMarker);
  EmitRecord();
  if (m_maskRecords) {
    Begin("77");
    Put(G90_Field::Keyword, "MASKE");
    Put(G90_Field::LongValue, mask.substr(0, 15));
    EmitRecord();
  }

  Begin("01");
  if (info) {
    Put(G90_Field::LvBez, Narrow(info->m_Bez));
    Put(G90_Field::LvDatum, FormatDate(Narrow(info->m_Datum)));
  }
  if (GAEB_VergabeInfo* award = vergabe ? vergabe->VergabeInfo : nullptr) {
    Put(G90_Field::ErDatum, FormatDate(Narrow(award->m_ErDatum)));
    Put(G90_Field::ErUhrzeit, Narrow(award->m_ErUhrzeit));
    Put(G90_Field::ZusEnde, FormatDate(Narrow(award->m_ZusEnde)));
  }
  if (m_dataPhase == 84) Put(G90_Field::Da84Flag, "X");
  EmitRecord();

  Begin("02");
  if (m_root.PrjInfo) Put(G90_Field::PrjBez, Narrow(m_root.PrjInfo->m_Bez));
  EmitRecord();

  // Records 03 and 04: the names of the address joined by blanks while there is room.
  const auto address = [&](const char* type, int row, GAEB_Adresse* adresse) {
    if (!Allowed(row)) return;
    std::string name;
    if (adresse) {
      name = Narrow(adresse->m_Name1);
      for (GAEB_NumAlphanum* more : {&adresse->Name2(), &adresse->Name3(), &adresse->Name4()})
        if (name.size() < 60) name += " " + Narrow(*more);
      // The field holds 60 characters: a longer name ends at a blank rather than inside a word.
      if (name.size() > 60) {
        // The search includes index 60, so a blank right after the sixtieth character keeps all
        // sixty. With no blank, or one only at the very start, the name is cut hard at 60 instead
        // of ending up empty.
        const std::size_t blank = name.find_last_of(' ', 60);
        name.resize(blank != std::string::npos && blank > 0 ? blank : 60);
      }
    }
    Begin(type);
    Put(G90_Field::NameField, name);
    // Absent name parts still add their joining blanks, so a name of blanks alone counts as empty.
    // Such a record is dropped unless the row is required.
    if (name.find_first_not_of(' ') != std::string::npos || Required(row)) EmitRecord();
    else ClearRecord();
  };
  address("03", GAEB90_ROW_03, vergabe && vergabe->AG ? vergabe->AG->Adresse : nullptr);
  address("04", GAEB90_ROW_04, vergabe && vergabe->AN ? vergabe->AN->Adresse : nullptr);

  // The record is written as soon as one of the six values is set; the others then go in empty.
  if (Allowed(GAEB90_ROW_06) && info &&
      (IsSet(info->m_AnzEPAnteile) || IsSet(info->m_BezZeit) || IsSet(info->m_BezEPAnteil1) ||
       IsSet(info->m_BezEPAnteil2) || IsSet(info->m_BezEPAnteil3) || IsSet(info->m_BezEPAnteil4))) {
    if (info->AnzEPAnteile().GetInt() > 4) ReportError(GAEB_MSG_G90_TOO_MANY_UNIT_PRICE_PARTS, Wide(info->m_AnzEPAnteile));
    Begin("06");
    Put(G90_Field::ShareCount, Narrow(info->m_AnzEPAnteile));
    Put(G90_Field::BezZeit, Narrow(info->m_BezZeit));
    Put(G90_Field::BezShare1, Narrow(info->m_BezEPAnteil1));
    Put(G90_Field::BezShare2, Narrow(info->m_BezEPAnteil2));
    Put(G90_Field::BezShare3, Narrow(info->m_BezEPAnteil3));
    Put(G90_Field::BezShare4, Narrow(info->m_BezEPAnteil4));
    EmitRecord();
  }

  // Record 08 from the award, else from the project.
  GAEB_NumAlphanum* wae = nullptr;
  // Both pointers are set together, from the same owner, so testing wae alone covers both. An
  // award that exists is used even if its two fields are empty; the project is not asked then.
  GAEB_NumAlphanum* waeBez = nullptr;
  if (GAEB_VergabeInfo* award = vergabe ? vergabe->VergabeInfo : nullptr) wae = &award->Wae(), waeBez = &award->WaeBez();
  else if (m_root.PrjInfo) wae = &m_root.PrjInfo->Wae(), waeBez = &m_root.PrjInfo->WaeBez();
  if (wae && (IsSet(*wae) || IsSet(*waeBez))) {
    Begin("08");
    const char16_t* code = wae->GetWideValue();
    // Only the first character is looked at. A leading euro sign is written as the single byte
    // 0x80, and the flag is set while the record is still open, before EmitRecord.
    if (code && code[0] == u'\u20AC') {
      Put(G90_Field::Wae, "\x80");  // the euro sign of the ANSI code page
      m_euroInRecord = true;
    } else {
      Put(G90_Field::Wae, Narrow(*wae));
    }
    Put(G90_Field::WaeBez, Narrow(*waeBez));
    EmitRecord();
  }
  return 1;
}

// A group is a Los only as a direct child of the bill at depth 4, and only if the bill's first
// level is of type Los. A short export from a lower level has no Lose, because DeriveOzMask has
// counted that level into the cut.
bool GAEB90Export::IsLosLevel(GAEB_LVBereich& group) {
  if (group.GetDepth() != 4 || m_shortLevel > 1) return false;
  auto* lv = dynamic_cast<GAEB_LV*>(group.GetParent());
  if (!lv || !lv->LVInfo) return false;
  auto* first = dynamic_cast<GAEB_LVGlied*>(lv->LVInfo->LVGlied);
  return first && Is(first->m_Typ, "Los");
}

// Decides from the group number, the running number and the award mark. Running number 0 is an
// alternative only with mark Z; a positive one is an alternative unless marked B; a negative one
// always is. With a negative group number, any content in the running number or the mark is
// enough.
bool GAEB90Export::IsAlternativeGroup(GAEB_LVBereich& group) {
  const int g = group.ZZVGruppeNr().GetInt();
  const int l = group.ZZVLfdNr().GetInt();
  if (g < 0) return !(group.m_ZZVLfdNr.IsEmpty() && group.m_Beauftragt.IsEmpty());
  if (l == 0) return Is(group.m_Beauftragt, "Z");
  if (l < 0) return true;
  return !Is(group.m_Beauftragt, "B");
}

// During a short export only what lies below the chosen group is written: the groups whose OZ
// begins with the short text and is longer, and the items of the chosen group itself (whose own
// records are left out).
GAEB90Export::ShortExport GAEB90Export::ShortExportFilter(GAEB_LVBereich& group) {
  // With the short text 01, group 0102 gives Write, 01 gives Chosen and 02 gives Skip. A group
  // above the chosen one is skipped too: with 0102, the head of 01 is shorter than the prefix and
  // does not match.
  if (m_shortLevel <= 1) return ShortExport::Write;
  const std::u16string oz = Wide(group.m_OZ);
  const std::u16string prefix = m_shortText.GetWide();
  GAEB_String head(oz.substr(0, prefix.size()).c_str());
  if (!GAEB_StrEqualNoCase(head.GetWide(), prefix.c_str())) return ShortExport::Skip;
  // After a match the OZ cannot be shorter than the prefix, so this test means equal length, the
  // chosen group itself.
  return oz.size() <= prefix.size() ? ShortExport::Chosen : ShortExport::Write;
}

int GAEB90Export::EnterLVBereich(GAEB_LVBereich* group) {
  const ShortExport filter = ShortExportFilter(*group);
  // Only Skip sets the flag. The chosen group returns without records of its own but leaves m_skip
  // false, so that its items are still written.
  m_skip = filter == ShortExport::Skip;
  if (filter != ShortExport::Write) return 1;
  const std::string oz = Narrow(group->m_OZ);
  if (Allowed(GAEB90_ROW_10) && IsLosLevel(*group)) {
    Begin("10");
    const G90_FieldLayout* los = G90_FindField("10", G90_Field::LosNr);
    // The Los number is the first m_losLength characters of the OZ, set right-aligned in the
    // field. The lower bound of 0 keeps a negative length from becoming a huge size_t.
    PutRight(los->first, los->last, oz.substr(0, static_cast<std::size_t>(std::max(m_losLength, 0))));
    GAEB_String designation(GAEB_PlainTextLine(group->Bez().GetWideValue()));
    Put(G90_Field::LosBez, designation.GetNarrow());
    EmitRecord();
    // A Los ends here and gets no records 11 and 12. If row 10 is not allowed, the same group
    // falls through and is written as an ordinary group.
    return 1;
  }
  if (Allowed(GAEB90_ROW_11)) {
    Begin("11");
    Put(G90_Field::Oz, CutOz(oz));
    const bool alternative = IsAlternativeGroup(*group);
    // A is an alternative, G a group whose running number is set and 0, N the rest. The IsSet test
    // keeps a missing running number from passing as 0.
    const char* kind = alternative ? "A" : (IsSet(group->m_ZZVLfdNr) && group->ZZVLfdNr().GetInt() == 0) ? "G" : "N";
    Put(G90_Field::GroupKind, kind);
    // The group number goes with A and G, the running number with A and N. For G the running
    // number is 0 and is left out.
    if (kind[0] != 'N') {
      const G90_FieldLayout& zz = Layout(G90_Field::ZzNr);
      PutNumber(zz.first, zz.last, GAEB_ToDouble(group->ZZVGruppeNr().GetTextObject()));
    }
    if (kind[0] != 'G') Put(G90_Field::ZzLfdNr, Narrow(group->m_ZZVLfdNr));
    Put(G90_Field::Kennwort, GetKeyText(group, u"_GAEB90_Kennwort"));
    EmitRecord();
    if (m_maskRecords) PutOzRecord77("OZ", CutOz(oz));
  }
  if (!Allowed(GAEB90_ROW_12)) return 1;
  // Without a designation, a blank record 12 is written only if m_mustWriteZA12 asks for one.
  if (group->m_Bez.IsEmpty()) {
    if (m_mustWriteZA12) {
      Begin("12");
      EmitRecord();
    }
    return 1;
  }
  std::string designation = Narrow(group->m_Bez);
  // Carriage returns go first, so that a CR LF pair counts as one line break and leaves no stray
  // character at the end of a record.
  designation.erase(std::remove(designation.begin(), designation.end(), '\r'), designation.end());
  std::size_t start = 0;
  // One record 12 per line, blank lines included: a text of A, an empty line and B gives three
  // records. The part after the last line break is written too, even if it is empty.
  for (;;) {
    const std::size_t end = designation.find('\n', start);
    Begin("12");
    Put(G90_Field::Line, designation.substr(start, end == std::string::npos ? std::string::npos : end - start));
    EmitRecord();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return 1;
}

// Starts a record of its own, so callers must emit the record it belongs to first. It then follows
// that record directly.
void GAEB90Export::PutOzRecord77(const char* keyword, const std::string& oz) {
  Begin("77");
  Put(G90_Field::Keyword, keyword);
  Put(G90_Field::LongValue, oz);
  EmitRecord();
}

// The totals of records 33, 34 and 99: the sum (always in 33 and 34), discount factor, VAT,
// gross sum, discount amount with its reversed sign, lump sum, cash discount and payment period.
void GAEB90Export::WriteTotals(GAEB_ObjectBase& owner, bool sumAlways) {
  // The fields are read where they were made: making the absent ones only to find them empty
  // cost heap requests, which after the bill's conversion made the heap sort its freed chunks.
  GAEB_NumAlphanum *summe, *nachlassProz, *ust, *brutto, *nachlassAbs, *psch;
  // A generic lambda, as the three owner types are read through members of the same names. Any
  // other owner leaves the function without adding a field. The pointers may be null and are read
  // only through `set` and `value` or after `set` has confirmed them.
  const auto peek = [&](auto& totals) {
    summe = totals.m_Summe.Peek(), nachlassProz = totals.m_NachlassProz.Peek(), ust = totals.m_USt.Peek();
    brutto = totals.m_SummeBrutto.Peek(), nachlassAbs = totals.m_NachlassAbs.Peek(), psch = totals.m_SummePsch.Peek();
  };
  if (auto* losGr = dynamic_cast<GAEB_LosGr*>(&owner)) peek(*losGr);
  else if (auto* group = dynamic_cast<GAEB_LVBereich*>(&owner)) peek(*group);
  else if (auto* info = dynamic_cast<GAEB_LVInfo*>(&owner)) peek(*info);
  else return;
  // A field never made holds no value, and reads as 0.
  const auto set = [](GAEB_NumAlphanum* field) { return field && IsSet(*field); };
  const auto value = [](GAEB_NumAlphanum* field) { return field ? field->GetDouble() : 0.0; };
  if (sumAlways || set(summe)) PutUnsigned(G90_Field::Summe, value(summe), "Summe");
  if (set(nachlassProz)) PutFactor(G90_Field::DiscountFactor, nachlassProz->GetDouble());
  if (set(ust)) PutUnsigned(G90_Field::Ust, ust->GetDouble(), "USt");
  if (set(brutto)) PutUnsigned(G90_Field::SummeBrutto, brutto->GetDouble(), "SummeBrutto");
  if (set(nachlassAbs)) {
    const double amount = nachlassAbs->GetDouble();
    // The test is the opposite of the one for the lump sum below: a discount of 100 passes true, a
    // lump sum of 100 passes false.
    PutSign(G90_Field::DiscountSign, amount >= 0);
    PutValue(G90_Field::DiscountAmount, amount);
  }
  if (set(psch)) {
    const double amount = psch->GetDouble();
    PutSign(G90_Field::PschSign, amount < 0);
    PutValue(G90_Field::SummePsch, amount);
  }
  const std::string skonto = GetKeyText(&owner, u"_GAEB90_Skonto");
  if (!skonto.empty()) {
    std::string text = skonto;
    // The text may use a decimal comma; 2,5 becomes 2.5 before it is converted to a number.
    std::replace(text.begin(), text.end(), ',', '.');
    PutUnsigned(G90_Field::Skonto, GAEB_ToDouble(GAEB_String(text.c_str())), "_GAEB90_Skonto");
  }
  Put(G90_Field::Zahlungsfrist, GetKeyText(&owner, u"_GAEB90_Zahlungsfrist"));
}

int GAEB90Export::LeaveLVBereich(GAEB_LVBereich* group) {
  // Asked before the short-export filter, so it also runs for groups that write nothing. A false
  // result ends the visit before any closing record of this group.
  if (m_items && !m_items->AtRangeEnd(*group, *this)) {
    m_stopped = true;
    return GAEB_VISIT_STOP;
  }
  const ShortExport filter = ShortExportFilter(*group);
  // Set again on leaving, because groups inside this one have set the flag for themselves in the
  // meantime.
  m_skip = filter == ShortExport::Skip;
  if (filter != ShortExport::Write) return 1;
  const std::string oz = Narrow(group->m_OZ);
  if (IsLosLevel(*group) && Allowed(GAEB90_ROW_10)) {
    if (Allowed(GAEB90_ROW_33)) {
      Begin("33");
      const G90_FieldLayout* los = G90_FindField("33", G90_Field::LosNr);
      PutRight(los->first, los->last, oz.substr(0, static_cast<std::size_t>(std::max(m_losLength, 0))));
      // The sum is forced here, so a Los without one still gets a sum of 0. The Los then returns
      // without records 31 and 32 and without CountLeave.
      WriteTotals(*group, true);
      EmitRecord();
    }
    return 1;
  }
  if (Allowed(GAEB90_ROW_31)) {
    Begin("31");
    Put(G90_Field::Oz, CutOz(oz));
    EmitRecord();
    if (m_maskRecords) PutOzRecord77("OZ", CutOz(oz));
  }
  // Unlike record 33, this one appears only if at least one of its four totals is set, and each
  // total is written only if it has a value.
  if (Allowed(GAEB90_ROW_32) && (IsSet(group->m_Summe) || IsSet(group->m_NachlassProz) ||
                                 IsSet(group->m_NachlassAbs) || IsSet(group->m_SummePsch))) {
    Begin("32");
    Put(G90_Field::Oz, CutOz(oz));
    if (IsSet(group->m_Summe)) {
      const double sum = group->Summe().GetDouble();
      PutSign(G90_Field::SumSign, sum < 0);
      PutValue(G90_Field::Summe, sum);
    }
    if (IsSet(group->m_NachlassProz)) PutFactor(G90_Field::DiscountFactor, group->NachlassProz().GetDouble());
    if (IsSet(group->m_NachlassAbs)) {
      const double value = group->NachlassAbs().GetDouble();
      // As in WriteTotals, the discount sign is tested the other way round from the sum and the
      // lump sum.
      PutSign(G90_Field::DiscountSign, value >= 0);
      PutValue(G90_Field::DiscountAmount, value);
    }
    if (IsSet(group->m_SummePsch)) {
      const double value = group->SummePsch().GetDouble();
      PutSign(G90_Field::PschSign, value < 0);
      PutValue(G90_Field::SummePsch, value);
    }
    EmitRecord();
    if (m_maskRecords) PutOzRecord77("OZ", CutOz(oz));
  }
  return CountLeave();
}

int GAEB90Export::LeaveLosGr(GAEB_LosGr* group) {
  if (Allowed(GAEB90_ROW_34)) {
    Begin("34");
    Put(G90_Field::LosGrNr, Narrow(group->m_LosGrNr));
    WriteTotals(*group, true);
    EmitRecord();
  }
  // Only a group whose LosNr holds a value gets a record 35; its repetitions are gathered from the
  // children below.
  if (IsSet(group->m_LosNr) && Allowed(GAEB90_ROW_35)) {
    Begin("35");
    Put(G90_Field::LosGrNr, Narrow(group->m_LosGrNr));
    const G90_FieldLayout& lose = Layout(G90_Field::LosNr1);
    int column = lose.first;
    // Every repetition of LosNr, empty ones keeping their two columns.
    const GAEB_ChildList fields(group, 3);
    // Each number takes two columns, from lose.first onward, and the loop ends when the next pair
    // would pass lose.last.
    for (int i = 0; i < fields.Count() && column + 1 <= lose.last; ++i) {
      auto* field = dynamic_cast<GAEB_OZ*>(fields.GetAt(i));
      // Other children can be of the type GAEB_OZ as well, so the element id decides. What does
      // not match uses no columns.
      if (!field || field->GetElementId() != group->LosNr().GetElementId()) continue;
      PutText(column, column + 1, Narrow(*field));
      column += 2;
    }
    EmitRecord();
  }
  return 1;
}

// Record 07 draws on two sources: the id and name are members of the place, while cost number,
// date and LB key are texts stored under _GAEB90_ keys.
int GAEB90Export::EnterAusfOrt(GAEB_AusfOrt* place) {
  Begin("07");
  Put(G90_Field::KostenNr, GetKeyText(place, u"_GAEB90_KostenNr"));
  Put(G90_Field::PlaceField1, Narrow(place->m_AusfOrtIdNr));
  Put(G90_Field::PlaceField2, Narrow(place->m_AusfOrtName));
  Put(G90_Field::AssignDate, GetKeyText(place, u"_GAEB90_Datum"));
  Put(G90_Field::LbKey, GetKeyText(place, u"_GAEB90_LBKE"));
  EmitRecord();
  return 1;
}

int GAEB90Export::WriteClosingRecord() {
  Begin("99");
  // The sum is not forced here, so a bill without one leaves the field unfilled. Without bill info
  // the record still goes out, with the item count alone.
  if (GAEB_LVInfo* info = LvInfoOf(m_root)) WriteTotals(*info, false);
  const G90_FieldLayout& count = Layout(G90_Field::ItemCount);
  // The count has to be final by now, so this record comes after all items have been written.
  PutNumber(count.first, count.last, m_itemCount);
  EmitRecord();
  return 1;
}
