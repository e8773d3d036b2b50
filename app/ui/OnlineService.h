// The dialog "Online Angebotsabgabe" that the export shows after a written bid when the tender
// came with a submission id: the id, the gross total, the company and the discount, which the
// user may change, and the exported file, which he may not. On OK the export opens the service.
#pragma once

#include <QDialog>

#include "app/core/OnlineSubmission.h"

class QLineEdit;

class COnlineService : public QDialog {
 public:
  // The controls by the numbers of the dialog template.
  enum Control { kSubmission = 1038, kTenderer = 1054, kGrossTotal = 1055, kDiscount = 1056, kFile = 1057 };

  explicit COnlineService(QWidget* parent);

  // Shows the fields and runs the dialog; on OK the fields are read back from the controls (the
  // file and the phase stay as they were). Answers 1 for OK, 2 when cancelled.
  int Run(OnlineSubmissionFields& fields);

  // Fills the controls without running the dialog (Run does it first; pictures of the dialog).
  void Show(const OnlineSubmissionFields& fields);
  QLineEdit* Field(Control control) const;

 private:
  QLineEdit* m_submission;
  QLineEdit* m_grossTotal;
  QLineEdit* m_tenderer;
  QLineEdit* m_discount;
  QLineEdit* m_file;
};
