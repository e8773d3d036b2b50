// The window tests run on Qt's offscreen platform, so they need no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "app/core/ResourceTexts.h"
#include "app/ui/Startup.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  InstallQtGermanTranslations();  // as the program does
  std::setlocale(LC_NUMERIC, "C");
  RegisterResourceTexts();
  return RUN_ALL_TESTS();
}
