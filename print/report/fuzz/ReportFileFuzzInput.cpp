#include "print/report/fuzz/ReportFileFuzzInput.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "print/report/PFException.h"
#include "print/report/ReportDescriptions.h"
#include "print/report/ReportType.h"
#include "print/report/fuzz/FuzzInputFile.h"

namespace orvoreport {
namespace {

constexpr std::size_t kMaxInput = 1u << 20;
// Keeps the texts' reads from being optimised away, so a dangling text would show.
volatile std::size_t touched = 0;

// What a save must keep: the lists, their lengths and the numbers and flags. Texts are touched
// only: the XML library may drop a blank text or fold a carriage return, which shortens them.
std::string Shape(const CReportType& type) {
  std::string shape = std::to_string(type.GetReportTypeZonesCount());
  for (int z = 0; z < type.GetReportTypeZonesCount(); ++z) {
    const CReportTypeZone& zone = *type.GetReportTypeZoneAt(z);
    shape += " " + std::to_string(zone.GetEquivalentInternalNameCount()) + "/" +
             std::to_string(zone.GetAvailableValueHolderCount()) +
             (zone.GetFooterZone() ? "f" : "");
    for (int v = 0; v < zone.GetAvailableValueHolderCount(); ++v) {
      const CAvailableVH& vh = *zone.GetAvailableValueHolderAt(v);
      shape += ":" + std::to_string(vh.GetValueHolderType());
      touched = touched + std::u16string_view(vh.GetInternalName()).size();
    }
  }
  return shape;
}

std::string Shape(const CReportDescriptions& descriptions) {
  std::string shape = std::to_string(descriptions.GetReportDescriptionsCount());
  for (int d = 0; d < descriptions.GetReportDescriptionsCount(); ++d)
    touched =
        touched + std::u16string_view(descriptions.GetReportDescriptionAt(d)->GetFileName()).size();
  for (int i = 0; i < descriptions.GetDynamicVHItemCount(); ++i) {
    const CDynamicValueHolderItem& item = *descriptions.GetDynamicVHItemAt(i);
    shape += " " + std::string(item.GetDynVHType() ? "t" : "") +
             std::to_string(item.GetDynVHAttributeCount());
  }
  return shape;
}

template <class Object>
void RoundTrip(const std::u16string& input, void (Object::*load)(const char16_t*),
               void (Object::*save)(const char16_t*)) {
  Object object;
  try {
    (object.*load)(input.c_str());
  } catch (const CPFException&) {
    return;
  }
  try {
    (object.*save)(FuzzOutputFile().c_str());
  } catch (const CPFException&) {
    return;  // a text XML 1.0 cannot carry, from an XML 1.1 input
  }
  // The saved file loads again (a failure leaves as an exception: a finding) to the same lists.
  Object reread;
  (reread.*load)(FuzzOutputFile().c_str());
  if (Shape(reread) != Shape(object)) std::abort();
}

}  // namespace

void RunReportFileFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return;
  const std::u16string& input = WriteFuzzInputFile(data, size);
  RoundTrip(input, &CReportType::LoadReportType, &CReportType::SaveReportType);
  RoundTrip(input, &CReportDescriptions::LoadReportDescriptions,
            &CReportDescriptions::SaveReportDescriptions);
}

}  // namespace orvoreport
