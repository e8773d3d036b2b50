// The converter's award data and parties: award, award information with change-order,
// maintenance and framework records, client, contractor, requester and sites, addresses with
// banks, and cash discounts (kept as key objects: the GAEB model has no place for them).
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/GXML2GAEB_Rows.h"

using namespace GXML2GAEB_Tables;

namespace {
const char16_t* NameOf(const GAEB_ObjectBase* node) {
  return node->GetNamePointer() ? node->GetNamePointer() : u"";
}
}  // namespace

void GXML2GAEB_Converter::ConvertEachKeyObject(GXML_Object* element, int member,
                                               GAEB_Object* target, GXML2GAEB_Special fill) {
  for (GXML_Object* child = element->FindMember(member); child; child = child->NextSibling())
    if (GAEB_UnknownObject* object = AddXmlKeyObject(child, target, NameOf(child)))
      (this->*fill)(child, object);
}

void GXML2GAEB_Converter::ConvertCashDiscounts(GXML_Object* element, GAEB_Object* target) {
  ConvertEachKeyObject(element, GXML_NO_CashDiscount, target,
                       &GXML2GAEB_Converter::ConvertCashDiscount);
}

void GXML2GAEB_Converter::ConvertAward(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_DP, X2G_FIELD(Vergabe, DP)),
      X2G::Each(GXML_NO_AwardInfo),
      X2G::Each(GXML_NO_OWN),
      X2G::Each(GXML_NO_Requester),
      X2G::Each(GXML_NO_CTR),
      X2G::Each(GXML_NO_CnstSite),
      X2G::Each(GXML_NO_NotifSite),
      X2G::Each(GXML_NO_AddText),
      X2G::Each(GXML_NO_BoQ),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertAwardInfo(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Table(GXML_NO_Cat, X2G_FIELD(VergabeInfo, Art), kAwardKind),
      X2G::Text(GXML_NO_SpecialType, X2G_FIELD(VergabeInfo, SonderArt)),
      X2G::Text(GXML_NO_Cur, X2G_FIELD(VergabeInfo, Wae)),
      X2G::Text(GXML_NO_CurLbl, X2G_FIELD(VergabeInfo, WaeBez)),
      X2G::Date(GXML_NO_BidDate, X2G_FIELD(VergabeInfo, AngebDatum)),
      X2G::Date(GXML_NO_OpenDate, X2G_FIELD(VergabeInfo, ErDatum)),
      X2G::Time(GXML_NO_OpenTime, X2G_FIELD(VergabeInfo, ErUhrzeit)),
      X2G::Date(GXML_NO_EvalEnd, X2G_FIELD(VergabeInfo, ZusEnde)),
      X2G::Text(GXML_NO_SubmLoc, X2G_FIELD(VergabeInfo, AbgabeOrt)),
      X2G::Date(GXML_NO_CnstStart, X2G_FIELD(VergabeInfo, AusfBeginn)),
      X2G::Date(GXML_NO_CnstEnd, X2G_FIELD(VergabeInfo, AusfEnde)),
      X2G::Text(GXML_NO_ContrNo, X2G_FIELD(VergabeInfo, AuftrNr)),
      X2G::Date(GXML_NO_ContrDate, X2G_FIELD(VergabeInfo, AuftrDatum)),
      X2G::Text(GXML_NO_AcceptType, X2G_FIELD(VergabeInfo, AbnahmeArt)),
      X2G::Date(GXML_NO_AcceptDate, X2G_FIELD(VergabeInfo, AbnahmeDatum)),
      X2G::Int(GXML_NO_WarrDur, X2G_FIELD(VergabeInfo, GwlDauer)),
      X2G::Table(GXML_NO_WarrUnit, X2G_FIELD(VergabeInfo, GwlEinheit), kWarrantyUnit),
      X2G::Text(GXML_NO_WarrEnd, X2G_FIELD(VergabeInfo, GwlEnde)),
      X2G::Dec(GXML_NO_PerformPcnt, X2G_FIELD(VergabeInfo, AusfProz)),
      X2G::Dec(GXML_NO_WarrantPcnt, X2G_FIELD(VergabeInfo, GwlProz)),
      X2G::Each(GXML_NO_COInfo),
      X2G::Each(GXML_NO_MaintInfo),
      X2G::Each(GXML_NO_MastAgrInfo),
      X2G::Special(&GXML2GAEB_Converter::ConvertCashDiscounts),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertCOInfo(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_CONo, X2G_FIELD(NaInfo, NachtrNr)),
      X2G::Text(GXML_NO_COPhase, X2G_FIELD(NaInfo, NachtrPhase)),
      X2G::Table(GXML_NO_COStatus, X2G_FIELD(NaInfo, NachtrStatus), kChangeOrderStatus),
      X2G::Text(GXML_NO_COInit, X2G_FIELD(NaInfo, NaErsteller)),
      X2G::Plain(GXML_NO_COReas, X2G_FIELD(NaInfo, NaGrund)),
      X2G::Text(GXML_NO_RefBoQCOInfo, X2G_FIELD(NaInfo, BezugsLV)),
      X2G::Text(GXML_NO_CODate, X2G_FIELD(NaInfo, NaDatum)),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertMaintInfo(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Text(GXML_NO_MaintType, X2G_FIELD(InstHaltInfo, InstHaltArt)),
      X2G::Text(GXML_NO_ProcessType, X2G_FIELD(InstHaltInfo, BehandlArt)),
      X2G::Date(GXML_NO_ContrTransDate, X2G_FIELD(InstHaltInfo, AuftrUebDat)),
      X2G::Time(GXML_NO_ContrTransTime, X2G_FIELD(InstHaltInfo, AuftrUebUhr)),
      X2G::Int(GXML_NO_ContrLaw, X2G_FIELD(InstHaltInfo, AuftrRecht)),
      X2G::Text(GXML_NO_Deadline, X2G_FIELD(InstHaltInfo, Terminierung)),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertMastAgrInfo(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Text(GXML_NO_BidUpDown, X2G_FIELD(RahmVertrInfo, AufAbGebot)),
      X2G::Text(GXML_NO_MastAgrLbl, X2G_FIELD(RahmVertrInfo, RahmVertrBez)),
      X2G::Text(GXML_NO_MastAgrBeg, X2G_FIELD(RahmVertrInfo, RahmVertrBeg)),
      X2G::Int(GXML_NO_MastAgrDur, X2G_FIELD(RahmVertrInfo, RahmVertrDau)),
      X2G::Text(GXML_NO_MastAgrEnd, X2G_FIELD(RahmVertrInfo, RahmVertrEnd)),
      X2G::Text(GXML_NO_MastAgrDate, X2G_FIELD(RahmVertrInfo, RahmVertrDat)),
      X2G::Text(GXML_NO_MastAgrVers, X2G_FIELD(RahmVertrInfo, RahmVertrVers)),
      X2G::Dec(GXML_NO_TotContrVal, X2G_FIELD(RahmVertrInfo, AuftrGesWert)),
      X2G::Dec(GXML_NO_MinContrVal, X2G_FIELD(RahmVertrInfo, AuftrMinWert)),
      X2G::Dec(GXML_NO_MinContrAwd, X2G_FIELD(RahmVertrInfo, AuftrMinZuschl)),
      X2G::Dec(GXML_NO_MaxContrVal, X2G_FIELD(RahmVertrInfo, AuftrMaxWert)),
      X2G::Each(GXML_NO_ContrValCode),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertContrValCode(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Dec(GXML_NO_Percent, X2G_FIELD(AuftrWertSchl, Anteil)),
      X2G::Int(GXML_NO_Number, X2G_FIELD(AuftrWertSchl, Anzahl)),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertOWN(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Each(GXML_NO_Address),
      X2G::Text(GXML_NO_DPNo, X2G_FIELD(AG, DVNr)),
      X2G::Text(GXML_NO_AwardNo, X2G_FIELD(AG, VergNr)),
      X2G::Text(GXML_NO_AcctRecNo, X2G_FIELD(AG, DebitorNr)),
      X2G::Text(GXML_NO_CntryType, X2G_FIELD(AG, ArtStaat)),
      X2G::Text(GXML_NO_CntryName, X2G_FIELD(AG, NameStaat)),
      X2G::Each(GXML_NO_AddText),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertCTR(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Each(GXML_NO_Address),
      X2G::Text(GXML_NO_DPNo, X2G_FIELD(AN, DVNr)),
      X2G::Text(GXML_NO_AwardNo, X2G_FIELD(AN, VergNr)),
      X2G::Text(GXML_NO_AcctsPayNo, X2G_FIELD(AN, KreditorNr)),
      X2G::Text(GXML_NO_BidderNo, X2G_FIELD(AN, BieterNr)),
      X2G::Text(GXML_NO_CntryType, X2G_FIELD(AN, ArtStaat)),
      X2G::Text(GXML_NO_CntryName, X2G_FIELD(AN, NameStaat)),
      X2G::Text(GXML_NO_SectorType, X2G_FIELD(AN, ArtBranche)),
      X2G::Int(GXML_NO_PrefBidType, X2G_FIELD(AN, ArtBevBew)),
      X2G::Int(GXML_NO_SCType, X2G_FIELD(AN, ArtNU)),
      X2G::Each(GXML_NO_InsAs),
      X2G::Each(GXML_NO_AddText),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertBank(GXML_Object* element, GAEB_Object* target) {
  if (element->GetTypeId() == GXML_InsAs::kTypeId) {
    static const GXML2GAEB_Row rows[] = {
        X2G::Text(GXML_NO_InsAsName, X2G_FIELD(BG, BGBez)),
        X2G::Text(GXML_NO_InsAsDate, X2G_FIELD(BG, BGDatum)),
        X2G::Text(GXML_NO_InsAsNo, X2G_FIELD(BG, BGNr)),
    };
    ApplyRows(element, target, rows);
  } else {
    static const GXML2GAEB_Row rows[] = {
        X2G::Text(GXML_NO_LblBank, X2G_FIELD(Bank, Bez)),
        X2G::Text(GXML_NO_BRNo, X2G_FIELD(Bank, BLZ)),
        X2G::Text(GXML_NO_AcctNo, X2G_FIELD(Bank, KontoNr)),
    };
    ApplyRows(element, target, rows);
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertSite(GXML_Object* element, GAEB_Object* target) {
  switch (element->GetTypeId()) {
    case GXML_Requester::kTypeId: {
      static const GXML2GAEB_Row rows[] = {
          X2G::Each(GXML_NO_Address),
          X2G::Text(GXML_NO_RequestIDNo, X2G_FIELD(Bedarfstraeger, BedarfTrIdNr)),
          X2G::Text(GXML_NO_RequestName, X2G_FIELD(Bedarfstraeger, BedarfTrName)),
          X2G::Each(GXML_NO_AddText),
      };
      ApplyRows(element, target, rows);
      break;
    }
    case GXML_CnstSite::kTypeId: {
      static const GXML2GAEB_Row rows[] = {
          X2G::Each(GXML_NO_Address),
          X2G::Text(GXML_NO_CnstSiteIDNo, X2G_FIELD(AusfOrt, AusfOrtIdNr)),
          X2G::Text(GXML_NO_CnstSiteName, X2G_FIELD(AusfOrt, AusfOrtName)),
          X2G::Each(GXML_NO_AddText),
      };
      ApplyRows(element, target, rows);
      break;
    }
    default: {
      static const GXML2GAEB_Row rows[] = {
          X2G::Each(GXML_NO_Address),
          X2G::Text(GXML_NO_NotifSiteIDNo, X2G_FIELD(BenachOrt, BenachOrtIdNr)),
          X2G::Text(GXML_NO_NotifSiteName, X2G_FIELD(BenachOrt, BenachOrtNam)),
          X2G::Each(GXML_NO_AddText),
      };
      ApplyRows(element, target, rows);
      break;
    }
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertAddress(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Text(GXML_NO_Name1, X2G_FIELD(Adresse, Name1)),
      X2G::Text(GXML_NO_Name2, X2G_FIELD(Adresse, Name2)),
      X2G::Text(GXML_NO_Name3, X2G_FIELD(Adresse, Name3)),
      X2G::Text(GXML_NO_Name4, X2G_FIELD(Adresse, Name4)),
      X2G::Text(GXML_NO_Street, X2G_FIELD(Adresse, Strasse)),
      X2G::Text(GXML_NO_PCode, X2G_FIELD(Adresse, PLZ)),
      X2G::Text(GXML_NO_City, X2G_FIELD(Adresse, Ort)),
      X2G::Text(GXML_NO_Country, X2G_FIELD(Adresse, LandBez)),
      X2G::Text(GXML_NO_ILN, X2G_FIELD(Adresse, ILN)),
      X2G::Each(GXML_NO_CtlgAssign),
      X2G::Text(GXML_NO_Contact, X2G_FIELD(Adresse, AnsprPartner)),
      X2G::Text(GXML_NO_Phone, X2G_FIELD(Adresse, Telefon)),
      X2G::Text(GXML_NO_Fax, X2G_FIELD(Adresse, Fax)),
      X2G::Text(GXML_NO_Email, X2G_FIELD(Adresse, Email)),
      X2G::Text(GXML_NO_VATID, X2G_FIELD(Adresse, UStIdent)),
      X2G::Each(GXML_NO_Bank),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertCashDiscount(GXML_Object* element, GAEB_Object* target) {
  ConvertEachKeyObject(element, GXML_NO_CashDiscDays, target,
                       &GXML2GAEB_Converter::ConvertCashDiscDays);
  static const int keys[] = {GXML_NO_CashDiscDate, GXML_NO_DiscountPcnt};
  ApplyKeys(element, target, keys);
}

void GXML2GAEB_Converter::ConvertCashDiscDays(GXML_Object* element, GAEB_Object* target) {
  AddXmlKeyElement(nullptr, target, u"TypeOfDays", element->GetAttribute(u"TypeOfDays"));
  AddXmlKeyElement(nullptr, target, u"Days", element->GetAttribute(u"Days"));
}

void GXML2GAEB_Converter::ApplyKeys(GXML_Object* element, GAEB_Object* target,
                                    std::span<const int> members) {
  for (int member : members) AddKeyOfMember(element->FindMember(member), target);
}
