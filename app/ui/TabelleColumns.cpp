/*
 * Holds the defaults of the item table's columns and works out which of them the grid shows and in
 * what order. InitColumnTable fills the shared table first; SetPriceShareHeaders and LayoutColumns
 * then change headers and widths in it. The sign of a width carries the visibility, so hiding a
 * column keeps its size. The stored layout is two blank-separated lists, ids and widths, matched
 * by position, which JoinInts builds and TakeFirstInt takes apart.
 */
#include "app/ui/TabelleColumns.h"

#include <algorithm>
#include <climits>

#include "app/core/Application.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "gaeb/model/GAEB_String.h"

namespace {

// One row of defaults. A stringId of 0 means that `text` is the header itself; otherwise it is the
// fallback for the resource string. The rows must stay in id order without gaps, because
// SetPriceShareHeaders uses the id as index.
struct ColumnSeed {
  int id;
  unsigned stringId;
  const char16_t* text;
  int width;
  int format;
};

// The defaults of ids 0 to 38; the time columns' minute headers are chosen in InitColumnTable.
constexpr ColumnSeed kSeeds[] = {
    {0, 0, u"", 14, 3},
    {1, 21658, u"Typ", -21, DT_LEFT},
    {2, 21659, u"Positionsart", 21, DT_LEFT},
    {3, 21660, u"G/W", 21, DT_LEFT},
    {4, 21661, u"ZZG", -21, DT_LEFT},
    {5, 21662, u"ZZA", -21, DT_LEFT},
    {6, 21663, u"OZ", 84, DT_LEFT},
    {7, 21664, u"Kurztext", 280, DT_WORDBREAK},
    {8, 21665, u"Menge", 70, DT_RIGHT},
    {9, 57685, u"Freie Menge", -140, DT_RIGHT},
    {10, 21666, u"VA-Menge", -70, DT_RIGHT},
    {11, 21667, u"ME", 35, DT_LEFT},
    {12, 21789, u"Nachunternehmer", -21, DT_LEFT},
    {13, 21668, u"EP-Aufgl.", -21, DT_LEFT},
    {14, 21669, u"EP-Anteil 1", -70, DT_RIGHT},
    {15, 21670, u"EP-Anteil 2", -70, DT_RIGHT},
    {16, 21671, u"EP-Anteil 3", -70, DT_RIGHT},
    {17, 21672, u"EP-Anteil 4", -70, DT_RIGHT},
    {18, 21673, u"EP-Anteil 5", -70, DT_RIGHT},
    {19, 21674, u"EP-Anteil 6", -70, DT_RIGHT},
    {20, 21675, u"Einheitspreis", 70, DT_RIGHT},
    // String 21802 holds an export check's text in this program's table: the header is the text itself.
    {21, 0, u"Enthalten", -21, DT_LEFT},
    {22, 21703, u"Stunden/Einh.", -70, DT_RIGHT},
    {23, 21688, u"Stunden", -70, DT_RIGHT},
    {24, 21676, u"EP von", -70, DT_RIGHT},
    {25, 21677, u"EP bis", -70, DT_RIGHT},
    {26, 21678, u"Gesamtbetrag", 70, DT_RIGHT},
    {27, 21679, u"Nachlass %", -35, DT_RIGHT},
    {28, 21680, u"Nachlass abs.", -70, DT_RIGHT},
    {29, 21681, u"GB nach Nachlass", 70, DT_RIGHT},
    {30, 21682, u"Stl-Nr.", -84, DT_LEFT},
    {31, 21683, u"Tlk-Nr.", -84, DT_LEFT},
    {32, 21684, u"Entfällt", -21, DT_LEFT},
    {33, 21685, u"Gesperrt", -21, DT_LEFT},
    {34, 21686, u"zu bezuschl.", -21, DT_LEFT},
    {35, 21687, u"Leitbeschreibung", -21, DT_LEFT},
    {36, 21448, u"Bezug auf Pos.", 84, DT_LEFT},
    {37, 21771, u"Nebenangebotsstatus", -35, DT_LEFT},
    {38, 0, u"", -7, 1},
};

bool IsPriceShare(int id) { return id >= kFirstPriceShareId && id < kFirstPriceShareId + 6; }
bool IsTimeColumn(int id) { return id == kTimePerUnitId || id == kTimeId; }

}  // namespace

