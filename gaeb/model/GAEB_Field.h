// Element fields: the value of one element of a GAEB object, held as text (numbers too). A
// field joins its owner's children once it gets a value; an embedded member dies with its
// owner. Further values of a repeated element live in heap fields of the same name and element
// id that follow the member among the owner's children and are owned by the child array.
#pragma once

#include <memory>

#include "gaeb/model/GAEB_Object.h"
#include "gaeb/model/GAEB_TextComplements.h"

// Type ids of the field types (GAEB_TYPE_UNKNOWN_ELEMENT, 10000, is in GAEB_Object.h).
inline constexpr int GAEB_TYPE_LVTEXT = 10001;
inline constexpr int GAEB_TYPE_OZ = 10002;
inline constexpr int GAEB_TYPE_NUM = 10003;
inline constexpr int GAEB_TYPE_ALPHANUM = 10004;
inline constexpr int GAEB_TYPE_DATUM = 10005;
inline constexpr int GAEB_TYPE_UHRZEIT = 10006;
inline constexpr int GAEB_TYPE_WOCHE = 10007;
inline constexpr int GAEB_TYPE_TEXT = 10008;
inline constexpr int GAEB_TYPE_STLNR = 10009;
inline constexpr int GAEB_TYPE_MATHFORMEL = 10010;

// Width classes of the text fields: X(width, finality). "open" marks the widths that a special
// text type derives from (GAEB_Uhrzeit, GAEB_Woche, GAEB_Datum, GAEB_OZ, GAEB_StLNr).
#define GAEB_ALPHANUM_WIDTHS(X)                                                                  \
  X(1, final) X(2, final) X(3, final) X(4, final) X(5, open) X(6, final) X(7, open) X(8, final)   \
  X(10, open) X(12, final) X(13, final) X(14, open) X(15, final) X(16, final) X(17, open)         \
  X(20, final) X(30, final) X(40, final) X(50, final) X(60, final) X(64, final) X(80, final)      \
  X(100, final) X(120, final) X(256, final)

// Number classes: X(digits, decimals, reported digits, integer, made by CreateByDigits).
// num_12_3 reports 13 digits; num_7_2 is never made by CreateByDigits, so repetitions of both
// are plain num fields. The others count as decimal.
#define GAEB_NUM_FORMATS(X)                                                                       \
  X(1, 0, 1, true, true) X(2, 0, 2, true, true) X(3, 0, 3, true, true) X(4, 0, 4, true, true)     \
  X(5, 0, 5, true, true) X(6, 0, 6, true, true) X(10, 0, 10, false, true)                         \
  X(12, 0, 12, false, true) X(13, 0, 13, false, true) X(20, 0, 20, false, true)                   \
  X(5, 2, 5, false, true) X(6, 2, 6, false, true) X(7, 2, 7, false, false)                        \
  X(10, 2, 10, false, true) X(12, 2, 12, false, true) X(14, 2, 14, false, true)                   \
  X(12, 3, 13, false, true) X(14, 3, 14, false, true) X(6, 4, 6, false, true)                     \
  X(10, 4, 10, false, true) X(12, 6, 12, false, true)

#define GAEB_FIELD_FINALITY_final final
#define GAEB_FIELD_FINALITY_open

// Base of all field types. The value lives here so that text and number fields share one
// storage; only alphanum and num give the setters a body.
class GAEB_NumAlphanum : public GAEB_Object {
 public:
  GAEB_NumAlphanum() { SetElementId(1); }
  ~GAEB_NumAlphanum() override;

  bool IsCompound() const override { return false; }
  bool IsElement() const override { return true; }
  void SetEmbeddedMember(bool embedded) { SetEmbeddedMark(embedded); }
  int Walk(GAEB_WalkBuilder*) override { return 0; }
  int Accept(GAEB_Visitor*) override { return 0; }
  // One GAEB 2000 element line (gaeb/formats).
  int WriteGaeb2000(int depth) override;
  // Kind 3 (the tree dump, a GAEB_DumpTarget) writes the value into the file named by the
  // field's address in the target folder; other kinds do nothing. Answers null.
  void* Output(int kind, GAEB_OutputTarget* target) override;

  // The value: null while the field has none; an empty value is a value.
  bool HasValue() const { return FieldValue() != nullptr; }
  GAEB_String* GetValue() { return FieldValue(); }
  bool IsEmpty() override {
    const GAEB_String* value = FieldValue();
    return !value || value->GetLength() == 0;
  }
  bool HasText() override { return !IsEmpty(); }
  const char16_t* GetText() override { return GetWideValue(); }
  // The value string, or a shared empty string while there is none.
  GAEB_String& GetTextObject() override;
  bool SetText(const GAEB_String&) override { return false; }
  bool SetText(const char16_t*) override { return false; }

