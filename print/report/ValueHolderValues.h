// The small value types that go with the special value holders: the key under which copied values
// are registered and found, the dynamic value-holder definitions of a report document, the dynamic
// value-holder configuration of a report description, and a number with its decimals, in which
// numeric values of the print data travel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"

// A zone name and a value-holder key, combined once into "zone|key".
class ORVOREPORT_API CCopyValueHolderKey {
 public:
  CCopyValueHolderKey(const char16_t* zone, const char16_t* key);
  CCopyValueHolderKey(const CCopyValueHolderKey&) = default;
  CCopyValueHolderKey& operator=(const CCopyValueHolderKey&) = default;
  virtual ~CCopyValueHolderKey() = default;

  const char16_t* GetKey() const { return m_combined.c_str(); }
  // Both parts equal the texts exactly (case counts).
  bool CompareKey(const char16_t* zone, const char16_t* key) const;

 private:
  std::u16string m_zone;
  std::u16string m_key;
  std::u16string m_combined;
};

// One dynamic value-holder definition of a report document: a name and the name of a dynamic
// value-holder type of the configuration.
class ORVOREPORT_API CDefinedDynVH {
 public:
  CDefinedDynVH() = default;
  CDefinedDynVH(const CDefinedDynVH&) = default;
  CDefinedDynVH& operator=(const CDefinedDynVH&) = default;
  virtual ~CDefinedDynVH() = default;

  const char16_t* GetDynVHName() const { return m_name.c_str(); }
  void SetDynVHName(const char16_t* name) { m_name = name ? name : u""; }
  const char16_t* GetType() const { return m_type.c_str(); }
  void SetType(const char16_t* type) { m_type = type ? type : u""; }

  // Load is given the "DefinedDynVH" element; Save creates one under `node`. Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

 private:
  friend struct orvoreport::RecordTable<CDefinedDynVH>;
  std::u16string m_name;
  std::u16string m_type;
};

// A type of the dynamic value-holder configuration: its name and the prefix of its keys.
class ORVOREPORT_API CDynamicValueHolderType {
 public:
  CDynamicValueHolderType() = default;
  CDynamicValueHolderType(const CDynamicValueHolderType&) = default;
  CDynamicValueHolderType& operator=(const CDynamicValueHolderType&) = default;
  virtual ~CDynamicValueHolderType() = default;

  const char16_t* GetName() const { return m_name.c_str(); }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }
  const char16_t* GetPrefix() const { return m_prefix.c_str(); }
  void SetPrefix(const char16_t* prefix) { m_prefix = prefix ? prefix : u""; }

  // Read from and written into the element given ("Type"): "Name", then "Prefix".
  virtual bool Load(orvoxmln::CXMLNode* node);
  virtual bool Save(orvoxmln::CXMLNode* node);

 private:
  friend struct orvoreport::RecordTable<CDynamicValueHolderType>;
  std::u16string m_name;
  std::u16string m_prefix;
};

// An attribute of the configuration: a value-holder key and its name.
class ORVOREPORT_API CDynamicValueHolderAttribute {
 public:
  CDynamicValueHolderAttribute() = default;
  CDynamicValueHolderAttribute(const CDynamicValueHolderAttribute&) = default;
  CDynamicValueHolderAttribute& operator=(const CDynamicValueHolderAttribute&) = default;
  virtual ~CDynamicValueHolderAttribute() = default;

  const char16_t* GetInternalKey() const { return m_internalKey.c_str(); }
  void SetInternalKey(const char16_t* key) { m_internalKey = key ? key : u""; }
  const char16_t* GetName() const { return m_name.c_str(); }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }

  // Read from and written into the element given ("Attribute"): "InternalKey", then "Name".
  virtual bool Load(orvoxmln::CXMLNode* node);
  virtual bool Save(orvoxmln::CXMLNode* node);

 private:
  friend struct orvoreport::RecordTable<CDynamicValueHolderAttribute>;
  std::u16string m_internalKey;
  std::u16string m_name;
};

// One item of the configuration: a type and its attributes, all owned. Not copyable: a copy would
// share them.
class ORVOREPORT_API CDynamicValueHolderItem {
 public:
  CDynamicValueHolderItem();
  CDynamicValueHolderItem(const CDynamicValueHolderItem&) = delete;
  CDynamicValueHolderItem& operator=(const CDynamicValueHolderItem&) = delete;
  virtual ~CDynamicValueHolderItem();

  CDynamicValueHolderType* GetDynVHType() const { return m_type.get(); }
  // Takes ownership; the type held so far is deleted unless it is the one given.
  void SetDynVHType(CDynamicValueHolderType* type);
  // Appends the attribute, which the item owns from then on.
  void AddDynVHAttribute(CDynamicValueHolderAttribute* attribute);
  int GetDynVHAttributeCount() const { return static_cast<int>(m_attributes.size()); }
  // Null outside 0 to count - 1.
  CDynamicValueHolderAttribute* GetDynVHAttributeAt(int index) const;

  // Load is given the "DynamicValueHolderItem" element: a first child "Type" becomes the item's
  // type, each following "Attribute" is appended. Save writes "Type" (when there is one) and one
  // "Attribute" per attribute into `node`. Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node);
  virtual bool Save(orvoxmln::CXMLNode* node);

 private:
  std::unique_ptr<CDynamicValueHolderType> m_type;
  std::vector<std::unique_ptr<CDynamicValueHolderAttribute>> m_attributes;
};

// A number with its number of decimals.
class ORVOREPORT_API CDoubleElement {
 public:
  CDoubleElement() = default;
  CDoubleElement(double value, int precision) : m_value(value), m_precision(precision) {}
  CDoubleElement(const CDoubleElement&) = default;
  CDoubleElement& operator=(const CDoubleElement&) = default;
  virtual ~CDoubleElement() = default;

  double GetDouble() const { return m_value; }
  void SetDouble(double value) { m_value = value; }
  int GetPrecision() const { return m_precision; }
  void SetPrecision(int precision) { m_precision = precision; }
  void SetValues(double value, int precision) {
    m_value = value;
    m_precision = precision;
  }

 private:
  double m_value = 0;
  int m_precision = 2;
};
