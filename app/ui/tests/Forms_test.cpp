// The category form and the bill-of-quantities form on the offscreen platform: the figures they
// show, the handlers that run while the bidder types, and what their commit writes.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"
#include "app/ui/LVBereich.h"
#include "app/ui/LVInfoView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/RightView.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

// A bill of 2000: category 01 with 600 + 400, category 02 with 1000, and categories whose
// Totals hold what an earlier bidder or program left.
const char* const kFormsBill = R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200407">
<GAEBInfo><Version>3.1</Version></GAEBInfo>
<PrjInfo><Cur>EUR</Cur><CurLbl>Euro</CurLbl></PrjInfo>
<Award><DP>84</DP><AwardInfo><Cur>EUR</Cur></AwardInfo>
<BoQ ID="B"><BoQInfo><Name>Rohbau</Name><LblBoQ>Rohbauarbeiten Haus 7</LblBoQ><Date>2026-11-20</Date>
<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>
<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>
<LblUPComp1>Lohn</LblUPComp1><LblUPComp2>Stoffe</LblUPComp2><LblUPComp3>Geräte</LblUPComp3>
<LblUPComp4>Sonstiges</LblUPComp4><LblUPComp5>Fünf</LblUPComp5><LblUPComp6>Sechs</LblUPComp6>
<LblTime>Stunden</LblTime></BoQInfo>
<BoQBody>
<BoQCtgy ID="C1" RNoPart="01"><LblTx><p><span>Erdarbeiten</span></p></LblTx><BoQBody><Itemlist>
<Item ID="I1" RNoPart="0010"><Qty>10</Qty><QU>m3</QU><UP>60</UP><TimeQu>1.5</TimeQu></Item>
<Item ID="I2" RNoPart="0020"><Qty>4</Qty><QU>m2</QU><UP>100</UP><TimeQu>0.25</TimeQu></Item>
</Itemlist></BoQBody></BoQCtgy>
<BoQCtgy ID="C2" RNoPart="02"><LblTx><p><span>Mauerarbeiten</span></p></LblTx><BoQBody><Itemlist>
<Item ID="I3" RNoPart="0010"><Qty>1</Qty><QU>psch</QU><UP>1000</UP></Item>
</Itemlist></BoQBody><Totals><DiscountPcnt>10</DiscountPcnt><DiscountAmt>50</DiscountAmt></Totals></BoQCtgy>
<BoQCtgy ID="C3" RNoPart="03"><LblTx><p><span>Betonarbeiten</span></p></LblTx><BoQBody><Itemlist>
<Item ID="I4" RNoPart="0010"><Qty>1</Qty><QU>psch</QU></Item>
</Itemlist></BoQBody><Totals><DiscountPcnt>0</DiscountPcnt></Totals></BoQCtgy>
<BoQCtgy ID="C4" RNoPart="04"><LblTx><p><span>Neu</span></p></LblTx><AlterBidStatus>New</AlterBidStatus></BoQCtgy>
<BoQCtgy ID="C5" RNoPart="05"><LblTx><p><span>Grund</span></p></LblTx><ALNBGroupNo>1</ALNBGroupNo></BoQCtgy>
<BoQCtgy ID="C6" RNoPart="06"><LblTx><p><span>Wahl</span></p></LblTx><ALNBGroupNo>1</ALNBGroupNo><ALNBSerNo>2</ALNBSerNo><Accepted>AltAccept</Accepted></BoQCtgy>
<BoQCtgy ID="C7" RNoPart="07"><LblTx><p><span>Entfällt</span></p></LblTx><NotApplBoQ>Yes</NotApplBoQ></BoQCtgy>
</BoQBody></BoQ></Award></GAEB>
)";

// The member's text, "-" when it is missing.
std::string FormText(GXML_Object* member) { return member ? Utf8(std::u16string(core::Text(member))) : "-"; }

// A number typed with the user's decimal separator.
QString Typed(const char* plain) {
  QString text = QString::fromLatin1(plain);
  text.replace(QLatin1Char('.'), QChar(DecimalSeparator()));
  return text;
}

std::string Amount(const char16_t* plain) { return Utf8(FormatAmountText(plain)); }

class FormTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const std::u16string xml = platform::FromUtf8(kFormsBill);
    ASSERT_TRUE(App().GetModelRoot()->ParseXmlText(GAEB_String(xml.c_str())));
    // As after opening a document: item totals first.
    RecalcAllTotals(App().GetModelRoot());
  }
  GXML_Object* Find(const char16_t* id) { return App().GetModelRoot()->FindById(id); }
  GXML_BoQCtgy* Category(const char16_t* id) { return static_cast<GXML_BoQCtgy*>(Find(id)); }
  GXML_BoQInfo* Info() { return static_cast<GXML_BoQ*>(Find(u"B"))->BoQInfo(); }
  void Select(const char16_t* id) { m_document->SetCurrentObject(Find(id), nullptr); }

  static QLineEdit* Field(CSummaryForm& form, int id) { return qobject_cast<QLineEdit*>(form.Control(id)); }
  static std::string Shown(CSummaryForm& form, int id) { return Utf8(form.ControlText(id)); }
  static void Type(CSummaryForm& form, int id, const char* plain) {
    QLineEdit* field = Field(form, id);
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, Typed(plain));
  }
  static void LeaveField(CSummaryForm& form, int id) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form.Control(id), &out);
  }
  // The messages the forms showed, by text.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& call : m_ui.Calls())
      if (call.kind == ScriptedUserInterface::Call::Kind::Message) texts.push_back(Utf8(call.text));
    return texts;
  }
  static void SavePicture(QWidget& form, const char* name) {
    QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
    EXPECT_TRUE(form.grab().save(QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/%1.png").arg(QLatin1String(name))));
  }
};

TEST_F(FormTest, CategoryFormShowsItsTotalsAndTheDiscountFieldsExcludeEachOther) {
  Select(u"C1");
  CLVBereich form(*m_document);
  form.resize(640, 420);
  form.show();
  form.Refresh();
  EXPECT_EQ(Shown(form, 1001), Utf8(FormatOZ(Find(u"C1"))));
  EXPECT_EQ(Shown(form, 1044), "Erdarbeiten");
  EXPECT_EQ(Shown(form, 1038), "Normalbereich");
  EXPECT_EQ(Shown(form, 1068), Amount(u"1000"));
  EXPECT_EQ(Shown(form, 1069), Amount(u"1000"));
  for (int currency : {1128, 1131, 1132, 1134}) EXPECT_EQ(Shown(form, currency), "EUR") << currency;
  EXPECT_FALSE(form.IsDirty());

  Type(form, 1129, "5");
  EXPECT_EQ(Shown(form, 1069), Amount(u"950"));
  Type(form, 1130, "100");
  EXPECT_EQ(Shown(form, 1129), "");
  EXPECT_EQ(Shown(form, 1069), Amount(u"900"));
  Type(form, 1129, "2.5");
  EXPECT_EQ(Shown(form, 1130), "");
  EXPECT_EQ(Shown(form, 1069), Amount(u"975"));
  // Typing changes nothing in the model; the commit writes.
  GXML_Totals* totals = Category(u"C1")->Totals();
  ASSERT_TRUE(totals);
  EXPECT_EQ(totals->DiscountPcnt(), nullptr);
  EXPECT_TRUE(form.IsDirty());
  EXPECT_FALSE(m_document->IsModified());
  form.CommitEdits();
  EXPECT_TRUE(m_document->IsModified());
  totals = Category(u"C1")->Totals();
  EXPECT_EQ(FormText(totals->DiscountPcnt()), "2.50");
  EXPECT_EQ(FormText(totals->DiscountAmt()), "-");
  EXPECT_EQ(FormText(totals->TotAfterDisc()), "975.00");
  EXPECT_TRUE(Messages().empty());
  SavePicture(form, "CLVBereich");
}

// Stored discounts as the refresh finds them: a zero one is emptied, the amount wins.
TEST_F(FormTest, CategoryRefreshEmptiesZeroDiscountsAndShowsOnlyTheAmountOfTwo) {
  CLVBereich form(*m_document);
  Select(u"C2");
  form.Refresh();
  EXPECT_EQ(Shown(form, 1130), Amount(u"50"));
  EXPECT_EQ(Shown(form, 1129), "");
  EXPECT_EQ(Shown(form, 1069), Amount(u"950"));
  EXPECT_FALSE(core::Present(Category(u"C2")->Totals()->DiscountPcnt()));
  EXPECT_FALSE(form.IsDirty());
  // Nothing typed: the commit writes nothing and leaves the document unmodified.
  form.CommitEdits();
  EXPECT_FALSE(m_document->IsModified());
  EXPECT_EQ(FormText(Category(u"C2")->Totals()->DiscountAmt()), "50");

  Select(u"C3");
  form.Refresh();
  EXPECT_EQ(Shown(form, 1129), "");
  EXPECT_EQ(Shown(form, 1130), "");
  EXPECT_EQ(FormText(Category(u"C3")->Totals()->DiscountPcnt()), "");
  // Without a total, a blank discount leaves the total after discount empty.
  Type(form, 1129, "3");
  EXPECT_EQ(Shown(form, 1069), Amount(u"0"));
  Field(form, 1129)->clear();
  EXPECT_EQ(Shown(form, 1069), "");
}

TEST_F(FormTest, CategoryCommitOfClearedDiscountsRemovesBoth) {
  CLVBereich form(*m_document);
  Select(u"C2");
  form.Refresh();
  Field(form, 1130)->clear();
  form.CommitEdits();
  GXML_Totals* totals = Category(u"C2")->Totals();
  ASSERT_TRUE(totals);
  EXPECT_EQ(totals->DiscountAmt(), nullptr);
  EXPECT_EQ(totals->DiscountPcnt(), nullptr);
  EXPECT_EQ(FormText(totals->TotAfterDisc()), "1000.00");
}

TEST_F(FormTest, CategoryFieldsRejectWhatIsNoNumber) {
  CLVBereich form(*m_document);
  Select(u"C1");
  form.Refresh();
  Type(form, 1129, "x");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Die Eingabe ergibt keine gültige Zahl.");
  EXPECT_EQ(Shown(form, 1129), Amount(u"0"));
  EXPECT_EQ(Shown(form, 1069), Amount(u"1000"));
  // A single blank is an empty lump sum; leaving the field writes the amount form.
  Type(form, 1133, " ");
  EXPECT_EQ(Shown(form, 1133), "");
  Type(form, 1133, "1234.5");
  LeaveField(form, 1133);
  EXPECT_EQ(Shown(form, 1133), Amount(u"1234.5"));
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FormTest, CategoryKindTextNamesTheAlternativeRole) {
  struct Case {
    const char16_t* id;
    const char* kind;
  };
  const Case cases[] = {
      {u"C5", "Normalbereich\nGrundausführung 1"},
      {u"C6", "\n2. Wahlausführung zu Grundausführung 1\nBeauftragt"},
      {u"C7", "Normalbereich\nBereich entfällt"},
  };
  CLVBereich form(*m_document);
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.id));
    Select(c.id);
    form.Refresh();
    EXPECT_EQ(Shown(form, 1038), c.kind);
  }
  // A category that does not count shows no figures and takes no lump sum.
  EXPECT_FALSE(form.IsCounted());
  EXPECT_EQ(Shown(form, 1068), "Nur Einh.-Preise");
  EXPECT_TRUE(Field(form, 1133)->isReadOnly());
}

