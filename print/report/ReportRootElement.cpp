#include "print/report/ReportRootElement.h"

#include <memory>
#include <vector>

#include "print/report/Placeable.h"

namespace {

std::vector<std::unique_ptr<CPlaceable>>& DeletableObjects() {
  static std::vector<std::unique_ptr<CPlaceable>> objects;
  return objects;
}

}  // namespace

void CReportRootElement::AddDeletableObject(CPlaceable* object) {
  std::unique_ptr<CPlaceable> owned(object);
  if (owned) DeletableObjects().push_back(std::move(owned));
}

void CReportRootElement::ClearDeletedObjects() {
  // Taken out first, so the list is empty while the objects go.
  std::vector<std::unique_ptr<CPlaceable>> objects;
  objects.swap(DeletableObjects());
}