  virtual void ClearValue();
  // Takes the value of `source` over as this field's value, which SetText of a copy would store
  // alike for every type but the date (whose setter keeps the narrow form), and leaves `source`
  // without value as ClearValue does. A source without value gives an empty value.
  bool TakeValueFrom(GAEB_NumAlphanum& source);
  // Drops the value without marking a gap in a chain of repetitions (the value is replaced).
  void ReleaseValue();
  // Clears the value and deletes the one next repetition of this element.
  virtual void ClearValueAndNextRepeat();
  virtual bool SetInt(int) { return false; }
  virtual bool SetDouble(double) { return false; }
  virtual bool SetWideValue(const char16_t*) { return false; }
  virtual bool SetReserved(int) { return false; }
  // The value in that form (converting it in place); an empty text without value.
  virtual const char* GetNarrowValue();
  virtual const char16_t* GetWideValue();
  virtual double GetDouble() { return 0.0; }
  virtual int GetInt() { return 0; }
  // What an element class does with a value read for this member: appends it (text types in
  // UTF-16 form, number types in 8-bit form) and answers this field; null here.
  virtual GAEB_NumAlphanum* AppendElementValue(const GAEB_String&) { return nullptr; }
  // The value checks of an element class's Check for this member; mode, the member's check
  // flags (GAEB_MANDATORY, GAEB_REPEAT, GAEB_EMPTY_OK), and the object that owns the field and
  // takes the reports. 1 when nothing was reported, else 0; with GAEB_REPEAT the result of the
  // next repetition replaces the field's own result reached before it.
  virtual int CheckValue(int /*mode*/, int /*flags*/, GAEB_Object* /*owner*/) { return 0; }

  // The allowed values of this element under its parent's class (keyed by the parent's type id
  // and this field's element id); no list, count 0, without a parent. Text and number answer
  // the empty text and 0 outside the list or for the other kind of list.
  int GetAllowedValueCount() const;
  const char16_t* GetAllowedValueText(int index) const;
  int GetAllowedValue(int index) const;

  GAEB_NumAlphanum& operator=(char16_t ch);            // a one-character text
  GAEB_NumAlphanum& operator=(const char16_t* text);  // SetText
  GAEB_NumAlphanum& operator=(int value);             // SetInt
  GAEB_NumAlphanum& operator=(double value);          // SetDouble

 protected:
  // ClearValue, store a copy of the value, and join the parent's children (only once).
  bool StoreValue(const GAEB_String& value);
  // StoreValue(GAEB_String(text)) with one copy instead of two: the string made from a narrow
  // text is already in the form StoreValue's copy of it would take.
  bool StoreNarrowValue(const char* text);
  // The same for a wide text.
  bool StoreWideValue(const char16_t* text);
  // The same for a string the caller made: its blocks are taken over.
  bool StoreMadeValue(GAEB_String&& value) { return AdoptValue(std::move(value)); }
  // Drops what a derived type keeps about the value; runs whenever the value changes.
  virtual void ClearDerived() {}

 private:
  bool OwnerHoldsArray() const {
    const GAEB_ObjectBase* owner = GetParentPointer();
    return owner && owner->GetChildArray();
  }
  // The destructor's part for a field with a value or still in its owner's child array.
  void LeaveOwnerAndFree();
  // StoreValue's part once the new value is made: takes its blocks over.
  bool AdoptValue(GAEB_String&& value);

  // The value while the word points here; without text while the field has none. Held in the
  // field rather than in a block of its own: nearly every field that is made gets a value.
  GAEB_String m_value;
};

// Text field of unlimited width; the base of every text type.
class alphanum : public GAEB_NumAlphanum {
 public:
  using GAEB_NumAlphanum::operator=;
  // A new field has no value: clearing it would only mark a gap that no chain holds yet.
  explicit alphanum(const char* text = nullptr) {
    if (text) SetNarrowValue(text);
  }

  int GetTypeId() const override { return GAEB_TYPE_ALPHANUM; }
  bool IsText() const override { return true; }
  bool SetText(const GAEB_String& text) override { return SetValue(text); }
  bool SetText(const char16_t* text) override { return SetWideValue(text); }
  int Check(int mode) override;
  // A null text leaves the field without value.
  bool SetWideValue(const char16_t* text) override;
  GAEB_NumAlphanum* AppendElementValue(const GAEB_String& value) override;

  virtual int GetWidth() const { return -1; }
  // A null text leaves the field without value; else as SetValue(GAEB_String(text)), with one
  // copy of the text instead of two (long RTF texts are stored this way).
  virtual bool SetNarrowValue(const char* text);
  virtual bool SetValue(const GAEB_String& value) { return StoreValue(value); }
  virtual const char16_t* GetValueText() { return GetText(); }
  // Remove LF, CR and spaces at the start or the end of the value; other white space stays.
  virtual void TrimLeadingBreaks();
  virtual void TrimTrailingBreaks();

