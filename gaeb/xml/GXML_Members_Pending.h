// Element classes whose member list is not written yet have none. Included after every members
// header: a class that has its list keeps it.
#pragma once

#ifndef GXML_MEMBERS_GAEBInfo
#define GXML_MEMBERS_GAEBInfo(M)
#endif
#ifndef GXML_MEMBERS_PrjInfo
#define GXML_MEMBERS_PrjInfo(M)
#endif
#ifndef GXML_MEMBERS_Award
#define GXML_MEMBERS_Award(M)
#endif
#ifndef GXML_MEMBERS_AddText
#define GXML_MEMBERS_AddText(M)
#endif
#ifndef GXML_MEMBERS_BoQInfo
#define GXML_MEMBERS_BoQInfo(M)
#endif
#ifndef GXML_MEMBERS_BoQBkdn
#define GXML_MEMBERS_BoQBkdn(M)
#endif
#ifndef GXML_MEMBERS_Remark
#define GXML_MEMBERS_Remark(M)
#endif
#ifndef GXML_MEMBERS_PerfDescr
#define GXML_MEMBERS_PerfDescr(M)
#endif
#ifndef GXML_MEMBERS_BoQCtgy
#define GXML_MEMBERS_BoQCtgy(M)
#endif
#ifndef GXML_MEMBERS_Item
#define GXML_MEMBERS_Item(M)
#endif
#ifndef GXML_MEMBERS_MarkupItem
#define GXML_MEMBERS_MarkupItem(M)
#endif
#ifndef GXML_MEMBERS_LotGrp
#define GXML_MEMBERS_LotGrp(M)
#endif
#ifndef GXML_MEMBERS_TextComplement
#define GXML_MEMBERS_TextComplement(M)
#endif
#ifndef GXML_MEMBERS_FText
#define GXML_MEMBERS_FText(M)
#endif
#ifndef GXML_MEMBERS_Order
#define GXML_MEMBERS_Order(M)
#endif
