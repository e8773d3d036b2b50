// The identifiers of one load or one save of one report-model file: a save hands out 0, 1, 2 ... in
// the order objects are first asked for; a load maps the IDs it meets back to the objects it made.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "print/report/ReportExport.h"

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
  // The object registered under the ID, or null.
  void* GetObjectFromID(int id) const;
  // Registers the object under the ID; an ID already registered keeps its first object.
  void SetObjectWithID(int id, void* object);
  // Empties both maps; IDs handed out later still follow the last one.
  void Reset();

 private:
  std::unordered_map<const void*, int> m_ids;
  std::unordered_map<int, void*> m_objects;
  int m_nextID = 0;
};