  // Stores the value in the first empty field of this element's chain (this field, then its
  // repetitions), else in a new repetition of this field's width behind the owner's children.
  // Answers the field that took the value; null when a repetition was needed but this field has
  // no parent to own it.
  alphanum* AppendValue(const GAEB_String& value);
  alphanum* AppendValue(const char16_t* value) { return AppendValue(GAEB_String(value)); }
  // The same with the string made from the text stored as made.
  alphanum* AppendWide(const char16_t* text);
  alphanum* AppendNarrow(const char* text);
  // The same with a string the caller made, taken over as it is.
  alphanum* AppendMade(GAEB_String&& value);

  // A new field without value of the class for that width (read as unsigned 16 bits); a width
  // without class gives a plain alphanum.
  static std::unique_ptr<alphanum> CreateByWidth(int width);

  // The text check, used by every text type but the date and the long texts.
  int CheckValue(int mode, int flags, GAEB_Object* owner) override;

 protected:
  // The check of long texts: only a missing mandatory value is reported.
  int CheckLongText(int flags, GAEB_Object* owner);

 private:
  void TrimBreaks(bool leading);
  // The text check's rules before and after the repetitions are checked.
  int CheckTextBeforeRepetitions(int flags, GAEB_Object* owner);
  int CheckTextAfterRepetitions(int result, GAEB_Object* owner);
};

#define GAEB_DECLARE_ALPHANUM_N(N, FINALITY)                                         \
  class alphanum_##N GAEB_FIELD_FINALITY_##FINALITY : public alphanum {               \
   public:                                                                           \
    using GAEB_NumAlphanum::operator=;                                               \
    explicit alphanum_##N(const char16_t* text = nullptr) {                          \
      if (text) SetWideValue(text);                                                  \
    }                                                                                \
    int GetWidth() const override { return N; }                                     \
  };
GAEB_ALPHANUM_WIDTHS(GAEB_DECLARE_ALPHANUM_N)
#undef GAEB_DECLARE_ALPHANUM_N

// Number field; the value is text, read with "," or "." as decimal separator.
class num : public GAEB_NumAlphanum {
 public:
  using GAEB_NumAlphanum::operator=;

  int GetTypeId() const override { return GAEB_TYPE_NUM; }
  bool SetText(const GAEB_String& text) override { return SetValue(text); }
  bool SetText(const char16_t* text) override { return SetWideValue(text); }
  int Check(int mode) override;
  // A null text stores an empty value.
  bool SetWideValue(const char16_t* text) override { return SetValue(GAEB_String(text)); }
  bool SetInt(int value) override;
  // The value with exactly the decimals of the format; a decimal comma while the root's
  // option says so.
  bool SetDouble(double value) override;
  double GetDouble() override;
  int GetInt() override;
  GAEB_NumAlphanum* AppendElementValue(const GAEB_String& value) override;

  virtual void GetFormat(int& digits, int& decimals) const {
    digits = 20;
    decimals = 3;
  }
  virtual bool SetNarrowValue(const char* text) { return SetValue(GAEB_String(text)); }
  virtual bool SetValue(const GAEB_String& value) { return StoreValue(value); }

  // As alphanum::AppendValue; a repetition gets the class of this field's format.
  num* AppendValue(const GAEB_String& value);
  num* AppendValue(const char* value) { return AppendValue(GAEB_String(value)); }

  // A new field without value for the pairs that have a class (num_7_2 excepted); any other
  // pair gives a plain num.
  static std::unique_ptr<num> CreateByDigits(int digits, int decimals);

  // The number check, used by every number type.
  int CheckValue(int mode, int flags, GAEB_Object* owner) override;

 private:
  // The value with the spaces at both ends removed, as the number check reads it.
  GAEB_String TrimmedValue();
  // The number check's rules before and after the repetitions are checked.
  // `trimmed` is the length of the value once trimmed.
  int CheckNumberBeforeRepetitions(int flags, GAEB_Object* owner, unsigned trimmed);
  int CheckNumberAfterRepetitions(int result, GAEB_Object* owner, unsigned trimmed);
};

#define GAEB_DECLARE_NUM_N_M(N, M, DIGITS, INTEGER, BY_DIGITS)   \
  class num_##N##_##M final : public num {                        \
   public:                                                        \
    using GAEB_NumAlphanum::operator=;                            \
    bool IsInteger() const override { return INTEGER; }           \
    bool IsDecimal() const override { return !(INTEGER); }        \
    void GetFormat(int& digits, int& decimals) const override {   \
      digits = DIGITS;                                            \
      decimals = M;                                               \
    }                                                             \
  };
