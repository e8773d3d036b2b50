// The right-hand pane: views chosen by name, the remembered height share of the upper row.
#include <QSplitter>

#include "app/ui/MainFrame.h"
#include "app/ui/RightView.h"
#include "app/ui/tests/UiTestSupport.h"

namespace {

class RightViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_frame = std::make_unique<CMainFrame>(App(), *m_document);
    m_frame->setGeometry(0, 0, 800, 600);
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    m_pane = m_frame->RightPane();
  }
  void TearDown() override {
    m_frame.reset();
    WindowTest::TearDown();
  }
  int UpperTenths() const { return m_pane->sizes()[0] * 10 / m_pane->height(); }

  std::unique_ptr<CMainFrame> m_frame;
  CRightView* m_pane = nullptr;
};

TEST_F(RightViewTest, ViewsAreChosenByTheirExactName) {
  EXPECT_STREQ(m_pane->ActiveViewName(), "Allgemein");
  CPaneView* general = m_pane->GetActiveView();
  EXPECT_TRUE(m_pane->ShowView("Allgemein"));
  EXPECT_EQ(m_pane->GetActiveView(), general);  // not made again
  for (const char* unknown : {"GAEBInfo", "PrjInfo", "VergabeInfo", "AG", "AN", "DumpView", "tabelle", ""}) {
    EXPECT_FALSE(m_pane->ShowView(unknown)) << unknown;
    EXPECT_EQ(m_pane->GetActiveView(), general);
  }
  EXPECT_EQ(m_pane->GetTableView(), nullptr);
  EXPECT_TRUE(m_pane->ShowView("Tabelle"));
  EXPECT_EQ(m_pane->GetTableView(), m_pane->GetActiveView());
  EXPECT_EQ(m_pane->GetActiveView()->objectName(), QStringLiteral("Tabelle"));
  QPointer<CPaneView> table(m_pane->GetActiveView());
  EXPECT_TRUE(m_frame->ShowRightView("Position"));
  EXPECT_EQ(m_pane->GetTableView(), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return table.isNull(); }));  // the old view is gone
}

TEST_F(RightViewTest, TheUpperShareIsRememberedAcrossViewsWithAShare) {
  ASSERT_GT(m_pane->height(), 100);
  EXPECT_TRUE(m_pane->ShowView("Tabelle"));
  EXPECT_TRUE(m_pane->EditorPane()->isVisible());
  EXPECT_EQ(UpperTenths(), 6);
  // The user drags the bar to three quarters.
  const int total = m_pane->sizes()[0] + m_pane->sizes()[1];
  m_pane->setSizes({total * 3 / 4, total - total * 3 / 4});
  EXPECT_TRUE(m_pane->ShowView("Position"));
  EXPECT_EQ(m_pane->UpperShare(), 7);
  EXPECT_EQ(UpperTenths(), 7);
  // Full height for the BoQ form, the editor hidden; back to a view with a share, the share returns.
  EXPECT_TRUE(m_pane->ShowView("LV"));
  EXPECT_FALSE(m_pane->EditorPane()->isVisible());
  EXPECT_EQ(m_pane->sizes()[0], m_pane->height());
  EXPECT_TRUE(m_pane->ShowView("Tabelle"));
  EXPECT_TRUE(m_pane->EditorPane()->isVisible());
  EXPECT_EQ(m_pane->UpperShare(), 7);
  EXPECT_EQ(UpperTenths(), 7);
}

// A file opened before the window is first laid out switches to the table while the pane has no
// height: the table must still get its share once the window shows.
class RightViewBeforeLayoutTest : public WindowTest {};

TEST_F(RightViewBeforeLayoutTest, AViewChosenBeforeTheFirstLayoutKeepsItsShare) {
  CMainFrame frame(App(), *m_document);
  frame.setGeometry(0, 0, 800, 600);
  CRightView* pane = frame.RightPane();
  EXPECT_TRUE(pane->ShowView("Tabelle"));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  ASSERT_GT(pane->height(), 100);
  EXPECT_EQ(pane->sizes()[0] * 10 / pane->height(), 6);
  EXPECT_GT(pane->sizes()[1], 0);
}

}  // namespace
