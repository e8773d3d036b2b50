// The identifiers of one load or one save of one report-model file: a save hands out 0, 1, 2 ... in
// the order objects are first asked for; a load maps the IDs it meets back to the objects it made.
//
// A registration keeps the object's kind beside it, so that a damaged file whose IDs collide
// across kinds cannot make one object serve as another: a typed lookup answers null for an object
// of another kind. The kind is the object's ID family: its class, or the base that the class names
// as `IDFamily` (every report element names CPlaceable), so that a lookup by any class of the
// family finds the objects of that class and of the classes derived from it.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "print/report/ReportExport.h"

namespace orvoreport {
template <class T, class = void>
struct IDFamilyOf {
  using type = T;
};
template <class T>
struct IDFamilyOf<T, std::void_t<typename T::IDFamily>> {
  using type = typename T::IDFamily;
};
template <class T>
using IDFamily = typename IDFamilyOf<std::remove_cv_t<T>>::type;
}  // namespace orvoreport

class ORVOREPORT_API CIDManager {
 public:
  CIDManager() = default;
  CIDManager(const CIDManager&) = default;
  CIDManager& operator=(const CIDManager&) = default;
  virtual ~CIDManager() = default;

  // The object's ID; an object met for the first time gets the next one.
  int GetIDFromObject(void* object);
  // The decimal text of GetIDFromObject, cut to the buffer's size.
  void GetIDStringFromObject(void* object, char16_t* buffer, std::size_t size);
  template <std::size_t N>
  void GetIDStringFromObject(void* object, char16_t (&buffer)[N]) {
    GetIDStringFromObject(object, buffer, N);
  }
  // The address under which an object of a family is known, whatever class of the family points
  // to it: records nested in one another ask for one object through different classes.
  template <class T>
  static void* Identity(T* object) {
    return static_cast<void*>(static_cast<orvoreport::IDFamily<T>*>(object));
  }

  // The object registered under the ID, or null; of any kind.
  void* GetObjectFromID(int id) const;
  // The object registered under the ID when it is a T (or derived from T), else null.
  template <class T>
  T* FindObject(int id) const {
    using Family = orvoreport::IDFamily<T>;
    const Entry* entry = Find(id);
    if (!entry || entry->kind != std::type_index(typeid(Family))) return nullptr;
    Family* object = static_cast<Family*>(entry->object);
    if constexpr (std::is_same_v<Family, T>) {
      return object;
    } else {
      return dynamic_cast<T*>(object);
    }
  }
  // Registers the object under the ID with the kind of its family; an ID already registered
  // keeps its first object.
  template <class T>
  void SetObjectWithID(int id, T* object) {
    Register(id, Identity(object), typeid(orvoreport::IDFamily<T>));
  }
  // Registers an object of no known kind, which only the untyped lookup finds.
  void SetObjectWithID(int id, void* object);
  // Records that a list of a zone, page or cell took the object over. False when one already
  // did: a damaged file may list one ID twice, and a second owner would free it twice.
  bool ClaimOwnership(const void* object) { return m_owned.insert(object).second; }
  // The registered objects of T's family that nothing claimed, in ID order, claimed now for the
  // caller: what a load made for a reference that no list took over.
  template <class T>
  std::vector<T*> ClaimUnowned() {
    std::vector<T*> objects;
    for (void* object : Unowned(typeid(orvoreport::IDFamily<T>)))
      objects.push_back(static_cast<T*>(static_cast<orvoreport::IDFamily<T>*>(object)));
    return objects;
  }
  // Empties the maps and the owned objects; IDs handed out later still follow the last one.
  void Reset();

 private:
  struct Entry {
    void* object;
    std::type_index kind;
  };
  const Entry* Find(int id) const;
  std::vector<void*> Unowned(const std::type_info& kind);
  void Register(int id, void* object, const std::type_info& kind);

  std::unordered_map<const void*, int> m_ids;
  std::unordered_map<int, Entry> m_objects;
  std::unordered_set<const void*> m_owned;
  int m_nextID = 0;
};
