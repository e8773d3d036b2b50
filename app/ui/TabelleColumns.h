// The item table's column table (50 records, ids 1 to 37 showable), the layout of the grid's
// columns from it, from the bill's settings and from the layout stored in the profile, and the two
// helpers of the stored lists. No window code: the table view and the column dialog share it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class GXML_Object;

// Cell text formats, as the grid draws them.
inline constexpr int DT_LEFT = 0;
inline constexpr int DT_CENTER = 1;
inline constexpr int DT_RIGHT = 2;
inline constexpr int DT_VCENTER = 4;
inline constexpr int DT_WORDBREAK = 16;
inline constexpr int DT_SINGLELINE = 32;
inline constexpr int DT_NOPREFIX = 2048;
inline constexpr int DT_END_ELLIPSIS = 32768;

struct TabelleColumnDef {
  int id = 0;
  std::u16string header;
  int width = 0;  // negative: not shown; its magnitude is the width when shown
  int format = 0;
};

inline constexpr int kColumnTableSize = 50;
inline constexpr int kLastColumnId = 37;  // ids 1 to 37 can be shown
inline constexpr int kFirstPriceShareId = 14;
inline constexpr int kUnitPriceId = 20;
inline constexpr int kTimePerUnitId = 22;
inline constexpr int kTimeId = 23;
// Widths read from the profile beyond this are taken as this: a hand-edited profile must not make
// a column wider than any screen.
inline constexpr int kMaxColumnWidth = 4000;

using ColumnTable = std::array<TabelleColumnDef, kColumnTableSize>;

// The one column table, shared by the item table and the column dialog.
ColumnTable& TheColumnTable();

// The time unit's label of the element's bill: LblTime of the BoQ information when present and not
// empty, else "Stunden".
std::u16string GetTimeUnitLabel(GXML_Object* anyNode);
// Fills the table with the defaults; the time columns' headers follow the time unit of the bill
// of `current` (may be null).
void InitColumnTable(ColumnTable& table, GXML_Object* current);
// The price-share headers ids 14 to 19: "label, EP-Anteil k".
void SetPriceShareHeaders(ColumnTable& table, GXML_Object* boqInfo);

// The profile section of the stored layout and its values.
inline constexpr char16_t kColumnSection[] = u"TabelleColsV3.1_20100823";
struct StoredColumnLayout {
  int columns = 0;         // "Columns"
  std::u16string slotToId;  // "SlotToID"
  std::u16string sizes;     // "Size"
};
StoredColumnLayout ReadStoredColumnLayout();
void WriteStoredColumnLayout(const StoredColumnLayout& layout);

// The ids shown in grid columns 1, 2, ... Without a stored layout (columns <= 0) the default
// columns; with one, its ids and widths, range-checked, without duplicates, the price shares
// (up to `priceShares`) before and the time columns (with `showTime`) after the unit price. The
// widths of the table change as the layout says.
std::vector<int> LayoutColumns(ColumnTable& table, const StoredColumnLayout& stored, int priceShares, bool showTime);

// The C run time's reading of a decimal integer: blanks, a sign, the leading digits; 0 without
// digits. Values beyond int are clamped instead of overflowing.
int TextToInt(std::u16string_view text);
// The integer as "%d".
std::u16string IntToText(int value);
// Splits off the first blank-separated number of `text` into `value` and answers the rest; an
// empty text leaves `value` as it is. A token that is no number reads as 0 (leading digits count).
std::u16string TakeFirstInt(std::u16string_view text, int& value);
// The ids or widths as one text, one blank between entries.
std::u16string JoinInts(const std::vector<int>& values);
