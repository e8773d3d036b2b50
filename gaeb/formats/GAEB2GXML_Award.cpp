// Document information, project, award with its information and records, the parties, addresses,
// bank accounts, catalogue assignments (which declare their catalogues in the first bill's
// information) and orders.
#include <ctime>

#include "gaeb/formats/GAEB2GXML_Tables.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_Classes.h"

namespace {
using C = GAEB2GXML_Converter;

// Catalogue ids are numbered over the whole run, like the element ids.
int& CatalogueCounter() {
  static int counter = 0;
  return counter;
}

const char16_t kBanner[] = u"/ GXML Kestrak V3.11 R20090216";
constexpr unsigned kProgSystemKept = 30;  // 60 minus the banner's length

constexpr G2X_Value kAwardCat[] = {{u"1", u"OpenProc"},   {u"2", u"ClosedProc"}, {u"3", u"NegProc"},
                                   {u"4", u"OpenCall"},   {u"5", u"SelectCall"}, {u"6", u"NegCont"},
                                   {u"7", u"IntNATO"}};
constexpr G2X_Value kWarrUnit[] = {{u"Jahre", u"Years"}, {u"Monate", u"Months"}};
constexpr G2X_Code kContrLaw[] = {{1, u"OwnForOwn"}, {2, u"OwnForThi"}, {3, u"ThiForThi"}};
constexpr G2X_Value kInquiry[] = {
    {u"P", u"project-inquires"}, {u"S", u"immediate needs"}, {u"A", u"exhibition"}};
constexpr G2X_Value kItemChara[] = {{u"N", u"normal"}, {u"A", u"alternate"}, {u"M", u"provis"}};
constexpr G2X_Value kDeliveryChara[] = {
    {u"X", u"no supply"}, {u"Z", u"addition"}, {u"G", u"change"}, {u"A", u"alternate"}};
constexpr G2X_Value kYesNo[] = {{u"J", u"Yes"}, {u"N", u"No"}};

const G2X_Row kGAEBInfoRows[] = {G2X_Text(u"ProgName", u"ProgName")};

const G2X_Row kPrjInfoRows[] = {
    G2X_Text(u"Name", u"NamePrj"),
    G2X_Text(u"Bez", u"LblPrj"),
    G2X_RichText(u"Beschreib", u"Descrip"),
    G2X_Text(u"Wae", u"Cur"),
    G2X_Text(u"WaeBez", u"CurLbl"),
    G2X_Children(u"Kommunikation", u"Communication", &C::ConvertPair),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

const G2X_Row kAwardRows[] = {
    G2X_IntegerText(u"DP", u"DP"),
    G2X_Children(u"VergabeInfo", u"AwardInfo", &C::ConvertAwardInfo),
    G2X_Children(u"AG", u"OWN", &C::ConvertOWN),
    G2X_Children(u"Bedarfstraeger", u"Requester", &C::ConvertSiteParty),
    G2X_Children(u"AN", u"CTR", &C::ConvertCTR),
    G2X_Children(u"AusfOrt", u"CnstSite", &C::ConvertSiteParty),
    G2X_Children(u"BenachOrt", u"NotifSite", &C::ConvertSiteParty),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
    G2X_Children(u"LV", u"BoQ", &C::ConvertBoQ),
};

const G2X_Row kAwardInfoRows[] = {
    G2X_Values(u"Art", u"Cat", kAwardCat),
    G2X_Text(u"SonderArt", u"SpecialType"),
    G2X_Text(u"Wae", u"Cur"),
    G2X_Text(u"WaeBez", u"CurLbl"),
    G2X_Date(u"AngebDatum", u"BidDate"),
    G2X_Date(u"ErDatum", u"OpenDate"),
    G2X_Time(u"ErUhrzeit", u"OpenTime"),
    G2X_Date(u"ZusEnde", u"EvalEnd"),
    G2X_Text(u"AbgabeOrt", u"SubmLoc"),
    G2X_Date(u"AusfBeginn", u"CnstStart"),
    G2X_Date(u"AusfEnde", u"CnstEnd"),
    G2X_Text(u"AuftrNr", u"ContrNo"),
    G2X_Date(u"AuftrDatum", u"ContrDate"),
    G2X_Text(u"AbnahmeArt", u"AcceptType"),
    G2X_Date(u"AbnahmeDatum", u"AcceptDate"),
    G2X_Integer(u"GwlDauer", u"WarrDur"),
    G2X_Values(u"GwlEinheit", u"WarrUnit", kWarrUnit),
    G2X_Date(u"GwlEnde", u"WarrEnd"),
    G2X_Number(u"AusfProz", u"PerformPcnt"),
    G2X_Number(u"GwlProz", u"WarrantPcnt"),
    G2X_Children(u"NaInfo", u"COInfo", &C::ConvertCOInfo),
    G2X_Children(u"InstHaltInfo", u"MaintInfo", &C::ConvertMaintInfo),
    G2X_Children(u"RahmVertrInfo", u"MastAgrInfo", &C::ConvertMastAgrInfo),
};

const G2X_Row kCOInfoRows[] = {
    G2X_Integer(u"NachtrNr", u"CONo"),
    G2X_Text(u"NachtrPhase", u"COPhase"),
    G2X_Values(u"NachtrStatus", u"COStatus", kG2X_COStatus),
    G2X_Text(u"NaErsteller", u"COInit"),
    G2X_RichText(u"NaGrund", u"COReas"),
    G2X_Text(u"BezugsLV", u"RefBoQCOInfo"),
    G2X_Date(u"NaDatum", u"CODate"),
};

const G2X_Row kMaintInfoRows[] = {
    G2X_Text(u"InstHaltArt", u"MaintType"),
    G2X_Text(u"BehandlArt", u"ProcessType"),
    G2X_Date(u"AuftrUebDat", u"ContrTransDate"),
    G2X_Time(u"AuftrUebUhr", u"ContrTransTime"),
    G2X_Codes(u"AuftrRecht", u"ContrLaw", kContrLaw),
    G2X_Text(u"Terminierung", u"Deadline"),
};

const G2X_Row kMastAgrInfoRows[] = {
    G2X_Text(u"AufAbGebot", u"BidUpDown"),
    G2X_Text(u"RahmVertrBez", u"MastAgrLbl"),
    G2X_Date(u"RahmVertrBeg", u"MastAgrBeg"),
    G2X_Integer(u"RahmVertrDau", u"MastAgrDur"),
    G2X_Date(u"RahmVertrEnd", u"MastAgrEnd"),
    G2X_Date(u"RahmVertrDat", u"MastAgrDate"),
    G2X_Text(u"RahmVertrVers", u"MastAgrVers"),
    G2X_Number(u"AuftrGesWert", u"TotContrVal"),
    G2X_Number(u"AuftrMinWert", u"MinContrVal"),
    G2X_Number(u"AuftrMinZuschl", u"MinContrAwd"),
    G2X_Number(u"AuftrMaxWert", u"MaxContrVal"),
    G2X_Children(u"AuftrWertSchl", u"ContrValCode", &C::ConvertContrValCode),
};

const G2X_Row kContrValCodeRows[] = {
    G2X_Number(u"Anteil", u"Percent"),
    G2X_Integer(u"Anzahl", u"Number"),
};

const G2X_Row kOWNRows[] = {
    G2X_Children(u"Adresse", u"Address", &C::ConvertAddress),
    G2X_Text(u"DVNr", u"DPNo"),
    G2X_Text(u"VergNr", u"AwardNo"),
    G2X_Text(u"DebitorNr", u"AcctRecNo"),
    G2X_Text(u"ArtStaat", u"CntryType"),
    G2X_Text(u"NameStaat", u"CntryName"),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

const G2X_Row kCTRRows[] = {
    G2X_Children(u"Adresse", u"Address", &C::ConvertAddress),
    G2X_Text(u"DVNr", u"DPNo"),
    G2X_Text(u"VergNr", u"AwardNo"),
    G2X_Text(u"KreditorNr", u"AcctsPayNo"),
    G2X_Text(u"BieterNr", u"BidderNo"),
    G2X_Text(u"ArtStaat", u"CntryType"),
    G2X_Text(u"NameStaat", u"CntryName"),
    G2X_Text(u"ArtBranche", u"SectorType"),
    G2X_IntegerText(u"ArtBevBew", u"PrefBidType"),
    G2X_IntegerText(u"ArtNU", u"SCType"),
    G2X_Children(u"BG", u"InsAs", &C::ConvertInsAs),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

// The three site parties share their layout but not their element names.
const G2X_Row kRequesterRows[] = {
    G2X_Children(u"Adresse", u"Address", &C::ConvertAddress),
    G2X_Text(u"BedarfTrIdNr", u"RequestIDNo"),
    G2X_Text(u"BedarfTrName", u"RequestName"),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};
const G2X_Row kCnstSiteRows[] = {
    G2X_Children(u"Adresse", u"Address", &C::ConvertAddress),
    G2X_Text(u"AusfOrtIdNr", u"CnstSiteIDNo"),
    G2X_Text(u"AusfOrtName", u"CnstSiteName"),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};
const G2X_Row kNotifSiteRows[] = {
    G2X_Children(u"Adresse", u"Address", &C::ConvertAddress),
    G2X_Text(u"BenachOrtIdNr", u"NotifSiteIDNo"),
    G2X_Text(u"BenachOrtNam", u"NotifSiteName"),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

const G2X_Row kInsAsRows[] = {
    G2X_Text(u"BGBez", u"InsAsName"),
    G2X_Date(u"BGDatum", u"InsAsDate"),
    G2X_Text(u"BGNr", u"InsAsNo"),
};

const G2X_Row kAddressRows[] = {
    G2X_Text(u"Name1", u"Name1"),
    G2X_Text(u"Name2", u"Name2"),
    G2X_Text(u"Name3", u"Name3"),
    G2X_Text(u"Name4", u"Name4"),
    G2X_Text(u"Strasse", u"Street"),
    G2X_Text(u"PLZ", u"PCode"),
    G2X_Text(u"Ort", u"City"),
    G2X_Text(u"LandBez", u"Country"),
    G2X_Text(u"ILN", u"ILN"),
    G2X_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    G2X_Text(u"AnsprPartner", u"Contact"),
    G2X_Text(u"Telefon", u"Phone"),
    G2X_Text(u"Fax", u"Fax"),
    G2X_Text(u"Email", u"Email"),
    G2X_Text(u"UStIdent", u"VATID"),
    G2X_Children(u"Bank", u"Bank", &C::ConvertBank),
};

const G2X_Row kBankRows[] = {
    G2X_Text(u"Bez", u"LblBank"),
    G2X_Text(u"BLZ", u"BRNo"),
    G2X_Text(u"KontoNr", u"AcctNo"),
};

const G2X_Row kCtlgAssignRows[] = {
    G2X_Step(&C::StepCatalogue),
    G2X_Text(u"KatSchl", u"CtlgCode"),
};

const G2X_Row kOrderRows[] = {
    G2X_IntegerText(u"DP", u"DP"),
    G2X_Children(u"BestInfo", u"OrderInfo", &C::ConvertOrderInfo),
    G2X_Children(u"BestLieferant", u"SupplierInfo", &C::ConvertOrderParty),
    G2X_Children(u"BestKunde", u"CostumerInfo", &C::ConvertOrderParty),
    G2X_Children(u"BestLieferort", u"DeliveryPlaceInfo", &C::ConvertOrderParty),
    G2X_Children(u"BestPosition", u"OrderItem", &C::ConvertOrderItem),
};

const G2X_Row kOrderInfoRows[] = {
    G2X_Values(u"AnfrArt", u"Inquiry", kInquiry),
    G2X_Text(u"AnfrNrKunde", u"InquiryNo"),
    G2X_Text(u"AngebNrLief", u"OfferNo"),
    G2X_Text(u"BestNr", u"PartNo"),
    G2X_Text(u"ABNr", u"OrderConfNo"),
    G2X_Date(u"ErDatum", u"TenderDate"),
    G2X_Values(u"LiefArt", u"DeliveryType", kG2X_Fixed),
    G2X_Text(u"LiefWoche", u"DeliveryWeek"),
    G2X_Date(u"LiefDatum", u"DeliveryDate"),
    G2X_Time(u"LiefUhrzeit", u"DeliveryTime"),
    G2X_Date(u"PrBindDatum", u"FixedPriceDate"),
    G2X_Text(u"VersArt", u"ModeOfShipment"),
    G2X_Text(u"Wae", u"Cur"),
    G2X_Text(u"WaeBez", u"CurLbl"),
    G2X_Step(&C::StepOrderAddText),
    G2X_Date(u"AbgabeDatum", u"OfferFixedPriceDate"),
    G2X_Text(u"AbgabeWoche", u"OfferFixedPriceWeek"),
};

const G2X_Row kOrderPartyRows[] = {
    G2X_Text(u"IDNr", u"IDNo"),
    G2X_Children(u"Adresse", u"Address", &C::ConvertAddress),
};

const G2X_Row kOrderItemRows[] = {
    G2X_Step(&C::StepOrderItemId),
    G2X_Values(u"PosKennZ", u"ItemChara", kItemChara),
    G2X_Step(&C::StepOrderRefItems),
    G2X_Values(u"LiefKennZ", u"DeliveryChara", kDeliveryChara),
    G2X_Number(u"EAN", u"EAN"),
    G2X_Text(u"ArtNrID", u"ArtNoID"),
    G2X_Text(u"ArtNr", u"ArtNo"),
    G2X_Text(u"LiefArtNrID", u"SupplierArtNoID"),
    G2X_Text(u"LiefArtNr", u"SupplierArtNo"),
    G2X_Number(u"ArtMenge", u"Qty"),
    G2X_Text(u"ME", u"QU"),
    G2X_Values(u"Lagerware", u"StorageGoods", kYesNo),
    G2X_Step(&C::StepOrderDescription),
    G2X_RichText(u"ArtKomm", u"BidComm"),
    G2X_Step(&C::StepOrderUserValue),
    G2X_Number(u"PrBrutto", u"OfferPrice"),
    G2X_Number(u"PrNetto", u"NetPrice"),
    G2X_Number(u"PrBasis", u"PriceBasis"),
    G2X_Text(u"AME", u"AQU"),
    G2X_Children(u"Adresse", u"Address", &C::ConvertAddress),
    G2X_Text(u"VersArt", u"ModeOfShipment"),
    G2X_Values(u"TerminArt", u"KindOfDate", kG2X_Fixed),
    G2X_Date(u"LiefDatum", u"DeliveryDate"),
    G2X_Time(u"LiefUhrzeit", u"DeliveryTime"),
    G2X_Text(u"LiefWoche", u"DeliveryWeek"),
};

const int kGAEBInfo[] = {GAEB_GAEBInfo::kTypeId};
const int kPrjInfo[] = {GAEB_PrjInfo::kTypeId};
const int kVergabe[] = {GAEB_Vergabe::kTypeId};
const int kVergabeInfo[] = {GAEB_VergabeInfo::kTypeId};
const int kNaInfo[] = {GAEB_NaInfo::kTypeId};
const int kInstHaltInfo[] = {GAEB_InstHaltInfo::kTypeId};
const int kRahmVertrInfo[] = {GAEB_RahmVertrInfo::kTypeId};
const int kAuftrWertSchl[] = {GAEB_AuftrWertSchl::kTypeId};
const int kAG[] = {GAEB_AG::kTypeId};
const int kAN[] = {GAEB_AN::kTypeId};
const int kBedarfstraeger[] = {GAEB_Bedarfstraeger::kTypeId};
const int kAusfOrt[] = {GAEB_AusfOrt::kTypeId};
const int kBenachOrt[] = {GAEB_BenachOrt::kTypeId};
const int kBG[] = {GAEB_BG::kTypeId};
const int kAdresse[] = {GAEB_Adresse::kTypeId};
const int kBank[] = {GAEB_Bank::kTypeId};
const int kKatZuord[] = {GAEB_KatZuord::kTypeId};
const int kBestellung[] = {GAEB_Bestellung::kTypeId};
const int kBestInfo[] = {GAEB_BestInfo::kTypeId};
const int kBestParties[] = {GAEB_BestKunde::kTypeId, GAEB_BestLieferant::kTypeId,
                            GAEB_BestLieferort::kTypeId};
const int kBestPosition[] = {GAEB_BestPosition::kTypeId};

const int kXGAEBInfo[] = {GXML_GAEBInfo::kTypeId};
const int kXPrjInfo[] = {GXML_PrjInfo::kTypeId};
const int kXAward[] = {GXML_Award::kTypeId};
const int kXAwardInfo[] = {GXML_AwardInfo::kTypeId};
const int kXCOInfo[] = {GXML_COInfo::kTypeId};
const int kXMaintInfo[] = {GXML_MaintInfo::kTypeId};
const int kXMastAgrInfo[] = {GXML_MastAgrInfo::kTypeId};
const int kXContrValCode[] = {GXML_ContrValCode::kTypeId};
const int kXOWN[] = {GXML_OWN::kTypeId};
const int kXCTR[] = {GXML_CTR::kTypeId};
const int kXRequester[] = {GXML_Requester::kTypeId};
const int kXCnstSite[] = {GXML_CnstSite::kTypeId};
const int kXNotifSite[] = {GXML_NotifSite::kTypeId};
const int kXInsAs[] = {GXML_InsAs::kTypeId};
const int kXAddress[] = {GXML_Address::kTypeId};
const int kXBank[] = {GXML_Bank::kTypeId};
const int kXCtlgAssign[] = {GXML_CtlgAssign::kTypeId};
const int kXOrder[] = {GXML_Order::kTypeId};
const int kXOrderInfo[] = {GXML_OrderInfo::kTypeId};
const int kXOrderParties[] = {GXML_CostumerInfo::kTypeId, GXML_SupplierInfo::kTypeId,
                              GXML_DeliveryPlaceInfo::kTypeId};
const int kXOrderItem[] = {GXML_OrderItem::kTypeId};
}  // namespace

const G2X_Map kG2X_GAEBInfo = {"ConvertGAEBInfo", kGAEBInfo, kXGAEBInfo, kGAEBInfoRows};
const G2X_Map kG2X_PrjInfo = {"ConvertPrjInfo", kPrjInfo, kXPrjInfo, kPrjInfoRows};
const G2X_Map kG2X_Award = {"ConvertAward", kVergabe, kXAward, kAwardRows};
const G2X_Map kG2X_AwardInfo = {"ConvertAwardInfo", kVergabeInfo, kXAwardInfo, kAwardInfoRows};
const G2X_Map kG2X_COInfo = {"ConvertCOInfo", kNaInfo, kXCOInfo, kCOInfoRows};
const G2X_Map kG2X_MaintInfo = {"ConvertMaintInfo", kInstHaltInfo, kXMaintInfo, kMaintInfoRows};
const G2X_Map kG2X_MastAgrInfo = {"ConvertMastAgrInfo", kRahmVertrInfo, kXMastAgrInfo,
                                  kMastAgrInfoRows};
const G2X_Map kG2X_ContrValCode = {"ConvertContrValCode", kAuftrWertSchl, kXContrValCode,
                                   kContrValCodeRows};
const G2X_Map kG2X_OWN = {"ConvertOWN", kAG, kXOWN, kOWNRows};
const G2X_Map kG2X_CTR = {"ConvertCTR", kAN, kXCTR, kCTRRows};
const G2X_Map kG2X_Requester = {"ConvertSiteParty (Requester)", kBedarfstraeger, kXRequester,
                                kRequesterRows};
const G2X_Map kG2X_CnstSite = {"ConvertSiteParty (CnstSite)", kAusfOrt, kXCnstSite, kCnstSiteRows};
const G2X_Map kG2X_NotifSite = {"ConvertSiteParty (NotifSite)", kBenachOrt, kXNotifSite,
                                kNotifSiteRows};
const G2X_Map kG2X_InsAs = {"ConvertInsAs", kBG, kXInsAs, kInsAsRows};
const G2X_Map kG2X_Address = {"ConvertAddress", kAdresse, kXAddress, kAddressRows};
const G2X_Map kG2X_Bank = {"ConvertBank", kBank, kXBank, kBankRows};
const G2X_Map kG2X_CtlgAssign = {"ConvertCtlgAssign", kKatZuord, kXCtlgAssign, kCtlgAssignRows};
const G2X_Map kG2X_Order = {"ConvertOrder", kBestellung, kXOrder, kOrderRows};
const G2X_Map kG2X_OrderInfo = {"ConvertOrderInfo", kBestInfo, kXOrderInfo, kOrderInfoRows};
const G2X_Map kG2X_OrderParty = {"ConvertOrderParty", kBestParties, kXOrderParties,
                                 kOrderPartyRows};
const G2X_Map kG2X_OrderItem = {"ConvertOrderItem", kBestPosition, kXOrderItem, kOrderItemRows};

void GAEB2GXML_ResetCatalogueCounter() { CatalogueCounter() = 0; }

// ---------------------------------------------------------------- document information

void C::ConvertGAEBInfo(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source || target->GetTypeId() != GXML_GAEBInfo::kTypeId ||
      source->GetTypeId() != GAEB_GAEBInfo::kTypeId)
    return;
  auto* t = static_cast<GXML_GAEBInfo*>(target);
  auto* s = static_cast<GAEB_GAEBInfo*>(source);
  // The document information describes this conversion, not the source file.
  t->AddVersion()->SetText(u"3.1");
  t->AddVersDate()->SetText(u"2007-06");
  const std::tm now = GAEB_LocalNow();
  GAEB_String stamp;
  stamp.Format("%04d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  t->AddDate()->SetText(stamp);
  stamp.Format("%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  t->AddTime()->SetText(stamp);
  std::u16string system(s->ProgSystem.GetWideValue());
  system = system.substr(0, system.find(u'/'));
  if (system.size() >= kProgSystemKept) system.resize(kProgSystemKept);
  system += kBanner;
  t->AddProgSystem()->SetText(system.c_str());
  Apply(kG2X_GAEBInfo, t, s);
  ConvertUnknowns(t, s, false);
}

void C::ConvertPrjInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_PrjInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertAward(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_Award, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertAwardInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_AwardInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertCOInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_COInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertMaintInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_MaintInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertMastAgrInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_MastAgrInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertContrValCode(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_ContrValCode, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertOWN(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_OWN, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertCTR(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_CTR, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSiteParty(GXML_Object* target, GAEB_Object* source) {
  if (!source) return;
  switch (source->GetTypeId()) {
    case GAEB_Bedarfstraeger::kTypeId:
      Apply(kG2X_Requester, target, source);
      break;
    case GAEB_AusfOrt::kTypeId:
      Apply(kG2X_CnstSite, target, source);
      break;
    case GAEB_BenachOrt::kTypeId:
      Apply(kG2X_NotifSite, target, source);
      break;
    default:
      return;
  }
  ConvertUnknowns(target, source, false);
}

void C::ConvertInsAs(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_InsAs, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertAddress(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_Address, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertBank(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_Bank, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertCtlgAssign(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_CtlgAssign, target, source);
  ConvertUnknowns(target, source, false);
}

void C::StepCatalogue(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() != GXML_CtlgAssign::kTypeId ||
      source->GetTypeId() != GAEB_KatZuord::kTypeId)
    return;
  auto* s = static_cast<GAEB_KatZuord*>(source);
  GAEB_String id = CatalogueId(target, GAEB_String(s->KatNam.GetTextObject()),
                               GAEB_String(s->KatBez.GetTextObject()));
  static_cast<GXML_CtlgAssign*>(target)->AddCtlgID()->SetText(id);
}

void C::ConvertPair(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source) return;
  const GAEB_ClassInfo* from = GAEB_FindClassInfo(source->GetTypeId());
  const GXML_ClassInfo* to = target->Info();
  if (!from || !to) return;
  // The first two fields onto the first two members, text each.
  for (std::size_t i = 0; i < 2 && i < from->members.size() && i < to->members.size(); ++i) {
    if (!from->members[i].IsField()) continue;
    GAEB_NumAlphanum* field = from->members[i].field(source);
    if (field->IsEmpty()) continue;
    to->members[i].add(target)->SetText(field->GetTextObject());
  }
  ConvertUnknowns(target, source, false);
}

GAEB_String C::CatalogueId(GXML_Object* node, const GAEB_String& name,
                           const GAEB_String& designation) {
  GXML_GAEB* root = node ? node->GetXmlRoot() : nullptr;
  GXML_Award* award = root ? root->Award : nullptr;
  GXML_BoQ* boq = award ? award->BoQ : nullptr;
  GXML_BoQInfo* info = boq ? boq->BoQInfo : nullptr;
  if (!info) return GAEB_String(u"");
  GAEB_String nameCopy(name);
  GAEB_String designationCopy(designation);
  const char16_t* catalogue = nameCopy.GetWide();
  const char16_t* label = designationCopy.GetWide();
  const bool costGroups = GAEB_StrEqualNoCase(catalogue, u"KatKgr");
  const char16_t* type = u"miscellaneous";
  if (GAEB_StrEqualNoCase(catalogue, u"KatLkt"))
    type = u"locality";
  else if (GAEB_StrEqualNoCase(catalogue, u"KatLB"))
    type = u"work category";
  else if (GAEB_StrEqualNoCase(catalogue, u"KatKtr"))
    type = u"cost unit";
  static const char16_t* const kCostGroupTypes[] = {
      u"cost group DIN 276-93", u"cost group DIN 276-81", u"cost group DIN 276-06"};
  for (GXML_Object* p = info->Ctlg; p; p = p->NextSibling()) {
    auto* ctlg = static_cast<GXML_Ctlg*>(p);
    const char16_t* ctlgName = ctlg->CtlgName ? ctlg->CtlgName->GetText() : u"";
    const char16_t* ctlgType = ctlg->CtlgType ? ctlg->CtlgType->GetText() : u"";
    if (!GAEB_StrEqualNoCase(ctlgName, label)) continue;
    bool typeMatches = false;
    if (costGroups) {
      for (const char16_t* t : kCostGroupTypes) typeMatches |= GAEB_StrEqualNoCase(ctlgType, t);
    } else {
      typeMatches = GAEB_StrEqualNoCase(ctlgType, type);
    }
    if (typeMatches) return GAEB_String(ctlg->CtlgID ? ctlg->CtlgID->GetText() : u"");
  }
  GAEB_String id;
  id.Format("IK%d", ++CatalogueCounter());
  if (costGroups) {
    if (GAEB_StrEqual(label, u"DIN 276-81"))
      type = kCostGroupTypes[1];
    else if (GAEB_StrEqual(label, u"DIN 276-06"))
      type = kCostGroupTypes[2];
    else
      type = kCostGroupTypes[0];
  }
  GXML_Ctlg* ctlg = info->AddCtlg();
  ctlg->AddCtlgID()->SetText(id);
  ctlg->AddCtlgType()->SetText(type);
  ctlg->AddCtlgName()->SetText(designation);
  return id;
}

// ---------------------------------------------------------------- orders

void C::ConvertOrder(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_Order, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertOrderInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_OrderInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertOrderParty(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_OrderParty, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertOrderItem(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_OrderItem, target, source);
  ConvertUnknowns(target, source, false);
}

void C::StepOrderAddText(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() != GXML_OrderInfo::kTypeId ||
      source->GetTypeId() != GAEB_BestInfo::kTypeId)
    return;
  auto* s = static_cast<GAEB_BestInfo*>(source);
  if (s->BestZusText.IsEmpty()) return;
  GXML_AddText* text = static_cast<GXML_OrderInfo*>(target)->AddAddText();
  ConvertFText(text->AddDetailAddText(), &s->BestZusText);
}

namespace {
template <class Fn>
void WithOrderItem(GXML_Object* target, GAEB_Object* source, Fn fn) {
  if (target->GetTypeId() == GXML_OrderItem::kTypeId &&
      source->GetTypeId() == GAEB_BestPosition::kTypeId)
    fn(static_cast<GXML_OrderItem*>(target), static_cast<GAEB_BestPosition*>(source));
}
}  // namespace

void C::StepOrderItemId(GXML_Object* target, GAEB_Object* source) {
  WithOrderItem(target, source, [](GXML_OrderItem* t, GAEB_BestPosition* s) {
    GAEB_String id;
    id.Format("ID%d", s->LfdNr.GetInt());
    t->SetAttribute(u"ID", id.GetWide());
  });
}

void C::StepOrderRefItems(GXML_Object* target, GAEB_Object* source) {
  WithOrderItem(target, source, [](GXML_OrderItem* t, GAEB_BestPosition* s) {
    if (s->OZ.IsEmpty()) return;
    GXML_OrderRefItem* refs = t->AddRefItems();
    refs->AddCostumer()->SetText(s->OZ.GetTextObject());
    if (!s->UnterPosNr.IsEmpty())
      refs->AddCostumerSubNo()->GXML_Object::SetValue(s->UnterPosNr.GetInt());
  });
}

void C::StepOrderDescription(GXML_Object* target, GAEB_Object* source) {
  WithOrderItem(target, source, [this](GXML_OrderItem* t, GAEB_BestPosition* s) {
    if (s->ArtKurztext.IsEmpty() && s->ArtLangtext.IsEmpty()) return;
    // The article texts take the shape of a description for the conversion only.
    GAEB_Beschreibung temporary;
    if (!s->ArtKurztext.IsEmpty())
      temporary.Kurztext.SetValue(GAEB_String(s->ArtKurztext.GetTextObject()));
    if (!s->ArtLangtext.IsEmpty())
      temporary.Langtext.SetValue(GAEB_String(s->ArtLangtext.GetTextObject()));
    ConvertDescription(t->AddDescription(), &temporary);
  });
}

void C::StepOrderUserValue(GXML_Object* target, GAEB_Object* source) {
  WithOrderItem(target, source, [](GXML_OrderItem* t, GAEB_BestPosition* s) {
    if (s->ArtHinweis.IsEmpty()) return;
    GXML_UserValue* value = t->AddUserValue();
    value->AddName()->SetText(u"Hinweis");
    value->AddValue()->SetText(s->ArtHinweis.GetTextObject());
  });
}
