// The pages of the general-information sheet: the bidder (contractor) with the stored default
// address, the client, the GAEB file, the project and the award. Each page takes the document's
// current element (the model root when the tree's root item is selected) and steps down from it
// to its own element. Only the contractor and the award pages write into the model.
#pragma once

#include <array>
#include <string>

#include "app/ui/PropertyPages.h"

class GXML_Object;

// "Informationen zum Auftragnehmer": the contractor element (CTR) of the award.
class AN_View : public CPropertyPage {
 public:
  static constexpr int kFieldCount = 15;
  explicit AN_View(QWidget* parent = nullptr);
  bool OnSetActive() override;
  bool OnKillActive() override { return OnApply() && CPropertyPage::OnKillActive(); }
  bool OnApply() override;
  // Puts the keyboard focus into "Name 1, Firma".
  void FocusFirstField() { GotoDlgCtrl(1041); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void FillFrom(GXML_Object* ctr);
  void WriteInto(GXML_Object* ctr);
  std::array<std::u16string, kFieldCount> m_fields;
};

// "Informationen zum Auftraggeber": the client element (OWN), read-only.
class AG_View : public CPropertyPage {
 public:
  explicit AG_View(QWidget* parent = nullptr);
  bool OnSetActive() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  std::u16string m_address, m_dpNo, m_awardNo, m_info;
};

// "GAEB Informationen": where the bill came from, read-only.
class GaebInfoView : public CPropertyPage {
 public:
  explicit GaebInfoView(QWidget* parent = nullptr);
  bool OnSetActive() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  std::u16string m_heading;
  std::array<std::u16string, 9> m_fields;
};

// "Projektinformationen", read-only.
class CPrjInfoView : public CPropertyPage {
 public:
  explicit CPrjInfoView(QWidget* parent = nullptr);
  bool OnSetActive() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  std::u16string m_name, m_label, m_description, m_addText;
};

// "Vergabeinformationen": the award information; the bidder edits the currency and the bid date.
class VergabeInfoView : public CPropertyPage {
 public:
  static constexpr int kFieldCount = 15;
  explicit VergabeInfoView(QWidget* parent = nullptr);
  bool OnSetActive() override;
  bool OnKillActive() override { return OnApply() && CPropertyPage::OnKillActive(); }
  bool OnApply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnKillFocus(int id) override;

 private:
  std::u16string& Field(int id);
  // False, after telling the user once per text, for a date that names no real day.
  bool CheckDate(const std::u16string& text);
  std::array<std::u16string, kFieldCount> m_fields;
  std::u16string m_reportedDate;
};
