// The GAEB 90 record layouts: one table that the reader (and later the writer) takes every
// column from. Columns are 1-based and inclusive, as the format counts them.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The code of every report on a GAEB 90 file, read or written.
inline constexpr int G90_MESSAGE_CODE = 11;

// A whole number as reports on GAEB 90 files name it.
inline std::u16string G90_Number(long value) {
  // The digits and a minus sign are ASCII, so widening them one char at a time on the next line
  // gives valid UTF-16; -42 becomes the three units of "-42".
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// The length leaves out the CR and LF that EmitRecord adds, so a written line has 82 bytes. The 80
// columns split into 2 for the type, 72 for the data and 6 for the running number.
inline constexpr int G90_RECORD_LENGTH = 80;
inline constexpr int G90_TYPE_FIRST = 1, G90_TYPE_LAST = 2;
inline constexpr int G90_NUMBER_FIRST = 75, G90_NUMBER_LAST = 80;
inline constexpr int G90_DATA_FIRST = 3, G90_DATA_LAST = 74;

// The kind describes a field but does not choose how it is written: the Put functions in
// G90_Writer.cpp take just the columns and decimals from a layout. The caller has to pick the
// function that fits, such as PutFactor for Factor or PutSign for Sign.
enum class G90_FieldKind {
  Text,        // left-aligned, blank-padded
  Number,      // right-aligned, zero-padded, `decimals` implied decimals
  Sign,        // "-" or blank before its number
  // A discount of 50 % gives 500000, stored as 0500000; no discount gives 1000000 and so needs
  // seven columns, which the Factor fields below have.
  Factor,      // (1 - percentage / 100) x 1000000
  Date,        // dd.mm.yy
  Flag,        // "X" when set
  Code,        // one character from a list
  Oz,          // OZ without Los number
  Complement,  // two-character text complement number, untrimmed
};

// Field ids name every field the reader or writer takes by name; one id may occur in several
// records (the OZ of records 11, 21, 22 ...).
enum class G90_Field {
  // An id has columns only together with a record type: ComplementNr is at 73-74 in record 25 but
  // at 3-4 in record 26. Look-ups compare ids, so the order here does not matter to them.
  Line, Phase, TextKind, AgVergNr, AgDvNr, AnVergNr, AnDvNr, OzMask, VersionYear, LosFlag,
  LvBez, LvDatum, ErDatum, ErUhrzeit, ZusEnde, Da84Flag,
  PrjBez, NameField,
  ShareCount, BezZeit, BezShare1, BezShare2, BezShare3, BezShare4,
  KostenNr, PlaceField1, PlaceField2, AssignDate, LbKey,
  Wae, WaeBez,
  LosNr, LosBez,
  Oz, GroupKind, ZzNr, ZzLfdNr, Kennwort,
  TaFlag, TbFlag, StlbKind, StlbNr,
  PosArt1, PosArt2, LeadFlag, EpAufglFlag, ItemKind, WieVor, FrMengeFlag, MengeSign, Menge, Unit,
  NachtrNr, OmitFlag,
  EpSign, Ep, EpThirdDecimal, GbSign, Gb, DiscountFactor, PercentSign, Percent, GbZuschlSign,
  GbZuschl,
  UbNr, ComplementNr, ComplementKind,
  KatSchl, Lokalit, KatBez, KurzAnsprache, BezugOz, BezugAusfNr,
  Zeit, Share1, Share2, Share3, Share4,
  SumSign, Summe, DiscountSign, DiscountAmount, PschSign, SummePsch, Ust, SummeBrutto, Skonto,
  Zahlungsfrist, ItemCount,
  LosGrNr, LosNr1,
  AusfNr, AusfBez,
  EpVonSign, EpVon, EpMittelSign, EpMittel, EpBisSign, EpBis,
  Keyword, LongValue,
  KatName, ValueWords,
};

// The tables below fill this struct by position, so its members cannot be reordered, and a new one
// belongs at the end with a default value.
struct G90_FieldLayout {
  G90_Field field;
  int first;  // first column, 1-based
  int last;   // last column, inclusive
  G90_FieldKind kind;
  // How many of the last digits stand behind a decimal point that the file does not show. With 3,
  // PutValue turns 12.5 into 12500, and 11 columns then hold 00000012500.
  int decimals = 0;

  constexpr int Width() const { return last - first + 1; }
};

// Whether the reader takes a record type over.
enum class G90_Reading { Read, WithOption, NotTakenOver, KeptWhole };

// A row owns nothing: it views string literals and the constant arrays above, so pointers to rows
// and their fields remain valid for the whole run.
struct G90_RecordLayout {
  std::string_view type;         // "00".."99", "T0", "T1", "T2", "T9"
  std::string_view designation;  // record-type table text; empty where that table has none
  // The rows marked KeptWhole or NotTakenOver list no fields, so G90_FindField gives null for
  // them, while the WithOption rows do list theirs.
  G90_Reading reading;
  std::span<const G90_FieldLayout> fields;
};

// Los numbers in one record 35, two columns each from column 5.
inline constexpr int G90_LOSE_PER_RECORD35 = 35;

namespace g90_layout {
using K = G90_FieldKind;
using F = G90_Field;

inline constexpr G90_FieldLayout kContract[] = {{F::Line, 3, 74, K::Text}};
// Columns 3-10 and 37-39 belong to no field. Such gaps pass the table check, and as ClearRecord
// fills the record with blanks, they stay blank unless something writes to them by column number.
inline constexpr G90_FieldLayout k00[] = {
    {F::Phase, 11, 12, K::Number},   {F::TextKind, 13, 13, K::Code}, {F::AgVergNr, 14, 28, K::Text},
    {F::AgDvNr, 29, 36, K::Text},    {F::AnVergNr, 40, 54, K::Text}, {F::AnDvNr, 55, 62, K::Text},
    {F::OzMask, 63, 71, K::Text},    {F::VersionYear, 72, 73, K::Text}, {F::LosFlag, 74, 74, K::Flag}};
inline constexpr G90_FieldLayout k01[] = {
    {F::LvBez, 3, 42, K::Text},     {F::LvDatum, 43, 50, K::Date},  {F::ErDatum, 51, 58, K::Date},
    {F::ErUhrzeit, 59, 63, K::Text}, {F::ZusEnde, 64, 71, K::Date}, {F::Da84Flag, 72, 72, K::Flag}};
inline constexpr G90_FieldLayout k02[] = {{F::PrjBez, 3, 62, K::Text}};
inline constexpr G90_FieldLayout k03[] = {{F::NameField, 3, 62, K::Text}};
// ShareCount has a single digit; PutNumber keeps just the last digit of a larger count, so 10
// would read 0. The five headings behind it have 14 columns each and end at column 73.
inline constexpr G90_FieldLayout k06[] = {
    {F::ShareCount, 3, 3, K::Number}, {F::BezZeit, 4, 17, K::Text},    {F::BezShare1, 18, 31, K::Text},
    {F::BezShare2, 32, 45, K::Text},  {F::BezShare3, 46, 59, K::Text}, {F::BezShare4, 60, 73, K::Text}};
inline constexpr G90_FieldLayout k07[] = {
    {F::KostenNr, 3, 11, K::Text},    {F::PlaceField1, 12, 31, K::Text}, {F::PlaceField2, 32, 43, K::Text},
    {F::AssignDate, 44, 51, K::Text}, {F::LbKey, 52, 54, K::Text}};
// EmitRecord looks up Wae here to put a '_' for the euro sign into the field's first column. It
// uses the result without a null test, so Wae must remain in this record.
inline constexpr G90_FieldLayout k08[] = {{F::Wae, 3, 8, K::Text}, {F::WaeBez, 9, 58, K::Text}};
inline constexpr G90_FieldLayout k10[] = {{F::LosNr, 3, 4, K::Text}, {F::LosBez, 5, 44, K::Text}};
inline constexpr G90_FieldLayout k11[] = {
    {F::Oz, 3, 11, K::Oz},        {F::GroupKind, 12, 12, K::Code}, {F::ZzNr, 13, 15, K::Number},
    {F::ZzLfdNr, 16, 16, K::Text}, {F::Kennwort, 17, 30, K::Text}};
inline constexpr G90_FieldLayout k12[] = {{F::Line, 3, 42, K::Text}};
inline constexpr G90_FieldLayout k20[] = {
    {F::TaFlag, 3, 3, K::Flag}, {F::StlbKind, 5, 5, K::Code}, {F::StlbNr, 6, 22, K::Text}};
// The fields follow one another without a gap from column 3 to 62, so widening one moves those
// behind it. Menge has 11 digits, 3 of them decimals, which makes 99999999.999 the largest
// quantity; PutNumber drops digits in front of that.
inline constexpr G90_FieldLayout k21[] = {
    {F::Oz, 3, 11, K::Oz},           {F::PosArt1, 12, 12, K::Code},     {F::PosArt2, 13, 13, K::Code},
    {F::LeadFlag, 14, 14, K::Code},  {F::ZzNr, 15, 17, K::Number},      {F::ZzLfdNr, 18, 18, K::Text},
    {F::EpAufglFlag, 19, 19, K::Flag}, {F::ItemKind, 20, 20, K::Code},  {F::WieVor, 21, 21, K::Code},
    {F::FrMengeFlag, 22, 22, K::Flag}, {F::MengeSign, 23, 23, K::Sign}, {F::Menge, 24, 34, K::Number, 3},
    {F::Unit, 35, 38, K::Text},      {F::NachtrNr, 39, 41, K::Text},    {F::TaFlag, 42, 42, K::Flag},
    {F::TbFlag, 43, 43, K::Flag},    {F::StlbKind, 44, 44, K::Code},    {F::StlbNr, 45, 61, K::Text},
    {F::OmitFlag, 62, 62, K::Code}};
// Shared by records 22 and 23. EpThirdDecimal sits right behind the two decimals of Ep, so the 11
// columns read as one number: 12.345 is 0000001234 followed by 5.
inline constexpr G90_FieldLayout k22[] = {
    {F::Oz, 3, 11, K::Oz},             {F::EpSign, 12, 12, K::Sign},        {F::Ep, 13, 22, K::Number, 2},
    {F::EpThirdDecimal, 23, 23, K::Number}, {F::GbSign, 24, 24, K::Sign},   {F::Gb, 25, 36, K::Number, 2},
    {F::MengeSign, 37, 37, K::Sign},   {F::Menge, 38, 48, K::Number, 3},    {F::DiscountFactor, 49, 55, K::Factor},
    {F::PercentSign, 56, 56, K::Sign}, {F::Percent, 57, 61, K::Number, 2},  {F::GbZuschlSign, 62, 62, K::Sign},
    {F::GbZuschl, 63, 74, K::Number, 2}};
inline constexpr G90_FieldLayout k24[] = {
    {F::UbNr, 3, 4, K::Number},     {F::MengeSign, 5, 5, K::Sign}, {F::Menge, 6, 16, K::Number, 3},
    {F::Unit, 17, 20, K::Text},     {F::TaFlag, 21, 21, K::Flag},  {F::TbFlag, 22, 22, K::Flag},
    {F::StlbKind, 23, 23, K::Code}, {F::StlbNr, 24, 40, K::Text},  {F::FrMengeFlag, 41, 41, K::Flag}};
// The text comes first and the complement number last, the reverse of record 26. PutText cuts what
// is longer than Line, so the width given to BreakLines must not exceed the field, here 70 columns
// and in record 26 55.
inline constexpr G90_FieldLayout k25[] = {{F::Line, 3, 72, K::Text}, {F::ComplementNr, 73, 74, K::Complement}};
inline constexpr G90_FieldLayout k26[] = {
    {F::ComplementNr, 3, 4, K::Complement}, {F::ComplementKind, 5, 5, K::Code}, {F::Line, 6, 60, K::Text}};
inline constexpr G90_FieldLayout k27[] = {
    {F::KatSchl, 3, 11, K::Text},  {F::Lokalit, 12, 31, K::Text},    {F::MengeSign, 32, 32, K::Sign},
    {F::Menge, 33, 43, K::Number, 3}, {F::KatBez, 44, 55, K::Text},  {F::AssignDate, 56, 63, K::Text},
    {F::LbKey, 64, 66, K::Text}};
inline constexpr G90_FieldLayout k28[] = {
    {F::KurzAnsprache, 3, 57, K::Text}, {F::BezugOz, 58, 66, K::Oz}, {F::BezugAusfNr, 67, 70, K::Text}};
inline constexpr G90_FieldLayout k29[] = {
    {F::Oz, 3, 11, K::Oz}, {F::MengeSign, 12, 12, K::Sign}, {F::Menge, 13, 23, K::Number, 3}};
// The five numbers have ten columns each, but Zeit keeps 4 decimals and the shares 2: 1.5 is
// 0000015000 as Zeit and 0000000150 as a share.
inline constexpr G90_FieldLayout k30[] = {
    {F::Zeit, 3, 12, K::Number, 4},   {F::Share1, 13, 22, K::Number, 2}, {F::Share2, 23, 32, K::Number, 2},
    {F::Share3, 33, 42, K::Number, 2}, {F::Share4, 43, 52, K::Number, 2}};
inline constexpr G90_FieldLayout k31[] = {{F::Oz, 3, 11, K::Oz}};
// SumSign exists here but not in records 33, 34 and 99, where Summe has no column for a minus.
// PutUnsigned warns when a negative value goes into a field of that sort.
inline constexpr G90_FieldLayout k32[] = {
    {F::Oz, 3, 11, K::Oz},                {F::SumSign, 12, 12, K::Sign},     {F::Summe, 13, 24, K::Number, 2},
    {F::DiscountFactor, 25, 31, K::Factor}, {F::DiscountSign, 32, 32, K::Sign},
    {F::DiscountAmount, 33, 44, K::Number, 2}, {F::PschSign, 45, 45, K::Sign},
    {F::SummePsch, 46, 57, K::Number, 2}};
// Record 33 has the Los number in columns 3-4, record 34 the Los-group number.
inline constexpr G90_FieldLayout k33[] = {
    {F::LosNr, 3, 4, K::Text},            {F::Summe, 5, 16, K::Number, 2},   {F::DiscountFactor, 17, 23, K::Factor},
    {F::Ust, 24, 27, K::Number, 2},       {F::SummeBrutto, 28, 39, K::Number, 2},
    {F::DiscountSign, 40, 40, K::Sign},   {F::DiscountAmount, 41, 52, K::Number, 2},
    {F::PschSign, 53, 53, K::Sign},       {F::SummePsch, 54, 65, K::Number, 2},
    {F::Skonto, 66, 69, K::Number, 2},    {F::Zahlungsfrist, 70, 71, K::Text}};
// From Summe on, the columns are those of record 33; just the id of columns 3-4 differs. A change
// to the shared part has to be made in both arrays.
inline constexpr G90_FieldLayout k34[] = {
    {F::LosGrNr, 3, 4, K::Text},          {F::Summe, 5, 16, K::Number, 2},   {F::DiscountFactor, 17, 23, K::Factor},
    {F::Ust, 24, 27, K::Number, 2},       {F::SummeBrutto, 28, 39, K::Number, 2},
    {F::DiscountSign, 40, 40, K::Sign},   {F::DiscountAmount, 41, 52, K::Number, 2},
    {F::PschSign, 53, 53, K::Sign},       {F::SummePsch, 54, 65, K::Number, 2},
    {F::Skonto, 66, 69, K::Number, 2},    {F::Zahlungsfrist, 70, 71, K::Text}};
// Record 35: the group number, then 35 two-column Los numbers from column 5 (LosNr1 is the first;
// the i-th starts at column 5 + 2 i).
inline constexpr G90_FieldLayout k35[] = {{F::LosGrNr, 3, 4, K::Text}, {F::LosNr1, 5, 74, K::Text}};
inline constexpr G90_FieldLayout k41[] = {{F::AusfNr, 3, 6, K::Number}, {F::AusfBez, 7, 61, K::Text}};
inline constexpr G90_FieldLayout k42[] = {
    {F::TaFlag, 3, 3, K::Flag}, {F::TbFlag, 4, 4, K::Flag}, {F::StlbKind, 5, 5, K::Code}, {F::StlbNr, 6, 22, K::Text}};
inline constexpr G90_FieldLayout k75[] = {
    {F::Oz, 3, 11, K::Oz},               {F::EpVonSign, 12, 12, K::Sign}, {F::EpVon, 13, 22, K::Number, 2},
    {F::EpMittelSign, 23, 23, K::Sign},  {F::EpMittel, 24, 33, K::Number, 2},
    {F::EpBisSign, 34, 34, K::Sign},     {F::EpBis, 35, 44, K::Number, 2}};
inline constexpr G90_FieldLayout k77[] = {{F::Keyword, 3, 19, K::Text}, {F::LongValue, 20, 34, K::Text}};
// ValueWords is one text of 62 columns. WriteStlbRecords fills it with pairs of a short word and
// its value, and what would go beyond column 74 is cut off.
inline constexpr G90_FieldLayout k79[] = {{F::KatName, 3, 12, K::Text}, {F::ValueWords, 13, 74, K::Text}};
// Summe to Zahlungsfrist have the order and widths of record 33, two columns further left because
// no Los number stands in front. ItemCount holds five digits, so 99999 is the largest count.
inline constexpr G90_FieldLayout k99[] = {
    {F::Summe, 3, 14, K::Number, 2},      {F::DiscountFactor, 15, 21, K::Factor}, {F::Ust, 22, 25, K::Number, 2},
    {F::SummeBrutto, 26, 37, K::Number, 2}, {F::DiscountSign, 38, 38, K::Sign},
    {F::DiscountAmount, 39, 50, K::Number, 2}, {F::PschSign, 51, 51, K::Sign},
    {F::SummePsch, 52, 63, K::Number, 2}, {F::Skonto, 64, 67, K::Number, 2},
    {F::Zahlungsfrist, 68, 69, K::Text},  {F::ItemCount, 70, 74, K::Number}};

// An empty span for types without listed fields. Loops over it end at once, so G90_TableIsSound
// accepts such a row and a field look-up in it gives null.
constexpr std::span<const G90_FieldLayout> None() { return {}; }
using R = G90_Reading;
}  // namespace g90_layout

// Every record type the format defines, in type order; free records (70-74, 76, 78, 80-89) share
// one entry per type so that a look-up by type always succeeds for them.
inline constexpr G90_RecordLayout G90_RECORDS[] = {
    {"T0", "Beginn einer vertraglichen Regelung", g90_layout::R::Read, g90_layout::None()},
    {"T1", "Texte einer vertraglichen Regelung", g90_layout::R::Read, g90_layout::kContract},
    {"T2", "", g90_layout::R::WithOption, g90_layout::kContract},
    {"T9", "Ende der vertraglichen Regelungen", g90_layout::R::Read, g90_layout::None()},
    {"00", "Eröffnungssatz Leistungsverzeichnis", g90_layout::R::Read, g90_layout::k00},
    {"01", "Information Leistungsverzeichnis", g90_layout::R::Read, g90_layout::k01},
    {"02", "Information Projekt", g90_layout::R::Read, g90_layout::k02},
    {"03", "Information Auftraggeber", g90_layout::R::Read, g90_layout::k03},
    {"04", "Information Bieter/Auftragnehmer", g90_layout::R::Read, g90_layout::k03},
    {"06", "Bezeichnung der EP-Aufgliederung", g90_layout::R::Read, g90_layout::k06},
    {"07", "Zuordnung Leistungsverzeichnis", g90_layout::R::Read, g90_layout::k07},
    {"08", "Kennzeichen für Währung", g90_layout::R::Read, g90_layout::k08},
    {"10", "Beginn eines Loses", g90_layout::R::Read, g90_layout::k10},
    {"11", "Beginn einer LV-Gruppe", g90_layout::R::Read, g90_layout::k11},
    {"12", "Bezeichnung der LV-Gruppe", g90_layout::R::Read, g90_layout::k12},
    {"20", "Beginn eines Hinweistextes", g90_layout::R::Read, g90_layout::k20},
    {"21", "Beginn einer Teilleistung (Position)", g90_layout::R::Read, g90_layout::k21},
    {"22", "Veranschlagte Daten zur Teilleistung (Position)", g90_layout::R::Read, g90_layout::k22},
    {"23", "Angebotsdaten zu der Teilleistung (Position)", g90_layout::R::Read, g90_layout::k22},
    {"24", "Beginn einer Unterbeschreibung", g90_layout::R::Read, g90_layout::k24},
    {"25", "Kurztext", g90_layout::R::Read, g90_layout::k25},
    {"26", "Langtext", g90_layout::R::Read, g90_layout::k26},
    {"27", "Zuordnung Mengen / Teilmengen", g90_layout::R::Read, g90_layout::k27},
    {"28", "Wiederholung der Teilleistung(Position) mit verkürzter Beschreibung", g90_layout::R::Read, g90_layout::k28},
    {"29", "Zu bezuschlagende Teilleistung(Position)", g90_layout::R::Read, g90_layout::k29},
    {"30", "Einheitspreisanteile einer Teilleistung(Position)", g90_layout::R::Read, g90_layout::k30},
    {"31", "Ende der LV-Gruppe", g90_layout::R::Read, g90_layout::k31},
    {"32", "Angebotsdaten zu einer LV-Gruppe", g90_layout::R::Read, g90_layout::k32},
    {"33", "Ende des Loses", g90_layout::R::Read, g90_layout::k33},
    {"34", "Losgruppe", g90_layout::R::Read, g90_layout::k34},
    {"35", "Lose der Losgruppe", g90_layout::R::Read, g90_layout::k35},
    {"41", "Beginn einer Ausführungsbeschreibung", g90_layout::R::Read, g90_layout::k41},
    {"42", "Beginn eines Blockes innerhalb einer Ausführungsbeschreibung", g90_layout::R::Read, g90_layout::k42},
    {"45", "Lohnänderung bei LV-Gruppen, Losen und Losgruppen", g90_layout::R::NotTakenOver, g90_layout::None()},
    {"46", "Texte für Lohnänderungen", g90_layout::R::NotTakenOver, g90_layout::None()},
    {"47", "Lohnänderung Leistungsverzeichnis", g90_layout::R::NotTakenOver, g90_layout::None()},
    {"70", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"71", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"72", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"73", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"74", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"75", "", g90_layout::R::WithOption, g90_layout::k75},
    {"76", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"77", "", g90_layout::R::WithOption, g90_layout::k77},
    {"78", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"79", "", g90_layout::R::Read, g90_layout::k79},
    {"80", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"81", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"82", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"83", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"84", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"85", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"86", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"87", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"88", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"89", "", g90_layout::R::KeptWhole, g90_layout::None()},
    {"99", "Abschlußsatz Leistungsverzeichnis", g90_layout::R::Read, g90_layout::k99},
};

// The layout of a record type ("00", "T1" ...), null for an undefined type.
constexpr const G90_RecordLayout* G90_FindRecord(std::string_view type) {
  // The comparison is exact, so "1" does not find "01". There is at most one match, because the
  // table check refuses a type that appears twice.
  for (const G90_RecordLayout& record : G90_RECORDS)
    if (record.type == type) return &record;
  return nullptr;
}
// The same by a table of the two-character types; for the readers and writers of every record.
const G90_RecordLayout* G90_RecordOfType(std::string_view type);

// The layout of one field of a record type; null when the record has no such field.
constexpr const G90_FieldLayout* G90_FindField(std::string_view type, G90_Field field) {
  const G90_RecordLayout* record = G90_FindRecord(type);
  // An undefined type and a field that the record lacks both come back as null, so the caller
  // cannot tell them apart and has to test the result before using it.
  if (!record) return nullptr;
  // The first match wins. The table check does not look for an id listed twice in one record, so a
  // second entry would stay out of reach.
  for (const G90_FieldLayout& layout : record->fields)
    if (layout.field == field) return &layout;
  return nullptr;
}

// Compile-time walk of the table: fields lie inside the data columns, in ascending order
// without overlap, and every type appears once.
constexpr bool G90_TableIsSound() {
  for (std::size_t i = 0; i < std::size(G90_RECORDS); ++i) {
    for (std::size_t j = i + 1; j < std::size(G90_RECORDS); ++j)
      if (G90_RECORDS[i].type == G90_RECORDS[j].type) return false;
    // Starts at column 2, so the first field of a record may begin at column 3 and no earlier.
    int previousLast = G90_DATA_FIRST - 1;
    for (const G90_FieldLayout& f : G90_RECORDS[i].fields) {
      // The tests catch an overlap or wrong order, an empty range and an end beyond column 74. In
      // record 21 PosArt1 ends at 12, so a next field from column 12 fails and one from 13 passes.
      if (f.first <= previousLast || f.last < f.first || f.last > G90_DATA_LAST) return false;
      previousLast = f.last;
    }
  }
  return true;
}
// A breach stops the build of each source file that includes this header. Whether a width suits
// the field's kind or decimals is not tested.
static_assert(G90_TableIsSound());
