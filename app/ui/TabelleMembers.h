// The column dialog of the item table ("Anzeigeeigenschaften der Tabellenspalten"): every column
// with its header, its position and whether it is shown; a click toggles the visibility, a typed
// position moves the column, "Standard" returns to the defaults. OK stores the layout in the
// profile, from which the item table rebuilds its columns.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "app/ui/GridCtrl.h"

class QPushButton;

struct ColumnChoice {
  int id = 0;
  std::u16string text;
  int width = 0;  // positive: shown; negative: hidden, the magnitude kept; 0: hidden
};

class CTabelleMembers : public QDialog, public CGridOwner {
 public:
  explicit CTabelleMembers(QWidget* parent = nullptr);
  ~CTabelleMembers() override;

  // Runs the dialog; with OK (1) the layout is stored. Answers 1 (OK) or 2 (Abbrechen).
  int DoModal();
  void OnInitDialog();
  int OnGridNotify(const GridNotification& notification) override;
  void OnStandard();
  void MoveRow(int from, int to);
  void SetGridCell(int row, int column, const std::u16string& text, bool editable);
  // Writes the shown columns of the choices to the profile.
  void SaveChoices() const;

  CGridCtrl& Grid() const { return *m_grid; }
  const ColumnChoice& Choice(int position) const { return m_choices[static_cast<std::size_t>(position)]; }

 private:
  void WriteRows();

  std::unique_ptr<CGridCtrl> m_grid;
  std::array<ColumnChoice, 50> m_choices;
  static constexpr int kPositions = 37;
};
