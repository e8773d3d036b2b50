// The entry point of the report model: one object holds one report template. Here: the process-wide
// list of deletable objects, the zone objects that placement relations create while they load
// (plain placeables standing for a zone as reference element), which the list owns.
//
// One list serves the whole process and is not locked: only one root element holds a loaded
// report at a time, and the report model is used from one thread at a time.
#pragma once

#include "print/report/ReportExport.h"

class CPlaceable;

class ORVOREPORT_API CReportRootElement {
 public:
  // Appends the object; the list owns it from then on. Null is ignored.
  static void AddDeletableObject(CPlaceable* object);
  // Deletes every object of the list and empties it.
  static void ClearDeletedObjects();
};
