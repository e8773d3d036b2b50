// The element classes of the GAEB 90/2000 model, the root "GAEB" and the kept unknown object.
// Each element class is generated from its row of GAEB_CLASS_LIST and its member list.
#pragma once

#include "gaeb/model/GAEB_ClassList.h"
#include "gaeb/model/GAEB_Element.h"
#include "gaeb/model/GAEB_Members_Header.h"
#include "gaeb/model/GAEB_Members_Award.h"
#include "gaeb/model/GAEB_Members_BoQ.h"
#include "gaeb/model/GAEB_Members_CostRoom.h"
#include "gaeb/model/GAEB_Members_InvoiceCatalogue.h"
#include "gaeb/model/GAEB_Members_PriceSheets.h"
#include "gaeb/model/GAEB_Members_ScheduleLibrary.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/model/GAEB_Rules_BoQ.h"
#include "gaeb/model/GAEB_Visitor.h"

#define GAEB_NO_MEMBERS(F, C)
#define GAEB_ADD true
#define GAEB_NO_ADD false

#define GAEB_DECLARE_FIELD(Type, Name, Id, Flags)                         \
  Type& Name() { return m_##Name.Get(this, Id, [] { return u"" #Name; }); } \
  GAEB_MemberSlot<Type> m_##Name;
#define GAEB_DECLARE_CHILD(Name, Flags) GAEB_##Name* Name = nullptr;

// A class of the check column GAEB_CUSTOM_CHECK defines its Check in a GAEB_Rules_*.cpp file;
// the others keep GAEB_Element's check of the member table.
#define GAEB_DECLARE_CHECK_GAEB_CUSTOM_CHECK int Check(int mode) override;
#define GAEB_DECLARE_CHECK_GAEB_TABLE_CHECK

#define GAEB_DECLARE_CLASS(Name, TypeId, Add, CheckKind)          \
  class GAEB_##Name : public GAEB_Element {                       \
   public:                                                        \
    static constexpr int kTypeId = TypeId;                        \
    static const GAEB_ClassInfo kInfo;                            \
    explicit GAEB_##Name(GAEB_ObjectBase* parent = nullptr);      \
    ~GAEB_##Name() override;                                      \
    int GetTypeId() const override { return TypeId; }             \
    const GAEB_ClassInfo& Info() const override { return kInfo; } \
    GAEB_MEMBERS_##Name(GAEB_DECLARE_FIELD, GAEB_DECLARE_CHILD)   \
    GAEB_DECLARE_CHECK_##CheckKind                                \
  };
GAEB_CLASS_LIST(GAEB_DECLARE_CLASS)
#undef GAEB_DECLARE_CLASS
#undef GAEB_DECLARE_CHECK_GAEB_CUSTOM_CHECK
#undef GAEB_DECLARE_CHECK_GAEB_TABLE_CHECK

// An object the model does not know, kept under its own name with all it holds.
class GAEB_UnknownObject : public GAEB_Element {
 public:
  static constexpr int kTypeId = GAEB_TYPE_UNKNOWN_OBJECT;
  static const GAEB_ClassInfo kInfo;
  explicit GAEB_UnknownObject(GAEB_ObjectBase* parent = nullptr, const char16_t* name = nullptr);
  ~GAEB_UnknownObject() override;
  int GetTypeId() const override { return kTypeId; }
  const GAEB_ClassInfo& Info() const override { return kInfo; }
  // Checks nothing, not even what it keeps: its content is not the model's to judge.
  int Check(int) override { return 1; }
};

#define GAEB_MEMBERS_GAEB(F, C) \
  C(GAEBInfo, GAEB_MANDATORY)   \
  C(PrjInfo, GAEB_OPTIONAL)     \
  C(Vergabe, GAEB_OPTIONAL)     \
  C(Rechnung, GAEB_OPTIONAL)    \
  C(LVKatalog, GAEB_OPTIONAL)   \
  C(Katalog, GAEB_OPTIONAL)     \
  C(KostErm, GAEB_OPTIONAL)     \
  C(Raumbuch, GAEB_OPTIONAL)    \
  C(AblaufPlanung, GAEB_OPTIONAL) \
  C(Bestellung, GAEB_OPTIONAL)  \
  C(ZusText, GAEB_REPEAT)

// The root element "GAEB" with the first object of each top kind.
class GAEB_GAEB : public GAEB_GAEB_Root {
 public:
  static constexpr int kTypeId = GAEB_TYPE_ROOT;
  static const GAEB_ClassInfo kInfo;
  GAEB_GAEB();
  ~GAEB_GAEB() override;

  int GetTypeId() const override { return kTypeId; }
  virtual int Reset();
  int RemoveChild(GAEB_ObjectBase* child) override {
    return GAEB_Protocol::RemoveChild(this, kInfo, child);
  }
  GAEB_ObjectBase* StoreChildByName(const char* name, GAEB_ObjectBase* child) override {
    return GAEB_Protocol::StoreChildByName(this, kInfo, name, child);
  }
  int Accept(GAEB_Visitor* visitor) override { return GAEB_Protocol::Accept(this, kInfo, visitor); }
  int Walk(GAEB_WalkBuilder* builder) override { return GAEB_Protocol::Walk(this, builder); }
  void* Output(int kind, GAEB_OutputTarget* target) override {
    return GAEB_Protocol::Output(this, kind, target);
  }
  // The whole-model check; mode 2 leaves out the exchange header.
  int Check(int mode) override;

  GAEB_MEMBERS_GAEB(GAEB_DECLARE_FIELD, GAEB_DECLARE_CHILD)
};

#undef GAEB_DECLARE_FIELD
#undef GAEB_DECLARE_CHILD
