#pragma once
// The one place where engine text (UTF-8) becomes window text and back.
#include <QString>
#include <string>

namespace vyx {

inline QString to_q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string from_q(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace vyx