TEST_F(FormTest, CategoryStatusNotApplicableAsksForTheAlternativeBid) {
  App().alterBidPermitted = true;
  CLVBereich form(*m_document);
  form.show();
  Select(u"C1");
  form.Refresh();
  QComboBox* status = form.StatusList();
  ASSERT_TRUE(status->isVisible());
  ASSERT_EQ(status->count(), 3);
  EXPECT_EQ(status->itemText(1), QStringLiteral("Entfällt"));
  EXPECT_EQ(status->currentIndex(), 0);

  // "Nur Einheitspreise abgeben": the selection goes back, the answer is stored.
  m_ui.QueueChoice(2);
  QTest::keyClick(status, Qt::Key_Down);
  ASSERT_EQ(m_ui.Calls().size(), 1u);
  EXPECT_EQ(m_ui.Calls()[0].choiceKind, UiChoiceKind::AlterBid);
  EXPECT_EQ(status->currentIndex(), 0);
  EXPECT_EQ(FormText(Category(u"C1")->AlterBidStatus()), "Identical");
  EXPECT_EQ(Utf8(GetProductSetting(u"AlterBidPerm", u"")), "No");
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_FALSE(App().alterBidChosen);

  // "Nebenangebot abgeben": the category drops out at once.
  m_ui.QueueChoice(1);
  QTest::keyClick(status, Qt::Key_Down);
  EXPECT_EQ(status->currentIndex(), 1);
  EXPECT_EQ(FormText(Category(u"C1")->AlterBidStatus()), "N/A");
  EXPECT_EQ(Utf8(GetProductSetting(u"AlterBidPerm", u"")), "Yes");
  EXPECT_TRUE(App().alterBidChosen);
  EXPECT_EQ(Shown(form, 1068), "Nur Einh.-Preise");

  // A category new in the alternative bid shows its status and keeps it.
  Select(u"C4");
  form.Refresh();
  ASSERT_EQ(status->count(), 1);
  EXPECT_EQ(status->currentText(), QStringLiteral("Neu"));
  Type(form, 1133, "5");
  form.CommitEdits();
  EXPECT_EQ(FormText(Category(u"C4")->AlterBidStatus()), "New");

  // Without permission for alternative bids there is no list.
  App().alterBidPermitted = false;
  form.Refresh();
  EXPECT_FALSE(status->isVisible());
  EXPECT_FALSE(form.Control(1196)->isVisible());
}

