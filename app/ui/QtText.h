// The program's texts are UTF-16 strings; Qt takes them as QString.
#pragma once

#include <QString>

#include <string>

inline QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