// Reading stops at the first character that is no digit: " -12x" gives -12, and "x" gives 0.
int TextToInt(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  // The value is held at INT_MAX + 1 while digits follow, so the next multiplication by ten cannot
  // overflow long long. That one extra step lets -2147483648 be read exactly; the same digits
  // without a sign are clamped to 2147483647 at the end.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - u'0'), static_cast<long long>(INT_MAX) + 1);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

ColumnTable& TheColumnTable() {
  static ColumnTable table;
  return table;
}

std::u16string GetTimeUnitLabel(GXML_Object* anyNode) {
  GXML_BoQInfo* info = anyNode ? core::FirstBoQInfo(anyNode) : nullptr;
  if (info && core::Present(info->LblTime())) return core::Text(info->LblTime());
  return u"Stunden";
}

void InitColumnTable(ColumnTable& table, GXML_Object* current) {
  // Everything earlier layouts changed in the table is dropped here, and ids above the last seed
  // stay empty records.
  table = ColumnTable();
  const bool minutes = GAEB_StrEqualNoCase(GetTimeUnitLabel(current).c_str(), u"Minuten");
  for (const ColumnSeed& seed : kSeeds) {
    TabelleColumnDef& column = table[static_cast<std::size_t>(seed.id)];
    column.id = seed.id;
    column.width = seed.width;
    column.format = seed.format;
    if (seed.id == kTimePerUnitId && minutes)
      column.header = LoadResString(21739, u"Minuten/Einh.");
    else if (seed.id == kTimeId && minutes)
      column.header = LoadResString(21740, u"Minuten");
    else
      column.header = seed.stringId ? LoadResString(seed.stringId, seed.text) : seed.text;
  }
}

// Leaves the headers alone when no BoQ information is given. A label "Lohn" for the first share
// gives "Lohn, EP-Anteil 1".
void SetPriceShareHeaders(ColumnTable& table, GXML_Object* boqInfo) {
  auto* info = core::As<GXML_BoQInfo>(boqInfo);
  if (!info) return;
  GXML_Object* labels[] = {info->LblUPComp1(), info->LblUPComp2(), info->LblUPComp3(),
                           info->LblUPComp4(), info->LblUPComp5(), info->LblUPComp6()};
  for (int k = 0; k < 6; ++k) {
    const ColumnSeed& seed = kSeeds[kFirstPriceShareId + k];
    table[static_cast<std::size_t>(kFirstPriceShareId + k)].header =
        std::u16string(core::Text(labels[k])) + u", " + LoadResString(seed.stringId, seed.text);
  }
}

StoredColumnLayout ReadStoredColumnLayout() {
  CAngebotsAbgabeApp& app = TheApp();
  StoredColumnLayout layout;
  layout.columns = app.GetProfileInt(kColumnSection, u"Columns", 0);
  layout.slotToId = app.GetProfileString(kColumnSection, u"SlotToID", u"");
  layout.sizes = app.GetProfileString(kColumnSection, u"Size", u"");
  return layout;
}

void WriteStoredColumnLayout(const StoredColumnLayout& layout) {
  CAngebotsAbgabeApp& app = TheApp();
  app.WriteProfileInt(kColumnSection, u"Columns", layout.columns);
  app.WriteProfileString(kColumnSection, u"SlotToID", layout.slotToId);
  app.WriteProfileString(kColumnSection, u"Size", layout.sizes);
}

// Changes only the sign or size of widths in `table` and answers the ids in display order. On a
// freshly initialised table with no stored layout, no price shares and no time columns the answer
// is 2, 3, 6, 7, 8, 11, 20, 26, 29, 36, the ids with a positive default width.
std::vector<int> LayoutColumns(ColumnTable& table, const StoredColumnLayout& stored, int priceShares, bool showTime) {
  priceShares = std::clamp(priceShares, 0, 6);
  auto width = [&table](int id) -> int& { return table[static_cast<std::size_t>(id)].width; };
  auto show = [&width](int id) { width(id) = std::abs(width(id)); };
  auto hide = [&width](int id) { width(id) = -std::abs(width(id)); };
  std::vector<int> ids;
  if (stored.columns <= 0) {
    // The shares are hidden first because an earlier call may have shown more of them. With
    // priceShares 2 the loop below brings back ids 14 and 15, while 16 to 19 stay hidden.
    for (int k = 1; k <= 6; ++k) hide(kFirstPriceShareId + k - 1);
    for (int id = 1; id <= kLastColumnId; ++id) {
      if (IsPriceShare(id) && id - kFirstPriceShareId + 1 <= priceShares) show(id);
      if (IsTimeColumn(id) && showTime) show(id);
      if (width(id) > 0) ids.push_back(id);
    }
    return ids;
  }

  // The stored values are outside input: at most one slot per showable id, ids in range, each
  // id once.
  const int count = std::min(stored.columns, kColumnTableSize - 1);
  std::vector<int> read;
  std::u16string rest = stored.slotToId;
  for (int i = 0; i < count && !rest.empty(); ++i) {
    // The preset -1 ends the list, and so does a stored -1.
    int id = -1;
    rest = TakeFirstInt(rest, id);
    if (id == -1) break;
    read.push_back(id);
  }
  // Widths belong to slots, so out-of-range ids must still use up theirs. With ids "6 99 7" and
  // sizes "84 50 280" the 50 is read and dropped, and column 7 still gets 280.
  rest = stored.sizes;
  for (std::size_t i = 0; i < read.size() && !rest.empty(); ++i) {
    int w = 0;
    rest = TakeFirstInt(rest, w);
    if (read[i] >= 1 && read[i] <= kLastColumnId) width(read[i]) = std::min(w, kMaxColumnWidth);
  }
  for (int id : read) {
    if (id < 1 || id > kLastColumnId || std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
    // Stored places of price shares and time columns are not used, since the bill's settings
    // decide about them. Hiding keeps the stored width just read, which applies again if the
    // column is shown below.
    if (IsPriceShare(id) || IsTimeColumn(id)) {
      hide(id);
      continue;
    }
    ids.push_back(id);
  }
  if (priceShares > 0) {
    const auto unitPrice = std::find(ids.begin(), ids.end(), kUnitPriceId);
    if (unitPrice != ids.end()) {
      std::vector<int> before, after;
      for (int k = 0; k < priceShares; ++k) before.push_back(kFirstPriceShareId + k);
      if (showTime) after = {kTimePerUnitId, kTimeId};
      for (int id : before) show(id);
      for (int id : after) show(id);
      // insert answers the position of the first new id; adding the number of shares reaches the
      // unit price, and one more step the place behind it. With two shares and showTime, 8 20 26
      // becomes 8 14 15 20 22 23 26. The old iterator is invalid after the first insert and must
      // not be used again.
      const auto at = ids.insert(unitPrice, before.begin(), before.end()) + static_cast<long>(before.size()) + 1;
      ids.insert(at, after.begin(), after.end());
    }
  }
  return ids;
}

std::u16string IntToText(int value) { return FormatIntText(value); }

// "14 70" gives 14 and leaves "70". Extra blanks before a number are skipped by the call that
// reads it, and a trailing blank leaves an empty rest, which ends the callers' loops. A text of
// blanks alone sets `value` to 0, unlike an empty one.
std::u16string TakeFirstInt(std::u16string_view text, int& value) {
  if (text.empty()) return {};
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  const std::size_t blank = text.find(u' ');
  if (blank == std::u16string_view::npos) {
    value = TextToInt(text);
    return {};
  }
  value = TextToInt(text.substr(0, blank));
  return std::u16string(text.substr(blank + 1));
}

std::u16string JoinInts(const std::vector<int>& values) {
  std::u16string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += u' ';
    text += IntToText(values[i]);
  }
  return text;
}