TEST_F(FormTest, BillFormShowsTheFiguresOfTheTotalsAndComputesWhileTyping) {
  Select(u"B");
  LVInfoView form(*m_document);
  form.resize(700, 480);
  form.show();
  form.Refresh();
  EXPECT_EQ(Shown(form, 1052), "Rohbau");
  EXPECT_EQ(Shown(form, 1044), "Rohbauarbeiten Haus 7");
  EXPECT_EQ(Shown(form, 1033), "2026-11-20");
  const std::pair<int, const char*> shares[] = {{1061, "Lohn"},      {1062, "Stoffe"}, {1063, "Geräte"},
                                                {1064, "Sonstiges"}, {1066, "Fünf"},   {1065, "Sechs"}};
  for (const auto& [id, label] : shares) EXPECT_EQ(Shown(form, id), label) << id;
  EXPECT_EQ(Shown(form, 1067), "Stunden");
  // The figures are those of a full recalculation.
  RecalcAllTotals(App().GetModelRoot());
  ASSERT_EQ(UpdateBoQTotals(App().GetModelRoot()), 1);
  EXPECT_EQ(FormText(Info()->Totals()->Total()), "1950.00");
  EXPECT_EQ(Shown(form, 1068), Amount(u"1950"));
  EXPECT_EQ(Shown(form, 1069), Amount(u"1950"));
  EXPECT_EQ(Shown(form, 1083), Amount(u"1950"));
  for (int currency : {1128, 1131, 1132, 1134, 1135}) EXPECT_EQ(Shown(form, currency), "EUR") << currency;

  Type(form, 1129, "2.5");  // 1950 - 48.75
  EXPECT_EQ(Shown(form, 1069), Amount(u"1901.25"));
  Type(form, 1130, "50");
  EXPECT_EQ(Shown(form, 1129), "");
  EXPECT_EQ(Shown(form, 1069), Amount(u"1900"));
  Type(form, 1077, "19");  // 1900 + 361
  EXPECT_EQ(Shown(form, 1083), Amount(u"2261"));
  LeaveField(form, 1077);
  EXPECT_EQ(Shown(form, 1077), Amount(u"19"));
  // Discount and VAT wait for the commit.
  EXPECT_EQ(Info()->Totals()->DiscountAmt(), nullptr);
  EXPECT_EQ(Info()->Totals()->VAT(), nullptr);

  // The lump sum goes into the model at once and is the base of the gross amount.
  Type(form, 1133, "900");
  EXPECT_EQ(FormText(Info()->Totals()->TotalLSUM()), "900.00");
  EXPECT_EQ(FormText(Info()->Totals()->TotAfterDisc()), "900.00");
  EXPECT_EQ(Shown(form, 1069), Amount(u"900"));
  EXPECT_EQ(Shown(form, 1083), Amount(u"1071"));
  SavePicture(form, "LVInfoView");

  form.CommitEdits();
  EXPECT_TRUE(m_document->IsModified());
  GXML_Totals* totals = Info()->Totals();
  EXPECT_EQ(FormText(totals->DiscountAmt()), "50.00");
  EXPECT_EQ(FormText(totals->DiscountPcnt()), "-");
  EXPECT_EQ(FormText(totals->VAT()), "19.00");
  EXPECT_EQ(FormText(totals->TotalLSUM()), "900.00");
  EXPECT_EQ(FormText(totals->TotalGross()), "1071.00");
}

// An item whose price is no number of its field has no total: the bill form says so and how many,
// and the total it shows is that of the other items.
TEST_F(FormTest, BillFormNamesItemsWithoutATotal) {
  Select(u"B");
  LVInfoView form(*m_document);
  form.Refresh();
  EXPECT_FALSE(form.WithoutTotalNote()->isVisibleTo(&form));
  static_cast<GXML_Item*>(Find(u"I2"))->UP()->SetText(u"99999999999999.99");
  RecalcAllTotals(App().GetModelRoot());
  form.Refresh();
  EXPECT_TRUE(form.WithoutTotalNote()->isVisibleTo(&form));
  EXPECT_TRUE(form.WithoutTotalNote()->text().startsWith(QStringLiteral("1 Position ohne Gesamtbetrag")))
      << form.WithoutTotalNote()->text().toStdString();
  EXPECT_EQ(Shown(form, 1068), Amount(u"1550"));  // 1950 without the 4 x 100 of I2
}