GAEB_NUM_FORMATS(GAEB_DECLARE_NUM_N_M)
#undef GAEB_DECLARE_NUM_N_M

// Date "TT.MM.JJJJ". A UTF-16 text is normalised while the root's option modifyDate is on.
class GAEB_Datum : public alphanum_10 {
 public:
  using GAEB_NumAlphanum::operator=;
  // Without a text the field starts with an empty value.
  explicit GAEB_Datum(const char16_t* text = u"") { GAEB_Datum::SetText(text); }

  int GetTypeId() const override { return GAEB_TYPE_DATUM; }
  // Stores the narrow form unchanged.
  bool SetText(const GAEB_String& text) override;
  // Numbers "d.m.y" become "%02d.%02d.%04d", a year up to 99 gaining 2000; a text without a
  // point, or with a number beyond int, is stored unchanged for the check to report.
  bool SetText(const char16_t* text) override;
  // The value must be "TT.MM.JJJJ" (the numbers clamped to a day, a month and a year), or empty.
  int CheckValue(int mode, int flags, GAEB_Object* owner) override;
};

class GAEB_Uhrzeit : public alphanum_5 {
 public:
  using GAEB_NumAlphanum::operator=;
  explicit GAEB_Uhrzeit(const char16_t* text = nullptr) : alphanum_5(text) {}
  int GetTypeId() const override { return GAEB_TYPE_UHRZEIT; }
};

class GAEB_Woche : public alphanum_7 {
 public:
  using GAEB_NumAlphanum::operator=;
  explicit GAEB_Woche(const char16_t* text = nullptr) : alphanum_7(text) {}
  int GetTypeId() const override { return GAEB_TYPE_WOCHE; }
};

class GAEB_StLNr : public alphanum_17 {
 public:
  using GAEB_NumAlphanum::operator=;
  explicit GAEB_StLNr(const char16_t* text = nullptr) : alphanum_17(text) {}
  int GetTypeId() const override { return GAEB_TYPE_STLNR; }
};

// Ordinal number; its repetitions are GAEB_OZ fields too.
class GAEB_OZ : public alphanum_14 {
 public:
  using GAEB_NumAlphanum::operator=;
  int GetTypeId() const override { return GAEB_TYPE_OZ; }
  GAEB_NumAlphanum* AppendElementValue(const GAEB_String& value) override;
  virtual GAEB_OZ* AppendValue(const GAEB_String& value);
  virtual GAEB_OZ* AppendValue(const char16_t* value) { return AppendValue(GAEB_String(value)); }
};

// Text of unlimited length.
class GAEB_Text : public alphanum {
 public:
  using GAEB_NumAlphanum::operator=;
  int GetTypeId() const override { return GAEB_TYPE_TEXT; }
  int CheckValue(int, int flags, GAEB_Object* owner) override {
    return CheckLongText(flags, owner);
  }
};

// Long text (plain or RTF) with a cached plain text that every change of the value empties.
// A long text (plain or RTF) with its text complements.
class GAEB_LVText : public alphanum {
 public:
  using GAEB_NumAlphanum::operator=;
  GAEB_LVText() { m_complements.SetOwner(this); }
  int GetTypeId() const override { return GAEB_TYPE_LVTEXT; }
  int CheckValue(int, int flags, GAEB_Object* owner) override {
    return CheckLongText(flags, owner);
  }
  // A long text read as ASCII alone (as RTF is, which escapes every other character) is kept in
  // the narrow form, where it takes half the room and reads the same in either form.
  GAEB_NumAlphanum* AppendElementValue(const GAEB_String& value) override;
  bool IsRtf();
  // The text without RTF markup; a broken RTF text keeps what was read before the fault.
  const char16_t* GetPlainText();
  GAEB_TextComplements& GetTextComplements() { return m_complements; }

 protected:
  void ClearDerived() override {
    m_plainText.Empty(true);
    m_complements.Clear();
  }

  GAEB_String m_plainText;
  GAEB_TextComplements m_complements;
};

class GAEB_MathFormel : public alphanum {
 public:
  using GAEB_NumAlphanum::operator=;
  int GetTypeId() const override { return GAEB_TYPE_MATHFORMEL; }
  int CheckValue(int, int flags, GAEB_Object* owner) override {
    return CheckLongText(flags, owner);
  }
};

// An element line the model does not know, kept under its own name with the values joined
// by "|".
class GAEB_UnknownElement : public GAEB_Text {
 public:
  using GAEB_NumAlphanum::operator=;
  int GetTypeId() const override { return GAEB_TYPE_UNKNOWN_ELEMENT; }
};
