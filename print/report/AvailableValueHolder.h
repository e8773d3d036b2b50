// A value provider: an object that a program may register with a report zone under its internal
// key, which the print generator asks for a value holder's value when it prints without a
// print-data file. The base answers with empty values; a provider derives from it.
#pragma once

#include <cstddef>
#include <memory>

#include "print/report/ReportExport.h"
#include "print/report/ValueHolderValues.h"

class ORVOREPORT_API CAvailableValueHolderBase {
 public:
  // The keys and the description start empty.
  CAvailableValueHolderBase() = default;
  CAvailableValueHolderBase(const CAvailableValueHolderBase&) = default;
  CAvailableValueHolderBase& operator=(const CAvailableValueHolderBase&) = default;
  virtual ~CAvailableValueHolderBase() = default;

  // The value as text; the base has none (null).
  virtual const char16_t* GetValueAsText();
  // The value as a new number; the base gives 0 with 2 decimals.
  virtual std::unique_ptr<CDoubleElement> GetValueAsDouble();
  // Called before either getter, so that a provider can fetch its value; the base does nothing.
  virtual void CallGetValue();

  const char16_t* GetInternalKey() const { return m_internalKey; }
  const char16_t* GetExternalKey() const { return m_externalKey; }
  const char16_t* GetExternalDescription() const { return m_externalDescription; }
  // Each text is cut to its buffer: 254, 254 and 1023 characters. Null empties it.
  void SetInternalKey(const char16_t* key);
  void SetExternalKey(const char16_t* key);
  void SetExternalDescription(const char16_t* description);

 protected:
  // A buffer that the base neither fills nor reads, for the provider's own text.
  char16_t m_text[1024] = {};

 private:
  char16_t m_internalKey[255] = {};
  char16_t m_externalKey[255] = {};
  char16_t m_externalDescription[1024] = {};
};