TEST_F(FormTest, BillCommitWithoutAChangeWritesNothing) {
  CORE_SET_NUMBER(CORE_ENSURE(Info(), Totals), TotalLSUM, 900.0);
  Select(u"B");
  LVInfoView form(*m_document);
  form.Refresh();
  EXPECT_FALSE(form.IsDirty());
  // The stored lump sum reaches the field, whose handler writes the total after discount at once.
  EXPECT_EQ(Shown(form, 1133), Amount(u"900"));
  EXPECT_EQ(FormText(Info()->Totals()->TotAfterDisc()), "900.00");
  EXPECT_EQ(Shown(form, 1083), Amount(u"900"));
  form.CommitEdits();
  EXPECT_FALSE(m_document->IsModified());
  EXPECT_EQ(Info()->Totals()->VAT(), nullptr);
  EXPECT_EQ(Info()->Totals()->TotalGross(), nullptr);
}

TEST_F(FormTest, BillTimeUnitSwitchScalesTheItemsTimesBySixty) {
  Select(u"B");
  LVInfoView form(*m_document);
  form.Refresh();
  auto time = [this](const char16_t* id) { return FormText(static_cast<GXML_Item*>(Find(id))->TimeQu()); };

  Field(form, 1067)->setText(QStringLiteral("minuten"));
  LeaveField(form, 1067);
  EXPECT_EQ(Shown(form, 1067), "Minuten");
  form.CommitEdits();
  EXPECT_EQ(time(u"I1"), "90.00");
  EXPECT_EQ(time(u"I2"), "15.00");
  EXPECT_EQ(FormText(Info()->LblTime()), "Minuten");

  form.Refresh();
  Field(form, 1067)->setText(QStringLiteral("Stunden"));
  form.CommitEdits();
  EXPECT_EQ(time(u"I1"), "1.50");
  EXPECT_EQ(time(u"I2"), "0.25");
  EXPECT_TRUE(m_ui.Calls().empty());  // no question between hours and minutes

  // Clearing the unit asks; No keeps it, Yes removes it and leaves the items' values.
  form.Refresh();
  Field(form, 1067)->clear();
  m_ui.QueueAnswer(UiAnswer::No);
  form.CommitEdits();
  EXPECT_EQ(FormText(Info()->LblTime()), "Stunden");
  EXPECT_EQ(Shown(form, 1067), "Stunden");
  form.Refresh();
  Field(form, 1067)->clear();
  m_ui.QueueAnswer(UiAnswer::Yes);
  form.CommitEdits();
  EXPECT_EQ(Info()->LblTime(), nullptr);
  EXPECT_EQ(time(u"I1"), "1.50");
  ASSERT_EQ(m_ui.Calls().size(), 2u);
  EXPECT_EQ(m_ui.Calls()[0].buttons, UiButtons::YesNo);

  // Any other unit is refused when the field is left.
  Field(form, 1067)->setText(QStringLiteral("Tage"));
  LeaveField(form, 1067);
  ASSERT_EQ(m_ui.Calls().size(), 3u);
  EXPECT_EQ(Utf8(m_ui.Calls()[2].text), "Für die Zeiteinheit ist nur 'Stunden', 'Minuten' oder keine Eingabe erlaubt.");
  EXPECT_EQ(Shown(form, 1067), "Tage");
}

// The main window shows the forms for a bill and a category and commits them with its pending edits.
TEST_F(FormTest, TheMainWindowShowsTheFormsAndCommitsThem) {
  CMainFrame frame(App(), *m_document);
  frame.resize(900, 600);
  frame.show();
  Select(u"C1");
  ASSERT_TRUE(frame.ShowRightView("LVBereich"));
  auto* category = dynamic_cast<CLVBereich*>(frame.RightPane()->GetActiveView());
  ASSERT_TRUE(category);
  EXPECT_EQ(Shown(*category, 1068), Amount(u"1000"));
  Type(*category, 1130, "10");
  frame.CommitPendingEdits();
  EXPECT_EQ(FormText(Category(u"C1")->Totals()->DiscountAmt()), "10.00");

  Select(u"B");
  ASSERT_TRUE(frame.ShowRightView("LV"));
  auto* bill = dynamic_cast<LVInfoView*>(frame.RightPane()->GetActiveView());
  ASSERT_TRUE(bill);
  EXPECT_EQ(Shown(*bill, 1052), "Rohbau");
  Type(*bill, 1077, "7");
  frame.CommitPendingEdits();
  EXPECT_EQ(FormText(Info()->Totals()->VAT()), "7.00");
}

}  // namespace
