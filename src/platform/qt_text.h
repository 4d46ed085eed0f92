#pragma once
// The one place where engine text (UTF-8) becomes window text and back.
#include <QString>
#include <string>
#include <string_view>

namespace vyx {

inline QString to_q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string from_q(const QString& s) {
    return s.toUtf8().toStdString();
}

}  // namespace vyx
