// The generator operations that the print-data reader calls while it reads a file: zones, page
// breaks and groups are handed over as they are read, and held-back groups are measured first.
#pragma once

#include "print/generator/GeneratorExport.h"

class CHeaderData;
class CNextZoneData;
class CReportZone;

class ORVOGENERATOR_API IReportDataGenerator {
 public:
  virtual ~IReportDataGenerator() = default;

  // A body zone, a page break or the start of the contents, as the record says.
  virtual void PrintZoneXML(CNextZoneData& zone) = 0;
  virtual void PrintHeaderXML(CHeaderData* header) = 0;
  virtual void PrintFooterXML(CHeaderData* footer) = 0;
  // The template zone of that name, or null.
  virtual CReportZone* FindReportZone(const char16_t* name) = 0;
  virtual void CreateNextPage(bool printHeader) = 0;
  virtual void FreezePosition() = 0;
  virtual void RestorePosition() = 0;
  // Places the zone after the ones measured before it: `breakInside` when the page end would
  // split it, `breakBefore` when it has to start on the next page; both false when it fits.
  virtual void CalcZone(const char16_t* zoneName, bool& breakInside, bool& breakBefore) = 0;
  virtual void SetWaterMarkImageOnOff(bool on) = 0;
  virtual void SetWaterMarkTextOnOff(bool on) = 0;
  virtual void CreateBookmark(const char16_t* title, int depth,
                              const char16_t* namedDestination) = 0;
};
